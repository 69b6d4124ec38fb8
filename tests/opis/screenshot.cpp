// Not a test: draws the опись window with a filled list on the sample data, for the README.
// opis_screenshot OUT.png
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTableView>
#include <QTimer>

#include "Opis.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("opis.png");
  const QString target = QFileInfo(out).absoluteFilePath();
  Opis o(false, QString());
  // The sample copied into the temporary folder, so the picture shows no path of this machine.
  QDir().mkdir(QStringLiteral("данные"));
  const QDir sample(QStringLiteral(SAMPLE_DIR "/данные"));
  for (const QString& f : sample.entryList(QDir::Files)) QFile::copy(sample.filePath(f), QStringLiteral("данные/") + f);
  o.Restart(QStringLiteral("данные"));
  // The window as it starts, on a screen 1280 pixels wide.
  o.W()->resize(1260, 640);
  o.W()->AddText(QStringLiteral(
      "КТ315Б 120\nКТ602А 6\nД242Б 8\nД231 4\nК10-17 40\nКМ-5 60\nК50-3б 2\nМЛТ-0,25 200\n"
      "К155ЛА3 12\n1НТ251 2\nРЭС-10 5\n6Н1П 3\nКТ3107 2\n"));
  QApplication::processEvents();
  // No alpha channel: a smaller file.
  const QImage image = o.W()->grab().toImage().convertToFormat(QImage::Format_RGB888);
  const bool ok = image.save(target, "PNG", 0);
  return ok ? 0 : 1;
}
