#pragma once
// Time source of the hint timing, so tests can step it by hand instead of waiting.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class TClock {
 public:
  virtual ~TClock() = default;
  // Runs fn once after ms milliseconds from the event loop; returns an id for Cancel (never 0).
  virtual int SingleShot(int ms, std::function<void()> fn) = 0;
  virtual void Cancel(int id) = 0;
};

// Real time through QTimer.
class TQtClock : public TClock {
 public:
  TQtClock();
  ~TQtClock() override;
  int SingleShot(int ms, std::function<void()> fn) override;
  void Cancel(int id) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Time moves only when Advance is called; due timers then fire in order.
class TManualClock : public TClock {
 public:
  int SingleShot(int ms, std::function<void()> fn) override;
  void Cancel(int id) override { timers_.erase(id); }
  void Advance(int ms);

 private:
  struct Timer {
    std::int64_t due;
    std::function<void()> fn;
  };
  std::int64_t now_ = 0;
  int nextId_ = 1;
  std::map<int, Timer> timers_;
};
