// Hover hints on a hand-stepped clock: when they show, what they say, when they go.
#include <QCursor>
#include <QLabel>
#include <QtTest>

#include "ManualClock.h"
#include "rtl/Cp1251.h"
#include "vcl/Buttons.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

using namespace rtl::literals;

// Tests hover hints on a hand-stepped TManualClock that init() installs into Application and
// cleanup() removes, so time moves only by clock_.Advance. HintPause 0 means Advance(0) shows any
// pending hint, and HintHidePause is 3000. init() builds a tab strip whose OnMouseMove turns its
// own ShowHint on, puts a caption and a button inside the strip, and places a second control below
// it. Hover and MoveTo move the real pointer with QTest, and the tests then check Application's
// hint state, text and control. cleanup() parks the pointer off the form and deletes it.
class tst_Hints : public QObject {
  Q_OBJECT

  TManualClock clock_;
  TForm* form_ = nullptr;
  TWinControl* tabs_ = nullptr;
  TStaticText* caption_ = nullptr;
  TBitBtn* button_ = nullptr;
  TWinControl* other_ = nullptr;
  // Counts the moves the strip's handler has seen.
  int tabMoves_ = 0;

  // The pointer goes to p inside c, by the platform's own movement.
  void MoveTo(TControl* c, QPoint p) {
    QTest::mouseMove(c->Widget(), p);
  }
  // Keeps y at 5 so every hover stays inside the control's top band.
  void Hover(TControl* c, int x) { MoveTo(c, QPoint(x, 5)); }

 private slots:
  void init() {
    Application->SetClock(&clock_);
    Application->HintPause = 0;
    Application->HintHidePause = 3000;
    form_ = new TForm(nullptr);
    form_->ClientWidth = 400;
    form_->ClientHeight = 200;
    tabs_ = new TWinControl(form_);
    tabs_->Parent = form_;
    tabs_->SetBounds(0, 0, 400, 100);
    tabs_->Hint = "Выбери группу радиоэлементов"_cp;
    tabMoves_ = 0;
    tabs_->OnMouseMove = [this](TObject*, TShiftState, int, int) {
      ++tabMoves_;
      tabs_->ShowHint = true;
    };
    caption_ = new TStaticText(form_);
    caption_->Parent = tabs_;
    caption_->SetBounds(192, 52, 36, 17);
    caption_->Caption = "Поиск"_cp;
    button_ = new TBitBtn(form_);
    button_->Parent = tabs_;
    button_->SetBounds(8, 48, 75, 25);
    button_->Hint = "Вывод всего списка"_cp;
    other_ = new TWinControl(form_);
    other_->Parent = form_;
    other_->SetBounds(0, 100, 400, 100);
    other_->Hint = "elsewhere";
    form_->Show();
    QVERIFY(QTest::qWaitForWindowActive(form_->Widget()));
    QVERIFY(Application->Active());
  }
  void cleanup() {
    // Parking the pointer off the form makes the next test's first move a real entry.
    QCursor::setPos(form_->Widget()->mapToGlobal(QPoint(-50, -50)));  // off the form for the next test
    delete form_;
    Application->SetClock(nullptr);
  }

  void noHintWhileShowHintIsOff() {
    Hover(other_, 10);
    Hover(other_, 20);
    clock_.Advance(0);
    QVERIFY(!Application->HintVisible());
  }

  // The move that turns ShowHint on starts nothing; the next one does.
  void handlerTurningHintsOnTakesEffectFromTheNextMove() {
    Hover(tabs_, 300);
    // The move that turns ShowHint on is handled, but it starts no hint.
    QCOMPARE(tabMoves_, 1);
    QVERIFY(tabs_->ShowHint());
    clock_.Advance(0);
    QVERIFY(!Application->HintVisible());

    Hover(tabs_, 310);
    clock_.Advance(0);
    QVERIFY(Application->HintVisible());
    QCOMPARE(Application->HintWindowText(), AnsiString("Выбери группу радиоэлементов"_cp));
    QCOMPARE(Application->HintControl(), tabs_);
  }

  void hidesAfterHidePauseAndReturnsOnlyAfterLeaving() {
    tabs_->ShowHint = true;
    Hover(tabs_, 300);
    clock_.Advance(0);
    QVERIFY(Application->HintVisible());
    // At 2999 ms the hint is still up; at 3000 it is gone.
    clock_.Advance(2999);
    QVERIFY(Application->HintVisible());
    clock_.Advance(1);
    QVERIFY(!Application->HintVisible());

    // Still over the same control after hiding: it stays hidden until the pointer leaves.
    Hover(tabs_, 320);  // still over the same control: stays hidden
    clock_.Advance(100);
    QVERIFY(!Application->HintVisible());

    Hover(other_, 300);  // away ...
    Hover(tabs_, 330);   // ... and back
    clock_.Advance(0);
    QVERIFY(Application->HintVisible());
  }

  void waitsForThePointerToRest() {
    Application->HintPause = 500;
    tabs_->ShowHint = true;
    Hover(tabs_, 300);
    clock_.Advance(400);
    // Moving again restarts the 500 ms wait: 400 after the second move is not enough, and 100 more
    // reaches it.
    Hover(tabs_, 310);  // moving again restarts the wait
    clock_.Advance(400);
    QVERIFY(!Application->HintVisible());
    clock_.Advance(100);
    QVERIFY(Application->HintVisible());
  }

  // Children that follow the tab strip get its ShowHint; one without text shows the strip's.
  void childWithoutHintShowsTheParentsText_data() {
    QTest::addColumn<bool>("overButton");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("static text: parent's hint") << false << QByteArray("Выбери группу радиоэлементов"_cp.view().data());
    QTest::newRow("button: own hint") << true << QByteArray("Вывод всего списка"_cp.view().data());
  }
  void childWithoutHintShowsTheParentsText() {
    QFETCH(bool, overButton);
    QFETCH(QByteArray, text);
    // This move fires the strip's handler, which switches ShowHint on for the strip and for its
    // children.
    Hover(tabs_, 300);  // the handler turns the strip's hints on, and its children's with it
    // Both pointers are cast to their common base so the conditional has one type.
    TControl* target = overButton ? static_cast<TControl*>(button_) : caption_;
    QVERIFY(target->ShowHint());
    MoveTo(target, QPoint(4, 4));
    clock_.Advance(0);
    QVERIFY(Application->HintVisible());
    QCOMPARE(QByteArray::fromStdString(Application->HintWindowText()), text);
    QCOMPARE(Application->HintControl(), target);
  }

  void pressingAButtonHidesTheHint() {
    button_->ShowHint = true;
    MoveTo(button_, QPoint(12, 6));
    clock_.Advance(0);
    QVERIFY(Application->HintVisible());
    QTest::mousePress(button_->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    // The press alone hides the hint, before any release.
    QVERIFY(!Application->HintVisible());
    QTest::mouseRelease(button_->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  }
};

QTEST_MAIN(tst_Hints)
#include "tst_hints.moc"
