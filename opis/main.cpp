// dragmet-opis [--data DIR] [LIST]: the опись window.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

#include <string>

#include "OpisWindow.h"
#include "assets/Pixels.h"
#include "cli/Options.h"
#include "tally/Terminal.h"

int main(int argc, char** argv) {
  // Help that did not get out (into /dev/full, say) is not a success.
  tally::GuardStandardOutput("dragmet-opis", cli::kExitFailure);
  // The command line is settled before QApplication opens the display: --help, --version and a
  // wrong option need none.
  cli::Options options("dragmet-opis",
                       "dragmet-opis — опись: содержание драгоценных металлов в списке радиоэлементов.");
  std::string data, list;
  options.App().add_option("--data", data, "папка с восемью файлами групп")->option_text("DIR");
  options.App().add_option("LIST", list, "файл описи (.opis или текстовый), открываемый при запуске")->type_name("");
  options.App().footer(
      "Опись и файл цен — только обычные файлы не больше 64 МиБ (опись — и 1000000 строк)\n"
      "в UTF-8, Windows-1251 или UTF-16 с меткой.\n"
      "Параметры Qt (-style, -platform, -reverse и другие) передаются Qt.\n"
      "Подробно: man dragmet-opis.");
  options.LeaveQtOptions();
  if (const auto status = options.Parse(argc, argv)) return *status;

  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("dragmet"));
  QApplication::setApplicationName(QStringLiteral("dragmet-opis"));
  QApplication::setApplicationDisplayName(QStringLiteral("Опись драгметаллов"));
  // Qt's own texts (dialog buttons, the file dialog) in Russian, the program's language.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  QApplication::setDesktopFileName(QStringLiteral("io.github.dragmet.opis"));
  // The icon's pixels were decoded when the program was built (assets/Pixels.h).
  QIcon icon;
  for (const QString& size : {QStringLiteral("64"), QStringLiteral("256")}) {
    QImage pixels;
    if (assets::LoadPixels(QStringLiteral(":/opis/icons/%1.png.pixels").arg(size), QImage::Format_ARGB32, pixels))
      icon.addPixmap(QPixmap::fromImage(pixels));
  }
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("io.github.dragmet.opis"), icon));

  opis::OpisWindow window(data.empty() ? QString() : QFile::decodeName(data.c_str()));
  if (!list.empty()) window.OpenList(QFile::decodeName(list.c_str()), true);
  window.show();
  return app.exec();
}
