#pragma once
// Everything below a folder as lstat sees it: each entry's type, permission bits and content (a
// file's bytes, a link's target, a device's numbers). Two snapshots compare equal when nothing
// was written, replaced, retyped, relinked or rechmodded. Links are not followed; FIFOs are
// never opened.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>

struct FolderNode {
  char type = '?';  // f d l p s c b
  unsigned mode = 0;
  std::string content;
  bool operator==(const FolderNode&) const = default;
};
using FolderSnapshot = std::map<std::string, FolderNode>;  // by path relative to the folder

inline void TakeSnapshot(const std::string& root, const std::string& prefix, FolderSnapshot* s) {
  DIR* d = ::opendir(root.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = root + "/" + name, rel = prefix + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;
    FolderNode n;
    n.mode = st.st_mode & 07777;
    if (S_ISREG(st.st_mode)) {
      n.type = 'f';
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      char buf[4096];
      ssize_t got = 0;
      while (fd >= 0 && (got = ::read(fd, buf, sizeof buf)) > 0) n.content.append(buf, std::size_t(got));
      if (fd < 0) n.content = "<unreadable>";
      else ::close(fd);
    } else if (S_ISLNK(st.st_mode)) {
      n.type = 'l';
      char buf[4096];
      const ssize_t got = ::readlink(path.c_str(), buf, sizeof buf);
      n.content.assign(buf, got > 0 ? std::size_t(got) : 0);
    } else if (S_ISDIR(st.st_mode)) {
      n.type = 'd';
      TakeSnapshot(path, rel + "/", s);
    } else if (S_ISFIFO(st.st_mode)) {
      n.type = 'p';
    } else if (S_ISSOCK(st.st_mode)) {
      n.type = 's';
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
      n.type = S_ISCHR(st.st_mode) ? 'c' : 'b';
      n.content = std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
    }
    (*s)[rel] = n;
  }
  ::closedir(d);
}

inline FolderSnapshot TakeSnapshot(const std::string& root) {
  FolderSnapshot s;
  TakeSnapshot(root, "", &s);
  return s;
}

// The entries that differ, one a line ("" when none): what is there, then what was wanted.
inline std::string SnapshotDiff(const FolderSnapshot& got, const FolderSnapshot& want) {
  const auto show = [](const FolderSnapshot& s, const std::string& name) {
    const auto it = s.find(name);
    if (it == s.end()) return std::string("nothing");
    std::ostringstream os;
    os << it->second.type << ' ' << std::oct << it->second.mode << " «" << it->second.content << "»";
    return os.str();
  };
  std::string out;
  FolderSnapshot all = got;
  all.insert(want.begin(), want.end());
  for (const auto& [name, node] : all) {
    const auto g = got.find(name), w = want.find(name);
    if (g != got.end() && w != want.end() && g->second == w->second) continue;
    out += name + ": " + show(got, name) + ", wanted " + show(want, name) + "\n";
  }
  return out;
}
