#include "tally/AtomicWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

namespace tally {

WriteError::WriteError(std::string path, std::string reason, int err)
    : std::runtime_error("файл «" + path + "» не записан: " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)),
      errno_(err) {}

namespace {

// Temporary files in the making, where a signal handler can find them: fixed slots, no
// allocation, a flag read with acquire so a path is whole before it counts.
constexpr int kSlots = 16;
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX]{};
};
Slot g_slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::mutex g_mutex;  // guards what follows; the handler reads the slots only
int g_live = 0;
bool g_ours[std::size(kSignals)] = {};
bool g_atExit = false;

void RemoveTemporaryFiles() noexcept {
  for (Slot& s : g_slots)
    if (s.used.load(std::memory_order_acquire)) ::unlink(s.path);
}

extern "C" void OnSignal(int sig) {
  RemoveTemporaryFiles();
  // Then the signal as the program would have taken it without us: it ends the program.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

extern "C" void AtExit() { RemoveTemporaryFiles(); }

// The three signals held back while a temporary file appears or goes, so that a handler never
// sees a file that is not in a slot yet, nor a slot whose file is already renamed.
class Hold {
 public:
  Hold() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~Hold() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  sigset_t old_;
};

// Takes a slot for the path; the first live file puts the handlers in place. Signals the
// program ignores or handles itself are left to it. -1 when every slot is taken.
int Register(const std::string& path) {
  const std::lock_guard lock(g_mutex);
  if (path.size() >= PATH_MAX) return -1;
  int slot = -1;
  for (int i = 0; i < kSlots && slot < 0; ++i)
    if (!g_slots[i].used.load(std::memory_order_relaxed)) slot = i;
  if (slot < 0) return -1;
  std::memcpy(g_slots[slot].path, path.c_str(), path.size() + 1);
  g_slots[slot].used.store(true, std::memory_order_release);
  if (g_live++ == 0) {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      struct sigaction old {};
      g_ours[i] = false;
      if (::sigaction(kSignals[i], nullptr, &old) != 0) continue;
      if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
      struct sigaction ours {};
      ours.sa_handler = OnSignal;
      sigemptyset(&ours.sa_mask);
      for (int s : kSignals) sigaddset(&ours.sa_mask, s);
      ours.sa_flags = SA_RESTART;
      g_ours[i] = ::sigaction(kSignals[i], &ours, nullptr) == 0;
    }
    if (!g_atExit) g_atExit = std::atexit(AtExit) == 0;
  }
  return slot;
}

void Unregister(int slot) {
  const std::lock_guard lock(g_mutex);
  g_slots[slot].used.store(false, std::memory_order_release);
  if (--g_live > 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (!g_ours[i]) continue;
    struct sigaction now {};
    if (::sigaction(kSignals[i], nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == OnSignal) {
      struct sigaction dfl {};
      dfl.sa_handler = SIG_DFL;
      sigemptyset(&dfl.sa_mask);
      ::sigaction(kSignals[i], &dfl, nullptr);
    }
    g_ours[i] = false;
  }
}

std::string DirOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The canonical path of a folder, or empty when it cannot be had.
std::string RealFolder(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out = real;
  std::free(real);
  return out;
}

// Whether the file (present or not) is in the data folder or is one of its files by another name.
bool InDataFolder(const std::string& target, const struct stat* st, const std::string& folder) {
  const std::string data = RealFolder(folder);
  if (data.empty()) return false;
  const std::string dir = RealFolder(DirOf(target));
  if (!dir.empty() && (dir == data || dir.rfind(data == "/" ? data : data + "/", 0) == 0)) return true;
  if (!st) return false;
  DIR* d = ::opendir(data.c_str());
  if (!d) return false;
  bool found = false;
  while (const dirent* e = ::readdir(d)) {
    struct stat entry {};
    if (::fstatat(::dirfd(d), e->d_name, &entry, 0) == 0 && SameFile(entry, *st)) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// A name for the temporary file nobody else uses; O_EXCL settles any clash.
std::string TempName(const std::string& target, unsigned attempt) {
  static std::atomic<unsigned long long> counter{0};
  unsigned long long x = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                         (static_cast<unsigned long long>(::getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull) ^
                         attempt;
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, 'x');
  for (char& c : suffix) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 29;
    c = kChars[x % (sizeof kChars - 1)];
  }
  // A long name would make the temporary name too long for the folder.
  std::string base = BaseOf(target).substr(0, 200);
  const std::string dir = DirOf(target);
  return (dir == "/" ? "" : dir) + "/." + base + "." + suffix;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& nativePath, const Inputs& inputs) : path_(nativePath) {
  const auto refuse = [&](std::string reason) { throw WriteError(path_, std::move(reason)); };
  if (path_.empty()) refuse(ErrnoText(ENOENT));
  if (path_.back() == '/') refuse(ErrnoText(EISDIR));

  // Symbolic links are followed to the file they name, so the link itself stays.
  target_ = path_;
  struct stat st {};
  for (int hops = 0;; ++hops) {
    if (hops == 40) throw WriteError(path_, ErrnoText(ELOOP), ELOOP);
    if (::lstat(target_.c_str(), &st) != 0) {
      if (errno != ENOENT) throw WriteError(path_, ErrnoText(errno), errno);
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists_ = true;
      break;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target_.c_str(), link.data(), link.size());
    if (n < 0) throw WriteError(path_, ErrnoText(errno), errno);
    link.resize(static_cast<std::size_t>(n));
    target_ = link.front() == '/' ? link : DirOf(target_) + "/" + link;
  }

  if (exists_) {
    if (!S_ISREG(st.st_mode)) refuse(FileKindText(st.st_mode));
    for (const Inputs::File& f : inputs.Files) {
      struct stat in {};
      if (::stat(f.Path.c_str(), &in) == 0 && SameFile(in, st))
        refuse("это тот же файл, что и " + f.Role + " «" + f.Path + "»");
    }
    for (const Inputs::Descriptor& d : inputs.Descriptors) {
      struct stat in {};
      if (::fstat(d.Fd, &in) == 0 && SameFile(in, st)) refuse("это тот же файл, что и " + d.Role);
    }
  }
  if (!inputs.DataFolder.empty() && InDataFolder(target_, exists_ ? &st : nullptr, inputs.DataFolder))
    refuse("это файл папки данных «" + inputs.DataFolder + "»: её файлы программа не меняет");
  if (exists_) {
    // Root may write anything; a file nobody may write is kept from root too.
    if ((st.st_mode & 0222) == 0) refuse("файл только для чтения");
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
      throw WriteError(path_, errno == EACCES ? "нет права на запись в этот файл" : ErrnoText(errno), errno);
    mode_ = st.st_mode & 0777;
    uid_ = st.st_uid;
    gid_ = st.st_gid;
  }

  // A replaced file's content stays private until its own mode is given at Commit.
  const mode_t createMode = exists_ ? 0600 : 0666;
  int err = 0;
  {
    const Hold hold;
    for (unsigned attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      const std::string name = TempName(target_, attempt);
      fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
      if (fd_ >= 0) {
        temp_ = name;
        slot_ = Register(temp_);
        if (slot_ < 0) {
          ::close(fd_);
          ::unlink(temp_.c_str());
          fd_ = -1;
          err = ENFILE;
          break;
        }
      } else if (errno != EEXIST) {
        err = errno;
        break;
      }
    }
    if (fd_ < 0 && err == 0) err = EEXIST;
  }
  if (fd_ < 0) {
    if (err == EACCES || err == EPERM)
      throw WriteError(path_, "нет права на запись в папку «" + DirOf(target_) + "»", err);
    throw WriteError(path_, ErrnoText(err), err);
  }
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (slot_ < 0) return;
  const Hold hold;
  ::unlink(temp_.c_str());
  Unregister(slot_);
  slot_ = -1;
}

void AtomicFile::Fail(int err) {
  Discard();
  throw WriteError(path_, ErrnoText(err), err);
}

void AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) throw WriteError(path_, ErrnoText(EBADF), EBADF);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AtomicFile::Commit() {
  if (fd_ < 0) throw WriteError(path_, ErrnoText(EBADF), EBADF);
  if (exists_) {
    // Root replacing someone's file gives it back to its owner; others cannot and need not.
    struct stat mine {};
    if (::fstat(fd_, &mine) == 0 && (mine.st_uid != uid_ || mine.st_gid != gid_) && ::fchown(fd_, uid_, gid_) != 0) {
    }
    if (::fchmod(fd_, mode_) != 0) Fail(errno);
  }
  if (::fsync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  {
    const Hold hold;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      const int err = errno;
      ::unlink(temp_.c_str());
      Unregister(slot_);
      slot_ = -1;
      throw WriteError(path_, ErrnoText(err), err);
    }
    Unregister(slot_);
    slot_ = -1;
  }
  // The rename itself lasts only once the folder is on disk too.
  const int dir = ::open(DirOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    const int synced = ::fsync(dir);
    const int err = errno;
    ::close(dir);
    if (synced != 0 && err == EIO) throw WriteError(path_, ErrnoText(err), err);
  }
}

void WriteFileAtomically(const std::string& nativePath, std::string_view bytes, const Inputs& inputs) {
  AtomicFile file(nativePath, inputs);
  file.Write(bytes);
  file.Commit();
}

}  // namespace tally
