#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "vcl/Forms.h"
#include "vcl/qt/Keys.h"
#include "vcl/qt/X11.h"

TWinControl::TWinControl(TComponent* AOwner) : TWinControl(AOwner, new QWidget) { SetWidget(Widget()); }

TWinControl::TWinControl(TComponent* AOwner, QWidget* handle)
    : TControl(AOwner, handle),
      TabOrder(this, &TWinControl::GetTabOrder, &TWinControl::SetTabOrder),
      TabStop(this, &TWinControl::GetTabStop, &TWinControl::SetTabStop) {}

TWinControl::~TWinControl() {
  for (TControl* child : controls_) child->parent_ = nullptr;
  controls_.clear();
}

int TWinControl::GetTabOrder() const {
  if (!GetParent()) return -1;
  const auto& list = GetParent()->tabList_;
  return int(std::find(list.begin(), list.end(), this) - list.begin());
}

bool TWinControl::GetTabStop() const { return tabStopSet_ ? tabStop_ : TakesFocus(); }

void TWinControl::SetTabStop(bool value) {
  tabStop_ = value;
  tabStopSet_ = true;
  ApplyTabStop();
}

// Qt would hand the focus to a control under any mouse button; the classic controls take it on a
// left press only (a right press on a button leaves the search field its focus). So Qt's click
// focus stays off and WidgetEvent gives the focus on a left press.
void TWinControl::ApplyTabStop() {
  QWidget* w = FocusWidget();
  if (!w) return;
  w->setFocusPolicy(TakesFocus() && (tabStopSet_ ? tabStop_ : true) ? Qt::TabFocus : Qt::NoFocus);
}

void TWinControl::InsertControl(TControl* child) {
  controls_.push_back(child);
  if (auto* wc = dynamic_cast<TWinControl*>(child)) {
    tabList_.push_back(wc);
    UpdateTabChain();
  }
}

void TWinControl::RemoveControl(TControl* child) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), child), controls_.end());
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), child), tabList_.end());
  if (child->align_ != alNone) Realign();
}

void TWinControl::SetTabOrder(int value) {
  TWinControl* p = GetParent();
  if (!p) return;
  auto& list = p->tabList_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  const auto pos = std::clamp(value, 0, int(list.size()));
  list.insert(list.begin() + pos, this);
  UpdateTabChain();
}

void TWinControl::CollectTabChain(std::vector<QWidget*>& out) const {
  for (TWinControl* c : tabList_) {
    if (QWidget* w = c->FocusWidget(); w && c->TakesFocus()) out.push_back(w);
    c->CollectTabChain(out);
  }
}

// Qt keeps one focus chain per window; rebuild it from the tab lists of the whole tree.
void TWinControl::UpdateTabChain() {
  const TWinControl* top = this;
  while (top->GetParent()) top = top->GetParent();
  std::vector<QWidget*> chain;
  top->CollectTabChain(chain);
  for (std::size_t i = 1; i < chain.size(); ++i)
    if (chain[i - 1]->window() == chain[i]->window()) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

bool TWinControl::CanFocus() const {
  const TControl* c = this;
  for (; c; c = c->GetParent())
    if (!c->StoredVisible() || !c->enabled_) return false;
  const TControl* top = this;
  while (top->GetParent()) top = top->GetParent();
  return dynamic_cast<const TForm*>(top) != nullptr;
}

bool TWinControl::Focused() const {
  QWidget* w = FocusWidget();
  if (!w) return false;
  return w->hasFocus() || (w->window()->focusWidget() == w && w->isVisible());
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (QWidget* w = FocusWidget()) w->setFocus(Qt::OtherFocusReason);
}

void TWinControl::Realign() {
  if (aligning_) return;
  ++aligning_;
  AlignControls(ClientRect());
  --aligning_;
}

void TWinControl::AlignControls(QRect rect) {
  int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
  auto each = [this](TAlign a, auto&& place) {
    for (TControl* c : controls_)
      if (c->align_ == a && c->visible_) place(c);
  };
  each(alTop, [&](TControl* c) {
    c->SetBounds(x, y, w, c->height_);
    y += c->height_;
    h -= c->height_;
  });
  each(alBottom, [&](TControl* c) {
    c->SetBounds(x, y + h - c->height_, w, c->height_);
    h -= c->height_;
  });
  each(alLeft, [&](TControl* c) {
    c->SetBounds(x, y, c->width_, std::max(h, 0));
    x += c->width_;
    w -= c->width_;
  });
  each(alRight, [&](TControl* c) {
    c->SetBounds(x + w - c->width_, y, c->width_, std::max(h, 0));
    w -= c->width_;
  });
  each(alClient, [&](TControl* c) { c->SetBounds(x, y, std::max(w, 0), std::max(h, 0)); });
}

void TWinControl::ChildChanged(TControl* child) {
  if (aligning_) return;
  if (child->align_ != alNone) Realign();
}

void TWinControl::BoundsChanged() { Realign(); }

void TWinControl::ApplyChildGeometry() {
  for (TControl* c : controls_) c->ApplyGeometry();
}

namespace {

// A key release that may still turn out to be auto-repeat: held back until the events already
// waiting have been delivered, or until the next key event, whichever comes first.
struct HeldRelease {
  QPointer<QWidget> widget;
  TWinControl* control = nullptr;
  int key = 0;
  quint32 scanCode = 0;
  quint64 timestamp = 0;
  WORD virtualKey = 0;
  TShiftState shift;
};
std::optional<HeldRelease> held;

}  // namespace

// Runs the held key-up now, if it is still waiting and its control still there.
void TWinControl::SettleHeldRelease() {
  if (!held) return;
  const HeldRelease r = *held;
  held.reset();
  if (!r.widget || TControl::FromWidget(r.widget) != r.control || !r.control->OnKeyUp) return;
  WORD key = r.virtualKey;
  TWinControl* control = r.control;
  Application->Dispatch([&] { control->OnKeyUp(control, key, r.shift); });
}

bool TWinControl::WidgetEvent(QWidget* w, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      const bool down = e->type() == QEvent::KeyPress;
      // Auto-repeat is a release followed at once by a press of the same key with the same time.
      if (held && down && ke->timestamp() == held->timestamp && ke->key() == held->key &&
          ke->nativeScanCode() == held->scanCode)
        held.reset();
      SettleHeldRelease();
      const TKeyEvent& handler = down ? OnKeyDown : OnKeyUp;
      // Where the server sends no repeated releases (X11 with detectable auto-repeat) or the
      // platform marks them, a release is final. Elsewhere a timed one waits for what is queued.
      if (handler && !down && !ke->isAutoRepeat() && ke->timestamp() != 0 && !vcl::qt::DetectableAutoRepeat()) {
        held = HeldRelease{w,
                           this,
                           ke->key(),
                           ke->nativeScanCode(),
                           ke->timestamp(),
                           vcl::qt::VirtualKey(ke),
                           vcl::qt::ShiftFrom(ke->modifiers())};
        QMetaObject::invokeMethod(
            qApp, [] { SettleHeldRelease(); }, Qt::QueuedConnection);
      } else if (handler && (down || !ke->isAutoRepeat())) {
        const WORD original = vcl::qt::VirtualKey(ke);
        WORD key = original;
        const TShiftState shift = vcl::qt::ShiftFrom(ke->modifiers());
        TApplication::Dispatch([&] { handler(this, key, shift); });
        if (key == 0 && original != 0) {  // the handler took the key
          e->accept();
          return true;
        }
      }
      // Deliver here and stop: a key the widget ignores must not reach the parent's handlers.
      static_cast<QObject*>(w)->event(e);
      e->accept();
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && TakesFocus()) {
        QWidget* f = FocusWidget();
        if (f && f->isEnabled() && !f->hasFocus()) f->setFocus(Qt::MouseFocusReason);
      }
      return TControl::WidgetEvent(w, e);
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      const auto reason = static_cast<QFocusEvent*>(e)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      const TNotifyEvent& handler = e->type() == QEvent::FocusIn ? OnEnter : OnExit;
      if (handler) TApplication::Dispatch([&] { handler(this); });
      return false;
    }
    default: return TControl::WidgetEvent(w, e);
  }
}
