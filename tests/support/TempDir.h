#pragma once
// A fresh temporary directory made current for one test; data paths are relative to it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TempDir {
 public:
  TempDir() : old_(std::filesystem::current_path()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dragmet-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes raw bytes to a file below the directory (UTF-8 name, folders made as needed).
  static void Write(const std::filesystem::path& name, std::string_view bytes) {
    if (name.has_parent_path()) std::filesystem::create_directories(name.parent_path());
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // A Unix socket bound at the (short, relative) path and closed again: the node stays.
  static void Socket(const std::string& name) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    name.copy(a.sun_path, sizeof a.sun_path - 1);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::close(s);
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};
