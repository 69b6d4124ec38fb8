// Forms: first activation, centring, client size, close query and the end of the loop.
#include <QScreen>
#include <QtTest>

#include "ScopedApplication.h"
#include "vcl/Forms.h"

// Tests the form's lifecycle: Application->Run returning when the main form closes, OnActivate
// firing once, screen-centring at first show and on a later poScreenCenter, client-size setters
// reaching the widget at once, outer size against client size, OnCloseQuery gating both Close()
// and the close box, and the background colour. The Run test creates its form through
// Application->CreateForm inside a ScopedApplication. The other tests build a TForm directly and
// query the widget, Screen and the form's properties.
class tst_Form : public QObject {
  Q_OBJECT

 private slots:
  // Run shows the main form and returns once it has closed; the forms go with the loop.
  void runEndsWhenTheMainFormCloses_data() {
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("Close()") << false;
    QTest::newRow("the window's close box") << true;
  }
  void runEndsWhenTheMainFormCloses() {
    QFETCH(bool, byCloseBox);
    ScopedApplication run;
    TForm* form = nullptr;
    Application->CreateForm(form);
    // The QPointer goes null once the widget is deleted, which shows the form went away with the
    // loop.
    QPointer<QWidget> widget = form->Widget();
    int activations = 0;
    form->OnActivate = [&](TObject*) {
      ++activations;
      QVERIFY(form->Widget()->isVisible());
      // Closing from inside OnActivate, either way, must make Run return.
      if (byCloseBox) form->Widget()->close();
      else form->Close();
    };
    Application->Run();
    QCOMPARE(activations, 1);
    QVERIFY(Application->Terminated());
    QCOMPARE(Application->MainForm(), nullptr);
    QVERIFY(widget.isNull());
  }

  void activateRunsOnceAtTheFirstActivation() {
    TForm form(nullptr);
    int runs = 0;
    bool visibleWhenRun = false;
    form.OnActivate = [&](TObject* sender) {
      QCOMPARE(sender, &form);
      ++runs;
      visibleWhenRun = form.Widget()->isVisible();
    };
    form.Show();
    QVERIFY(QTest::qWaitForWindowActive(form.Widget()));
    // Flushes any queued activation before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
    QVERIFY(visibleWhenRun);

    // Another window takes the activation and gives it back: no second run.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // The form is activated a second time; OnActivate must not run again.
    form.Widget()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.Widget()));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
  }

  void centredAtFirstShowThenDesigned_data() {
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::newRow("design size") << 690 << 490;
    QTest::newRow("wider than the screen") << 5000 << 100;
    QTest::newRow("taller than the screen") << 100 << 5000;
  }
  void centredAtFirstShowThenDesigned() {
    QFETCH(int, clientWidth);
    QFETCH(int, clientHeight);
    TForm form(nullptr);
    form.ClientWidth = clientWidth;
    form.ClientHeight = clientHeight;
    form.Position = poScreenCenter;
    form.Show();
    // Centred and clamped at 0: a form 5000 wide on a screen 1920 wide would get a negative Left,
    // so 0 is expected.
    const int expectLeft = std::max(0, (Screen->Width - form.Width) / 2);
    const int expectTop = std::max(0, (Screen->Height - form.Height) / 2);
    QCOMPARE(form.Left(), expectLeft);
    QCOMPARE(form.Top(), expectTop);
    // After centring, Position reads poDesigned.
    QCOMPARE(form.Position(), poDesigned);
  }

  void settingCentreAgainCentresAtOnce() {
    TForm form(nullptr);
    form.ClientWidth = 300;
    form.ClientHeight = 200;
    form.Position = poScreenCenter;
    form.Show();
    form.Left = 7;
    form.Top = 9;
    QCOMPARE(form.Left(), 7);
    const int clientHeight = form.ClientHeight;
    // Setting poScreenCenter on a form already shown centres it at once and keeps the client
    // height.
    form.Position = poScreenCenter;
    QCOMPARE(form.Left(), std::max(0, (Screen->Width - form.Width) / 2));
    QCOMPARE(form.Top(), std::max(0, (Screen->Height - form.Height) / 2));
    QCOMPARE(form.ClientHeight(), clientHeight);
    QCOMPARE(form.Position(), poDesigned);
  }

  // Each client size set reaches the widget at once, with no event processed in between, and
  // OnResize reports it; the window stays where it was. (The exit button's shrinking loop is
  // checked through the real button in tst_exit.)
  void clientSizeIsAppliedAtOnce() {
    TForm form(nullptr);
    form.ClientWidth = 690;
    form.ClientHeight = 490;
    form.Show();
    // Kept so the check at the end can show that resizing never moves the window.
    const QPoint corner = form.Widget()->pos();
    std::vector<QSize> log;
    form.OnResize = [&](TObject*) { log.push_back(QSize(form.ClientWidth, form.ClientHeight)); };
    form.ClientHeight = 485;
    QCOMPARE(form.Widget()->size(), QSize(690, 485));
    form.ClientWidth = 685;
    QCOMPARE(form.Widget()->size(), QSize(685, 485));
    // The outer size shrinks by 10 and 20, so the client size goes from 685x485 to 675x465.
    form.SetBounds(form.Left, form.Top, form.Width - 10, form.Height - 20);
    QCOMPARE(form.Widget()->size(), QSize(675, 465));
    QCOMPARE(log, (std::vector<QSize>{{690, 485}, {685, 485}, {675, 465}}));
    QCOMPARE(form.Widget()->pos(), corner);
  }

  void outerSizeIncludesTheFrame() {
    TForm form(nullptr);
    // The outer size 698x517 gives a client size of 690x490: the frame takes 8 across and 27 down.
    form.SetBounds(10, 20, 698, 517);
    QCOMPARE(form.ClientWidth(), 690);
    QCOMPARE(form.ClientHeight(), 490);
    QCOMPARE(form.Width(), 698);
    QCOMPARE(form.Height(), 517);
  }

  void closeQueryDecides_data() {
    QTest::addColumn<bool>("allow");
    QTest::newRow("refused") << false;
    QTest::newRow("allowed") << true;
  }
  void closeQueryDecides() {
    QFETCH(bool, allow);
    TForm form(nullptr);
    int asked = 0;
    form.OnCloseQuery = [&](TObject*, bool& canClose) {
      ++asked;
      canClose = allow;
    };
    form.Show();
    QCOMPARE(form.CloseQuery(), allow);
    form.Close();
    // Once for the direct CloseQuery() call and once for Close().
    QCOMPARE(asked, 2);
    QCOMPARE(form.Visible(), !allow);
    QCOMPARE(form.Widget()->isVisible(), !allow);

    // The window's own close box asks too.
    if (!allow) {
      // When refused, the close box asks a third time and the window stays shown.
      form.Widget()->close();
      QCOMPARE(asked, 3);
      QVERIFY(form.Widget()->isVisible());
    }
  }

  void backgroundIsButtonFace() {
    TForm form(nullptr);
    form.ClientWidth = 40;
    form.ClientHeight = 30;
    form.Show();
    const QImage shot = form.Widget()->grab().toImage();
    QCOMPARE(shot.pixelColor(20, 15), ColorToQColor(clBtnFace));
  }
};

QTEST_MAIN(tst_Form)
#include "tst_form.moc"
