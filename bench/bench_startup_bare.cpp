// The yardstick for start-up: a bare Qt window of the program's size holding one QTableView with
// the same ten columns, started and probed the same way as bench_startup.
#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include "FirstPaint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bench::FirstPaintProbe::InstallIfAsked();
  QWidget window;
  window.resize(690, 490);
  auto* layout = new QVBoxLayout(&window);
  auto* view = new QTableView(&window);
  auto* model = new QStandardItemModel(1, 10, view);
  view->setModel(model);
  layout->addWidget(view);
  window.show();
  return app.exec();
}
