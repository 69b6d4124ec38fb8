#pragma once
// Controls and windowed controls: geometry, alignment, visibility, fonts, hints, mouse and keys.
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

#include "rtl/SysUtils.h"
#include "vcl/Classes.h"
#include "vcl/Graphics.h"

class QEvent;
class TWinControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TCursor : int {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHSplit = -14,
  crVSplit = -15,
  crMultiDrag = -16,
  crSQLWait = -17,
  crNo = -18,
  crAppStart = -19,
  crHelp = -20,
  crHandPoint = -21,
  crSizeAll = -22
};

namespace vcl::qt {
class ControlHook;
}

// A call the control's state does not allow (focusing a hidden control, say).
class EInvalidOperation : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

class TControl : public TComponent {
 public:
  // handle: the control's widget, when its kind builds it before this constructor runs.
  explicit TControl(TComponent* AOwner, QWidget* handle = nullptr);
  ~TControl() override;

  // The Qt widget this control owns; its objectName is the control's Name.
  QWidget* Widget() const { return widget_; }
  // The control that owns w (w itself or an inner widget of a control), or null.
  static TControl* FromWidget(const QWidget* w);

  Property<TWinControl*> Parent;
  Property<int> Left;
  Property<int> Top;
  Property<int> Width;
  Property<int> Height;
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  Property<TAlign> Align;
  Property<bool> Visible;
  void Show() { Visible = true; }
  void Hide() { Visible = false; }
  Property<bool> Enabled;
  Property<AnsiString> Hint;
  Property<bool> ShowHint;
  Property<bool> ParentShowHint;
  ReadOnlyProperty<TFont*> Font;  // change the font through it: Font->Height = 13
  Property<bool> ParentFont;
  Property<TColor> Color;
  Property<TCursor> Cursor;

  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnClick;

  // Runs OnClick (as a completed left click does).
  virtual void Click();

  // Writes deferred state (captions ...) to the widget; Application->SyncControls calls it.
  void SyncWidget();

 protected:
  // Called once, at the end of the most derived constructor (its overrides are in force then):
  // takes ownership of the handle and applies the stored state.
  void SetWidget(QWidget* widget);
  // An inner widget (a view's viewport, a tab bar ...) whose mouse events count as this control's.
  void HookWidget(QWidget* inner);
  void SetName(const AnsiString& value) override;
  // Called at the end of SetWidget, so the subclass's overrides are in force.
  virtual void WidgetAttached() {}
  // Stops routing widget events here (before the widgets go, so no handler runs meanwhile).
  void Unhook();
  // Asks for a WriteDeferred call at the end of the running handler (or soon, outside one).
  void MarkDirty();
  virtual void WriteDeferred() {}

  // Brings bounds kept lazily up to date before Left, Top, Width or Height use them (a label
  // measures its text only when asked), so the getters below stay free of layout.
  virtual void SettleBounds() {}
  virtual int GetLeft() const { return left_; }
  virtual int GetTop() const { return top_; }
  virtual int GetWidth() const { return width_; }
  virtual int GetHeight() const { return height_; }
  virtual void SetVisible(bool value);
  virtual void SetParent(TWinControl* parent);
  virtual void ApplyFont();
  virtual void ApplyColor();
  // The stored bounds changed (geometry already written to the widget).
  virtual void BoundsChanged() {}
  // Qt widget geometry for the stored bounds: parent's client origin + (Left, Top).
  virtual void ApplyGeometry();
  // True for controls with no caption of their own, whose hint then names them to screen readers.
  virtual bool HintNamesWidget() const { return false; }
  // What screen readers hear as the control's description: its hint, unless the hint names it.
  virtual AnsiString AccessibleDescription() const { return hint_; }
  // Writes AccessibleDescription to the widget again (it depends on more than the hint).
  void DescribeToReaders();
  // False for controls whose widget reports clicks itself (buttons).
  virtual bool ClickFromMouse() const { return true; }
  // Every event of the widget and hooked widgets passes here first; true consumes it.
  virtual bool WidgetEvent(QWidget* w, QEvent* e);

  void ParentFontChanged();
  void ParentShowHintChanged(bool value);
  TColor GetColor() const { return color_; }
  TAlign GetAlign() const { return align_; }
  bool GetEnabled() const { return enabled_; }
  const AnsiString& GetHint() const { return hint_; }
  bool GetShowHint() const { return showHint_; }
  bool GetParentShowHint() const { return parentShowHint_; }
  TFont* GetFont() const { return font_.get(); }
  bool GetParentFont() const { return parentFont_; }
  TCursor GetCursor() const { return cursor_; }
  bool StoredVisible() const { return visible_; }
  void StoreVisible(bool value) { visible_ = value; }
  TWinControl* GetParent() const { return parent_; }

  friend class TWinControl;
  friend class TForm;
  friend class TTabControl;
  friend class vcl::qt::ControlHook;

 private:
  // Left, Top, Width, Height: each read and write settles lazily kept bounds first.
  int ReadLeft();
  int ReadTop();
  int ReadWidth();
  int ReadHeight();
  void SetLeft(int value);
  void SetTop(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  void SetAlign(TAlign value);
  void SetEnabled(bool value);
  void SetHint(const AnsiString& value);
  void SetShowHint(bool value);
  void SetParentShowHint(bool value);
  void SetParentFontFlag(bool value);
  void SetColor(TColor value);
  void SetCursor(TCursor value);
  void FontObjectChanged();
  void Hook(QWidget* w);
  void ApplyCursor();

  QPointer<QWidget> widget_;
  std::vector<const QWidget*> hooked_;
  std::vector<QPointer<QObject>> hooks_;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  AnsiString hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  std::unique_ptr<TFont> font_;
  bool parentFont_ = true;
  bool copyingParentFont_ = false;
  TColor color_ = clBtnFace;
  bool colorSet_ = false;
  TCursor cursor_ = crDefault;
  int defaultCursor_ = Qt::ArrowCursor;  // the widget's own, for crDefault
  bool dirty_ = false;
  bool leftPressed_ = false;
};

class TWinControl : public TControl {
 public:
  // A plain container.
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }

  Property<int> TabOrder;
  Property<bool> TabStop;
  virtual bool CanFocus() const;
  bool Focused() const;
  // Throws EInvalidOperation when the control is hidden or disabled, as the classic one does.
  virtual void SetFocus();

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Runs a key-up held back as possible auto-repeat (see WidgetEvent) now.
  static void SettleHeldRelease();

  // Lays the children out again by Align (done by itself on resize and child changes).
  void Realign();
  // The area children are laid out in, in this control's coordinates.
  virtual QRect ClientRect() const { return QRect(0, 0, GetWidth(), GetHeight()); }
  // Where child coordinates start inside this control's widget.
  virtual QPoint ClientOrigin() const { return {}; }

 protected:
  // Default rule: alTop, alBottom, alLeft, alRight in creation order, then alClient the rest.
  virtual void AlignControls(QRect rect);
  // A child's bounds, visibility or Align changed.
  virtual void ChildChanged(TControl* child);
  // The widget that takes the keyboard focus for this control.
  virtual QWidget* FocusWidget() const { return Widget(); }
  // Kinds that take the keyboard focus (edits, buttons, grids, tab strips) say true; TabStop
  // starts from it. Containers and static text never take the focus.
  virtual bool TakesFocus() const { return false; }

  // Kinds with a widget of their own build it first and hand it over here; their constructor
  // then ends with SetWidget.
  TWinControl(TComponent* AOwner, QWidget* handle);

  // Writes every child's geometry again (after ClientOrigin changed).
  void ApplyChildGeometry();
  void BoundsChanged() override;
  void WidgetAttached() override { ApplyTabStop(); }
  bool WidgetEvent(QWidget* w, QEvent* e) override;
  void ApplyTabStop();

  friend class TControl;

 private:
  void InsertControl(TControl* child);
  void RemoveControl(TControl* child);
  int GetTabOrder() const;
  void SetTabOrder(int value);
  bool GetTabStop() const;
  void SetTabStop(bool value);
  void UpdateTabChain();
  void CollectTabChain(std::vector<QWidget*>& out) const;

  std::vector<TControl*> controls_;    // creation (insertion) order
  std::vector<TWinControl*> tabList_;  // tab order
  bool tabStop_ = true;
  bool tabStopSet_ = false;
  int aligning_ = 0;
};
