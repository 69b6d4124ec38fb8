// Writes pictures of the start view and of a data view with rows, for people to look at.
// Usage: screenshots OUTPUT_DIR (run on the offscreen platform; uses the sample data).
#include <QApplication>
#include <QPixmap>
#include <filesystem>

#include "Program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  const auto outDir = std::filesystem::absolute(out.toStdString());
  Program p;
  std::filesystem::copy(std::filesystem::path(SAMPLE_DIR) / "данные", "данные");
  QWidget* window = Form1->Widget();
  window->grab().save(QString::fromStdString((outDir / "start-view.png").string()));
  Program::ClickTab(3);
  Program::ClickOverview();
  window->grab().save(QString::fromStdString((outDir / "data-view-overview.png").string()));
  Program::TypeSearch("кт");
  window->grab().save(QString::fromStdString((outDir / "data-view-search.png").string()));
  return 0;
}
