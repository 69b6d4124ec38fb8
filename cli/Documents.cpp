/*
 * Finds the act writer for PDF or spreadsheet output as a shared module beside the executable,
 * loads it at run time and calls its exported function. A missing file, a module that will not
 * load and a missing symbol each throw std::runtime_error with their own message.
 */
#include "cli/Documents.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <stdexcept>

namespace cli {

std::string ModulePath(const std::string& fileName) {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  // readlink does not end the text with a NUL, so only n bytes are taken; if it fails, the
  // directory is empty and the path is relative to the working directory.
  std::string dir = n > 0 ? std::string(exe, std::size_t(n)) : std::string();
  dir = dir.substr(0, dir.rfind('/') + 1);
  return dir + DRAGMET_MODULES_FROM_BIN "/" + fileName;
}

void WriteDocument(const std::string& moduleFileName, const tally::ActDocument& act, const std::string& path) {
  const std::string module = ModulePath(moduleFileName);
  struct stat st {};
  // Checked first so that a missing module is reported apart from one whose libraries fail to
  // load.
  if (::stat(module.c_str(), &st) != 0)
    throw std::runtime_error("нет модуля «" + module +
                             "», который пишет этот формат: программа установлена не полностью");
  // Kept loaded to the end: Qt's and the library's own objects outlive the call.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    throw std::runtime_error("модуль «" + module + "» не загружен: не найдены библиотеки, которые ему нужны");
  const auto write = reinterpret_cast<WriteDocumentFunction>(::dlsym(handle, kWriteDocumentSymbol));
  if (!write) throw std::runtime_error("модуль «" + module + "» не подходит к этой версии программы");
  std::string error;
  // A nonzero return means failure, and the module's own reason becomes the exception's message.
  if (write(&act, path.c_str(), &error) != 0) throw std::runtime_error(error);
}

}  // namespace cli
