// What the опись window writes: a saved list holds every line the user has, in order, the ones
// not edited as they were read; and its save, exports and PDF never replace what is not the
// user's own regular file. Everything through the real window on the offscreen platform.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "FolderSnapshot.h"
#include "Opis.h"
#include "opis/ListModel.h"
#include "rtl/Cp1251.h"

using opis::ListModel;
namespace fs = std::filesystem;

namespace {

QString Here(const QString& name) { return QDir::current().absoluteFilePath(name); }

// A file that cannot be read yields a marker, so that it never compares equal to an empty file.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void WriteBytes(const QString& name, const QByteArray& bytes) {
  TempDir::Write(name.toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// Every list the window saves starts with this UTF-8 byte order mark.
const QByteArray kBom = QByteArray("\xEF\xBB\xBF");

// The folder as the test left it, without the window's own settings.
FolderSnapshot Folder() {
  // The whole current folder, minus entries whose path begins with "config", so settings written
  // during a call do not count as a change. The rfind at 0 is a prefix test.
  FolderSnapshot s = TakeSnapshot(fs::current_path().string());
  std::erase_if(s, [](const auto& e) { return e.first.rfind("config", 0) == 0; });
  return s;
}

void EditQuantity(Opis& o, int row, const QString& quantity) {
  QTableView* t = o.Table();
  t->setFocus();
  // F2 opens the editor on the quantity cell, which then holds the focus.
  t->setCurrentIndex(t->model()->index(row, ListModel::QuantityColumn));
  QTest::keyClick(t, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(editor);
  // The whole old quantity is selected so that the typed text replaces it. Return commits the
  // edit, and processEvents lets the commit finish.
  editor->selectAll();
  Opis::Type(editor, quantity);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
}

// The kinds of target a write is pointed at. targets() creates each of them, except the open list,
// the price file and the data folder's files, which the fixture and the files opened already
// provide.
enum Target {
  Fifo,
  Device,
  Folder_,
  ReadOnlyFile,
  TheOpenList,
  ThePriceFile,
  AGroupFile,
  ANewFileInTheDataFolder,
  ALinkFollowed,
  AnOldFileWithItsMode,
};

enum Operation { SaveList, ExportCsv, PrintPdf };

}  // namespace

class TestOpisSave : public QObject {
  Q_OBJECT
 private slots:
  void unchangedListSavesAsItWasRead_data();
  void unchangedListSavesAsItWasRead();
  void editedAndNewLinesInTheListFormTheRestInPlace();
  void targets_data();
  void targets();
};

void TestOpisSave::unchangedListSavesAsItWasRead_data() {
  QTest::addColumn<QByteArray>("file");
  // The expected content follows the byte order mark that every saved list starts with.
  QTest::addColumn<QByteArray>("saved");  // after the byte order mark
  const QByteArray everyKind =
      "# опись блока питания\n"
      "КТ315Б 12 шт\n"
      "\n"
      "   \n"
      "К10-17\tмного\n"
      "Д9Б;1;нет-такой-группы\n"
      "КТ361А;1;2;3\n"
      "нетакого 4\n"
      "КТ361А;2 # спросить у склада\n";
  // Comments, an empty line, a whitespace-only line and problem lines are all saved byte for byte.
  QTest::newRow("comments, empty and problem lines") << everyKind << everyKind;
  // A Windows-1251 file with CR LF is saved as UTF-8 with LF line ends.
  QTest::newRow("Windows-1251, CR LF")
      << QByteArray::fromStdString(rtl::Utf8ToCp1251("# старая опись\r\nКТ315Б;3\r\n\r\nК10-17 много\r\n"))
      << QByteArray("# старая опись\nКТ315Б;3\n\nК10-17 много\n");
  // A line end is added after the last line.
  QTest::newRow("no line end after the last line") << QByteArray("КТ315Б 1\n# конец") << QByteArray("КТ315Б 1\n# конец\n");
  // A byte order mark that was read in is not written a second time.
  QTest::newRow("byte order mark kept once") << kBom + "КТ315Б;1\n" << QByteArray("КТ315Б;1\n");
  // A Ctrl-Z ends nothing: the lines after it are read, shown and saved.
  QTest::newRow("Ctrl-Z") << QByteArray("КТ315Б 1\x1A\nК10-17 2\n\x1AД9Б 1\n") << QByteArray("КТ315Б 1\x1A\nК10-17 2\n\x1AД9Б 1\n");
  // The size 14 is given because the data holds NUL bytes: FF FE, then "1;1\r\n#" in little-endian
  // UTF-16.
  QTest::newRow("UTF-16 with CR LF") << QByteArray("\xFF\xFE" "1\0;\0" "1\0\r\0\n\0#\0", 14) << QByteArray("1;1\n#\n");
  QTest::newRow("Windows-1251 and UTF-8 lines")
      << QByteArray::fromStdString(rtl::Utf8ToCp1251("КТ315Б;3\n")) + QByteArray("К10-17 много\n")
      << QByteArray("КТ315Б;3\nК10-17 много\n");
}

void TestOpisSave::unchangedListSavesAsItWasRead() {
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, saved);
  Opis o;
  WriteBytes(QStringLiteral("опись.txt"), file);
  QVERIFY(o.W()->OpenList(Here(QStringLiteral("опись.txt"))));
  const QStringList rows = o.RowTexts();
  // The list is saved under another name, compared, reopened, then saved again over the copy.
  QVERIFY(o.W()->SaveListAs(Here(QStringLiteral("копия.txt"))));
  QCOMPARE(Bytes(Here(QStringLiteral("копия.txt"))), kBom + saved);

  // Reopened, every line shows again as it did, problem lines included.
  o.Restart();
  QVERIFY(o.W()->OpenList(Here(QStringLiteral("копия.txt"))));
  QCOMPARE(o.RowTexts(), rows);
  // And a second save changes nothing.
  QVERIFY(o.W()->SaveListAs(Here(QStringLiteral("копия.txt"))));
  QCOMPARE(Bytes(Here(QStringLiteral("копия.txt"))), kBom + saved);
}

void TestOpisSave::editedAndNewLinesInTheListFormTheRestInPlace() {
  Opis o;
  const QByteArray file =
      "# блок питания\n"
      "КТ315Б 12 шт\n"
      "\n"
      "К10-17\tмного\n"
      "Д9Б;1 # пример\n";
  WriteBytes(QStringLiteral("опись.txt"), file);
  QVERIFY(o.W()->OpenList(Here(QStringLiteral("опись.txt"))));
  // Five lines in the file give three rows, since the comment and the blank line are not rows.
  QCOMPARE(o.Rows(), 3);
  const QString path = Here(QStringLiteral("опись.txt"));

  // Row 0's quantity goes to 5. The paste adds three rows, making six, and deleting row 1 ("К10-17
  // много") leaves five.
  EditQuantity(o, 0, QStringLiteral("5"));
  // Pasted from a spreadsheet: tabs; a name with a tab inside cannot take the short form.
  o.W()->AddText(QStringLiteral("КТ361А\t2\t6\nК10-17 3 шт\nA\tB;7\n"));
  o.Table()->setFocus();
  o.Table()->selectRow(1);
  o.Shortcut(QKeySequence::Delete);
  QCOMPARE(o.Rows(), 5);

  // The edited line is rewritten in the ';' form and the deleted line is gone. Unedited lines keep
  // their text, "# пример" tail included, and new lines follow at the end. Group 6 is written as
  // its name, and "A\tB;7" stays as typed.
  const QByteArray edited =
      "# блок питания\n"
      "КТ315Б;5\n"
      "\n"
      "Д9Б;1 # пример\n"
      "КТ361А;2;интегральные микросхемы\n"
      "К10-17;3\n"
      "A\tB;7\n";
  o.Shortcut(QKeySequence::Save, o.Table());
  QVERIFY(!o.W()->isWindowModified());
  QCOMPARE(Bytes(path), kBom + edited);

  // The deleted problem line comes back to its own place.
  o.Shortcut(QKeySequence::Undo, o.Table());
  o.Shortcut(QKeySequence::Save, o.Table());
  QCOMPARE(Bytes(path), kBom +
                            "# блок питания\n"
                            "КТ315Б;5\n"
                            "\n"
                            "К10-17\tмного\n"
                            "Д9Б;1 # пример\n"
                            "КТ361А;2;интегральные микросхемы\n"
                            "К10-17;3\n"
                            "A\tB;7\n");
  // With every edit undone the file is the one that was read.
  o.Shortcut(QKeySequence::Undo, o.Table());
  o.Shortcut(QKeySequence::Undo, o.Table());
  QCOMPARE(o.Rows(), 3);
  o.Shortcut(QKeySequence::Save, o.Table());
  QCOMPARE(Bytes(path), kBom + file);
}

void TestOpisSave::targets_data() {
  QTest::addColumn<int>("target");
  QTest::addColumn<int>("operation");
  QTest::addColumn<QString>("name");    // the path the window is asked to write
  QTest::addColumn<QString>("reason");  // empty: written; {dir} is the test's folder
  QTest::addColumn<QString>("written"); // the file that changes, when written
  struct Row {
    const char* tag;
    Target target;
    QString name, reason, written;
  };
  // An empty reason means the write must succeed. Written then names the file that changes, which
  // for the link is its target.
  const Row rows[] = {
      {"FIFO", Fifo, QStringLiteral("канал"), QStringLiteral("это канал (FIFO), а не обычный файл"), {}},
      {"device", Device, QStringLiteral("устройство"), QStringLiteral("это устройство, а не обычный файл"), {}},
      {"folder", Folder_, QStringLiteral("папка"), QStringLiteral("это папка, а не файл"), {}},
      {"read-only file", ReadOnlyFile, QStringLiteral("старый.csv"), QStringLiteral("файл только для чтения"), {}},
      {"the price file", ThePriceFile, QStringLiteral("цены.txt"),
       QStringLiteral("это тот же файл, что и файл цен «{dir}/цены.txt»"), {}},
      {"a group file", AGroupFile, QStringLiteral("данные/Резисторы.txt"),
       QStringLiteral("это файл папки данных «{dir}/данные»: её файлы программа не меняет"), {}},
      {"a new file in the data folder", ANewFileInTheDataFolder, QStringLiteral("данные/итог.csv"),
       QStringLiteral("это файл папки данных «{dir}/данные»: её файлы программа не меняет"), {}},
      {"a link, followed", ALinkFollowed, QStringLiteral("ссылка.csv"), {}, QStringLiteral("отчёты/итог.csv")},
      {"an old file keeps its mode", AnOldFileWithItsMode, QStringLiteral("итог.csv"), {}, QStringLiteral("итог.csv")},
  };
  // Three operations, each with nine rows plus one open-list row, make 30 rows in all.
  const std::pair<Operation, const char*> operations[] = {{SaveList, "save"}, {ExportCsv, "csv"}, {PrintPdf, "pdf"}};
  for (const auto& [op, opName] : operations) {
    for (const Row& r : rows)
      QTest::addRow("%s: %s", opName, r.tag) << int(r.target) << int(op) << r.name << r.reason << r.written;
    // The list is saved over itself on purpose; an export over it would lose it.
    if (op == SaveList)
      QTest::addRow("save: the open list") << int(TheOpenList) << int(op) << QStringLiteral("опись.txt") << QString()
                                           << QStringLiteral("опись.txt");
    else
      QTest::addRow("%s: the open list", opName)
          << int(TheOpenList) << int(op) << QStringLiteral("опись.txt")
          << QStringLiteral("это тот же файл, что и опись «{dir}/опись.txt»") << QString();
  }
}

void TestOpisSave::targets() {
  QFETCH(int, target);
  QFETCH(int, operation);
  QFETCH(QString, name);
  QFETCH(QString, reason);
  QFETCH(QString, written);
  Opis o;
  // Every row starts from the same state: the list is opened, the price file is loaded, and one
  // line is added so there is something to write.
  WriteBytes(QStringLiteral("опись.txt"), "КТ315Б 10\nК10-17 4\n");
  WriteBytes(QStringLiteral("цены.txt"), "золото;5000\n");
  QVERIFY(o.W()->OpenList(Here(QStringLiteral("опись.txt"))));
  QVERIFY(o.W()->LoadPricesFrom(Here(QStringLiteral("цены.txt"))));
  o.W()->AddText(QStringLiteral("Д9Б 2"));

  switch (Target(target)) {
    case Fifo: QCOMPARE(::mkfifo("канал", 0666), 0); break;
    case Device:
      // The numbers of /dev/null, on a node of the test's own.
      if (::mknod("устройство", S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP(qPrintable(QStringLiteral("mknod of a character device is not permitted here: %1").arg(std::strerror(errno))));
      break;
    case Folder_: QVERIFY(QDir().mkdir(QStringLiteral("папка"))); break;
    case ReadOnlyFile:
      WriteBytes(QStringLiteral("старый.csv"), "прежнее\n");
      // Mode 0444, read-only for everyone.
      fs::permissions("старый.csv", fs::perms(0444));
      break;
    case ALinkFollowed:
      QVERIFY(QDir().mkdir(QStringLiteral("отчёты")));
      WriteBytes(QStringLiteral("отчёты/итог.csv"), "прежнее\n");
      // The target's mode 0600 must be unchanged after a write made through the link.
      fs::permissions("отчёты/итог.csv", fs::perms(0600));
      fs::create_symlink("отчёты/итог.csv", "ссылка.csv");
      break;
    case AnOldFileWithItsMode:
      WriteBytes(QStringLiteral("итог.csv"), "прежнее\n");
      fs::permissions("итог.csv", fs::perms(0640));
      break;
    default: break;
  }

  // The snapshot is taken after the setup, so that only the write's effect shows in the diff.
  const FolderSnapshot before = Folder();
  const QString path = Here(name);
  auto box = Opis::Answer(QMessageBox::Ok);
  bool ok = false;
  switch (Operation(operation)) {
    case SaveList: ok = o.W()->SaveListAs(path); break;
    case ExportCsv: ok = o.W()->ExportTo(path, ListModel::Csv); break;
    case PrintPdf: ok = o.W()->PrintPdfTo(path); break;
  }
  // processEvents lets queued work finish before the after snapshot.
  QCoreApplication::processEvents();
  FolderSnapshot after = Folder();

  if (reason.isEmpty()) {
    QVERIFY(ok);
    QVERIFY(!box->seen);
    // operator[] yields an empty node when the file is missing, so the content check then fails.
    FolderNode node = after[written.toStdString()];
    const QByteArray bytes = QByteArray::fromStdString(node.content);
    switch (Operation(operation)) {
      // Read lines stay as read, and the new line is added in the ';' form.
      case SaveList: QCOMPARE(bytes, kBom + "КТ315Б 10\nК10-17 4\nД9Б;2\n"); break;
      case ExportCsv: QCOMPARE(bytes, QByteArray::fromStdString(o.W()->Model()->Format(ListModel::Csv))); break;
      case PrintPdf:  // whole: the printer had finished it before it took the target's place
        QVERIFY2(bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"), bytes.right(20).constData());
        break;
    }
    // Only the file named changed, in content only: link, type and mode as they were.
    FolderSnapshot want = before;
    want[written.toStdString()].content = node.content;
    QCOMPARE(QString::fromStdString(SnapshotDiff(after, want)), QString());
  } else {
    QVERIFY(!ok);
    QVERIFY(box->seen);
    // The exact message holds the path and the reason, with {dir} replaced by the current folder.
    // The folder must be entirely unchanged.
    QCOMPARE(box->text, QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, reason.replace(QStringLiteral("{dir}"), QDir::currentPath())));
    QCOMPARE(QString::fromStdString(SnapshotDiff(after, before)), QString());
  }
}

QTEST_MAIN(TestOpisSave)
#include "tst_opissave.moc"
