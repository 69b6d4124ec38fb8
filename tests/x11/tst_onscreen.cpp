// The window on a real X display under a window manager (openbox), where frames, real key
// repeat and what reaches the screen can be seen. Runs under tests/x11/session.
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "Program.h"
#include "ScopedApplication.h"
#include "Onlooker.h"
#include "rtl/Cp1251.h"

using namespace rtl::literals;

namespace {

bool Run(const QString& program, const QStringList& args) {
  return QProcess::execute(program, args) == 0;
}

// The window manager has framed the window: its frame is known and its position settled.
bool Framed(QWidget* w) {
  return QTest::qWaitFor([w] { return w->windowHandle() && !w->windowHandle()->frameMargins().isNull(); }, 5000);
}

}  // namespace

class TestDesktop : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(QGuiApplication::platformName() == "xcb", "needs an X display"); }

  // The window opens centred on its real frame and does not move when the exit centres it again.
  void opensCentredOnTheRealFrame() {
    Program p;
    QWidget* w = Form1->Widget();
    QVERIFY(Framed(w));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QRect frame = w->frameGeometry();
    QVERIFY(frame.size() != w->size());  // a real frame around the client area
    const QPoint centred((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2);
    QTRY_COMPARE(w->frameGeometry().topLeft(), centred);
    Form1->Position = poScreenCenter;  // what the exit button does first
    QCOMPARE(w->frameGeometry().topLeft(), centred);
  }

  // While the window shrinks the screen shows only its empty background, at every step, and no
  // other event runs until the window has closed.
  void exitShowsTheEmptyWindowAtEveryStep() {
    Onlooker screen;
    QVERIFY(screen.Open());
    ScopedApplication program;
    Application->Initialize();
    Application->CreateForm(Form1);
    struct Watch : QObject {
      const Onlooker* screen = nullptr;
      WId window = 0;
      QRgb background = 0;
      QSize painted;         // the size of the last paint, which the screen shows now
      bool timerRan = false;  // set by a zero-delay timer armed before the click
      int frames = 0, timerFrames = 0;
      QStringList faults;
      bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || o != Form1->Widget()) return false;
        if (painted.isValid()) {
          QString why;
          ++frames;
          if (timerRan) ++timerFrames;
          if (!screen->Uniform(window, painted, background, &why)) faults << why;
        }
        painted = Form1->Widget()->size();
        return false;
      }
    } watch;
    bool clicked = false;
    QTimer::singleShot(0, [&] {
      QWidget* w = Form1->Widget();
      if (!QTest::qWaitForWindowExposed(w)) return;
      QTest::qWait(200);  // the window manager's first paints are done
      watch.screen = &screen;
      watch.window = w->winId();
      watch.background = w->palette().color(QPalette::Window).rgb();
      // Watched from the handler's start: the button's own press repaints the window too.
      const TNotifyEvent exit = Form1->BitBtn2->OnClick;
      Form1->BitBtn2->OnClick = [&, exit](TObject* sender) {
        Form1->Widget()->installEventFilter(&watch);
        exit(sender);
      };
      QTimer::singleShot(0, [&] { watch.timerRan = true; });
      clicked = true;
      QTest::mouseClick(Program::Find("BitBtn2"), Qt::LeftButton);
    });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
    Application->Run();
    Form1 = nullptr;
    QVERIFY(clicked);
    QVERIFY2(watch.frames >= 98, qPrintable(QString::number(watch.frames)));
    QCOMPARE(watch.timerFrames, 0);
    QVERIFY2(watch.faults.isEmpty(), qPrintable(QString("%1 of %2 frames: ").arg(watch.faults.size()).arg(watch.frames) + watch.faults.mid(0, 6).join("; ")));
  }

  // The box's title fits beside the frame's buttons; the box shows the program's icon.
  void errorBoxIsWideEnoughForItsTitle() {
    Program p;
    QVERIFY(Framed(Form1->Widget()));
    Program::ClickTab(2);  // no data folder here
    int width = 0, wanted = 0;
    qint64 icon = 0;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      Framed(box);
      wanted = QFontMetrics(QApplication::font()).horizontalAdvance(box->windowTitle()) + 120;
      // On a busy machine the window manager may report the frame before the box's final size;
      // a box that never grows is reported by the width check below.
      (void)QTest::qWaitFor([&] { return box->width() >= wanted; }, 5000);
      width = box->width();
      icon = box->windowIcon().cacheKey();
      box->button(QMessageBox::Ok)->click();
    });
    Program::ClickOverview();
    QVERIFY(wanted > 120);
    QVERIFY2(width >= wanted, qPrintable(QString("%1 < %2").arg(width).arg(wanted)));
    QCOMPARE(icon, QApplication::windowIcon().cacheKey());
  }

  // Enter held down for a second and a half with the accessibility bridge on: the key-down
  // handler runs for every repeat, the search once, on the real release. Needs --atspi.
  void holdingEnterSearchesOnce() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) QSKIP("needs the accessibility bus (session --atspi)");
    Program p;
    QWidget* w = Form1->Widget();
    QVERIFY(Framed(w));
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    Program::WriteGroup("конденсаторы.txt", {"|1||K50-6|0|1,5|||||", "|2||K50-35|0|0,7|||||"});
    Program::ClickTab(1);
    Program::Type(Program::Find("Edit1"), "K50");
    int downs = 0, ups = 0, searches = 0;
    const TKeyEvent keyDown = Form1->Edit1->OnKeyDown, keyUp = Form1->Edit1->OnKeyUp;
    Form1->Edit1->OnKeyDown = [&, keyDown](TObject* s, WORD& k, TShiftState sh) {
      downs += k == 13;
      keyDown(s, k, sh);
    };
    Form1->Edit1->OnKeyUp = [&, keyUp](TObject* s, WORD& k, TShiftState sh) {
      ups += k == 13;
      keyUp(s, k, sh);
      searches += Form1->Label1->Caption() == AnsiString("Найдено--"_cp);
    };
    QVERIFY(Run("xset", {"r", "rate", "250", "30"}));
    QVERIFY(Run("xdotool", {"windowactivate", "--sync", QString::number(w->winId())}));
    QTRY_VERIFY(w->isActiveWindow());
    QTRY_COMPARE(Program::FocusName(), QString("Edit1"));
    QVERIFY(Run("xdotool", {"keydown", "Return"}));
    QTest::qWait(1500);  // held down: the server repeats it
    QVERIFY(Run("xdotool", {"keyup", "Return"}));
    QTRY_COMPARE(ups, 1);
    QTest::qWait(300);  // nothing more comes
    QCOMPARE(ups, 1);
    QCOMPARE(searches, 1);
    QVERIFY2(downs > 5, qPrintable(QString::number(downs)));
    QCOMPARE(Program::Label("Label2"), QString("2"));
  }
};

QTEST_MAIN(TestDesktop)
#include "tst_onscreen.moc"
