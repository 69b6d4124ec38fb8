#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "a11y/Accessibility.h"
#include "vcl/Forms.h"
#include "vcl/qt/Text.h"
#include "vcl/qt/X11.h"

namespace {
// A form's widget is a plain QWidget, which Qt reports as a filler: to a screen reader it is a window.
QAccessibleInterface* FormAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("QWidget") || !object->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(object);
  if (!w->isWindow() || !dynamic_cast<TForm*>(TControl::FromWidget(w))) return nullptr;
  return new QAccessibleWidget(w, QAccessible::Window);
}
}  // namespace

TForm::TForm(TComponent* AOwner)
    : TWinControl(AOwner, new QWidget(nullptr, Qt::Window)),
      Caption(this, &TForm::GetCaption, &TForm::SetCaption),
      ClientWidth(this, &TForm::GetClientWidth, &TForm::SetClientWidth),
      ClientHeight(this, &TForm::GetClientHeight, &TForm::SetClientHeight),
      Position(this, &TForm::GetPosition, &TForm::SetPosition),
      KeyPreview(this, &TForm::GetKeyPreview, &TForm::SetKeyPreview),
      Icon(this, &TForm::GetIcon),
      icon_(std::make_unique<TIcon>()) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&FormAccessible);
    return true;
  }();
  (void)factoryInstalled;
  a11y::Install();
  StoreVisible(false);
  SetWidget(Widget());
  icon_->OnChange = [this] { Widget()->setWindowIcon(icon_->Icon()); };
}

// The controls go while the form is whole, and none of them hears of the others going: a
// handler of a half-destroyed form must never run.
TForm::~TForm() {
  if (QCoreApplication::instance()) Widget()->hide();
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TControl*>(Components(i))) c->Unhook();
  Unhook();
  DestroyComponents();
}

void TForm::SetCaption(const AnsiString& value) {
  caption_ = value;
  Widget()->setWindowTitle(vcl::qt::ToQString(value));
}

void TForm::SetClientWidth(int value) { SetClientSize(value, clientHeight_); }
void TForm::SetClientHeight(int value) { SetClientSize(clientWidth_, value); }

QMargins TForm::Frame() const {
  const QWidget* w = Widget();
  if (w && w->isVisible() && w->windowHandle()) {
    const QMargins real = w->windowHandle()->frameMargins();
    if (!real.isNull()) return real;  // null until the window manager has framed the window
  }
  return QMargins(4, 23, 4, 4);  // the classic frame: 4 pixels a side and a 19-pixel caption
}

int TForm::GetLeft() const { return Widget()->x(); }
int TForm::GetTop() const { return Widget()->y(); }
int TForm::GetWidth() const {
  const QMargins m = Frame();
  return clientWidth_ + m.left() + m.right();
}
int TForm::GetHeight() const {
  const QMargins m = Frame();
  return clientHeight_ + m.top() + m.bottom();
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft != GetLeft() || ATop != GetTop()) Widget()->move(ALeft, ATop);
  const QMargins m = Frame();
  SetClientSize(AWidth - m.left() - m.right(), AHeight - m.top() - m.bottom());
}

void TForm::SetClientSize(int w, int h) {
  clientWidth_ = w;
  clientHeight_ = h;
  ApplyGeometry();
  Realign();
  if (OnResize) TApplication::Dispatch([this] { OnResize(this); });
  // As with the classic window, a size set by program shows at once, drawn at the new size, even
  // when no event is handled until the handler ends (the exit's shrinking loop). A window manager
  // applies the size when it gets to it: the step waits for that, a little, so each size is seen;
  // once the manager has let a wait run out the next steps do not wait again.
  if (Widget()->isVisible()) {
    Widget()->repaint();
    vcl::qt::SyncDisplay();
    if (!sizeWaitRanOut_ && w > 0 && h > 0)
      sizeWaitRanOut_ = !vcl::qt::WaitForWindowSize(Widget()->winId(), w, h, kSizeWaitMs);
  }
}

void TForm::ApplyGeometry() {
  if (Widget()) Widget()->resize(std::max(clientWidth_, 0), std::max(clientHeight_, 0));
}

void TForm::ApplyColor() {
  QPalette pal = Widget()->palette();
  pal.setColor(QPalette::Window, ColorToQColor(GetColor()));
  Widget()->setPalette(pal);
  Widget()->setAutoFillBackground(true);
}

void TForm::CentreOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize s = screen->geometry().size();
  centredAt_ = QPoint(std::max(0, (s.width() - GetWidth()) / 2), std::max(0, (s.height() - GetHeight()) / 2));
  Widget()->move(centredAt_);
}

// The first centring had to guess the frame; once the window manager tells the real one, the
// window is centred on that, unless it was moved meanwhile.
void TForm::CentreOnRealFrame() {
  if (!centrePending_) return;
  const QWindow* handle = Widget()->windowHandle();
  if (!handle || handle->frameMargins().isNull()) return;
  centrePending_ = false;
  if (Widget()->pos() == centredAt_) CentreOnScreen();
}

void TForm::SetPosition(TPosition p) {
  if (p == position_) return;
  position_ = p;
  // Centring is used up by the first show; after that setting it again centres at once.
  if (p == poScreenCenter && shownOnce_) {
    CentreOnScreen();
    position_ = poDesigned;
  }
}

void TForm::SetVisible(bool value) {
  if (value == StoredVisible()) return;
  StoreVisible(value);
  if (!value) {
    Widget()->hide();
    return;
  }
  TApplication::SyncControls();
  const bool first = !shownOnce_;
  const bool centre = first && position_ == poScreenCenter;
  if (first) ApplyColor();
  if (centre) CentreOnScreen();
  Widget()->show();
  if (centre) {
    centrePending_ = true;
    CentreOnRealFrame();  // the real frame may be known already
    position_ = poDesigned;
  }
  shownOnce_ = true;
  if (OnShow) TApplication::Dispatch([this] { OnShow(this); });
  // Activation may never come (offscreen, a busy window manager): then the first show counts.
  if (first) QTimer::singleShot(0, Widget(), [this] { RunActivate(); });
}

void TForm::RunActivate() {
  if (activated_) return;
  activated_ = true;
  if (OnActivate) TApplication::Dispatch([this] { OnActivate(this); });
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::Close() {
  if (!CloseQuery()) return;
  closing_ = true;  // the close event must not ask again
  Widget()->close();
  closing_ = false;
  StoreVisible(false);
  TApplication::FormClosed(this);
}

bool TForm::WidgetEvent(QWidget* w, QEvent* e) {
  if (w != Widget()) return TWinControl::WidgetEvent(w, e);
  switch (e->type()) {
    case QEvent::WindowActivate: RunActivate(); return false;
    case QEvent::Move: CentreOnRealFrame(); return false;
    case QEvent::Resize: {
      CentreOnRealFrame();
      const QSize s = static_cast<QResizeEvent*>(e)->size();
      if (s != QSize(clientWidth_, clientHeight_)) {  // resized by the user or the window manager
        clientWidth_ = s.width();
        clientHeight_ = s.height();
        Realign();
      }
      return false;
    }
    case QEvent::Close: {
      if (!closing_) {
        bool canClose = true;
        TApplication::Dispatch([&] { canClose = CloseQuery(); });
        if (!canClose) {
          e->ignore();
          return true;
        }
      }
      StoreVisible(false);
      TApplication::FormClosed(this);
      return false;
    }
    default: return TWinControl::WidgetEvent(w, e);
  }
}
