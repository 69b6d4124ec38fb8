#pragma once
// Where the folder of the eight group files is. Every front end asks here, so they all agree.
//
// In this order: the folder given on the command line (taken as it is, even when it does not
// exist: the caller says what is wrong with it), "./данные", "$XDG_DATA_HOME/dragmet/данные"
// (XDG_DATA_HOME unset or empty: "$HOME/.local/share"), and the sample installed with the program,
// "<folder of the executable>/../share/dragmet/данные" (given without the "bin/..": /usr/share/...).
// No path is fixed when the program is built.
// Only stat() is used, and a folder listing when a name exists only in another case ("./Данные"
// counts for "./данные"). Paths are native: UTF-8 with '/'.
#include <functional>
#include <optional>
#include <string>

namespace reference {

enum class DataFolderSource {
  Argument,         // --data DIR
  CurrentFolder,    // ./данные
  UserData,         // $XDG_DATA_HOME/dragmet/данные
  InstalledSample,  // <exe dir>/../share/dragmet/данные
  None,             // nothing found; Path is empty
};

struct DataFolder {
  std::string Path;
  DataFolderSource Source = DataFolderSource::None;
};

// What the lookup looks at, so a test can give its own.
struct DataFolderInputs {
  std::optional<std::string> Argument;
  // An environment variable's value, or nullopt when unset.
  std::function<std::optional<std::string>(const char* name)> GetEnv;
  // The executable's folder; empty when unknown.
  std::string ExecutableDir;
  // Whether a path names a folder; relative paths are relative to the current directory.
  std::function<bool(const std::string& path)> IsDirectory;
};

// The inputs of this process: the real environment, /proc/self/exe and stat().
DataFolderInputs ProcessDataFolderInputs(std::optional<std::string> argument = std::nullopt);

DataFolder FindDataFolder(const DataFolderInputs& inputs);
inline DataFolder FindDataFolder(std::optional<std::string> argument = std::nullopt) {
  return FindDataFolder(ProcessDataFolderInputs(std::move(argument)));
}

// The folder of the running executable (from /proc/self/exe), or "" when it cannot be read.
std::string ExecutableDir();

// The native path of a group file inside a data folder: folder + '/' + the catalogue's file name.
std::string GroupFilePath(const std::string& folder, int tabIndex);
// The catalogue's file name of a group (UTF-8), e.g. "Резисторы.txt"; "" for a tab outside 1..8.
std::string GroupFileName(int tabIndex);

}  // namespace reference
