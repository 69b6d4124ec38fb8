// Not a test: draws the опись window with a filled list on the sample data, for the README.
// opis_screenshot OUT.png
#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTimer>

#include "Opis.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("opis.png");
  const QString target = QFileInfo(out).absoluteFilePath();
  Opis o(false, QStringLiteral(SAMPLE_DIR "/данные"));
  o.W()->resize(1180, 560);
  o.W()->AddText(QStringLiteral(
      "КТ315Б 120\nК10-17 40\nД9Б 25\nКТ3102А 10\n2Т312А 4\nКМ-5 60\nК50-35 3\nМЛТ-0,25 200\n"
      "К155ЛА3 12\nнечто неизвестное 2\n"));
  o.Table()->resizeColumnToContents(0);
  QApplication::processEvents();
  const bool ok = o.W()->grab().save(target);
  return ok ? 0 : 1;
}
