// The overview and search commands: table, status texts, lamp, focus, and the failure path.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>

#include "Program.h"
#include "ReadSeam.h"
#include "TestText.h"
#include "reference/DataLine.h"
#include "rtl/Cp1251.h"

using namespace rtl::literals;

namespace {

// Says what takes the group file's place in missingFileShowsTheErrorBox: Nothing removes only the
// file, NoFolder removes the whole data folder, and Fifo puts a named pipe under the file's name.
enum InPlace { Nothing, NoFolder, Fifo };

// Capacitors as the data files write them: Latin twins, and one name with a Cyrillic К on purpose.
const QStringList kCapacitors = {
    "Конденсаторы (пример)",
    "| № п/п | Дец. номер | Наименование | Золото |",
    "-----+------+------",
    " | 1 | | K50-6   | 0 | 1,5 | | | | | пример",
    " | 2 | | К50-10  | 0 | 2   | | | | | пример",
    " | 3 | | K50-35  | 0 | 0,7 | | | | | ",
    " | 4 | | KM-5    | 0 | 0   | | 1 | | | пример",
};

// Fixture for most tests: a Program whose capacitors group is written and whose tab 1 is open, so
// each test starts with the four records on disk.
struct Opened : Program {
  Opened() {
    // The file is written before the tab is clicked, and the tests expect the search field Edit1
    // to hold the focus right after construction.
    WriteGroup("конденсаторы.txt", kCapacitors);
    ClickTab(1);
  }
};

}  // namespace

class TestCommands : public QObject {
  Q_OBJECT

 private slots:
  // "ABC" is typed first so the test can show that a clicked overview empties the search field. It
  // also checks that the overview sets ShowAll and lists the names joined by ", " in file order,
  // with the Cyrillic К50-10 kept as stored.
  void overviewByClickListsTheGroup() {
    Opened p;
    Program::Type(Program::Find("Edit1"), "ABC");
    Program::ClickOverview();
    QCOMPARE(Program::NameColumn(), QString("K50-6, К50-10, K50-35, KM-5"));
    // Cells keep the spaces around a field: " 1 " is field 1 of the first record, and column 9 is
    // field 10, " пример".
    QCOMPARE(Program::Cell(0, 1), QString(" 1 "));
    QCOMPARE(Program::Cell(9, 1), QString(" пример"));
    QCOMPARE(Program::Label("Label1"), QString("Всего имеется--"));
    QCOMPARE(Program::Label("Label2"), QString("4"));
    QCOMPARE(Program::Lamp(), clLime);
    QCOMPARE(Utf(Form1->Edit1->Text()), QString());
    QCOMPARE(Program::FocusName(), QString("Edit1"));
    QVERIFY(ShowAll);
    // 5 rows are the fixed header row plus the four records.
    QCOMPARE(Form1->StringGrid1->RowCount(), 5);
  }

  // The table keeps each line whole and cuts its cells when shown: every shape of line shows
  // fields 1..10, as the line's split gives them, in the overview and in a search.
  void everyShapeOfLineShowsItsTenFields() {
    // The expected cells are not written out by hand: each line is split with RecordFields::Split
    // and compared field by field. So "7" must show ten empty cells, and the line with thirteen
    // separators shows only fields 1..10.
    const QStringList lines = {
        "7",                                    // no separator: ten empty cells
        " | 1 | | KT3-A",                         // short
        "|1|2|KT3-B|4|5|6|7|8|9|10|11||12",       // more than ten separators
        "x|1||KT3-C||||||9|",                     // empty fields, ends with one
        " | 2 | Дец. | KT3-Д | 0,5 | | | | | | примечание",
    };
    Program p;
    // A heading line and a column line come before the records, as in the data files.
    p.WriteGroup("конденсаторы.txt", QStringList{"Заголовок", "| № п/п |"} + lines);
    Program::ClickTab(1);
    // Both commands run on the same file, the overview first and then a search for "KT3".
    for (bool search : {false, true}) {
      if (search) {
        Program::TypeSearch("KT3");
      } else {
        Program::ClickOverview();
      }
      // The search skips "7" because it has no name field to match, so it shows four rows against
      // the overview's five.
      const QStringList shown = search ? lines.mid(1) : lines;  // the first has no name
      QCOMPARE(Program::ShownRowCount(), int(shown.size()));
      for (int r = 0; r < int(shown.size()); ++r) {
        const AnsiString line = Ansi(shown[r]);
        reference::RecordFields fields;
        fields.Split(line);
        for (int c = 0; c < reference::RecordFields::ShownCount; ++c)
          QCOMPARE(Program::Cell(c, r + 1), Utf(fields.Field[std::size_t(c) + 1]));
        // The last column is also compared as raw AnsiString bytes, so a difference that the
        // conversion to UTF-8 would hide still fails.
        QCOMPARE(AnsiString(Form1->StringGrid1->Cells[9][r + 1]), AnsiString(fields.Field[10]));
      }
    }
  }

  // Each status label is placed right after the one before it: Label1 after Shape1, and the count
  // Label2 after Label1. The count therefore moves whenever the status text changes width.
  void countFollowsTheStatusText() {
    Opened p;
    Program::ClickOverview();
    QWidget* l1 = Program::Find("Label1");
    QWidget* l2 = Program::Find("Label2");
    QCOMPARE(l2->x(), l1->x() + l1->width());
    QCOMPARE(l1->x(), Program::Find("Shape1")->x() + Program::Find("Shape1")->width());
  }

  // Only a left press takes the focus: after a right or middle one, typing still reaches the field.
  void pressWithoutClickTurnsTheLampRedOnly_data() {
    // Each row gives the button, whether it is released outside, and which control should hold the
    // focus afterwards.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("releaseOutside");
    QTest::addColumn<QString>("focus");
    QTest::addRow("right button") << int(Qt::RightButton) << false << "Edit1";
    QTest::addRow("middle button") << int(Qt::MiddleButton) << false << "Edit1";
    QTest::addRow("left released outside") << int(Qt::LeftButton) << true << "BitBtn1";
  }
  // The press alone starts the overview's first steps: the lamp turns red, Label1 reads "Идёт
  // обзор" and the table shrinks to one empty row. With no completed click, nothing is loaded.
  void pressWithoutClickTurnsTheLampRedOnly() {
    QFETCH(int, button);
    QFETCH(bool, releaseOutside);
    QFETCH(QString, focus);
    Opened p;
    QCOMPARE(Program::FocusName(), QString("Edit1"));
    QWidget* btn = Program::Find("BitBtn1");
    QTest::mousePress(btn, Qt::MouseButton(button));
    // (-50, -50) lies outside the button, so the left release is no click. A right or middle
    // release at (5, 5) is inside the button but still does not count as a click.
    QTest::mouseRelease(btn, Qt::MouseButton(button), {}, releaseOutside ? QPoint(-50, -50) : QPoint(5, 5));
    QCOMPARE(Program::Lamp(), clRed);
    QCOMPARE(Program::Label("Label1"), QString("Идёт обзор"));
    QCOMPARE(Program::ShownRowCount(), 1);
    QCOMPARE(Program::Cell(2, 1), QString());
    QCOMPARE(Program::FocusName(), focus);
    // Typing is checked only where the focus is expected to stay in the field.
    if (focus == "Edit1") {
      Program::Type(QApplication::focusWidget(), "K5");
      QCOMPARE(QString::fromStdString(Form1->Edit1->Text()), QString("K5"));
    }
  }

  void overviewBySpaceSkipsThePressSteps() {
    Opened p;
    Program::ClickOverview();
    QCOMPARE(Program::Label("Label2"), QString("4"));
    // The group is cut to a heading only, so any reload would change the count. The checks below
    // show that Space leaves the first overview's table and status as they were.
    Program::WriteGroup("конденсаторы.txt", {"heading only"});
    Form1->BitBtn1->SetFocus();
    QTest::keyClick(Program::Find("BitBtn1"), Qt::Key_Space);
    QCOMPARE(Program::Label("Label2"), QString("4"));  // not emptied: no mouse press
    QCOMPARE(Program::Label("Label1"), QString("Всего имеется--"));
    QCOMPARE(Program::ShownRowCount(), 4);  // nothing appended, nothing removed
  }

  // Each keystroke, Cyrillic К and then 5, cuts the table to one empty row and blanks both labels
  // while the lamp stays lime. The file is not read.
  void typingCutsTheTableAndLoadsNothing() {
    Opened p;
    Program::ClickOverview();
    QWidget* edit = Program::Find("Edit1");
    for (const char* key : {"К", "5"}) {
      Program::Type(edit, QString::fromUtf8(key));
      QCOMPARE(Program::ShownRowCount(), 1);
      QCOMPARE(Program::Cell(2, 1), QString());
      QCOMPARE(Program::Label("Label1"), QString());
      QCOMPARE(Program::Label("Label2"), QString());
      QCOMPARE(Program::Lamp(), clLime);
    }
    QCOMPARE(SearchKey, std::string("К5"_cp));  // unfolded until Enter
  }

  // Names are matched as stored: "к50" finds the two names spelt with Latin K but not К50-10,
  // while "50-" has no letter and finds all three K50 entries.
  void searchFindsNamesAsStored_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("count");
    QTest::addRow("cyrillic look-alikes find latin twins") << "к50" << "K50-6, K50-35" << "2";
    QTest::addRow("digits only find both spellings") << "50-" << "K50-6, К50-10, K50-35" << "3";
    QTest::addRow("match inside the name") << "35" << "K50-35" << "1";
    QTest::addRow("latin letters") << "km" << "KM-5" << "1";
    QTest::addRow("no match") << "xyz" << "" << "0";
  }
  void searchFindsNamesAsStored() {
    QFETCH(QString, typed);
    QFETCH(QString, names);
    QFETCH(QString, count);
    Opened p;
    Program::TypeSearch(typed);
    // With no match the name column is empty and the table keeps a single empty row.
    QCOMPARE(Program::NameColumn(), names.isEmpty() ? QString("") : names);
    if (names.isEmpty()) QCOMPARE(Program::ShownRowCount(), 1);
    QCOMPARE(Program::Label("Label1"), QString("Найдено--"));
    QCOMPARE(Program::Label("Label2"), count);
    QCOMPARE(Program::Lamp(), clLime);
    QCOMPARE(Program::FocusName(), QString("Edit1"));
    // The field shows the typed text in upper case, "к50" becoming "К50".
    QCOMPARE(Utf(Form1->Edit1->Text()), typed.toUpper());  // the field keeps what was typed
    // A search clears ShowAll, which the overview sets (see overviewByClickListsTheGroup).
    QVERIFY(!ShowAll);
  }

  // On an empty field, pressing Enter turns the lamp red and sets "Идёт поиск". Releasing it turns
  // the lamp back to lime but leaves that text, with no count and one empty row.
  void enterOnAnEmptyField() {
    Opened p;
    QWidget* edit = Program::Find("Edit1");
    Program::PressKey(edit, Qt::Key_Return, "\r");
    QCOMPARE(Program::Lamp(), clRed);
    QCOMPARE(Program::Label("Label1"), QString("Идёт поиск"));
    Program::ReleaseKey(edit, Qt::Key_Return, "\r");
    QCOMPARE(Program::Lamp(), clLime);
    QCOMPARE(Program::ShownRowCount(), 1);
    QCOMPARE(Program::Label("Label1"), QString("Идёт поиск"));
  }

  // An overview after a search restores the full count of 4 and empties the field that the search
  // had filled.
  void searchRightAfterAnOverview() {
    Opened p;
    Program::ClickOverview();
    Program::TypeSearch("K50-3");
    QCOMPARE(Program::NameColumn(), QString("K50-35"));
    Program::ClickOverview();
    QCOMPARE(Program::Label("Label2"), QString("4"));
    QCOMPARE(Utf(Form1->Edit1->Text()), QString());
  }

  // The repeated presses, passed true, stand for a held key and start no further search. The lamp
  // stays red and the table stays cut until the single release, which then searches once.
  void enterHeldDownSearchesOnceOnRelease() {
    Opened p;
    QWidget* edit = Program::Find("Edit1");
    Program::Type(edit, "K50");
    Program::PressKey(edit, Qt::Key_Return, "\r");
    Program::PressKey(edit, Qt::Key_Return, "\r", true);
    Program::PressKey(edit, Qt::Key_Return, "\r", true);
    QCOMPARE(Program::Lamp(), clRed);
    QCOMPARE(Program::ShownRowCount(), 1);
    Program::ReleaseKey(edit, Qt::Key_Return, "\r");
    QCOMPARE(Program::NameColumn(), QString("K50-6, K50-35"));
    QCOMPARE(Program::Label("Label2"), QString("2"));
  }

  void missingFileShowsTheErrorBox_data() {
    // Each row gives what replaces the file, whether a search or an overview runs into it, and the
    // box text expected.
    QTest::addColumn<int>("inPlace");  // what takes the file's place
    QTest::addColumn<bool>("bySearch");
    QTest::addColumn<QString>("text");
    QTest::addRow("file, overview") << int(Nothing) << false << "File not found.";
    // Removing the whole data folder gives "Invalid filename." rather than "File not found.".
    QTest::addRow("folder, overview") << int(NoFolder) << false << "Invalid filename.";
    QTest::addRow("file, search") << int(Nothing) << true << "File not found.";
    // A FIFO would hold the window until something wrote to it: it is refused at once, as a file
    // the program may not read.
    QTest::addRow("FIFO, overview") << int(Fifo) << false << "File access denied.";
    QTest::addRow("FIFO, search") << int(Fifo) << true << "File access denied.";
  }
  void missingFileShowsTheErrorBox() {
    QFETCH(int, inPlace);
    QFETCH(bool, bySearch);
    QFETCH(QString, text);
    Opened p;
    // The first overview succeeds, so the failure below is hit by a later command on an already
    // filled table.
    Program::ClickOverview();
    std::filesystem::remove_all(inPlace == NoFolder ? "данные" : "данные/конденсаторы.txt");
    // mkfifo must return 0, or the FIFO rows would only repeat the missing-file case.
    if (inPlace == Fifo) QCOMPARE(::mkfifo("данные/конденсаторы.txt", 0666), 0);
    // The box watcher is set up before the command, because the modal box blocks until it is
    // answered.
    auto box = ExpectModalBox();
    if (bySearch)
      Program::TypeSearch("K50");
    else
      Program::ClickOverview();
    QVERIFY(box->seen);
    QCOMPARE(box->text, text);
    QCOMPARE(box->title, Utf(Application->Title()));
    QCOMPARE(box->icon, QMessageBox::Critical);
    // After the failure the lamp stays red and Label1 keeps the in-progress text of the command
    // that failed.
    QCOMPARE(Program::Lamp(), clRed);
    QCOMPARE(Program::Label("Label1"), bySearch ? QString("Идёт поиск") : QString("Идёт обзор"));
    // The program goes on: the file is back, the next command reads it afresh.
    std::filesystem::remove("данные/конденсаторы.txt");
    Program::WriteGroup("конденсаторы.txt", kCapacitors);
    Program::ClickOverview();
    QCOMPARE(Program::Label("Label2"), QString("4"));
    QCOMPARE(Program::Lamp(), clLime);
  }

  // Space skips the press steps, so when the read fails, the lamp and Label1 that those steps
  // would have set are untouched. The focus also stays on the button.
  void spaceOnAMissingFileLeavesTheLampAlone() {
    Opened p;
    std::filesystem::remove("данные/конденсаторы.txt");
    Form1->BitBtn1->SetFocus();
    auto box = ExpectModalBox();
    QTest::keyClick(Program::Find("BitBtn1"), Qt::Key_Space);
    QVERIFY(box->seen);
    QCOMPARE(Program::Lamp(), clLime);
    QCOMPARE(Program::Label("Label1"), QString());
    QCOMPARE(Program::FocusName(), QString("BitBtn1"));
  }

  void rowsBeforeAReadFailureStay() {
    Opened p;
    QStringList lines;
    // Each line carries N<i> in field 3, shown in column 2, so the last shown row tells how far
    // the read got.
    for (int i = 1; i <= 10000; ++i) lines << QString("|%1||N%1|1||||||").arg(i);  // beyond one read
    Program::WriteGroup("конденсаторы.txt", lines);
    auto box = ExpectModalBox();
    {
      // The failing read is installed only for this block and is removed before the checks and the
      // next test.
      const ScopedRead failing(FailingRead(1, 64 * 1024));
      Program::ClickOverview();
    }
    QVERIFY(box->seen);
    QCOMPARE(box->text, QString("I/O error 30."));
    const int rows = Program::ShownRowCount();
    // Only bounds are checked: the rows read before the failure stay, and the exact number depends
    // on where the read fails.
    QVERIFY(rows > 100 && rows < 10000);
    QCOMPARE(Program::Label("Label2"), QString::number(rows));
    // The last row shown is N<rows>, so the kept rows are the file's first ones in order, with no
    // gap.
    QCOMPARE(Program::Cell(2, rows), QString("N%1").arg(rows));
    QCOMPARE(Program::Lamp(), clRed);
  }
};

// QTEST_MAIN creates the QApplication and runs every private slot in turn.
QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
