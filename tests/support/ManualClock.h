#pragma once
// A clock for the hint timing whose time moves only when a test calls Advance; the timers that fall
// due then fire in order, so a test steps through pauses without waiting.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "vcl/Clock.h"

class TManualClock : public TClock {
 public:
  int SingleShot(int ms, std::function<void()> fn) override {
    const int id = nextId_++;
    timers_[id] = Timer{now_ + ms, std::move(fn)};
    return id;
  }
  void Cancel(int id) override { timers_.erase(id); }

  void Advance(int ms) {
    const std::int64_t target = now_ + ms;
    for (;;) {
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due)) next = it;
      if (next == timers_.end()) break;
      now_ = next->second.due;
      auto fn = std::move(next->second.fn);
      timers_.erase(next);
      fn();
    }
    now_ = target;
  }

 private:
  struct Timer {
    std::int64_t due;
    std::function<void()> fn;
  };
  std::int64_t now_ = 0;
  int nextId_ = 1;
  std::map<int, Timer> timers_;
};
