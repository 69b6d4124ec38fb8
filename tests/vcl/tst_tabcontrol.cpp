// The tab strip: rows of tabs over the page, the selected row next to the page, changes by mouse
// and keyboard raising OnChange, changes by program raising nothing, children kept in place.
#include <QApplication>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

#include "TestText.h"
#include "rtl/Cp1251.h"
#include "vcl/Buttons.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/TabControl.h"
#include "vcl/qt/TabStrip.h"

namespace {

const char* const Captions[] = {"начало", "конденсаторы", "резисторы", "полупроводниковые приборы",
                                "СВЧ изделия", "электровакуумные приборы", "интегральные микросхемы",
                                "установочные и коммутационные изделия", "кварцевые резонаторы и фильтры"};


// The window's strip: 690 x 81 at the top of an active form, the window's font, nine tabs, and
// children at their design positions.
struct Fixture {
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TTabControl* tabs = new TTabControl(form.get());
  TBitBtn* button = new TBitBtn(form.get());
  TEdit* edit = new TEdit(form.get());
  TStaticText* text = new TStaticText(form.get());
  int changes = 0;
  int indexInHandler = -2;

  Fixture() {
    form->ClientWidth = 690;
    form->ClientHeight = 490;
    form->Font->Height = -11;
    form->Font->Name = "MS Sans Serif";
    tabs->Parent = form.get();
    tabs->SetBounds(0, 0, 690, 81);
    tabs->MultiLine = true;
    tabs->OnChange = [this](TObject*) {
      ++changes;
      indexInHandler = tabs->TabIndex;
    };
    for (const char* caption : Captions) tabs->Tabs->Add(Ansi(caption));
    button->Parent = tabs;
    button->SetBounds(8, 48, 75, 25);
    edit->Parent = tabs;
    edit->SetBounds(240, 48, 121, 24);
    text->Parent = tabs;
    text->SetBounds(192, 52, 36, 17);
    form->Show();
    QWidget* w = form->Widget();
    if (!QTest::qWaitForWindowExposed(w)) qWarning("window not exposed");
    QApplication::setActiveWindow(w);
  }
  vcl::qt::TabStrip* strip() const { return tabs->Strip(); }
  int bottomRowTop() const {
    int top = 0;
    for (int i = 0; i < tabs->TabCount(); ++i) top = std::max(top, tabs->TabRect(i).top());
    return top;
  }
  void click(int index) { QTest::mouseClick(strip(), Qt::LeftButton, {}, tabs->TabRect(index).center()); }
};

}  // namespace

class TestTabControl : public QObject {
  Q_OBJECT

 private slots:
  void nineTabsFitTwoRowsAbove48At690() {
    Fixture f;
    QCOMPARE(f.changes, 0);  // adding tabs selects the first without a change event
    QCOMPARE(f.tabs->TabIndex(), 0);
    QCOMPARE(f.tabs->TabCount(), 9);
    const vcl::qt::TabStrip* strip = f.strip();
    qInfo() << "font" << QFontInfo(strip->font()).family() << QFontInfo(strip->font()).pixelSize() << "px,"
            << strip->rowCount() << "rows of" << strip->rowHeight() << "px, page from y" << strip->pageRect().top();
    for (int i = 0; i < 9; ++i) qInfo() << "  tab" << i << "row" << strip->rowOf(i) << f.tabs->TabRect(i);

    QVERIFY(strip->rowCount() <= 2);
    QVERIFY(strip->rowHeight() >= 18 && strip->rowHeight() <= 22);
    QVERIFY(strip->pageRect().top() < 48);
    const QFontMetrics fm(strip->font());
    int left[2] = {690, 690}, right[2] = {0, 0};
    for (int i = 0; i < 9; ++i) {
      const QRect r = f.tabs->TabRect(i);
      QVERIFY2(r.top() >= 0 && r.bottom() < 48, qPrintable(QString("tab %1").arg(i)));
      QVERIFY(r.width() >= fm.horizontalAdvance(QString::fromUtf8(Captions[i])));  // caption not cut
      const int row = strip->rowOf(i);
      left[row] = std::min(left[row], r.left());
      right[row] = std::max(right[row], r.right());
      if (i > 0 && strip->rowOf(i - 1) == row) QCOMPARE(r.left(), f.tabs->TabRect(i - 1).right() + 1);
    }
    // Both rows are stretched to the same full width.
    QCOMPARE(left[0], left[1]);
    QCOMPARE(right[0], right[1]);
    QVERIFY(right[0] >= 685);
    QCOMPARE(f.tabs->TabRect(0).top(), f.bottomRowTop());  // tab 0, selected, is in the row by the page
  }

  void multiLineOffKeepsOneRow() {
    QVERIFY(!TTabControl(nullptr).MultiLine());
    Fixture f;
    f.tabs->MultiLine = false;
    QCOMPARE(f.strip()->rowCount(), 1);
    for (int i = 1; i < 9; ++i) QCOMPARE(f.tabs->TabRect(i).top(), f.tabs->TabRect(0).top());
    QCOMPARE(f.tabs->TabRect(1).left(), f.tabs->TabRect(0).right() + 1);
    f.tabs->MultiLine = true;
    QCOMPARE(f.strip()->rowCount(), 2);
  }

  void clickingATabSelectsItAndMovesItsRowToThePage_data() {
    QTest::addColumn<int>("tab");
    for (int k = 1; k < 9; ++k) QTest::addRow("tab %d", k) << k;
  }
  void clickingATabSelectsItAndMovesItsRowToThePage() {
    QFETCH(int, tab);
    Fixture f;
    QSignalSpy selected(f.strip(), &vcl::qt::TabStrip::currentChanged);
    f.click(tab);
    QCOMPARE(f.changes, 1);
    QCOMPARE(f.indexInHandler, tab);
    QCOMPARE(f.tabs->TabIndex(), tab);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(f.tabs->TabRect(tab).top(), f.bottomRowTop());
    QCOMPARE(f.strip()->rowOf(tab), f.strip()->rowCount() - 1);
    QVERIFY(f.strip()->hasFocus());
    f.click(tab);  // the selected tab again: no change
    QCOMPARE(f.changes, 1);
  }

  void settingTabIndexByProgramRaisesNothing() {
    Fixture f;
    QSignalSpy selected(f.strip(), &vcl::qt::TabStrip::currentChanged);
    f.tabs->TabIndex = 7;
    QCOMPARE(f.tabs->TabIndex(), 7);
    QCOMPARE(f.tabs->TabRect(7).top(), f.bottomRowTop());
    f.tabs->TabIndex = 9;  // no such tab
    QCOMPARE(f.tabs->TabIndex(), 7);
    f.tabs->TabIndex = 0;
    QCOMPARE(f.tabs->TabIndex(), 0);
    QCOMPARE(f.changes, 0);
    QCOMPARE(selected.count(), 2);
  }

  void replacingACaptionKeepsTheSelection_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("caption");
    QTest::newRow("another tab selected, shorter") << 5 << QString("Выход");
    QTest::newRow("another tab selected, longer") << 7 << QString("очень длинное название первой вкладки");
    QTest::newRow("the replaced tab selected") << 0 << QString("Начало");
  }
  void replacingACaptionKeepsTheSelection() {
    QFETCH(int, tab);
    QFETCH(QString, caption);
    Fixture f;
    QSignalSpy renamed(f.strip(), &vcl::qt::TabStrip::tabTextChanged);
    f.tabs->OnChange = [&](TObject*) {
      f.tabs->Tabs->Strings[0] = Ansi(caption);
      f.indexInHandler = f.tabs->TabIndex;
    };
    if (tab == 0) f.click(3);
    f.click(tab);
    QCOMPARE(f.indexInHandler, tab);
    QCOMPARE(f.tabs->TabIndex(), tab);
    QCOMPARE(Utf(f.tabs->Tabs->Strings[0]), caption);
    QCOMPARE(Utf(f.tabs->TabCaption(0)), caption);
    QCOMPARE(f.strip()->tabText(0), caption);
    QVERIFY(renamed.count() >= 1);
    QCOMPARE(f.tabs->TabRect(tab).top(), f.bottomRowTop());
    QVERIFY(f.tabs->TabRect(0).width() >= QFontMetrics(f.strip()->font()).horizontalAdvance(caption));
  }

  void keysChangeTheTab_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("inEdit");  // focus in the child edit rather than on the strip
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("right") << 0 << false << int(Qt::Key_Right) << none << 1;
    QTest::newRow("left") << 3 << false << int(Qt::Key_Left) << none << 2;
    QTest::newRow("home") << 5 << false << int(Qt::Key_Home) << none << 0;
    QTest::newRow("end") << 2 << false << int(Qt::Key_End) << none << 8;
    QTest::newRow("left at the first tab") << 0 << false << int(Qt::Key_Left) << none << 0;
    QTest::newRow("right at the last tab") << 8 << false << int(Qt::Key_Right) << none << 8;
    QTest::newRow("right in the edit is the edit's") << 3 << true << int(Qt::Key_Right) << none << 3;
    QTest::newRow("ctrl+tab on the strip") << 3 << false << int(Qt::Key_Tab) << ctrl << 4;
    QTest::newRow("ctrl+tab in the edit") << 3 << true << int(Qt::Key_Tab) << ctrl << 4;
    QTest::newRow("ctrl+tab wraps") << 8 << true << int(Qt::Key_Tab) << ctrl << 0;
    QTest::newRow("ctrl+shift+tab wraps back") << 0 << true << int(Qt::Key_Backtab) << ctrlShift << 8;
    QTest::newRow("ctrl+shift+tab as tab with shift") << 4 << false << int(Qt::Key_Tab) << ctrlShift << 3;
  }
  void keysChangeTheTab() {
    QFETCH(int, start);
    QFETCH(bool, inEdit);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);
    Fixture f;
    f.tabs->TabIndex = start;
    if (inEdit) f.edit->SetFocus();
    else f.tabs->SetFocus();
    QWidget* target = inEdit ? f.edit->Widget() : f.strip();
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.tabs->TabIndex(), expected);
    QCOMPARE(f.changes, expected == start ? 0 : 1);
    if (expected != start) QCOMPARE(f.indexInHandler, expected);
  }

  void selectTabAsUserIsAClick() {
    Fixture f;
    f.edit->SetFocus();
    f.tabs->SelectTabAsUser(6);
    QCOMPARE(f.tabs->TabIndex(), 6);
    QCOMPARE(f.changes, 1);
    QVERIFY(f.strip()->hasFocus());
    f.tabs->SelectTabAsUser(6);
    f.tabs->SelectTabAsUser(42);
    QCOMPARE(f.changes, 1);
  }

  void childrenKeepTheirPlacesWhenTheStripResizes_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("wider") << 900;
    QTest::newRow("narrower") << 400;
  }
  void childrenKeepTheirPlacesWhenTheStripResizes() {
    QFETCH(int, width);
    Fixture f;
    const int rowsBefore = f.strip()->rowCount();
    f.tabs->TabIndex = 4;
    f.tabs->SetBounds(0, 0, width, 81);
    QCOMPARE(f.strip()->width(), width);
    QCOMPARE(f.button->Widget()->geometry(), QRect(8, 48, 75, 25));
    QCOMPARE(f.edit->Widget()->geometry(), QRect(240, 48, 121, 24));
    QCOMPARE(f.text->Widget()->geometry(), QRect(192, 52, 36, 17));
    // The rows are laid out again for the new width, the selected one still by the page.
    QVERIFY(width > 690 ? f.strip()->rowCount() <= rowsBefore : f.strip()->rowCount() > rowsBefore);
    for (int i = 0; i < 9; ++i) QVERIFY(f.tabs->TabRect(i).right() < width);
    QCOMPARE(f.tabs->TabRect(4).top(), f.bottomRowTop());
  }
};

QTEST_MAIN(TestTabControl)
#include "tst_tabcontrol.moc"
