// Buttons with a glyph: which presses are a mouse-down, which are a click.
#include <QPushButton>
#include <QtTest>

#include "rtl/Cp1251.h"
#include "vcl/Buttons.h"
#include "vcl/Forms.h"

using namespace rtl::literals;

// init builds a fresh form with one button before each test, and cleanup deletes it; downs_ and
// clicks_ record the OnMouseDown and OnClick calls, so each test counts events after simulated
// input.
class tst_BitBtn : public QObject {
  Q_OBJECT

  TForm* form_ = nullptr;
  TBitBtn* button_ = nullptr;
  // The Qt widget behind the button receives the simulated presses and key clicks.
  QWidget* widget_ = nullptr;
  // One record per OnMouseDown: which button, and the position the handler was given.
  struct Down {
    TMouseButton button;
    int x, y;
  };
  std::vector<Down> downs_;
  int clicks_ = 0;

 private slots:
  void init() {
    form_ = new TForm(nullptr);
    form_->ClientWidth = 200;
    form_->ClientHeight = 100;
    button_ = new TBitBtn(form_);
    button_->Name = "BitBtn1";
    button_->Parent = form_;
    button_->SetBounds(8, 48, 75, 25);
    button_->Caption = "Обзор"_cp;
    button_->Kind = bkRetry;
    widget_ = button_->Widget();
    downs_.clear();
    clicks_ = 0;
    button_->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { downs_.push_back({b, x, y}); };
    button_->OnClick = [this](TObject* sender) {
      // On failure, QCOMPARE returns from this lambda only; the failure is still recorded for the
      // test.
      QCOMPARE(sender, button_);
      ++clicks_;
    };
    form_->Show();
    // Waiting for the window to be active lets focus and key presses reach the button.
    QVERIFY(QTest::qWaitForWindowActive(form_->Widget()));
  }
  void cleanup() { delete form_; }

  void mouseDownForAnyButtonClickOnlyForACompletedLeftClick_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("expectButton");
    QTest::addColumn<int>("expectClicks");
    QTest::newRow("left, released inside") << Qt::LeftButton << QPoint(30, 12) << int(mbLeft) << 1;
    // x = 120 is past the 75-pixel-wide button, so the press ends outside and gives no click.
    QTest::newRow("left, released outside") << Qt::LeftButton << QPoint(120, 12) << int(mbLeft) << 0;
    QTest::newRow("right") << Qt::RightButton << QPoint(30, 12) << int(mbRight) << 0;
    QTest::newRow("middle") << Qt::MiddleButton << QPoint(30, 12) << int(mbMiddle) << 0;
  }
  void mouseDownForAnyButtonClickOnlyForACompletedLeftClick() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, expectButton);
    QFETCH(int, expectClicks);
    // The handler must see the press at (10, 5), the same coordinates relative to the widget.
    QTest::mousePress(widget_, button, {}, QPoint(10, 5));
    QCOMPARE(int(downs_.size()), 1);
    QCOMPARE(int(downs_[0].button), expectButton);
    QCOMPARE(downs_[0].x, 10);
    QCOMPARE(downs_[0].y, 5);
    QTest::mouseRelease(widget_, button, {}, releaseAt);
    QCOMPARE(clicks_, expectClicks);
    // The release adds no second mouse-down.
    QCOMPARE(int(downs_.size()), 1);
  }

  void keyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectClicks");
    QTest::newRow("Space clicks") << int(Qt::Key_Space) << 1;
    // Only Space clicks; Return, Enter and Escape give no click, and the form stays shown (the
    // check on isVisible below).
    QTest::newRow("Return is not bound") << int(Qt::Key_Return) << 0;
    QTest::newRow("Enter is not bound") << int(Qt::Key_Enter) << 0;
    QTest::newRow("Escape is not bound") << int(Qt::Key_Escape) << 0;
  }
  void keyboard() {
    QFETCH(int, key);
    QFETCH(int, expectClicks);
    button_->SetFocus();
    QTest::keyClick(widget_, Qt::Key(key));
    QCOMPARE(clicks_, expectClicks);
    QVERIFY(downs_.empty());
    // The key must not close or hide the form.
    QVERIFY(form_->Widget()->isVisible());
  }

  void disabledGlyphIsAGreyOutline() {
    QImage glyph(4, 4, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    glyph.setPixel(1, 1, qRgb(0, 0, 0));        // dark: part of the outline
    glyph.setPixel(2, 1, qRgb(255, 255, 255));  // light: dropped
    // DisabledGlyph turns each dark pixel into grey 128 with a white pixel one step below and to
    // the right, and makes light pixels transparent: black at (1, 1) gives grey at (1, 1) and
    // white at (2, 2).
    const QImage grey = TBitBtn::DisabledGlyph(QPixmap::fromImage(glyph)).toImage();
    QCOMPARE(grey.pixelColor(1, 1), QColor(128, 128, 128));
    QCOMPARE(grey.pixelColor(2, 2), QColor(255, 255, 255));  // the shadow below right
    QCOMPARE(qAlpha(grey.pixel(2, 1)), 0);
    QCOMPARE(qAlpha(grey.pixel(0, 0)), 0);

    // Setting Glyph also gives the widget's icon the grey outline for its Disabled mode.
    button_->Glyph = QPixmap::fromImage(glyph);
    const QIcon icon = static_cast<QPushButton*>(widget_)->icon();
    QCOMPARE(icon.pixmap(QSize(4, 4), QIcon::Disabled).toImage().pixelColor(1, 1), QColor(128, 128, 128));
  }
};

QTEST_MAIN(tst_BitBtn)
#include "tst_bitbtn.moc"
