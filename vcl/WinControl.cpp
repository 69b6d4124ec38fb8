#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

#include "vcl/Forms.h"
#include "vcl/qt/Keys.h"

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

void TWinControl::ApplyTabStop() {
  QWidget* w = FocusWidget();
  if (!w) return;
  if (!TakesFocus()) w->setFocusPolicy(Qt::NoFocus);
  else if (tabStopSet_ ? tabStop_ : true) w->setFocusPolicy(Qt::StrongFocus);
  else w->setFocusPolicy(Qt::ClickFocus);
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

bool TWinControl::WidgetEvent(QWidget* w, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      const bool down = e->type() == QEvent::KeyPress;
      const TKeyEvent& handler = down ? OnKeyDown : OnKeyUp;
      // Auto-repeat sends release/press pairs; only the real release is a key-up.
      if (handler && (down || !ke->isAutoRepeat())) {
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
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      const auto reason = static_cast<QFocusEvent*>(e)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      const TNotifyEvent& handler = e->type() == QEvent::FocusIn ? OnEnter : OnExit;
      if (handler) TApplication::Dispatch([&] { handler(this); });
      return false;
    }
    default:
      return TControl::WidgetEvent(w, e);
  }
}
