// dragmet-opis [--data DIR] [LIST]: the опись window.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

#include "OpisWindow.h"
#include "tally/Terminal.h"

int main(int argc, char** argv) {
  // Help that did not get out (into /dev/full, say) is not a success.
  tally::GuardStandardOutput("dragmet-opis", 2);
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
  QIcon icon;
  icon.addFile(QStringLiteral(":/opis/icons/64.png"));
  icon.addFile(QStringLiteral(":/opis/icons/256.png"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("io.github.dragmet.opis"), icon));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Опись: содержание драгоценных металлов в списке радиоэлементов."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Показать эту справку."));
  parser.addOption(help);
  QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Папка с восемью файлами групп."), QStringLiteral("DIR"));
  parser.addOption(data);
  parser.addPositionalArgument(QStringLiteral("LIST"), QStringLiteral("Файл описи, открываемый при запуске."), QStringLiteral("[LIST]"));
  parser.process(app);
  if (parser.isSet(help)) {
    fputs(qPrintable(parser.helpText()), stdout);
    return 0;
  }
  if (parser.positionalArguments().size() > 1) {
    fputs("dragmet-opis: можно открыть только один файл описи\n", stderr);
    return 2;
  }

  opis::OpisWindow window(parser.value(data));
  if (!parser.positionalArguments().isEmpty()) window.OpenList(parser.positionalArguments().first(), true);
  window.show();
  return app.exec();
}
