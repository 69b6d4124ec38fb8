#pragma once
// Start-up probe: when DRAGMET_BENCH_EXIT_AFTER_PAINT is set, the first paint of any widget arms a
// zero-delay timer; it fires once the whole paint pass has reached the screen, prints
// painted_ns=<CLOCK_MONOTONIC> for the harness and ends the process at once: the tear-down is no
// part of the start-up, and leaving it out keeps whole-process profiles to the start-up alone.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "Measure.h"

namespace bench {

class FirstPaintProbe final : public QObject {
 public:
  // Installs itself on the application when the variable is set; otherwise does nothing.
  static void InstallIfAsked() {
    if (!std::getenv("DRAGMET_BENCH_EXIT_AFTER_PAINT") || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->installEventFilter(new FirstPaintProbe(QCoreApplication::instance()));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!armed_ && e->type() == QEvent::Paint && watched->isWidgetType()) {
      armed_ = true;
      QTimer::singleShot(0, [] {
        std::printf("painted_ns=%lld\n", MonotonicNs());
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  using QObject::QObject;
  bool armed_ = false;
};

}  // namespace bench
