// Start-up, the start and data views, tab changes, layout, hints and search-field entry.
#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "ManualClock.h"
#include "Program.h"
#include "TestText.h"
#include "reference/GroupCatalogue.h"
#include "rtl/Cp1251.h"

using namespace rtl::literals;
using namespace reference;

namespace {

// Passes the strip's caption through Utf so it can be compared with Qt strings.
QString TabCaption(int i) { return Utf(Form1->TabControl1->Tabs->Strings[i]); }
// Maps the control's origin into the form's widget, so rectangles are in client coordinates even
// for controls placed on the tab strip.
QRect Geometry(const char* name) {
  QWidget* w = Program::Find(name);
  return QRect(w->mapTo(Form1->Widget(), QPoint(0, 0)), w->size());
}

}  // namespace

class TestViews : public QObject {
  Q_OBJECT

 private slots:
  // The state right after start-up: the design client size and title, the start view's controls,
  // tab 0 with the focus, all nine captions, the grid's header row, the hint timings and a lime
  // lamp.
  void startViewAfterActivation() {
    Program p;
    QCOMPARE(Form1->ClientWidth(), 690);
    QCOMPARE(Form1->ClientHeight(), 490);
    QCOMPARE(Form1->Widget()->windowTitle(), QString("Данные по драгметаллам в радиоэлементах"));
    for (const char* shown : {"TabControl1", "Image1", "BitBtn2"}) QVERIFY2(Program::Find(shown)->isVisible(), shown);
    for (const char* hidden : {"BitBtn1", "StaticText1", "Edit1", "StringGrid1", "ToolBar1"})
      QVERIFY2(!Program::Find(hidden)->isVisible(), hidden);
    QCOMPARE(Form1->TabControl1->TabIndex(), 0);
    QCOMPARE(Program::FocusName(), QString("TabControl1"));
    const QStringList tabs = {"начало", "конденсаторы", "резисторы", "полупроводниковые приборы",
                              "СВЧ изделия", "электровакуумные приборы", "интегральные микросхемы",
                              "установочные и коммутационные изделия", "кварцевые резонаторы и фильтры"};
    QCOMPARE(Form1->TabControl1->Tabs->Count(), 9);
    for (int i = 0; i < 9; ++i) QCOMPARE(TabCaption(i), tabs[i]);
    const QStringList header = {"№ п/п", "Дец. номер", "Наименование", "Золото", "Серебро",
                                "Платина", "Палладий", "Рутений", "Тантал", "Прим."};
    // Cell takes the column first and the row second; row 0 is the header.
    for (int c = 0; c < 10; ++c) QCOMPARE(Program::Cell(c, 0), header[c]);
    // No delay before a hint and 3000 ms until it hides; the hint test counts on both.
    QCOMPARE(Application->HintPause(), 0);
    QCOMPARE(Application->HintHidePause(), 3000);
    QCOMPARE(Program::Lamp(), clLime);
  }

  void designGeometryAndFonts() {
    Program p;
    QCOMPARE(Geometry("TabControl1"), QRect(0, 0, 690, 81));
    QCOMPARE(Geometry("Image1"), QRect(0, 81, 690, 409));  // the hidden status strip gives its 22 px
    QCOMPARE(Geometry("BitBtn2"), QRect(584, 48, 75, 25));
    QCOMPARE(QFontInfo(Program::Find("Image1")->font()).pixelSize(), 11);
    QCOMPARE(QFontInfo(Program::Find("Edit1")->font()).pixelSize(), 13);
    QCOMPARE(QFontInfo(Program::Find("ToolBar1")->font()).pixelSize(), 13);
    // The widths add up to 40 + 77 + 204 + 7 × 64 = 769 px, more than the 690 px client width.
    const int widths[10] = {40, 77, 204, 64, 64, 64, 64, 64, 64, 64};
    for (int c = 0; c < 10; ++c) QCOMPARE(int(Form1->StringGrid1->ColWidths[c]), widths[c]);
    QCOMPARE(Form1->StringGrid1->DefaultRowHeight(), 24);
  }

  // The data view stacks its parts: the strip up to 81, the grid from 81 over 387 px to 468, and
  // the 22 px status strip from 468 to 490.
  void dataViewGeometry() {
    Program p;
    Program::ClickTab(2);
    QCOMPARE(Geometry("BitBtn1"), QRect(8, 48, 75, 25));
    QCOMPARE(Geometry("Edit1"), QRect(240, 48, 121, 24));
    QCOMPARE(Geometry("StaticText1"), QRect(192, 52, 36, 17));
    QCOMPARE(Geometry("StringGrid1"), QRect(0, 81, 690, 387));
    QCOMPARE(Geometry("ToolBar1"), QRect(0, 468, 690, 22));
    QCOMPARE(Geometry("Shape1").topLeft(), QPoint(2, 472));  // inside the strip's 2-pixel edges
  }

  // One row per group tab, 1 through 8.
  void clickingAGroupTabOpensItsDataView_data() {
    QTest::addColumn<int>("tab");
    for (int tab = 1; tab <= 8; ++tab) QTest::addRow("tab %d", tab) << tab;
  }
  // On each group tab the data file is the catalogue's path for that tab, and the data controls
  // replace the start view. Tab 0 is renamed to the exit caption, and the grid holds one blank row
  // under its header. The search field takes the focus.
  void clickingAGroupTabOpensItsDataView() {
    QFETCH(int, tab);
    Program p;
    Program::ClickTab(tab);
    QCOMPARE(Form1->TabControl1->TabIndex(), tab);
    QCOMPARE(DataFileName, std::string(GroupOfTab(tab)->Path));
    for (const char* shown : {"BitBtn1", "StaticText1", "Edit1", "StringGrid1", "ToolBar1"})
      QVERIFY2(Program::Find(shown)->isVisible(), shown);
    for (const char* hidden : {"Image1", "BitBtn2"}) QVERIFY2(!Program::Find(hidden)->isVisible(), hidden);
    QCOMPARE(TabCaption(0), QString("Выход"));
    QCOMPARE(Program::ShownRowCount(), 1);
    QCOMPARE(Program::Cell(2, 1), QString());
    QCOMPARE(Program::FocusName(), QString("Edit1"));
    QCOMPARE(Program::Lamp(), clLime);
  }

  // Two lines in the semiconductor group are searched and filtered. Moving to another group then
  // has to clear the grid to its blank row, both status labels and the search text, and point the
  // data file at the new group.
  void tabChangeEmptiesResultsLabelsAndSearchText() {
    Program p;
    Program::WriteGroup("Полупроводниковые приборы.txt", {"|1||KT315Б|1|||||| ", "|2||KT361Б|2||||||"});
    Program::ClickTab(3);
    Program::ClickOverview();
    Program::Type(Program::Find("Edit1"), "KT");
    QCOMPARE(Program::ShownRowCount(), 1);  // a key release cut the table again
    Program::ClickOverview();
    QCOMPARE(Program::ShownRowCount(), 2);
    Program::Type(Program::Find("Edit1"), "X");
    Program::ClickOverview();
    Program::ClickTab(5);
    QCOMPARE(Program::ShownRowCount(), 1);
    QCOMPARE(Program::Cell(2, 1), QString());
    QCOMPARE(Program::Label("Label1"), QString());
    QCOMPARE(Program::Label("Label2"), QString());
    QCOMPARE(Utf(Form1->Edit1->Text()), QString());
    QCOMPARE(DataFileName, std::string("данные\\Электровакуумные приборы.txt"_cp));
  }

  // Returning to tab 0 brings back a capitalised caption, unlike the lowercase one at start-up.
  // The data file name keeps the last group's path.
  void tabZeroReturnsToTheStartView() {
    Program p;
    Program::ClickTab(4);
    Program::ClickTab(0);
    QCOMPARE(TabCaption(0), QString("Начало"));
    QCOMPARE(Form1->TabControl1->TabIndex(), 0);
    QVERIFY(Program::Find("Image1")->isVisible());
    QVERIFY(Program::Find("BitBtn2")->isVisible());
    QVERIFY(!Program::Find("Edit1")->isVisible());
    QCOMPARE(Program::FocusName(), QString());  // the search field had it and is hidden now
    QCOMPARE(DataFileName, std::string(GroupOfTab(4)->Path));
  }

  // Right arrow on the strip opens tab 1 and moves the focus to the search field. Ctrl+Tab from
  // there advances to tab 2.
  void keyboardChangesTabs() {
    Program p;
    QWidget* strip = Program::Find("TabControl1");
    QTest::keyClick(strip, Qt::Key_Right);
    QCOMPARE(Form1->TabControl1->TabIndex(), 1);
    QCOMPARE(DataFileName, std::string(GroupOfTab(1)->Path));
    QCOMPARE(Program::FocusName(), QString("Edit1"));
    QTest::keyClick(Program::Find("Edit1"), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Form1->TabControl1->TabIndex(), 2);
    QCOMPARE(DataFileName, std::string(GroupOfTab(2)->Path));
  }

  // After enlarging to 900 × 600, the strip spans the width and the status strip sits on the last
  // row (599 = 600 - 1). The grid fills the gap between them, and the search field keeps its
  // design rectangle.
  void resizeKeepsStripsAndChildPositions() {
    Program p;
    Program::ClickTab(1);
    Form1->ClientWidth = 900;
    Form1->ClientHeight = 600;
    QCOMPARE(Geometry("TabControl1").width(), 900);
    QCOMPARE(Geometry("ToolBar1").bottom(), 599);
    // QRect::bottom() is top + height - 1, hence the + 1 when two edges meet.
    QCOMPARE(Geometry("StringGrid1").top(), Geometry("TabControl1").bottom() + 1);
    QCOMPARE(Geometry("StringGrid1").bottom() + 1, Geometry("ToolBar1").top());
    QCOMPARE(Geometry("Edit1"), QRect(240, 48, 121, 24));
  }

  // With 500 rows scrolled to the end, the header must stay at the top of the view, just inside
  // its frame. The row at the viewport's bottom must be past 450.
  void headerRowStaysWhenScrolling() {
    Program p;
    QStringList lines;
    for (int i = 1; i <= 500; ++i) lines << QString("|%1||NAME%1|1||||||").arg(i);
    Program::WriteGroup("конденсаторы.txt", lines);
    Program::ClickTab(1);
    Program::ClickOverview();
    QTableView* view = Program::Table();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    QVERIFY(view->horizontalHeader()->isVisible());
    QCOMPARE(view->horizontalHeader()->mapTo(view, QPoint(0, 0)).y(), view->frameWidth());
    QCOMPARE(Program::Cell(0, 0), QString("№ п/п"));
    QVERIFY(view->rowAt(view->viewport()->height() - 2) > 450);
  }

  // Lowercase input comes out in capitals, Latin letters as well as Cyrillic.
  void searchFieldTakesCapitals() {
    Program p;
    Program::ClickTab(1);
    Program::Type(Program::Find("Edit1"), "кт315б k");
    QCOMPARE(Utf(Form1->Edit1->Text()), QString("КТ315Б K"));
  }

  // The first pointer move only turns ShowHint on; the next one shows the hint at once, since the
  // pause is 0. The hint stays through 2999 ms and hides at 3000. A further move that has not left
  // the strip does not show it again.
  void hintsFollowShowHintAndTiming() {
    Program p;
    TManualClock clock;
    Application->SetClock(&clock);
    QWidget* strip = Program::Find("TabControl1");
    const QPoint onStrip = Form1->TabControl1->TabRect(1).center();
    QTest::mouseMove(strip, onStrip);
    QVERIFY(!Application->HintVisible());  // this movement only turned ShowHint on
    QTest::mouseMove(strip, onStrip + QPoint(1, 0));
    clock.Advance(0);
    QVERIFY(Application->HintVisible());
    QCOMPARE(Utf(Application->HintWindowText()), QString("Выбери группу радиоэлементов"));
    clock.Advance(2999);
    QVERIFY(Application->HintVisible());
    clock.Advance(1);
    QVERIFY(!Application->HintVisible());
    QTest::mouseMove(strip, onStrip + QPoint(2, 0));
    clock.Advance(100);
    QVERIFY(!Application->HintVisible());  // not again until the pointer leaves and returns
    // Detaches the local clock, which is destroyed before p at the end of the test.
    Application->SetClock(nullptr);
  }

  // The search caption shows no hint at first; it shows the strip's hint only after the pointer
  // has passed over the strip.
  void searchCaptionShowsTheStripHintOnceTheStripWasCrossed() {
    Program p;
    TManualClock clock;
    Application->SetClock(&clock);
    Program::ClickTab(1);
    QWidget* caption = Program::Find("StaticText1");
    QTest::mouseMove(caption, QPoint(5, 5));
    clock.Advance(0);
    QVERIFY(!Application->HintVisible());
    QTest::mouseMove(Program::Find("TabControl1"), QPoint(150, 60));
    QTest::mouseMove(caption, QPoint(6, 5));
    clock.Advance(0);
    QVERIFY(Application->HintVisible());
    QCOMPARE(Utf(Application->HintWindowText()), QString("Выбери группу радиоэлементов"));
    Application->SetClock(nullptr);
  }
};

QTEST_MAIN(TestViews)
#include "tst_views.moc"
