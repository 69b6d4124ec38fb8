#pragma once
// Time source of the hint timing, so tests can step it by hand instead of waiting
// (tests/support/ManualClock.h).
#include <functional>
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
