#pragma once
// The application object, forms and the screen.
#include <QIcon>
#include <QPointer>
#include <QSize>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "vcl/Clock.h"
#include "vcl/Controls.h"

class TForm;

class TIcon : public TObject {
 public:
  // A file or Qt resource path (":/assets/...").
  void LoadFromFile(const AnsiString& fileName);
  const QIcon& Icon() const { return icon_; }
  bool Empty() const { return icon_.isNull(); }
  std::function<void()> OnChange;

 private:
  QIcon icon_;
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Creates the QApplication unless one exists (tests make their own).
  void Initialize();
  void Initialize(int& argc, char** argv);
  // Creates a form owned by the application; the first one becomes MainForm. It runs inside the
  // catch point: a form that fails to build (a broken start picture) shows the error box, and the
  // run then ends at once with ExitCode 1.
  template <class T>
  void CreateForm(T*& ref) {
    if (!Dispatch([&] { ref = new T(this); })) {
      ref = nullptr;
      startFailed_ = true;
      return;
    }
    AddForm(ref);
  }
  // Shows MainForm and runs the event loop until it closes; then destroys the forms. A process runs
  // once (tests that run the program again take a new application: tests/support/ScopedApplication.h).
  void Run();
  // The process's exit status after Run: 1 when start-up failed, else 0.
  int ExitCode() const { return startFailed_ ? 1 : 0; }
  void Terminate();
  bool Terminated() const { return terminated_; }

  Property<AnsiString> Title;
  Property<int> HintPause;
  Property<int> HintHidePause;
  ReadOnlyProperty<TForm*> MainForm;
  ReadOnlyProperty<TIcon*> Icon;

  // The one catch point between Qt and handlers: runs handler, syncs deferred widget state,
  // shows the error box for an escaping exception. Returns false when it caught one. Safe without
  // an application object (past its end): the message then goes to stderr.
  static bool Dispatch(const std::function<void()>& handler);
  // The default error box: Critical icon, OK, title = Title, message with a full stop.
  void ShowException(const std::exception& e);
  // Writes every control's deferred state to its widget.
  static void SyncControls();
  // A form closed: the main form's closing ends the run.
  static void FormClosed(TForm* form);
  // A control's deferred state waits for the end of the running handler (or for the event loop,
  // outside one); a control going away leaves the queue and the hints. Safe without an application.
  static void QueueSync(TControl* c);
  static void ControlGone(TControl* c);

  // The default Title from an executable path: no folder, cut at the first '.', the rest small.
  static AnsiString TitleFromExeName(const AnsiString& path);
  // The error box text for a CP1251 message.
  static AnsiString ErrorBoxText(const AnsiString& message);

  // Hints (vcl/HintController.h). The clock is replaceable so tests can step time.
  void SetClock(TClock* clock);  // null: back to real time; not owned
  bool Active() const;
  bool HintVisible() const;
  AnsiString HintWindowText() const;  // CP1251
  TControl* HintControl() const;
  void CancelHint();

 private:
  void AddForm(TForm* form);
  bool RunHandler(const std::function<void()>& handler);
  void Forget(TControl* c);
  int GetHintPause() const;
  void SetHintPause(int value);
  int GetHintHidePause() const;
  void SetHintHidePause(int value);
  AnsiString GetTitle();
  void SetTitle(const AnsiString& value);
  TForm* GetMainForm() const { return mainForm_; }
  TIcon* GetIcon() const { return icon_.get(); }

  AnsiString title_;
  bool titleSet_ = false;
  int hintPause_ = 500;
  int hintHidePause_ = 2500;
  TForm* mainForm_ = nullptr;
  std::unique_ptr<TIcon> icon_;
  bool terminated_ = false;
  bool startFailed_ = false;
  bool ownsQApp_ = false;
  int dispatchDepth_ = 0;
  bool syncQueued_ = false;
  std::vector<TControl*> dirty_;
};

extern TApplication* Application;

enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  Property<AnsiString> Caption;
  Property<int> ClientWidth;
  Property<int> ClientHeight;
  Property<TPosition> Position;
  Property<bool> KeyPreview;  // stored; the form handles no keys of its own
  ReadOnlyProperty<TIcon*> Icon;

  TNotifyEvent OnActivate;  // once, at the first activation
  TNotifyEvent OnShow;
  TCloseQueryEvent OnCloseQuery;
  // After each client size set through ClientWidth, ClientHeight or SetBounds. The platform's own
  // resize events are left out: offscreen they echo each size one step late.
  TNotifyEvent OnResize;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Close();
  bool CloseQuery();
  QRect ClientRect() const override { return QRect(0, 0, clientWidth_, clientHeight_); }

 protected:
  int GetLeft() const override;
  int GetTop() const override;
  int GetWidth() const override;
  int GetHeight() const override;
  void SetVisible(bool value) override;
  void ApplyGeometry() override;
  void ApplyColor() override;
  bool WidgetEvent(QWidget* w, QEvent* e) override;

 private:
  const AnsiString& GetCaption() const { return caption_; }
  void SetCaption(const AnsiString& value);
  int GetClientWidth() const { return clientWidth_; }
  void SetClientWidth(int value);
  int GetClientHeight() const { return clientHeight_; }
  void SetClientHeight(int value);
  TPosition GetPosition() const { return position_; }
  bool GetKeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool value) { keyPreview_ = value; }
  TIcon* GetIcon() const { return icon_.get(); }
  void SetClientSize(int w, int h);
  void SetPosition(TPosition p);
  void CentreOnScreen();
  void CentreOnRealFrame();
  QMargins Frame() const;
  void RunActivate();

  AnsiString caption_;
  int clientWidth_ = 320;
  int clientHeight_ = 240;
  TPosition position_ = poDesigned;
  bool keyPreview_ = false;
  std::unique_ptr<TIcon> icon_;
  bool shownOnce_ = false;
  bool activated_ = false;
  bool closing_ = false;
  bool centrePending_ = false;  // centred on a guessed frame, the real one not known yet
  // A size set waits this long at most for the window manager to apply it; after one wait ran
  // out, the manager is not waited for again.
  static constexpr int kSizeWaitMs = 100;
  bool sizeWaitRanOut_ = false;
  QPoint centredAt_;
};

class TScreen : public TObject {
 public:
  TScreen();
  ReadOnlyProperty<int> Width;  // primary screen
  ReadOnlyProperty<int> Height;

 private:
  int GetWidth() const;
  int GetHeight() const;
};

extern TScreen* Screen;
