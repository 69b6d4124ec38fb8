#include "tally/AtomicWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tally {
namespace {

[[noreturn]] void Fail(int err, const std::string& what) { throw std::system_error(err, std::generic_category(), what); }

}  // namespace

void WriteFileAtomically(const std::string& nativePath, std::string_view bytes) {
  const auto slash = nativePath.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : nativePath.substr(0, slash);
  const std::string base = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
  if (base.empty()) Fail(EISDIR, nativePath);

  struct stat target {};
  const bool exists = ::stat(nativePath.c_str(), &target) == 0;
  if (exists && S_ISDIR(target.st_mode)) Fail(EISDIR, nativePath);

  std::string temp = dir + "/." + base + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail(errno, nativePath);
  const auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    Fail(err, nativePath);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  mode_t mode;
  if (exists) {
    mode = target.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);  // read the umask: there is no other call for it
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) fail(errno);
  if (::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Fail(err, nativePath);
  }
  if (::rename(temp.c_str(), nativePath.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Fail(err, nativePath);
  }
}

}  // namespace tally
