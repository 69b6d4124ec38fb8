#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "rtl/Cp1251.h"
#include "vcl/Forms.h"
#include "vcl/qt/Text.h"

namespace {
TApplication applicationObject;


char LowerCp1251(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b < 0x80) return (b >= 'A' && b <= 'Z') ? char(b - 'A' + 'a') : c;
  const int lower = rtl::UnicodeToCp1251(QChar(rtl::Cp1251ToUnicode(b)).toLower().unicode());
  return lower < 0 ? c : char(lower);
}
}  // namespace

TApplication* Application = &applicationObject;

void TIcon::LoadFromFile(const AnsiString& fileName) {
  icon_ = QIcon(vcl::qt::ToQString(fileName));
  if (OnChange) OnChange();
}

TApplication::TApplication()
    : TComponent(nullptr),
      Title(
          [this] {
            if (!titleSet_) {
              std::error_code ec;
              const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
              title_ = TitleFromExeName(ec ? AnsiString() : rtl::Utf8ToCp1251(exe.string()));
              titleSet_ = true;
            }
            return title_;
          },
          [this](const AnsiString& v) {
            title_ = v;
            titleSet_ = true;
          }),
      HintPause([this] { return hintPause_; }, [this](const int& v) { hintPause_ = v; }),
      HintHidePause([this] { return hintHidePause_; }, [this](const int& v) { hintHidePause_ = v; }),
      MainForm([this] { return mainForm_; }, nullptr),
      Icon([this] { return icon_.get(); }, nullptr),
      icon_(std::make_unique<TIcon>()),
      qtClock_(std::make_unique<TQtClock>()),
      clock_(qtClock_.get()) {
  icon_->OnChange = [this] {
    if (QCoreApplication::instance()) QApplication::setWindowIcon(icon_->Icon());
  };
}

TApplication::~TApplication() {
  if (Application == this) Application = nullptr;
  // Past the end of main the Qt objects cannot be deleted safely any more.
  if (!QCoreApplication::instance()) {
    (void)qtClock_.release();
  }
}

void TApplication::Initialize() {
  static int argc = 1;
  static char name[] = "dragmet";
  static char* argv[] = {name, nullptr};
  Initialize(argc, argv);
}

void TApplication::Initialize(int& argc, char** argv) {
  if (!QCoreApplication::instance()) {
    new QApplication(argc, argv);
    ownsQApp_ = true;
  }
  // The main form's closing ends the loop, not the last window (an error box may be last).
  QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::AddForm(TForm* form) {
  if (mainForm_) return;
  mainForm_ = form;
  terminated_ = false;  // a new main form starts a new run (tests run several in one process)
}

void TApplication::Run() {
  if (mainForm_ && !terminated_) {
    mainForm_->Show();
    SyncControls();
    if (!terminated_) QApplication::exec();
  }
  // The forms end with the loop, as they do at the classic program's end.
  CancelHint();
  hintControl_ = nullptr;
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  mainForm_ = nullptr;
  delete hintWindow_.data();
  if (ownsQApp_) {
    ownsQApp_ = false;
    delete QCoreApplication::instance();
  }
}

void TApplication::Terminate() {
  terminated_ = true;
  if (QCoreApplication::instance()) QCoreApplication::quit();
}

bool TApplication::Dispatch(const std::function<void()>& handler) {
  bool ok = true;
  ++dispatchDepth_;
  try {
    handler();
  } catch (const std::exception& e) {
    ok = false;
    SyncControls();  // the box must show what the handler did before it failed
    ShowException(e);
  } catch (...) {
    ok = false;
    SyncControls();
    ShowException(std::runtime_error("Unknown exception"));
  }
  --dispatchDepth_;
  SyncControls();
  return ok;
}

AnsiString TApplication::ErrorBoxText(const AnsiString& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
  return message;
}

void TApplication::ShowException(const std::exception& e) {
  const AnsiString text = ErrorBoxText(e.what());
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "%s\n", rtl::Cp1251ToUtf8(text).c_str());
    return;
  }
  CancelHint();
  const QPointer<QWidget> window = QApplication::activeWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();
  QMessageBox box(QMessageBox::Critical, vcl::qt::ToQString(Title()), vcl::qt::ToQString(text), QMessageBox::Ok,
                  window);
  box.exec();
  // The platform hands the activation back only later; the handler's code after the box (and the
  // user) must find the focus where it was, as with the classic box.
  if (window && window->isVisible()) {
    QApplication::setActiveWindow(window);
    if (focus && focus->isVisible() && focus->window() == window) focus->setFocus(Qt::ActiveWindowFocusReason);
  }
}

void TApplication::HandleException(TObject*) {
  if (!std::current_exception()) return;
  try {
    throw;
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(std::runtime_error("Unknown exception"));
  }
}

void TApplication::SyncControls() {
  syncQueued_ = false;
  while (!dirty_.empty()) {
    std::vector<TControl*> batch;
    batch.swap(dirty_);
    for (TControl* c : batch) c->SyncWidget();
  }
}

void TApplication::ControlDirty(TControl* c) {
  dirty_.push_back(c);
  // Outside a handler nobody else will sync: do it once the current event is done.
  if (dispatchDepth_ == 0 && !syncQueued_ && QCoreApplication::instance()) {
    syncQueued_ = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { if (Application) Application->SyncControls(); },
                              Qt::QueuedConnection);
  }
}

void TApplication::ControlGone(TControl* c) {
  dirty_.erase(std::remove(dirty_.begin(), dirty_.end(), c), dirty_.end());
  if (hintControl_ == c) {
    HideHintWindow();
    if (restTimer_) clock_->Cancel(restTimer_);
    restTimer_ = 0;
    hintControl_ = nullptr;
  }
  if (mainForm_ == c) mainForm_ = nullptr;
}

AnsiString TApplication::TitleFromExeName(const AnsiString& path) {
  const auto slash = path.find_last_of("/\\");
  AnsiString name = slash == AnsiString::npos ? path : path.substr(slash + 1);
  if (const auto dot = name.find('.'); dot != AnsiString::npos) name.resize(dot);
  for (std::size_t i = 1; i < name.size(); ++i) name[i] = LowerCp1251(name[i]);
  return name;
}

// ---- hints

void TApplication::SetClock(TClock* clock) {
  CancelHint();
  hintControl_ = nullptr;
  clock_ = clock ? clock : qtClock_.get();
}

bool TApplication::Active() const {
  return QCoreApplication::instance() && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool TApplication::HintVisible() const { return hintShown_ && hintWindow_ && hintWindow_->isVisible(); }

AnsiString TApplication::HintWindowText() const {
  if (!HintVisible()) return {};
  return vcl::qt::FromQString(hintWindow_->text());
}

AnsiString TApplication::HintTextFor(const TControl* c) {
  for (; c; c = c->GetParent())
    if (!c->hint_.empty()) return c->hint_.substr(0, c->hint_.find('|'));  // the short part
  return {};
}

void TApplication::HideHintWindow() {
  if (hideTimer_) clock_->Cancel(hideTimer_);
  hideTimer_ = 0;
  if (hintWindow_) hintWindow_->hide();
  hintShown_ = false;
}

void TApplication::CancelHint() {
  if (restTimer_) clock_->Cancel(restTimer_);
  restTimer_ = 0;
  const bool wasShown = hintShown_;
  HideHintWindow();
  if (hintControl_ && wasShown) hintDone_ = true;
}

void TApplication::HintMouseMove(TControl* c, bool showHintBefore, QPoint globalPos) {
  if (c != hintControl_) {
    CancelHint();
    hintControl_ = c;
    hintDone_ = false;
  }
  hintPos_ = globalPos;
  if (hintShown_ || hintDone_ || !showHintBefore || !Active() || HintTextFor(c).empty()) return;
  // Each movement restarts the wait: the hint shows once the pointer rests.
  if (restTimer_) clock_->Cancel(restTimer_);
  restTimer_ = clock_->SingleShot(hintPause_, [this] {
    restTimer_ = 0;
    ShowHintNow();
  });
}

void TApplication::HintLeave(TControl* c) {
  if (c != hintControl_) return;
  CancelHint();
  hintControl_ = nullptr;
  hintDone_ = false;
}

void TApplication::ShowHintNow() {
  if (!hintControl_ || !hintControl_->showHint_ || !Active()) return;
  const AnsiString text = HintTextFor(hintControl_);
  if (text.empty()) return;
  if (!hintWindow_) {
    // Owned by the form it shows over, so it goes with the form and never outlives Qt.
    QWidget* owner = hintControl_->Widget() ? hintControl_->Widget()->window() : nullptr;
    hintWindow_ = new QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget | Qt::WindowTransparentForInput);
    hintWindow_->setObjectName(QStringLiteral("HintWindow"));
    hintWindow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hintWindow_->setAttribute(Qt::WA_ShowWithoutActivating);
    hintWindow_->setFrameStyle(QFrame::Box | QFrame::Plain);
    hintWindow_->setMargin(2);
    hintWindow_->setForegroundRole(QPalette::ToolTipText);
    hintWindow_->setBackgroundRole(QPalette::ToolTipBase);
    hintWindow_->setAutoFillBackground(true);
  }
  if (const QWidget* w = hintControl_->Widget()) hintWindow_->setFont(w->font());
  hintWindow_->setText(vcl::qt::ToQString(text));
  hintWindow_->adjustSize();
  // Below the pointer, so the hint never covers the spot it is about.
  hintWindow_->move(hintPos_ + QPoint(0, 20));
  hintWindow_->show();
  hintShown_ = true;
  hideTimer_ = clock_->SingleShot(hintHidePause_, [this] {
    hideTimer_ = 0;
    HideHintWindow();
    hintDone_ = true;
  });
}
