// Long and random use of the real window: data files stay untouched, the window keeps its shape.
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "Program.h"

namespace {

namespace fs = std::filesystem;

// Keeping both the bytes and the modification time means the defaulted equality also catches a
// file rewritten with the same contents, as long as the write moved its time.
struct Snapshot {
  std::string bytes;
  fs::file_time_type mtime;
  bool operator==(const Snapshot&) const = default;
};

// Reads every entry directly inside dir, without descending, and keys it by file name. Two
// snapshots therefore compare file by file, whatever order the directory lists them in.
std::map<std::string, Snapshot> TakeSnapshot(const fs::path& dir) {
  std::map<std::string, Snapshot> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files[entry.path().filename().string()] = {text.str(), fs::last_write_time(entry.path())};
  }
  return files;
}


}  // namespace

class TestReliability : public QObject {
  Q_OBJECT

 private slots:
  // Copies the sample data folder into the working directory and snapshots its eight files. It
  // then visits every group tab with an overview and a one-letter search, and requires every file
  // to keep both its bytes and its time.
  void sessionWritesNothing() {
    Program p;
    fs::copy(fs::path(SAMPLE_DIR) / "данные", "данные");
    const auto before = TakeSnapshot("данные");
    QCOMPARE(int(before.size()), 8);
    for (int tab = 1; tab <= 8; ++tab) {
      Program::ClickTab(tab);
      Program::ClickOverview();
      // Each group must show at least ten rows; on failure the message carries the tab number.
      QVERIFY2(Program::ShownRowCount() >= 10, qPrintable(QString::number(tab)));
      Program::TypeSearch("к");
      // Goes back to the start view, so that each group tab is entered from tab 0.
      Program::ClickTab(0);
    }
    QVERIFY(TakeSnapshot("данные") == before);
    const auto after = TakeSnapshot("данные");
    QCOMPARE(int(after.size()), 8);
  }

  // Overview and search again and again over a 10,000-line group. CI runs a few cycles under
  // LeakSanitizer; DRAGMET_LONG_USE_CYCLES=1000 gives the long run, with resident memory printed.
  void longUse() {
    Program p;
    QStringList lines = {"Резисторы (пример)", "| № п/п | Наименование |"};
    // Lines whose number is a multiple of five (5, 10, … 10000) carry the C2 name, so 10000 / 5 =
    // 2000 of them do and the rest carry the other name.
    for (int i = 1; i <= 10000; ++i) lines << QString(" | %1 | | %2-%1 | 0,%1 | | | | | | пример").arg(i).arg(i % 5 ? "MЛT" : "C2");
    Program::WriteGroup("Резисторы.txt", lines);
    Program::ClickTab(2);
    // An unset, zero or negative variable falls back to five cycles.
    const int cycles = qEnvironmentVariableIntValue("DRAGMET_LONG_USE_CYCLES") > 0
                           ? qEnvironmentVariableIntValue("DRAGMET_LONG_USE_CYCLES")
                           : 5;
    QWidget* edit = Program::Find("Edit1");
    // Scans /proc/self/status word by word and skips the rest of each line until the VmRSS: key,
    // whose number is in KiB. It yields 0 when the key is never found.
    auto rssKiB = [] {
      std::ifstream status("/proc/self/status");
      std::string key;
      long value = 0;
      while (status >> key) {
        if (key == "VmRSS:") { status >> value; break; }
        status.ignore(256, '\n');
      }
      return value;
    };
    long first = 0;
    for (int i = 0; i < cycles; ++i) {
      Program::ClickOverview();
      QCOMPARE(Program::ShownRowCount(), 10000);
      // Typing C, 2 and Enter leaves only the 2000 lines carrying C2, and the next overview brings
      // all 10000 back.
      QTest::keyClick(edit, Qt::Key_C);
      QTest::keyClick(edit, Qt::Key_2);
      QTest::keyClick(edit, Qt::Key_Return);
      QCOMPARE(Program::ShownRowCount(), 2000);
      // Lets pending events run before memory is read, so the figure follows a settled cycle.
      QCoreApplication::processEvents();
      // The first cycle's figure is the baseline that every later report prints next to its own.
      if (i == 0) first = rssKiB();
      // The cycles >= 100 guard keeps cycles / 10 at ten or more, so the modulo never divides by
      // zero. For example, 1000 cycles print at cycles 100, 200, … 1000.
      if (cycles >= 100 && (i + 1) % (cycles / 10) == 0)
        qInfo("cycle %d: RSS %ld KiB (after the first cycle %ld KiB)", i + 1, rssKiB(), first);
    }
  }

  void monkey() {
    Program p;
    fs::copy(fs::path(SAMPLE_DIR) / "данные", "данные");
    const int events = qEnvironmentVariableIntValue("DRAGMET_MONKEY_EVENTS") > 0
                           ? qEnvironmentVariableIntValue("DRAGMET_MONKEY_EVENTS")
                           : 3000;
    // A fixed seed makes every run replay the same sequence of actions.
    std::mt19937 rng(20261215);
    // Returns a value in [0, n).
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const QString letters = "АБВКМНОРСТХЙЪЬабвкмнорстхйъьABCKMOPTX0123456789-, ";
    QWidget* window = Form1->Widget();
    for (int i = 0; i < events; ++i) {
      ExpectModalBox();  // closes any error box the action opens (a missing group file, for instance)
      // Seven kinds of action are equally likely: tab change, overview, a typed character, Enter
      // or Backspace, button presses, resizing and pointer moves.
      switch (pick(7)) {
        case 0:
          // pick(9) reaches all nine tabs, the start tab 0 included.
          Program::ClickTab(pick(9));
          break;
        case 1:
          // The overview button is shown only in a data view, so the click is skipped on the start
          // view.
          if (Program::Find("BitBtn1")->isVisible()) Program::ClickOverview();
          break;
        case 2: {
          QWidget* edit = Program::Find("Edit1");
          if (edit->isVisible()) Program::Type(edit, QString(letters[pick(int(letters.size()))]));
          break;
        }
        case 3: {
          QWidget* edit = Program::Find("Edit1");
          if (edit->isVisible()) QTest::keyClick(edit, pick(2) ? Qt::Key_Return : Qt::Key_Backspace);
          break;
        }
        case 4: {  // presses inside and outside the overview button, any mouse button
          QWidget* btn = Program::Find("BitBtn1");
          if (!btn->isVisible()) break;
          // One press in three uses the right button.
          const Qt::MouseButton b = pick(3) == 0 ? Qt::RightButton : Qt::LeftButton;
          QTest::mousePress(btn, b, {}, QPoint(5, 5));
          // Half the releases land at (-40, 90), outside the button, so the press is abandoned.
          QTest::mouseRelease(btn, b, {}, pick(2) ? QPoint(5, 5) : QPoint(-40, 90));
          break;
        }
        case 5:
          // The client area becomes 300..899 wide and 200..699 high.
          Form1->ClientWidth = 300 + pick(600);
          Form1->ClientHeight = 200 + pick(500);
          break;
        case 6:
          // The pointer goes to a random point inside the client area.
          QTest::mouseMove(window, QPoint(pick(Form1->ClientWidth), pick(Form1->ClientHeight)));
          break;
      }
      // Every 250 events (i = 0, 250, 500, …) the table must still have ten columns with its first
      // and last headers in place, and the tab strip must be visible.
      if (i % 250 == 0) {
        QCoreApplication::processEvents();
        QCOMPARE(Program::Table()->model()->columnCount(), 10);
        QCOMPARE(Program::Cell(0, 0), QString("№ п/п"));
        QCOMPARE(Program::Cell(9, 0), QString("Прим."));
        QVERIFY(Program::Find("TabControl1")->isVisible());
      }
    }
    // Only the file count is checked here; contents and times are not compared.
    QVERIFY(TakeSnapshot("данные").size() == 8);
  }
};

QTEST_MAIN(TestReliability)
#include "tst_reliability.moc"
