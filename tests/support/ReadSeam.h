#pragma once
// The one seam under the text-file reader: a source of bytes put in place for one scope, so a test
// that fails half-way still leaves ::read to the tests after it.
#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <utility>

#include "rtl/TextFile.h"

class ScopedRead {
 public:
  explicit ScopedRead(rtl::ReadFunction fn) : previous_(rtl::ExchangeReadFunction(std::move(fn))) {}
  ~ScopedRead() { rtl::ExchangeReadFunction(std::move(previous_)); }
  ScopedRead(const ScopedRead&) = delete;
  ScopedRead& operator=(const ScopedRead&) = delete;

 private:
  rtl::ReadFunction previous_;
};

// A disk that fails: reads the file at most `block` bytes at a time, so the failure lands mid-file,
// and the read after `goodReads` good ones fails with EIO.
inline rtl::ReadFunction FailingRead(int goodReads, std::size_t block) {
  return [left = goodReads, block](int fd, void* buf, std::size_t count) mutable -> ssize_t {
    if (left-- == 0) {
      errno = EIO;
      return -1;
    }
    return ::read(fd, buf, std::min(count, block));
  };
}
