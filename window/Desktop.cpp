#include "window/Desktop.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <string>

#include "reference/DataFolder.h"
#include "rtl/Cp1251.h"
#include "rtl/NativePath.h"

using namespace rtl::literals;

std::optional<int> StartOnDesktop(int argc, char** argv) {
  // Task bars find the menu entry's name and icon by this.
  QGuiApplication::setDesktopFileName(QStringLiteral(DRAGMET_APP_ID));

  CLI::App app("Справочник: драгоценные металлы в радиоэлементах", "Dragmet");
  std::optional<std::string> dir;
  app.add_option("--data", dir, "папка с файлами групп (по умолчанию: ./данные, затем "
                                "$XDG_DATA_HOME/dragmet/данные, затем установленный образец)")
      ->type_name("ПАПКА");
  app.set_version_flag("--version", DRAGMET_VERSION);
  app.allow_extras();  // Qt's own options (-platform, -style ...) are Qt's to take
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);  // prints the help, the version or what was wrong
    return status == 0 ? 0 : 2;      // a usage error, as other commands report it
  }

  // The path stays native: a folder named in letters that CP1251 lacks works as well.
  const reference::DataFolder folder = reference::FindDataFolder(dir);
  rtl::SubstituteFolder("данные"_cp, folder.Path);
  return std::nullopt;
}
