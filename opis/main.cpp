// dragmet-opis [--data DIR] [LIST]: the опись window.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include "OpisWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("dragmet"));
  QApplication::setApplicationName(QStringLiteral("dragmet-opis"));
  QApplication::setApplicationDisplayName(QStringLiteral("Опись драгметаллов"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("dragmet-opis"), QIcon(QStringLiteral(":/opis/dragmet-opis.svg"))));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Опись: содержание драгоценных металлов в списке радиоэлементов."));
  parser.addHelpOption();
  QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Папка с восемью файлами групп."), QStringLiteral("DIR"));
  parser.addOption(data);
  parser.addPositionalArgument(QStringLiteral("LIST"), QStringLiteral("Файл описи, открываемый при запуске."), QStringLiteral("[LIST]"));
  parser.process(app);
  if (parser.positionalArguments().size() > 1) {
    fputs("dragmet-opis: можно открыть только один файл описи\n", stderr);
    return 2;
  }

  opis::OpisWindow window(parser.value(data));
  if (!parser.positionalArguments().isEmpty()) window.OpenList(parser.positionalArguments().first(), true);
  window.show();
  return app.exec();
}
