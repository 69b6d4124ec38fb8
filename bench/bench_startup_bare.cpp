// The yardsticks for start-up, started and probed the same way as the programs:
//   bench_startup_bare           a bare Qt window of the reference window's size holding one
//                                QTableView with the same ten columns
//   bench_startup_bare --main    a bare QMainWindow of the опись window's size with a QTableView
//                                of its sixteen columns as the central widget
#include <QApplication>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

#include "FirstPaint.h"

int main(int argc, char** argv) {
  const bool mainWindow = argc > 1 && std::strcmp(argv[1], "--main") == 0;
  QApplication app(argc, argv);
  bench::FirstPaintProbe::InstallIfAsked();
  if (mainWindow) {
    QMainWindow window;
    window.resize(1100, 640);
    auto* view = new QTableView(&window);
    view->setModel(new QStandardItemModel(1, 16, view));
    window.setCentralWidget(view);
    window.show();
    return app.exec();
  }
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
