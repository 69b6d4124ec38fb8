/*
 * Binds a classic control's stored state to a Qt widget. Setters keep bounds, visibility, font,
 * color, cursor and hint in fields, write them to the widget whenever one exists, and SetWidget
 * writes them all when the widget arrives. Hook registers each widget in a shared
 * widget-to-control table and installs a ControlHook filter that sends every event to WidgetEvent,
 * where mouse input becomes OnMouseMove, OnMouseDown, OnMouseUp, Click and hint calls. Changes of
 * bounds, Align and visibility reach the parent through ChildChanged, while ParentFont and
 * ParentShowHint copy values down the child tree.
 */
#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QWidget>

#include "vcl/Forms.h"
#include "vcl/HintController.h"
#include "vcl/qt/ControlHook.h"
#include "vcl/qt/Keys.h"
#include "vcl/qt/Text.h"

namespace {
// Never destroyed: controls owned by the static application object may outlive it.
QHash<const QWidget*, TControl*>& WidgetOwners() {
  // Built on first use, so the table exists whenever the first control hooks a widget.
  static auto* owners = new QHash<const QWidget*, TControl*>;
  return *owners;
}

// Several classic kinds share one Qt shape (crHourGlass and crSQLWait both give WaitCursor), and
// any unlisted value falls back to the arrow; crDefault never gets here from ApplyCursor.
Qt::CursorShape CursorShape(TCursor c) {
  switch (c) {
    case crArrow: return Qt::ArrowCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crNone: return Qt::BlankCursor;
    default: return Qt::ArrowCursor;
  }
}
}  // namespace

// Returning the control's answer lets an override of WidgetEvent consume an event before the
// widget sees it.
bool vcl::qt::ControlHook::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  return control_->WidgetEvent(static_cast<QWidget*>(watched), event);
}

// Left, Top, Width and Height go through the Read and Set wrappers that settle lazy bounds first,
// and Visible reads the stored flag, not the widget, which stays hidden while the control has no
// parent.
TControl::TControl(TComponent* AOwner, QWidget* handle)
    : TComponent(AOwner),
      Parent(this, &TControl::GetParent, &TControl::SetParent),
      Left(this, &TControl::ReadLeft, &TControl::SetLeft),
      Top(this, &TControl::ReadTop, &TControl::SetTop),
      Width(this, &TControl::ReadWidth, &TControl::SetWidth),
      Height(this, &TControl::ReadHeight, &TControl::SetHeight),
      Align(this, &TControl::GetAlign, &TControl::SetAlign),
      Visible(this, &TControl::StoredVisible, &TControl::SetVisible),
      Enabled(this, &TControl::GetEnabled, &TControl::SetEnabled),
      Hint(this, &TControl::GetHint, &TControl::SetHint),
      ShowHint(this, &TControl::GetShowHint, &TControl::SetShowHint),
      ParentShowHint(this, &TControl::GetParentShowHint, &TControl::SetParentShowHint),
      Font(this, &TControl::GetFont),
      ParentFont(this, &TControl::GetParentFont, &TControl::SetParentFontFlag),
      Color(this, &TControl::GetColor, &TControl::SetColor),
      Cursor(this, &TControl::GetCursor, &TControl::SetCursor),
      widget_(handle),
      font_(std::make_unique<TFont>()) {
  // Any change to the font object comes back through FontObjectChanged, which writes it to the
  // widget and passes it on to following children.
  font_->OnChange = [this] { FontObjectChanged(); };
}

int TControl::ReadLeft() {
  SettleBounds();
  return GetLeft();
}
int TControl::ReadTop() {
  SettleBounds();
  return GetTop();
}
int TControl::ReadWidth() {
  SettleBounds();
  return GetWidth();
}
int TControl::ReadHeight() {
  SettleBounds();
  return GetHeight();
}
// Settling first makes the three unchanged values current; Left = 10 on a control at (0, 0, 80,
// 20) calls SetBounds(10, 0, 80, 20).
void TControl::SetLeft(int value) {
  SettleBounds();
  SetBounds(value, GetTop(), GetWidth(), GetHeight());
}
void TControl::SetTop(int value) {
  SettleBounds();
  SetBounds(GetLeft(), value, GetWidth(), GetHeight());
}
void TControl::SetWidth(int value) {
  SettleBounds();
  SetBounds(GetLeft(), GetTop(), value, GetHeight());
}
void TControl::SetHeight(int value) {
  SettleBounds();
  SetBounds(GetLeft(), GetTop(), GetWidth(), value);
}

// Only a real change makes the parent lay out again.
void TControl::SetAlign(TAlign value) {
  if (align_ == value) return;
  align_ = value;
  if (parent_) parent_->ChildChanged(this);
}

void TControl::SetEnabled(bool value) {
  // Stored even without a widget, so SetWidget can apply it later.
  enabled_ = value;
  if (widget_) widget_->setEnabled(value);
}

void TControl::SetHint(const AnsiString& value) {
  hint_ = value;
  if (!widget_) return;
  // Screen readers read the hint as the control's description, or as its name when it has no
  // caption (then not twice).
  if (HintNamesWidget()) widget_->setAccessibleName(vcl::qt::ToQString(value));
  else DescribeToReaders();
}

void TControl::DescribeToReaders() {
  // When the hint serves as the name, SetHint already wrote it as the accessible name, so no
  // description is written.
  if (widget_ && !HintNamesWidget()) widget_->setAccessibleDescription(vcl::qt::ToQString(AccessibleDescription()));
}

void TControl::SetColor(TColor value) {
  color_ = value;
  // This flag lets SetWidget touch the palette only after an explicit Color; the default clBtnFace
  // is never written by itself.
  colorSet_ = true;
  ApplyColor();
}

void TControl::SetCursor(TCursor value) {
  cursor_ = value;
  ApplyCursor();
}

TControl::~TControl() {
  Unhook();
  TApplication::ControlGone(this);
  // Leaves the parent's child list first, so the parent keeps no pointer to a control being
  // destroyed.
  if (parent_) parent_->RemoveControl(this);
  // Without an application there is nothing left to delete widgets safely with.
  if (widget_ && QCoreApplication::instance()) delete widget_.data();
}

void TControl::Unhook() {
  // Clearing both lists makes a second call do nothing; hooks Qt already destroyed are null
  // QPointers, and deleting null does nothing.
  for (const QWidget* w : hooked_) WidgetOwners().remove(w);
  hooked_.clear();
  for (auto& hook : hooks_) delete hook.data();
  hooks_.clear();
}

// Each hooked widget maps to this control in the shared table and gets its own filter, which
// hooks_ owns.
void TControl::Hook(QWidget* w) {
  WidgetOwners().insert(w, this);
  hooked_.push_back(w);
  w->setAttribute(Qt::WA_NoMousePropagation);  // a parent must not see its child's mouse as its own
  w->setMouseTracking(true);                   // OnMouseMove without a button held
  auto* hook = new vcl::qt::ControlHook(this, w);
  hooks_.emplace_back(hook);
  w->installEventFilter(hook);
}

// Walks up the parent widgets, so a widget Qt built inside a control without hooking it still
// resolves to its nearest hooked ancestor's control.
TControl* TControl::FromWidget(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (TControl* c = WidgetOwners().value(w, nullptr)) return c;
  return nullptr;
}

// The stored state below was kept by setters while no widget existed; this writes it all at once.
void TControl::SetWidget(QWidget* widget) {
  widget_ = widget;
  Hook(widget);
  widget->setObjectName(vcl::qt::ToQString(GetName()));
  widget->setEnabled(enabled_);
  // A Qt cursor passes to child widgets; a classic control shows its own kind's cursor unless its
  // Cursor says otherwise: the arrow, or the I-beam its widget chose (a text field).
  defaultCursor_ = widget->testAttribute(Qt::WA_SetCursor) ? widget->cursor().shape() : Qt::ArrowCursor;
  ApplyCursor();
  ApplyFont();
  // Without an explicit Color the widget keeps its style's background.
  if (colorSet_) ApplyColor();
  ApplyGeometry();
  // Same rule as SetParent and SetVisible: the widget shows only while the control has a parent.
  if (!parent_) widget->hide();
  WidgetAttached();
}

void TControl::HookWidget(QWidget* inner) { Hook(inner); }

void TControl::ApplyCursor() {
  // crDefault shows the shape captured in SetWidget; every other value maps through CursorShape.
  if (widget_) widget_->setCursor(cursor_ == crDefault ? Qt::CursorShape(defaultCursor_) : CursorShape(cursor_));
}

void TControl::SetName(const AnsiString& value) {
  TComponent::SetName(value);
  if (widget_) widget_->setObjectName(vcl::qt::ToQString(value));
}

// The flag queues the control only once, however many changes one handler makes; SyncWidget then
// writes them together in one WriteDeferred call.
void TControl::MarkDirty() {
  if (dirty_) return;
  dirty_ = true;
  TApplication::QueueSync(this);
}

void TControl::SyncWidget() {
  // A control marked dirty while it had no widget just drops the flag here.
  if (!dirty_) return;
  dirty_ = false;
  if (widget_) WriteDeferred();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(this);
  parent_ = parent;
  if (widget_) {
    // Qt hides a widget it reparents, so visibility is set again further down.
    widget_->setParent(parent ? parent->Widget() : nullptr);
    // The origin is now the new parent's ClientOrigin, so the geometry is written again.
    ApplyGeometry();
  }
  if (parent_) {
    parent_->InsertControl(this);
    // Inherited font and ShowHint are pulled from the new parent once it lists this control.
    if (parentFont_) ParentFontChanged();
    if (parentShowHint_) ParentShowHintChanged(parent_->showHint_);
  }
  if (widget_) widget_->setVisible(visible_ && parent_);
  // Notified last, once the child is listed and its visibility is final.
  if (parent_) parent_->ChildChanged(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Equal bounds return early, so layout passes that write the same bounds neither call
  // BoundsChanged nor notify the parent again.
  if (left_ == ALeft && top_ == ATop && width_ == AWidth && height_ == AHeight) return;
  left_ = ALeft;
  top_ = ATop;
  width_ = AWidth;
  height_ = AHeight;
  ApplyGeometry();
  BoundsChanged();
  if (parent_) parent_->ChildChanged(this);
}

void TControl::ApplyGeometry() {
  if (!widget_) return;
  const QPoint origin = parent_ ? parent_->ClientOrigin() : QPoint();
  // With Left 5 and Top 3 under a parent whose ClientOrigin is (2, 26), the widget goes to (7,
  // 29); a negative Width or Height stays stored but is written as 0.
  widget_->setGeometry(origin.x() + left_, origin.y() + top_, std::max(width_, 0), std::max(height_, 0));
}

void TControl::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  if (widget_) {
    // Qt would hand the focus to the next widget; a hidden control simply loses it.
    const bool hadFocus = !value && (widget_->hasFocus() || widget_->isAncestorOf(QApplication::focusWidget()));
    // A focused descendant loses the focus first, then the widget itself.
    if (!value && widget_->isAncestorOf(QApplication::focusWidget())) QApplication::focusWidget()->clearFocus();
    if (!value && widget_->hasFocus()) widget_->clearFocus();
    // Shown only while there is a parent, as in SetParent.
    widget_->setVisible(value && parent_);
    // Qt tells a screen reader nothing of a focus that went nowhere, and the reader would go on
    // believing the hidden control has it: the window has it now.
    if (hadFocus && QAccessible::isActive()) {
      QAccessibleEvent focus(widget_->window(), QAccessible::Focus);
      QAccessible::updateAccessibility(&focus);
    }
  }
  // The parent is told even when there is no widget.
  if (parent_) parent_->ChildChanged(this);
}

// The font color goes into WindowText, Text and ButtonText, so labels, text fields and buttons all
// draw in it.
void TControl::ApplyFont() {
  if (!widget_) return;
  widget_->setFont(font_->ToQFont());
  QPalette pal = widget_->palette();
  const QColor c = ColorToQColor(font_->Color);
  pal.setColor(QPalette::WindowText, c);
  pal.setColor(QPalette::Text, c);
  pal.setColor(QPalette::ButtonText, c);
  widget_->setPalette(pal);
}

void TControl::ApplyColor() {
  if (!widget_) return;
  QPalette pal = widget_->palette();
  pal.setColor(QPalette::Window, ColorToQColor(color_));
  widget_->setPalette(pal);
  // Without autofill a child widget does not paint the Window color behind itself.
  widget_->setAutoFillBackground(true);
}

void TControl::FontObjectChanged() {
  // A user edit such as Font->Height = 13 clears ParentFont, while a copy made in
  // ParentFontChanged (flag raised) keeps it set.
  if (!copyingParentFont_) parentFont_ = false;  // an own font stops following the parent
  ApplyFont();
  // Each following child copies this font, and its own change handler carries the copy further
  // down.
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (TControl* child : self->controls_)
      if (child->parentFont_) child->ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parent_) return;
  // Any FontObjectChanged that runs during Assign sees the flag and leaves ParentFont set.
  copyingParentFont_ = true;
  font_->Assign(*parent_->font_);
  copyingParentFont_ = false;
}

void TControl::SetParentFontFlag(bool value) {
  parentFont_ = value;
  // Turning it off keeps the font as last copied.
  if (value) ParentFontChanged();
}

void TControl::SetShowHint(bool value) {
  // Children that follow get the value recursively; a child with its own value ends the descent on
  // that branch.
  parentShowHint_ = false;  // an own value stops following the parent
  showHint_ = value;
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (TControl* child : self->controls_)
      if (child->parentShowHint_) child->ParentShowHintChanged(value);
}

void TControl::ParentShowHintChanged(bool value) {
  showHint_ = value;
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (TControl* child : self->controls_)
      if (child->parentShowHint_) child->ParentShowHintChanged(value);
}

void TControl::SetParentShowHint(bool value) {
  parentShowHint_ = value;
  // Turning it on copies the parent's value at once and passes it to this control's following
  // children; turning it off keeps the current value.
  if (value && parent_) ParentShowHintChanged(parent_->showHint_);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

// Every case returns false, so the widget still handles each event after the handlers run.
bool TControl::WidgetEvent(QWidget* w, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      // Positions from an inner hooked widget are mapped into the control's widget: a viewport at
      // (1, 1) turns (10, 10) into (11, 11).
      const QPoint p = w == widget_ ? me->position().toPoint() : w->mapTo(widget_, me->position().toPoint());
      // The movement that turns ShowHint on must not start a hint itself.
      const bool showHintBefore = showHint_;
      if (OnMouseMove) {
        const TShiftState shift = vcl::qt::ShiftFrom(me->modifiers(), me->buttons());
        TApplication::Dispatch([&] { OnMouseMove(this, shift, p.x(), p.y()); });
      }
      // Gets the ShowHint value from before OnMouseMove ran, so a handler that turns ShowHint on
      // does not start a hint with this move.
      vcl::Hints().MouseMove(this, showHintBefore, me->globalPosition().toPoint());
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(e);
      // Every press or double-click stops hint timing, even for a button MouseButtonFrom cannot
      // map.
      vcl::Hints().Cancel();
      TMouseButton button;
      if (!vcl::qt::MouseButtonFrom(me->button(), button)) return false;
      // Recorded even without OnMouseDown, so the release can still produce Click.
      if (button == mbLeft) leftPressed_ = true;
      if (OnMouseDown) {
        const QPoint p = w == widget_ ? me->position().toPoint() : w->mapTo(widget_, me->position().toPoint());
        TShiftState shift = vcl::qt::ShiftFrom(me->modifiers(), me->buttons());
        // A double-click reaches OnMouseDown as a press with ssDouble added.
        if (e->type() == QEvent::MouseButtonDblClick) shift << ssDouble;
        TApplication::Dispatch([&] { OnMouseDown(this, button, shift, p.x(), p.y()); });
      }
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      TMouseButton button;
      if (!vcl::qt::MouseButtonFrom(me->button(), button)) return false;
      // Computed outside the OnMouseUp branch because the click test below needs it too.
      const QPoint p = w == widget_ ? me->position().toPoint() : w->mapTo(widget_, me->position().toPoint());
      if (OnMouseUp) {
        const TShiftState shift = vcl::qt::ShiftFrom(me->modifiers(), me->buttons());
        TApplication::Dispatch([&] { OnMouseUp(this, button, shift, p.x(), p.y()); });
      }
      if (button == mbLeft) {
        const bool wasPressed = leftPressed_;
        leftPressed_ = false;
        // Click needs a left press seen by this control and a release inside its widget; releasing
        // after dragging out to (-5, 3) gives none, and the flag is cleared either way.
        if (wasPressed && ClickFromMouse() && widget_ && widget_->rect().contains(p))
          TApplication::Dispatch([this] { Click(); });
      }
      return false;
    }
    // Leaving the widget is reported to the hint controller.
    case QEvent::Leave: vcl::Hints().Leave(this); return false;
    default: return false;
  }
}
