#pragma once
// Hints: the short part of a control's Hint shown in a small window once the pointer rests on it,
// hidden again after a while. The controller sees controls through their public Hint, ShowHint,
// Parent and Widget only.
#include <QPoint>
#include <QPointer>
#include <memory>

#include "rtl/System.h"
#include "vcl/Clock.h"

class QLabel;
class TControl;

namespace vcl {

// Whether the program holds the focus of the desktop: hints show only then.
bool ApplicationActive();

class HintController {
 public:
  HintController();
  ~HintController();

  int Pause = 500;       // ms the pointer rests before the hint shows
  int HidePause = 2500;  // ms the hint stays

  // The clock is replaceable so tests can step time; null: back to real time; not owned.
  void SetClock(TClock* clock);
  bool Visible() const;
  AnsiString WindowText() const;  // CP1251; empty while no hint shows
  TControl* Control() const { return control_; }

  // The pointer moved over c; showHintBefore is c's ShowHint before the move's own handler ran.
  void MouseMove(TControl* c, bool showHintBefore, QPoint globalPos);
  void Leave(TControl* c);
  // Hides the hint and stops the wait; the control under the pointer shows no more until it is left.
  void Cancel();
  // c is going away.
  void Forget(TControl* c);
  // The run is over: no control, no hint window.
  void Reset();

 private:
  void ShowNow();
  void HideWindow();

  std::unique_ptr<TClock> qtClock_;
  TClock* clock_ = nullptr;
  TControl* control_ = nullptr;
  QPoint pos_;
  bool shown_ = false;
  bool done_ = false;
  int restTimer_ = 0;
  int hideTimer_ = 0;
  QPointer<QLabel> window_;
};

// The one controller of the program; never destroyed, so controls may go at any time.
HintController& Hints();

}  // namespace vcl
