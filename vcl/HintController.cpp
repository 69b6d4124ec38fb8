/*
 * A single hint controller shows the short part of a control's hint in a tooltip label once the
 * pointer rests, and hides it again after HidePause. MouseMove tracks the control under the
 * pointer and restarts a rest timer on each move. When that timer fires, ShowNow creates the label
 * on first use, fills and places it, and starts the hide timer. The done_ flag blocks any further
 * hint for the same control until the pointer leaves it or moves onto another control. Every timer
 * runs on clock_, and a timer id of 0 means nothing is pending.
 */
#include "vcl/HintController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>

#include "vcl/Controls.h"
#include "vcl/qt/Text.h"

namespace vcl {

// The GUI state is asked only while a core application instance exists, so a call before startup
// or after shutdown gives false.
bool ApplicationActive() {
  return QCoreApplication::instance() && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

namespace {

// The short part (before '|') of the first hint on the way up from c.
AnsiString HintTextFor(TControl* c) {
  // Walks from c up through its parents and takes the first non-empty Hint; find gives npos when
  // there is no '|', and substr then keeps the whole text, so "Save|Writes the file" yields "Save"
  // and "Save" stays "Save".
  for (; c; c = c->Parent()) {
    const AnsiString hint = c->Hint;
    if (!hint.empty()) return hint.substr(0, hint.find('|'));
  }
  return {};
}

}  // namespace

HintController& Hints() {
  // Allocated on the heap and never deleted, so static destruction never runs the destructor and a
  // control torn down late can still call Forget.
  static auto* hints = new HintController;
  return *hints;
}

// qtClock_ is declared before clock_, so the owned clock already exists when clock_ takes its
// address.
HintController::HintController() : qtClock_(std::make_unique<TQtClock>()), clock_(qtClock_.get()) {}

HintController::~HintController() = default;

void HintController::SetClock(TClock* clock) {
  // Pending timer ids belong to the current clock, so they are cancelled before clock_ is
  // switched.
  Cancel();
  control_ = nullptr;
  clock_ = clock ? clock : qtClock_.get();
}

// window_ is a QPointer, so it reads null once the form that owns the label has deleted it.
bool HintController::Visible() const { return shown_ && window_ && window_->isVisible(); }

AnsiString HintController::WindowText() const {
  if (!Visible()) return {};
  return vcl::qt::FromQString(window_->text());
}

void HintController::HideWindow() {
  if (hideTimer_) clock_->Cancel(hideTimer_);
  hideTimer_ = 0;
  if (window_) window_->hide();
  shown_ = false;
}

void HintController::Cancel() {
  if (restTimer_) clock_->Cancel(restTimer_);
  restTimer_ = 0;
  // done_ is set only when a hint was actually on screen; a cancel during the wait leaves the
  // control free to show its hint after the next move.
  const bool wasShown = shown_;
  HideWindow();
  if (control_ && wasShown) done_ = true;
}

void HintController::Forget(TControl* c) {
  // Unlike Cancel, this never sets done_; it drops the control so no timer callback or later call
  // refers to it.
  if (control_ != c) return;
  HideWindow();
  if (restTimer_) clock_->Cancel(restTimer_);
  restTimer_ = 0;
  control_ = nullptr;
}

void HintController::Reset() {
  Cancel();
  control_ = nullptr;
  // Deleting through the QPointer also nulls window_, so the next ShowNow builds a new label over
  // whatever form is current then.
  delete window_.data();
}

void HintController::MouseMove(TControl* c, bool showHintBefore, QPoint globalPos) {
  // Only a change of control clears done_; while the pointer stays on the same control, a hint
  // that has already timed out does not come back.
  if (c != control_) {
    Cancel();
    control_ = c;
    done_ = false;
  }
  pos_ = globalPos;
  // pos_ is stored before the early return, so a hint shown by a timer that is already running
  // still appears under the latest pointer position.
  if (shown_ || done_ || !showHintBefore || !ApplicationActive() || HintTextFor(c).empty()) return;
  // Each movement restarts the wait: the hint shows once the pointer rests.
  if (restTimer_) clock_->Cancel(restTimer_);
  // The callback zeroes restTimer_ before showing, so a later Cancel never cancels an id that has
  // already fired.
  restTimer_ = clock_->SingleShot(Pause, [this] {
    restTimer_ = 0;
    ShowNow();
  });
}

void HintController::Leave(TControl* c) {
  if (c != control_) return;
  Cancel();
  control_ = nullptr;
  // Clearing done_ lets the same control show its hint again after the pointer comes back.
  done_ = false;
}

void HintController::ShowNow() {
  // Everything is checked again when the timer fires: ShowHint or the application's focus may have
  // changed during the pause.
  if (!control_ || !control_->ShowHint || !ApplicationActive()) return;
  const AnsiString text = HintTextFor(control_);
  if (text.empty()) return;
  if (!window_) {
    // Owned by the form it shows over, so it goes with the form and never outlives Qt.
    QWidget* owner = control_->Widget() ? control_->Widget()->window() : nullptr;
    window_ = new QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget | Qt::WindowTransparentForInput);
    window_->setObjectName(QStringLiteral("HintWindow"));
    window_->setAttribute(Qt::WA_TransparentForMouseEvents);
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    window_->setFrameStyle(QFrame::Box | QFrame::Plain);
    window_->setMargin(2);
    window_->setForegroundRole(QPalette::ToolTipText);
    window_->setBackgroundRole(QPalette::ToolTipBase);
    window_->setAutoFillBackground(true);
  }
  // The font is set on every show because one label serves every control, and each control may use
  // a different font.
  if (const QWidget* w = control_->Widget()) window_->setFont(w->font());
  window_->setText(vcl::qt::ToQString(text));
  window_->adjustSize();
  // Below the pointer, so the hint never covers the spot it is about.
  window_->move(pos_ + QPoint(0, 20));
  window_->show();
  shown_ = true;
  // When the hide timer ends the hint it also sets done_, so the hint stays away until the pointer
  // leaves the control or moves onto another one.
  hideTimer_ = clock_->SingleShot(HidePause, [this] {
    hideTimer_ = 0;
    HideWindow();
    done_ = true;
  });
}

}  // namespace vcl
