#include "reference/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "reference/GroupCatalogue.h"
#include "rtl/Cp1251.h"
#include "rtl/FileCase.h"

namespace reference {
namespace {

const std::string kFolderName = "данные";

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + '/' + name;
}

}  // namespace

std::string ExecutableDir() {
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) {
      std::string path(buf.data(), static_cast<std::size_t>(n));
      const auto slash = path.rfind('/');
      if (slash == std::string::npos) return {};
      return slash == 0 ? "/" : path.substr(0, slash);
    }
    buf.resize(buf.size() * 2);
  }
}

DataFolderInputs ProcessDataFolderInputs(std::optional<std::string> argument) {
  DataFolderInputs in;
  in.Argument = std::move(argument);
  in.GetEnv = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
  };
  in.ExecutableDir = ExecutableDir();
  in.IsDirectory = [](const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // "./Данные" counts for "./данные", as the file system the data came from ignored case; the
    // reader resolves the name the same way when it opens a file there.
    const std::string matched = rtl::MatchCase(path);
    return matched != path && ::stat(matched.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  };
  return in;
}

DataFolder FindDataFolder(const DataFolderInputs& in) {
  if (in.Argument) return {*in.Argument, DataFolderSource::Argument};
  const auto isDir = [&](const std::string& p) { return in.IsDirectory && in.IsDirectory(p); };
  const auto env = [&](const char* name) -> std::string {
    if (!in.GetEnv) return {};
    return in.GetEnv(name).value_or(std::string());
  };

  if (isDir(kFolderName)) return {kFolderName, DataFolderSource::CurrentFolder};

  // An empty or relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
  std::string dataHome = env("XDG_DATA_HOME");
  if (dataHome.empty() || dataHome.front() != '/') {
    const std::string home = env("HOME");
    dataHome = home.empty() ? std::string() : Join(home, ".local/share");
  }
  if (!dataHome.empty()) {
    const std::string user = Join(Join(dataHome, "dragmet"), kFolderName);
    if (isDir(user)) return {user, DataFolderSource::UserData};
  }

  if (!in.ExecutableDir.empty()) {
    // Shown to the user as /usr/share/..., not /usr/bin/../share/...; the executable's folder has no
    // links left in it, so dropping "bin/.." by its letters is what the file system would do.
    const std::string sample =
        std::filesystem::path(Join(in.ExecutableDir, "../share/dragmet/" + kFolderName)).lexically_normal().string();
    if (isDir(sample)) return {sample, DataFolderSource::InstalledSample};
  }
  return {};
}

std::string GroupFileName(int tabIndex) {
  const ComponentGroup* g = GroupOfTab(tabIndex);
  if (!g) return {};
  const std::string_view path = g->Path;
  return rtl::Cp1251ToUtf8(path.substr(path.rfind('\\') + 1));
}

std::string GroupFilePath(const std::string& folder, int tabIndex) {
  const std::string name = GroupFileName(tabIndex);
  if (name.empty()) return {};
  return Join(folder, name);
}

}  // namespace reference
