// The window on a Linux desktop: where the data are, UTF-8 group files, names in another case,
// copying a range.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ModalBox.h"
#include "Program.h"
#include "rtl/Cp1251.h"
#include "rtl/NativePath.h"
#include "window/Desktop.h"

using namespace rtl::literals;

namespace {

// Starts the program's desktop part with these arguments, as main.cpp does, and undoes what it set
// (data folder and environment) when the test ends.
class CommandLine {
 public:
  // Saves both variables, then sets XDG_DATA_HOME (or unsets it when empty) and HOME before
  // starting. status is empty when the window goes on, 2 for a wrong command line and 0 for
  // --version (see wrongCommandLineEndsBeforeTheWindow).
  CommandLine(std::vector<std::string> args, std::optional<std::string> xdgDataHome, std::string home)
      : saved_{Get("XDG_DATA_HOME"), Get("HOME")} {
    Set("XDG_DATA_HOME", xdgDataHome);
    Set("HOME", home);
    // A program name is put first, as argv[0], so the test's arguments start at argv[1].
    args.insert(args.begin(), "Dragmet");
    std::vector<char*> argv;
    // data() gives writable pointers into args. args is not changed after this, so the pointers
    // stay valid through StartOnDesktop.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // argc counts the arguments only, not the trailing nullptr.
    int argc = static_cast<int>(args.size());
    status = StartOnDesktop(argc, argv.data());
  }
  // Undoes the data folder substitution, then puts both variables back exactly as they were saved,
  // unsetting any that were unset.
  ~CommandLine() {
    rtl::SubstituteFolder("данные"_cp, "");
    Set("XDG_DATA_HOME", saved_[0]);
    Set("HOME", saved_[1]);
  }
  std::optional<int> status;

 private:
  // An unset variable is kept as nullopt, so Set can unset it again instead of setting it to an
  // empty value.
  static std::optional<std::string> Get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void Set(const char* name, const std::optional<std::string>& v) {
    if (v) ::setenv(name, v->c_str(), 1);
    else ::unsetenv(name);
  }
  // saved_[0] is XDG_DATA_HOME and saved_[1] is HOME, in the order used in the constructor's
  // initializer.
  std::optional<std::string> saved_[2];
};

// A one-row capacitors file whose name tells where it lies.
void PutCapacitor(const std::string& folder, const char* name) {
  // The name goes into field 3 and the file is written in Windows-1251 with CRLF, so the
  // overview's name column tells which folder was read.
  TempDir::Write(folder + "/конденсаторы.txt",
                 rtl::Utf8ToCp1251(std::string(" | 1 | | ") + name + " | 0 | 1 | | | | |\r\n"));
}

// The tab inside "К50\t10" is expected to come out of a copy as a space, so it cannot split the
// tab-separated text.
const QStringList kCapacitors = {
    "Конденсаторы",
    "| № п/п | Дец. номер | Наименование | Золото |",
    " | 1 | пример | K50-6   | 0 | 1,5 | | | | | пример",
    " | 2 | пример | К50\t10 | 0 | 2   | | | | | пример",
    " | 3 | ОЖ0.464.111 | K50-35  | 0,1 | 0,7 | | | | | ",
};

// Row 1 is model row 0. The result is in viewport coordinates, ready for QTest mouse clicks on the
// viewport.
QPoint CellCentre(int col, int row) {  // row 1 = the first data row
  QTableView* t = Program::Table();
  return t->visualRect(t->model()->index(row - 1, col)).center();
}

}  // namespace

class TestDesktop : public QObject {
  Q_OBJECT

 private slots:
  void dataFolderLookupOrder_data() {
    QTest::addColumn<QStringList>("args");       // "@" stands for the test's folder
    QTest::addColumn<QStringList>("folders");    // each gets a capacitors file named after it
    QTest::addColumn<QString>("xdg");            // XDG_DATA_HOME, "-" for unset
    QTest::addColumn<QString>("shown");          // the name the overview shows, "" for the error box
    // The three candidate places, relative to the test's folder: ./данные, the XDG data home and
    // ~/.local/share.
    const QStringList all = {"данные", "xdg/dragmet/данные", "home/.local/share/dragmet/данные"};
    // --data wins over every other place, and its name holds letters Windows-1251 cannot write.
    QTest::addRow("--data before all") << QStringList{"--data", "@/дані ї 日本"}
                                       << (all + QStringList{"дані ї 日本"}) << "@/xdg" << "дані ї 日本";
    QTest::addRow("--data = relative") << QStringList{"--data", "другие"} << (all + QStringList{"другие"})
                                       << "@/xdg" << "другие";
    QTest::addRow("./данные before user data") << QStringList{} << all << "@/xdg" << "данные";
    QTest::addRow("./Данные counts for ./данные")
        << QStringList{} << QStringList{"Данные", "xdg/dragmet/данные"} << "@/xdg" << "Данные";
    QTest::addRow("$XDG_DATA_HOME") << QStringList{} << all.mid(1) << "@/xdg" << "xdg/dragmet/данные";
    QTest::addRow("~/.local/share when XDG_DATA_HOME is unset")
        << QStringList{} << all.mid(1) << "-" << "home/.local/share/dragmet/данные";
    // A relative XDG_DATA_HOME is skipped, and ~/.local/share under HOME is used instead.
    QTest::addRow("relative XDG_DATA_HOME is ignored")
        << QStringList{} << all.mid(1) << "xdg" << "home/.local/share/dragmet/данные";
    QTest::addRow("user data in another case") << QStringList{} << QStringList{"xdg/dragmet/ДАННЫЕ"}
                                               << "@/xdg" << "xdg/dragmet/ДАННЫЕ";
    QTest::addRow("missing --data is a missing folder")
        << QStringList{"--data", "@/нет"} << all << "@/xdg" << "";
    QTest::addRow("nothing found is a missing folder") << QStringList{} << QStringList{} << "@/xdg" << "";
  }
  // Each folder gets a file naming itself. "@" in the arguments and in XDG_DATA_HOME becomes the
  // current folder, and HOME is set to ./home.
  void dataFolderLookupOrder() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, folders);
    QFETCH(QString, xdg);
    QFETCH(QString, shown);
    Program p;
    const QString here = QString::fromStdString(std::filesystem::current_path().string());
    for (const QString& f : folders) PutCapacitor(f.toStdString(), f.toStdString().c_str());
    std::vector<std::string> argv;
    for (QString a : args) argv.push_back(a.replace("@", here).toStdString());
    std::optional<std::string> xdgHome;
    if (xdg != "-") xdgHome = QString(xdg).replace("@", here).toStdString();
    CommandLine start(argv, xdgHome, (here + "/home").toStdString());
    // An empty status means the command line was accepted and the window goes on.
    QVERIFY(!start.status);
    QCOMPARE(QGuiApplication::desktopFileName(), QString("io.github.dragmet.dragmet"));

    Program::ClickTab(1);
    auto box = ExpectModalBox();
    Program::ClickOverview();
    // An empty expected name means no data folder was found, which shows the same box as a missing
    // "данные".
    if (shown.isEmpty()) {
      QVERIFY(box->seen);
      QCOMPARE(box->text, QString("Invalid filename."));  // as for a missing "данные" folder
      QCOMPARE(Program::ShownRowCount(), 1);
    } else {
      QVERIFY(!box->seen);
      // The name inside is the folder's, less what Windows-1251 cannot write.
      QCOMPARE(Program::NameColumn(), QString::fromStdString(rtl::Cp1251ToUtf8(rtl::Utf8ToCp1251(shown.toStdString()))));
    }
  }

  // --data without a value ends with 2 and --version with 0. Qt's own -style option passes through
  // with no status.
  void wrongCommandLineEndsBeforeTheWindow() {
    QVERIFY(CommandLine({"--data"}, std::nullopt, "/").status == 2);
    QVERIFY(CommandLine({"--version"}, std::nullopt, "/").status == 0);
    QVERIFY(!CommandLine({"-style", "fusion"}, std::nullopt, "/").status);  // Qt's options pass
  }

  // The same group in Windows-1251, UTF-8 and UTF-8 with a byte order mark: every letter of the
  // alphabet in the names, the overview, a search and the count all come out the same.
  void utf8GroupFileReadsAsItsText_data() {
    // Each row names the encoding the same text is written in.
    QTest::addColumn<QString>("encoding");
    QTest::addRow("windows-1251") << "cp1251";
    QTest::addRow("utf-8") << "utf8";
    QTest::addRow("utf-8 with BOM") << "bom";
  }
  void utf8GroupFileReadsAsItsText() {
    QFETCH(QString, encoding);
    const std::string lines =
        "Резисторы: ёЁ\r\n"
        "| № п/п | Дец. номер | Наименование | Золото |\r\n"
        "| 1 | пример | МЛТ-0,125 | 0 | 0,2 | | | | | абвгдеёжзийклмнопрстуфхцчшщъыьэюя\r\n"
        "| 2 | пример | АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ-1 | 0 | 0,3 | | | | | пример\r\n"
        "| 3 | | MЛT-2 | 0 | 1,6 | | | | | №5\r\n";
    std::string bytes = lines;
    if (encoding == "cp1251") bytes = rtl::Utf8ToCp1251(lines);
    // EF BB BF is the UTF-8 byte order mark.
    if (encoding == "bom") bytes = "\xEF\xBB\xBF" + lines;
    Program p;
    TempDir::Write("данные/Резисторы.txt", bytes);
    Program::ClickTab(2);
    Program::ClickOverview();
    QCOMPARE(Program::NameColumn(), QString("МЛТ-0,125, АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ-1, MЛT-2"));
    QCOMPARE(Program::Cell(9, 1), QString(" абвгдеёжзийклмнопрстуфхцчшщъыьэюя"));
    QCOMPARE(Program::Cell(9, 3), QString(" №5"));
    QCOMPARE(Program::Label("Label2"), QString("3"));

    Program::TypeSearch("млт");  // the Cyrillic name and the one spelt the classic way, MЛT
    QCOMPARE(Program::NameColumn(), QString("МЛТ-0,125, MЛT-2"));
    Form1->Edit1->Text = AnsiString();
    Program::TypeSearch("ёжз");
    QCOMPARE(Program::NameColumn(), QString("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ-1"));
    QCOMPARE(Program::Label("Label2"), QString("1"));
  }

  // The clipboard is set to "before" first, so a copy that does nothing fails the comparison. Each
  // copied row ends with "\n" and its cells are joined by "\t".
  void copyGivesTheSelectedRangeAsTabSeparatedText() {
    Program p;
    Program::WriteGroup("конденсаторы.txt", kCapacitors);
    Program::ClickTab(1);
    Program::ClickOverview();
    QTableView* t = Program::Table();
    QApplication::clipboard()->setText("before");
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, CellCentre(0, 1));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(3, 3));
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QString("1\tпример\tK50-6\t0\n"
                     "2\tпример\tК50 10\t0\n"
                     "3\tОЖ0.464.111\tK50-35\t0,1\n"));

    // A single cell, and a range with a cell left out by Ctrl+click: the gap stays empty.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, CellCentre(2, 2));
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("К50 10\n"));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(2, 2));
    // Ctrl+click takes cell (1, 2) out of the range, so row 2 starts with an empty field before
    // the tab.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(1, 2));
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("пример\tK50-6\n\tК50 10\n"));
  }

  // Both the folder and the file differ in case from "данные/конденсаторы.txt" and are still
  // found.
  void groupFileAndFolderInAnotherCaseAreRead() {
    Program p;
    TempDir::Write("Данные/Конденсаторы.txt", " | 1 | | K50-6 | 0 | 1,5 | | | | |\r\n");
    Program::ClickTab(1);
    Program::ClickOverview();
    QCOMPARE(Program::NameColumn(), QString("K50-6"));
    QCOMPARE(Program::Label("Label2"), QString("1"));
  }

  // Two files that match the group name in different cases are reported as "File not found.", and
  // neither one is read.
  void twoFilesDifferingOnlyInCaseAreAMissingFile() {
    Program p;
    TempDir::Write("данные/Конденсаторы.txt", " | 1 | | A | 0 | | | | | |\r\n");
    TempDir::Write("данные/КОНДЕНСАТОРЫ.TXT", " | 1 | | B | 0 | | | | | |\r\n");
    Program::ClickTab(1);
    auto box = ExpectModalBox();
    Program::ClickOverview();
    QVERIFY(box->seen);
    QCOMPARE(box->text, QString("File not found."));
    QCOMPARE(box->icon, QMessageBox::Critical);
  }
};

// QTEST_MAIN creates the QApplication and runs every private slot in turn.
QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
