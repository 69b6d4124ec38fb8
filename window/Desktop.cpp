#include "window/Desktop.h"

#include <QGuiApplication>
#include <string>

#include "cli/Options.h"
#include "reference/DataFolder.h"
#include "rtl/Cp1251.h"
#include "rtl/NativePath.h"
#include "tally/Terminal.h"

using namespace rtl::literals;

std::optional<int> StartOnDesktop(int& argc, char** argv) {
  // Help that did not get out (into /dev/full, say) is not a success.
  tally::GuardStandardOutput("Dragmet", cli::kExitFailure);
  // Task bars find the menu entry's name and icon by this.
  QGuiApplication::setDesktopFileName(QStringLiteral(DRAGMET_APP_ID));

  cli::Options options("Dragmet", "Dragmet — справочник: драгоценные металлы в радиоэлементах.");
  std::optional<std::string> dir;
  options.App()
      .add_option("--data", dir,
                  "папка с файлами групп (по умолчанию ./данные, затем\n"
                  "$XDG_DATA_HOME/dragmet/данные, затем установленный образец)")
      ->option_text("ПАПКА");
  options.App().footer(
      "Без параметров окно открывается с папкой данных по умолчанию.\n"
      "Параметры Qt (-style, -platform, -reverse и другие) передаются Qt.\n"
      "Подробно: man Dragmet.");
  options.LeaveQtOptions();
  if (const auto status = options.Parse(argc, argv)) return status;

  // The path stays native: a folder named in letters that CP1251 lacks works as well.
  const reference::DataFolder folder = reference::FindDataFolder(dir);
  rtl::SubstituteFolder("данные"_cp, folder.Path);
  return std::nullopt;
}
