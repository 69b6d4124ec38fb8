/*
 * Schedules one-shot callbacks on the Qt event loop. Each call gets a fresh id from a counter
 * starting at 1, and its own QTimer, which stays in the map until it fires or is cancelled. The
 * destructor deletes the timers still pending.
 */
#include "vcl/Clock.h"

#include <QTimer>
#include <map>

struct TQtClock::Impl {
  int nextId = 1;
  std::map<int, QTimer*> timers;
};

TQtClock::TQtClock() : impl_(std::make_unique<Impl>()) {}

TQtClock::~TQtClock() {
  for (auto& [id, t] : impl_->timers) delete t;
}

int TQtClock::SingleShot(int ms, std::function<void()> fn) {
  const int id = impl_->nextId++;
  auto* timer = new QTimer;
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, [this, id, fn = std::move(fn)] {
    auto it = impl_->timers.find(id);
    if (it == impl_->timers.end()) return;
    // The timer is still emitting timeout here, so it is deleted later rather than now.
    it->second->deleteLater();
    impl_->timers.erase(it);
    fn();
  });
  impl_->timers[id] = timer;
  timer->start(ms);
  return id;
}

void TQtClock::Cancel(int id) {
  auto it = impl_->timers.find(id);
  if (it == impl_->timers.end()) return;
  it->second->deleteLater();
  impl_->timers.erase(it);
}
