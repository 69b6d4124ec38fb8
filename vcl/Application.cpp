#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "rtl/Cp1251.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/HintController.h"
#include "vcl/qt/Images.h"
#include "vcl/qt/Text.h"
#include "vcl/qt/X11.h"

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
  const QString path = vcl::qt::ToQString(fileName);
  const QImage image = vcl::qt::ReadImage(path);
  icon_ = image.isNull() ? QIcon(path) : QIcon(QPixmap::fromImage(image));
  if (OnChange) OnChange();
}

TApplication::TApplication()
    : TComponent(nullptr),
      Title(this, &TApplication::GetTitle, &TApplication::SetTitle),
      HintPause(this, &TApplication::GetHintPause, &TApplication::SetHintPause),
      HintHidePause(this, &TApplication::GetHintHidePause, &TApplication::SetHintHidePause),
      MainForm(this, &TApplication::GetMainForm),
      Icon(this, &TApplication::GetIcon),
      icon_(std::make_unique<TIcon>()) {
  icon_->OnChange = [this] {
    if (QCoreApplication::instance()) QApplication::setWindowIcon(icon_->Icon());
  };
}

// The forms go while the application is whole, so none of them finds it half gone.
TApplication::~TApplication() {
  DestroyComponents();
  if (Application == this) Application = nullptr;
}

AnsiString TApplication::GetTitle() {
  if (!titleSet_) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    title_ = TitleFromExeName(ec ? AnsiString() : rtl::Utf8ToCp1251(exe.string()));
    titleSet_ = true;
  }
  return title_;
}

void TApplication::SetTitle(const AnsiString& value) {
  title_ = value;
  titleSet_ = true;
}

int TApplication::GetHintPause() const { return vcl::Hints().Pause; }
void TApplication::SetHintPause(int value) { vcl::Hints().Pause = value; }
int TApplication::GetHintHidePause() const { return vcl::Hints().HidePause; }
void TApplication::SetHintHidePause(int value) { vcl::Hints().HidePause = value; }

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
  // Held keys repeat as presses only, so a key-up handler runs once per real release.
  vcl::qt::EnableDetectableAutoRepeat();
  // The program's main icon, where the classic application finds it among the program's resources.
  if (icon_->Empty() && QFile::exists(QStringLiteral(":/assets/main.png"))) icon_->LoadFromFile(":/assets/main.png");
}

void TApplication::AddForm(TForm* form) {
  if (mainForm_) return;
  mainForm_ = form;
}

void TApplication::Run() {
  if (mainForm_ && !terminated_) {
    mainForm_->Show();
    SyncControls();
    if (!terminated_) QApplication::exec();
  }
  // The forms end with the loop, as they do at the classic program's end.
  vcl::Hints().Reset();
  DestroyComponents();
  mainForm_ = nullptr;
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
  if (Application) return Application->RunHandler(handler);
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", rtl::Cp1251ToUtf8(ErrorBoxText(e.what())).c_str());
  } catch (...) {
    std::fprintf(stderr, "Unknown exception.\n");
  }
  return false;
}

bool TApplication::RunHandler(const std::function<void()>& handler) {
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
    ShowException(rtl::Exception("Unknown exception"));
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
  // The application's icon, not the one of the window it stands over.
  if (!QApplication::windowIcon().isNull()) box.setWindowIcon(QApplication::windowIcon());
  // Wide enough for the title beside the frame's own buttons; Qt's guess leaves the title cut.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int wide = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle()) + 120;
    grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  box.exec();
  // The platform hands the activation back only later; the handler's code after the box (and the
  // user) must find the focus where it was, as with the classic box.
  if (window && window->isVisible()) {
    QApplication::setActiveWindow(window);
    if (focus && focus->isVisible() && focus->window() == window) focus->setFocus(Qt::ActiveWindowFocusReason);
  }
}

void TApplication::SyncControls() {
  if (!Application) return;
  Application->syncQueued_ = false;
  while (!Application->dirty_.empty()) {
    std::vector<TControl*> batch;
    batch.swap(Application->dirty_);
    for (TControl* c : batch) c->SyncWidget();
  }
}

void TApplication::QueueSync(TControl* c) {
  if (!Application) return;
  Application->dirty_.push_back(c);
  // Outside a handler nobody else will sync: do it once the current event is done.
  if (Application->dispatchDepth_ == 0 && !Application->syncQueued_ && QCoreApplication::instance()) {
    Application->syncQueued_ = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &TApplication::SyncControls, Qt::QueuedConnection);
  }
}

void TApplication::FormClosed(TForm* form) {
  if (Application && Application->mainForm_ == form) Application->Terminate();
}

void TApplication::ControlGone(TControl* c) {
  vcl::Hints().Forget(c);
  if (Application) Application->Forget(c);
}

void TApplication::Forget(TControl* c) {
  dirty_.erase(std::remove(dirty_.begin(), dirty_.end(), c), dirty_.end());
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

void TApplication::SetClock(TClock* clock) { vcl::Hints().SetClock(clock); }

bool TApplication::Active() const { return vcl::ApplicationActive(); }

bool TApplication::HintVisible() const { return vcl::Hints().Visible(); }
AnsiString TApplication::HintWindowText() const { return vcl::Hints().WindowText(); }
TControl* TApplication::HintControl() const { return vcl::Hints().Control(); }
void TApplication::CancelHint() { vcl::Hints().Cancel(); }
