#pragma once
// What the program is on a Linux desktop, settled before the window is made: the name its menu entry
// goes by, and where the group files are.
#include <optional>

// `Dragmet [--data DIR]`, and --help and --version. Without --data: "./данные", else
// "$XDG_DATA_HOME/dragmet/данные", else the sample installed beside the program
// (reference/DataFolder.h). The catalogue's "данные\..." names
// then resolve inside the folder chosen. Only stat() is used here: a command opens its group file
// once, and a folder that is missing gives that command the usual error box.
// Returns the exit status when the command line asked for help or version or was wrong, else
// nothing; argv then holds only what is Qt's (-style fusion, ...), for the application object.
std::optional<int> StartOnDesktop(int& argc, char** argv);
