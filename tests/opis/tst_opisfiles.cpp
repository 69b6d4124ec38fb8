// The опись window and its files: save and open, export, print, the unsaved-changes question,
// files that cannot be read or written, start-up problems shown in the window.
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Documents.h"
#include "Opis.h"
#include "opis/ListModel.h"
#include "rtl/Cp1251.h"
#include "tally/ListParse.h"
#include "tally/Tally.h"

using opis::ListModel;

namespace {
// Resolves a name against the current folder, where these tests write and read their files. The
// window's messages and recent-file entries are compared against the same absolute paths.
QString Here(const QString& name) { return QDir::current().absoluteFilePath(name); }
}  // namespace

// Each slot builds its own Opis fixture as a local. Rows, totals, status texts and message boxes
// are read through the fixture's helpers after each command, the way a user would see them.
class TestOpisFiles : public QObject {
  Q_OBJECT
 private slots:
  void saveThenOpenGivesTheSameList();
  void savedListIsTheCoresListFormat();
  void csvExportReadBack();
  void otherExportsAndPdf();
  void twentyPartsOfTheSampleByKeyboard();
  void pricesGiveValues();
  void everyLineOfAnyListShows_data();
  void everyLineOfAnyListShows();
  void priceDateChosenInTheWindow();
  void unsavedChangesQuestion();
  void closeAsksToo();
  void readFailureLeavesListIntact_data();
  void readFailureLeavesListIntact();
  void writeFailureNamesTheFile();
  void startProblemsShownWithoutABox();
  void rememberedDataFolder();
  void droppedFileOpens();
  void saveAsGivesTheListExtension();
};

// Round trip: the rows and totals shown before saving must come back unchanged after a restart and
// an open. The modified mark must be cleared both by the save and by the open.
void TestOpisFiles::saveThenOpenGivesTheSameList() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 12\nК10-17;3\nКТ361А;2;интегральные микросхемы\nнетакого 4\nД9Б 1\n"));
  const QStringList before = o.RowTexts();
  const QString totals = o.TotalsText();
  QVERIFY(o.W()->isWindowModified());
  // The expected title carries "[*]", the placeholder where Qt puts the modified mark. So the
  // title checked here is the file name alone.
  QVERIFY(o.W()->SaveListAs(Here(QStringLiteral("опись.txt"))));
  QVERIFY(!o.W()->isWindowModified());
  QCOMPARE(o.W()->windowTitle(), QStringLiteral("опись.txt[*]"));

  // Restart comes before the open, so the comparison rests on what OpenList reads from the file.
  o.Restart();
  QVERIFY(o.W()->OpenList(Here(QStringLiteral("опись.txt"))));
  QCOMPARE(o.RowTexts(), before);
  QCOMPARE(o.TotalsText(), totals);
  QVERIFY(!o.W()->isWindowModified());

  // Ctrl+S writes to the same file without asking.
  o.W()->AddText(QStringLiteral("КТ315Б 1"));
  QVERIFY(o.W()->isWindowModified());
  // The path is already known from SaveListAs, so the Save shortcut writes straight to it. The
  // modified mark going away shows that the write finished without a dialog.
  o.Shortcut(QKeySequence::Save, o.Table());
  QVERIFY(!o.W()->isWindowModified());
  o.Restart();
  QVERIFY(o.W()->OpenList(Here(QStringLiteral("опись.txt"))));
  // The five lines read back plus the one added give six rows. "нетакого" still counts as a row,
  // though no part of that name is found.
  QCOMPARE(o.Rows(), 6);
  // The added КТ315Б raises gold by 1,5 mg, the amount per piece the CSV test shows. At 1000 mg
  // per gram, 25,8 mg reads as 0,0258 g.
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 25,8 мг = 0,0258 г"));
  // The file is on the recent list.
  QCOMPARE(QSettings().value(QStringLiteral("recentFiles")).toStringList().value(0), Here(QStringLiteral("опись.txt")));
}

// What the window saves must be readable by the core's own parser. Only item lines are compared,
// as pairs of quantity and group, so comments and the byte order mark do not matter here.
void TestOpisFiles::savedListIsTheCoresListFormat() {
  Opis o;
  o.W()->AddText(QStringLiteral("кт-315б 12\nКТ361А;2;6\n"));
  QVERIFY(o.W()->SaveListAs(Here(QStringLiteral("a.txt"))));
  QFile f(Here(QStringLiteral("a.txt")));
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  const tally::ListFile list = tally::ParseListText(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  std::vector<std::pair<std::int64_t, int>> items;
  for (const tally::ListLine& l : list.Lines)
    if (l.kind == tally::ListLine::Item) items.emplace_back(l.Quantity, l.Group);
  // "кт-315б 12" has no group field and so gets group 0. "КТ361А;2;6" takes group 6 from its third
  // field.
  QCOMPARE(items, (std::vector<std::pair<std::int64_t, int>>{{12, 0}, {2, 6}}));
}

void TestOpisFiles::csvExportReadBack() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 10\nК10-17 4\nД9Б 2\nнетакого 1\n"));
  QVERIFY(o.W()->ExportTo(Here(QStringLiteral("опись.csv")), ListModel::Csv));
  const QString text = Opis::ReadCp1251(Here(QStringLiteral("опись.csv")));
  // The CSV is read back as Windows-1251. Its fields are separated by ';' and use a decimal comma.
  QVERIFY2(text.contains(QStringLiteral("\r\n")), "CR LF line ends");
  const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // At least a header, four part lines and a totals line.
  QVERIFY2(lines.size() >= 6, qPrintable(text));
  QVERIFY(lines[0].contains(QStringLiteral("Наименование")));
  // Returns the first line that contains the text, or an empty string. An empty string splits into
  // a single empty field, so every check that follows it fails.
  auto lineWith = [&](const QString& what) {
    for (const QString& l : lines)
      if (l.contains(what)) return l;
    return QString();
  };
  const QStringList kt = lineWith(QStringLiteral("КТ315Б")).split(QLatin1Char(';'));
  QVERIFY(kt.contains(QStringLiteral("10")));
  // Per piece and per row: 10 КТ315Б at 1,5 mg each make 15 mg.
  QVERIFY(kt.contains(QStringLiteral("1,5")));
  QVERIFY(kt.contains(QStringLiteral("15")));
  const QStringList k10 = lineWith(QStringLiteral("К10-17")).split(QLatin1Char(';'));
  // 4 К10-17 at 2,25 mg each make 9 mg.
  QVERIFY(k10.contains(QStringLiteral("2,25")));
  QVERIFY(k10.contains(QStringLiteral("9")));
  QVERIFY(lineWith(QStringLiteral("Д9Б")).contains(QStringLiteral("пример")));
  // Totals in mg: gold 15 + 0,6; silver 9; palladium 2.
  const QString totals = lineWith(QStringLiteral("15,6"));
  QVERIFY2(!totals.isEmpty(), qPrintable(text));
  QVERIFY(totals.split(QLatin1Char(';')).contains(QStringLiteral("9")));
  // The same 15,6 mg of gold written in grams: 15,6 / 1000 = 0,0156.
  QVERIFY(!lineWith(QStringLiteral("0,0156")).isEmpty());  // and in grams
}

// The fixture o holds two lines for the GOST export, the 1С line and the plain PDF. A second
// fixture inside the block checks what the act's PDF says.
void TestOpisFiles::otherExportsAndPdf() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 10\nК10-17 4\n"));
  {
    // The act as its PDF reads: the data named by their folder, the lines, the totals in mg and
    // g, what was left out and why, the example explained, the signatures; no path of the machine.
    Opis withMore;
    withMore.W()->AddText(QStringLiteral("КТ315Б 10\nД9Б 2\nнетакого 1\n"));
    QVERIFY(withMore.W()->PrintPdfTo(Here(QStringLiteral("акт.pdf"))));
    // The path is encoded with QFile::encodeName for the file system. The text of all pages is
    // joined before searching, so a phrase may fall on any page.
    const PdfRead pdf = ReadPdf(QFile::encodeName(Here(QStringLiteral("акт.pdf"))).toStdString());
    QVERIFY2(pdf.error.empty(), pdf.error.c_str());
    QString text;
    for (const std::string& page : pdf.pageText) text += QString::fromStdString(page);
    for (const QString& part : {QStringLiteral("по справочным данным «данные»"), QStringLiteral("КТ315Б"),
                                QStringLiteral("Д9Б (пример)"), QStringLiteral("Итого"), QStringLiteral("0,0156"),
                                QStringLiteral("15,6"), QStringLiteral("Не учтены в итоге (1)"),
                                QStringLiteral("строка описи 3: «нетакого», 1 шт. — не найдена"),
                                QStringLiteral("Пометка «пример»"), QStringLiteral("Председатель комиссии")})
      QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + text));
    // The absolute path of the test folder must not appear anywhere in the PDF.
    QVERIFY2(!text.contains(QDir::currentPath()), qPrintable(text));
  }
  // The GOST export writes grams: 10 КТ315Б × 1,5 mg = 15 mg, which is 0,015 g.
  QVERIFY(o.W()->ExportTo(Here(QStringLiteral("б.csv")), ListModel::Gost));
  const QString gost = Opis::ReadCp1251(Here(QStringLiteral("б.csv")));
  QVERIFY2(gost.contains(QStringLiteral("КТ315Б")) && gost.contains(QStringLiteral("0,015")), qPrintable(gost));

  QApplication::clipboard()->clear();
  // The action is looked up by its menu text. QVERIFY comes first so that a missing action fails
  // the test instead of being dereferenced.
  QVERIFY(o.Action(QStringLiteral("Строка 1С в буфер обмена")));
  o.Action(QStringLiteral("Строка 1С в буфер обмена"))->trigger();
  // Grams per metal between '&' marks. Gold 0,015 comes from 10 × 1,5 mg, and silver 0,009 from 4
  // × 2,25 mg.
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("&Зл0,015;Ср0,009;Пд0,002&"));

  QVERIFY(o.W()->PrintPdfTo(Here(QStringLiteral("опись.pdf"))));
  QFile pdf(Here(QStringLiteral("опись.pdf")));
  QVERIFY(pdf.open(QIODevice::ReadOnly));
  QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
  // No ".part" file may be left next to the target once PrintPdfTo returns.
  QVERIFY(!QFile::exists(Here(QStringLiteral("опись.pdf.part"))));
}

void TestOpisFiles::twentyPartsOfTheSampleByKeyboard() {
  // The sample data files are copied into "данные" before Restart, so the catalogue the window
  // loads includes them.
  Opis o(false, QString());
  QDir().mkdir(QStringLiteral("данные"));
  const QDir sample(QStringLiteral(SAMPLE_DIR "/данные"));
  for (const QString& f : sample.entryList(QDir::Files)) QVERIFY(QFile::copy(sample.filePath(f), QStringLiteral("данные/") + f));
  o.Restart();
  const QStringList parts = {
      QStringLiteral("кт602а"), QStringLiteral("д242б"), QStringLiteral("д231"), QStringLiteral("д203г"),
      QStringLiteral("д245б"), QStringLiteral("д246а"), QStringLiteral("д247б"), QStringLiteral("1нт251"),
      QStringLiteral("кт805а"), QStringLiteral("кт818г"), QStringLiteral("кт827а"), QStringLiteral("к10-17"),
      QStringLiteral("км5"), QStringLiteral("к50-3б"), QStringLiteral("млт-0,25"), QStringLiteral("с2-33"),
      QStringLiteral("рэс-10"), QStringLiteral("6н1п"), QStringLiteral("гу-50"), QStringLiteral("к140уд7")};
  // Each part is typed with quantity i + 1, giving quantities from 1 for кт602а to 20 for к140уд7.
  for (int i = 0; i < parts.size(); ++i) o.AddByKeyboard(parts[i], QString::number(i + 1));
  QCOMPARE(o.Rows(), 20);
  for (int r = 0; r < 20; ++r) QVERIFY2(o.Status(r).startsWith(QStringLiteral("учтена")), qPrintable(o.Status(r)));

  // Ctrl+S on a new list asks for the file in the real dialog.
  const QString path = Here(QStringLiteral("двадцать.txt"));
  // The Save shortcut blocks in the modal file dialog. This zero-time timer fires once the
  // dialog's loop runs, picks the path and accepts. If no file dialog is active it does nothing,
  // and the file check below fails.
  QTimer::singleShot(0, [path] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which checks the name
    }
  });
  o.Shortcut(QKeySequence::Save, o.NameField());
  QVERIFY(QFile::exists(path));
  QCOMPARE(o.W()->ListPath(), path);

  // The saved file, read the way the command line reads it, gives the window's totals.
  const tally::Catalogue catalogue = tally::Catalogue::Load("данные");
  const tally::TallyResult cli = tally::Tally(catalogue, tally::ReadListFile(QFile::encodeName(path).toStdString()).Lines);
  QCOMPARE(cli.LeftOut, 0);
  for (int m = 0; m < 6; ++m) {
    const QString expected = QStringLiteral("%1 мг = %2 г")
                                 .arg(QString::fromStdString(cli.TotalMg[std::size_t(m)].ToString(',')),
                                      QString::fromStdString(cli.TotalG[std::size_t(m)].ToString(',')));
    QVERIFY2(o.Total(m).endsWith(expected), qPrintable(o.Total(m) + QStringLiteral(" / ") + expected));
  }
  // Gold must be non-zero, so that the six comparisons above are not only of zeros.
  QVERIFY(!cli.TotalMg[0].IsZero());

  const QStringList shown = o.RowTexts();
  o.Restart();
  QVERIFY(o.W()->OpenList(path));
  QCOMPARE(o.RowTexts(), shown);
  // The reopened list must also print and export. Its parts appear upper-cased in the CSV.
  QVERIFY(o.W()->PrintPdfTo(Here(QStringLiteral("двадцать.pdf"))));
  QVERIFY(o.W()->ExportTo(Here(QStringLiteral("двадцать.csv")), ListModel::Csv));
  QVERIFY(Opis::ReadCp1251(Here(QStringLiteral("двадцать.csv"))).contains(QStringLiteral("Д242Б")));
}

void TestOpisFiles::pricesGiveValues() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 1000\nК10-17 100\n"));
  // Before any prices are loaded, the totals say that prices are not loaded.
  QVERIFY(o.TotalsText().contains(QStringLiteral("цены не загружены")));
  // A saved Bank of Russia answer: the latest date per metal counts.
  TempDir::Write("цены.xml",
                 "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                 "<Metall FromDate=\"20261201\" ToDate=\"20261202\" name=\"Precious metals quotations\">"
                 "<Record Date=\"01.12.2026\" Code=\"1\"><Buy>5000,00</Buy><Sell>5100,00</Sell></Record>"
                 "<Record Date=\"02.12.2026\" Code=\"1\"><Buy>6000,00</Buy><Sell>6100,00</Sell></Record>"
                 "<Record Date=\"02.12.2026\" Code=\"2\"><Buy>60,50</Buy><Sell>61,00</Sell></Record>"
                 "</Metall>");
  QVERIFY(o.W()->LoadPricesFrom(Here(QStringLiteral("цены.xml"))));
  // Buy prices count, and per metal the latest date wins. Gold: 1,5 g × 6000,00 = 9000,00 ₽.
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 1500 мг = 1,5 г; 9000,00 ₽"));
  // Silver: 0,225 g × 60,50 = 13,6125, shown as 13,61 ₽. Together with gold that is 9013,61 ₽.
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 225 мг = 0,225 г; 13,61 ₽"));
  QVERIFY2(o.TotalsText().contains(QStringLiteral("Стоимость всего: 9013,61 ₽ (к выплате 100 %, цены Банка России на 2026-12-02)")),
           qPrintable(o.TotalsText()));

  auto* payable = o.W()->findChild<QLineEdit*>(QStringLiteral("Payable"));
  payable->setFocus();
  payable->selectAll();
  // selectAll before typing, so "50" replaces the old percentage. Return then applies it to the
  // totals.
  Opis::Type(payable, QStringLiteral("50"));
  QTest::keyClick(payable, Qt::Key_Return);
  // At 50 %, silver is 13,6125 / 2 = 6,80625, shown as 6,81. Gold is 4500, so the total is 4506,81
  // ₽.
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 225 мг = 0,225 г; 6,81 ₽"));
  QVERIFY(o.TotalsText().contains(QStringLiteral("Стоимость всего: 4506,81 ₽ (к выплате 50 %")));

  // A file that is no price list: a message naming it, and the prices stay.
  TempDir::Write("не цены.txt", "золото;много\n");
  // The returned box records whether a message box was shown, with its text. The tests check it
  // after each call that may warn.
  auto box = Opis::Answer(QMessageBox::Ok);
  QVERIFY(!o.W()->LoadPricesFrom(Here(QStringLiteral("не цены.txt"))));
  QVERIFY(box->seen);
  QVERIFY(box->text.contains(QDir::toNativeSeparators(Here(QStringLiteral("не цены.txt")))));
  // The failed load leaves the prices and the 50 % payable as they were.
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 225 мг = 0,225 г; 6,81 ₽"));
}

// Whatever a list holds, every line shows: after a Ctrl-Z, in UTF-16 from a spreadsheet, lines of
// both encodings, a line with a stray byte (reported, not read with it).
void TestOpisFiles::everyLineOfAnyListShows_data() {
  QTest::addColumn<QByteArray>("bytes");
  // Each expected row holds the shown name, the shown quantity and the start of its status, joined
  // by '|'.
  QTest::addColumn<QStringList>("rows");  // name|quantity|state, the state as it starts
  // Builds little-endian UTF-16 with the FF FE mark: the low byte of each code unit, then the high
  // byte.
  const auto utf16 = [](const QString& text) {
    QByteArray out("\xFF\xFE");
    for (const QChar c : text) {
      out += char(c.unicode() & 0xFF);
      out += char(c.unicode() >> 8);
    }
    return out;
  };
  // 0x1A is kept as text. After "2" it spoils the quantity. At the start of a line it becomes part
  // of the name, so the part is not found. The line between them reads normally.
  QTest::newRow("after a Ctrl-Z") << QByteArray("КТ315Б 2\x1A\nК10-17 1\n\x1AД9Б 1\n")
                                  << QStringList{QStringLiteral("КТ315Б|2\x1A|ошибка: количество «2\x1A»"),
                                                 QStringLiteral("К10-17|1|учтена"), QStringLiteral("\x1AД9Б|1|не найдена")};
  QTest::newRow("UTF-16 from a spreadsheet")
      << utf16(QStringLiteral("КТ315Б\t2\r\nК10-17\t1\r\n"))
      << QStringList{QStringLiteral("КТ315Б|2|учтена"), QStringLiteral("К10-17|1|учтена")};
  // One file mixes a Windows-1251 line with UTF-8 lines, and each line is decoded on its own.
  QTest::newRow("Windows-1251, then UTF-8")
      << QByteArray::fromStdString(rtl::Utf8ToCp1251("КТ315Б 2\n")) + QByteArray("К10-17 1\nД9Б 1\n")
      << QStringList{QStringLiteral("КТ315Б|2|учтена"), QStringLiteral("К10-17|1|учтена"), QStringLiteral("Д9Б|1|учтена")};
  // 0xFF is not valid UTF-8. The name shows "?" in its place, and that line's status reports the
  // unreadable byte.
  QTest::newRow("a stray byte") << QByteArray("КТ315Б\xFF 2\nК10-17 1\n")
                                << QStringList{QStringLiteral("КТ315Б?|2|ошибка: 1 байт не читается как UTF-8"),
                                               QStringLiteral("К10-17|1|учтена")};
}

void TestOpisFiles::everyLineOfAnyListShows() {
  QFETCH(QByteArray, bytes);
  QFETCH(QStringList, rows);
  Opis o;
  TempDir::Write("опись.txt", std::string_view(bytes.constData(), std::size_t(bytes.size())));
  QVERIFY(o.W()->OpenList(Here(QStringLiteral("опись.txt"))));
  QCOMPARE(o.Rows(), rows.size());
  for (int r = 0; r < rows.size(); ++r) {
    const QStringList want = rows[r].split(QLatin1Char('|'));
    QCOMPARE(o.Cell(r, ListModel::NameColumn), want[0]);
    QCOMPARE(o.Cell(r, ListModel::QuantityColumn), want[1]);
    // The status is compared only by its start, since the rest may add detail.
    QVERIFY2(o.Status(r).startsWith(want[2]), qPrintable(o.Status(r)));
  }
}

// A Bank of Russia answer of several days: each metal's latest, or one day chosen in the window;
// the value names its dates and the metals it leaves out.
void TestOpisFiles::priceDateChosenInTheWindow() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 1000\nК10-17 100\n"));
  auto* chooser = o.W()->findChild<QComboBox*>(QStringLiteral("PriceDate"));
  QVERIFY(chooser);
  // The date chooser stays disabled until prices are loaded.
  QVERIFY(!chooser->isEnabled());
  TempDir::Write("цены.xml",
                 "<Metall>"
                 "<Record Date=\"01.12.2026\" Code=\"1\"><Buy>5000,00</Buy></Record>"
                 "<Record Date=\"03.12.2026\" Code=\"1\"><Buy>6000,00</Buy></Record>"
                 "<Record Date=\"01.12.2026\" Code=\"2\"><Buy>60,50</Buy></Record>"
                 "<Record Date=\"01.12.2026\" Code=\"4\"><Buy>2000</Buy></Record>"
                 "</Metall>");
  QVERIFY(o.W()->LoadPricesFrom(Here(QStringLiteral("цены.xml"))));
  QVERIFY(chooser->isEnabled());
  // Three entries: the first stands for each metal's latest, then the dates, newest first, so
  // 03.12.2026 is at index 1.
  QCOMPARE(chooser->count(), 3);
  QCOMPARE(chooser->itemText(1), QStringLiteral("03.12.2026"));
  // Gold's latest date differs from the other metals' dates, so its value names that date: 1,5 g ×
  // 6000 = 9000,00.
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 1500 мг = 1,5 г; 9000,00 ₽ (цена на 2026-12-03)"));
  QVERIFY2(o.TotalsText().contains(QStringLiteral("цены Банка России разных дат: золото на 2026-12-03, серебро на 2026-12-01, "
                                                  "палладий на 2026-12-01")),
           qPrintable(o.TotalsText()));

  chooser->setFocus();
  // Down from index 0 to index 1.
  QTest::keyClick(chooser, Qt::Key_Down);  // 03.12.2026: gold only
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 1500 мг = 1,5 г; 9000,00 ₽"));
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 225 мг = 0,225 г; нет цены"));
  QVERIFY2(o.TotalsText().contains(QStringLiteral("(к выплате 100 %, цены Банка России на 2026-12-03); без цены: серебро 0,225 г, "
                                                  "палладий 0,05 г")),
           qPrintable(o.TotalsText()));
  // Index 2. Gold: 1,5 × 5000 = 7500,00. Silver: 13,61. Palladium: 0,05 g × 2000 = 100. Together
  // 7613,61 ₽.
  QTest::keyClick(chooser, Qt::Key_Down);  // 01.12.2026: every metal
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 1500 мг = 1,5 г; 7500,00 ₽"));
  QVERIFY2(o.TotalsText().contains(QStringLiteral("Стоимость всего: 7613,61 ₽ (к выплате 100 %, цены Банка России на 2026-12-01)")),
           qPrintable(o.TotalsText()));
  // The act and the spreadsheet take the day chosen too: tst_opisact.

  QTest::keyClick(chooser, Qt::Key_Home);  // back to each metal's latest
  QVERIFY(o.TotalsText().contains(QStringLiteral("разных дат")));
}

void TestOpisFiles::unsavedChangesQuestion() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 10"));
  // Cancel must keep the row and the modified mark.
  auto box = Opis::Answer(QMessageBox::Cancel);
  o.Shortcut(QKeySequence::New, o.Table());
  QVERIFY(box->seen);
  QVERIFY2(box->text.contains(QStringLiteral("Сохранить изменения")), qPrintable(box->text));
  QCOMPARE(o.Rows(), 1);
  QVERIFY(o.W()->isWindowModified());

  // Discard empties the list and clears the mark.
  box = Opis::Answer(QMessageBox::Discard);
  o.Shortcut(QKeySequence::New, o.Table());
  QVERIFY(box->seen);
  QCOMPARE(o.Rows(), 0);
  QVERIFY(!o.W()->isWindowModified());

  // Nothing to lose: no question.
  box = Opis::Answer(QMessageBox::Cancel);
  o.Shortcut(QKeySequence::New, o.Table());
  // processEvents gives a question that was queued a chance to appear before checking that none
  // did.
  QCoreApplication::processEvents();
  QVERIFY(!box->seen);

  // "Save" writes the list first, then the new one opens.
  QVERIFY(o.W()->SaveListAs(Here(QStringLiteral("x.txt"))));
  o.W()->AddText(QStringLiteral("К10-17 2"));
  box = Opis::Answer(QMessageBox::Save);
  o.Shortcut(QKeySequence::New, o.Table());
  QVERIFY(box->seen);
  QCOMPARE(o.Rows(), 0);
  // x.txt had no rows when saved, so its one row shows that the Save answer wrote the К10-17 line
  // before the list was cleared.
  QVERIFY(o.W()->OpenList(Here(QStringLiteral("x.txt"))));
  QCOMPARE(o.Rows(), 1);
}

void TestOpisFiles::closeAsksToo() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 10"));
  auto box = Opis::Answer(QMessageBox::Cancel);
  // close() returns false when the answer is Cancel, and the window stays shown. With Discard it
  // returns true.
  QVERIFY(!o.W()->close());
  QVERIFY(box->seen);
  QVERIFY(o.W()->isVisible());
  box = Opis::Answer(QMessageBox::Discard);
  QVERIFY(o.W()->close());
  QVERIFY(box->seen);
}

void TestOpisFiles::readFailureLeavesListIntact_data() {
  // The path is relative to the test folder. The reason must appear in the warning.
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("reason");
  QTest::newRow("missing file") << QStringLiteral("нет-такого.txt") << QStringLiteral("файл не найден");
  QTest::newRow("a folder") << QStringLiteral("папка") << QStringLiteral("это папка, а не файл");
  QTest::newRow("missing folder") << QStringLiteral("нет-папки/опись.txt") << QStringLiteral("папка не найдена");
  // Nothing waits on a FIFO, nothing reads a device without end.
  QTest::newRow("a FIFO") << QStringLiteral("канал") << QStringLiteral("это канал (FIFO), а не обычный файл");
  QTest::newRow("a device") << QStringLiteral("нули") << QStringLiteral("это устройство, а не обычный файл");
  // The file is 64 MiB plus one byte, one byte past the limit.
  QTest::newRow("past the limit") << QStringLiteral("огромная.txt")
                                  << QStringLiteral("файл больше 64 МиБ: такие не читаются");
  QTest::newRow("a loop of links") << QStringLiteral("петля") << QStringLiteral("петля символических ссылок");
  // Two files differ only in letter case. The name asked for is a third spelling, so both match
  // it.
  QTest::newRow("two names for one") << QStringLiteral("двойная.txt")
                                     << QStringLiteral("есть два файла: «ДВОЙНАЯ.txt» и «Двойная.txt»");
}

void TestOpisFiles::readFailureLeavesListIntact() {
  QFETCH(QString, path);
  QFETCH(QString, reason);
  Opis o;
  // All the odd files are made for every row, though each row opens only its own path.
  QDir().mkdir(QStringLiteral("папка"));
  QCOMPARE(::mkfifo("канал", 0666), 0);
  std::filesystem::create_symlink("/dev/zero", "нули");
  std::filesystem::create_symlink("петля", "петля");
  TempDir::Write("ДВОЙНАЯ.txt", "КТ315Б 1\n");
  TempDir::Write("Двойная.txt", "К10-17 1\n");
  TempDir::Write("огромная.txt", "КТ315Б 1\n");
  QCOMPARE(::truncate("огромная.txt", 64 * 1024 * 1024 + 1), 0);  // sparse: the size counts, nothing is read
  o.W()->AddText(QStringLiteral("КТ315Б 10\nК10-17 4"));
  const QStringList before = o.RowTexts();
  auto box = Opis::Answer(QMessageBox::Ok);
  // A failed open must leave the rows, the modified mark, the empty list path and the undo history
  // all as they were.
  QVERIFY(!o.W()->OpenList(Here(path)));
  QVERIFY(box->seen);
  QCOMPARE(box->icon, QMessageBox::Warning);
  QVERIFY2(box->text.contains(QDir::toNativeSeparators(Here(path))), qPrintable(box->text));
  QVERIFY2(box->text.contains(reason), qPrintable(box->text));
  QCOMPARE(o.RowTexts(), before);
  QVERIFY(o.W()->isWindowModified());
  QVERIFY(o.W()->ListPath().isEmpty());
  // A single Undo removes both lines, because they came from one AddText call.
  o.Shortcut(QKeySequence::Undo, o.Table());
  QCOMPARE(o.Rows(), 0);  // the undo history survived too
}

void TestOpisFiles::writeFailureNamesTheFile() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 10"));
  auto box = Opis::Answer(QMessageBox::Ok);
  // The folder does not exist. The message must name it, and the list stays unsaved without a
  // path.
  QVERIFY(!o.W()->SaveListAs(Here(QStringLiteral("нет-папки/опись.txt"))));
  QVERIFY(box->seen);
  QVERIFY(box->text.contains(QStringLiteral("нет-папки")));
  QVERIFY(o.W()->isWindowModified());
  QVERIFY(o.W()->ListPath().isEmpty());

  // A failed export leaves the file that was there as it was.
  TempDir::Write("old.csv", "old");
  // The export target is a folder named next to old.csv. The export is refused, and old.csv keeps
  // "old".
  QVERIFY(QDir().mkdir(QStringLiteral("old.csv.d")));
  box = Opis::Answer(QMessageBox::Ok);
  QVERIFY(!o.W()->ExportTo(Here(QStringLiteral("old.csv.d")), ListModel::Csv));
  QVERIFY(box->seen);
  QVERIFY(box->text.contains(QStringLiteral("old.csv.d")));
  QCOMPARE(Opis::ReadCp1251(Here(QStringLiteral("old.csv"))), QStringLiteral("old"));
}

void TestOpisFiles::startProblemsShownWithoutABox() {
  {
    // Started with the data folder "нет-папки", which does not exist. The problem is reported in
    // the status bar, and no modal box opens.
    Opis o(true, QStringLiteral("нет-папки"));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY2(o.StatusBarText().contains(QStringLiteral("нет папки данных «нет-папки»")), qPrintable(o.StatusBarText()));
  }
  {
    // A group file missing, and a list that cannot be read at start: said in the status area.
    Opis o;
    // A group file is removed before Restart. The data folder still loads, and the status bar
    // names the missing group.
    QFile::remove(QStringLiteral("данные/Резисторы.txt"));
    o.Restart();
    QVERIFY(o.W()->DataFolder().endsWith(QStringLiteral("данные")));
    QVERIFY2(o.StatusBarText().contains(QStringLiteral("Резисторы")), qPrintable(o.StatusBarText()));
    // With the second argument true, a failed open is reported in the status bar instead of a box.
    QVERIFY(!o.W()->OpenList(Here(QStringLiteral("нет.txt")), true));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(o.StatusBarText().contains(QStringLiteral("нет.txt")));
  }
}

void TestOpisFiles::rememberedDataFolder() {
  Opis o;
  QVERIFY(QDir().rename(QStringLiteral("данные"), QStringLiteral("другие")));
  // The data folder is renamed and its new path stored under "dataFolder". Restart with an empty
  // string then takes the remembered folder.
  QSettings().setValue(QStringLiteral("dataFolder"), Here(QStringLiteral("другие")));
  o.Restart(QString());
  QCOMPARE(o.W()->DataFolder(), Here(QStringLiteral("другие")));
  QVERIFY(o.StatusBarText().contains(QDir::toNativeSeparators(Here(QStringLiteral("другие")))));
  o.W()->AddText(QStringLiteral("КТ315Б 2"));
  // The catalogue from the renamed folder still finds КТ315Б.
  QCOMPARE(o.Status(0), QStringLiteral("учтена"));
  // --data wins over the remembered folder.
  QVERIFY(QDir().mkdir(QStringLiteral("пусто")));
  o.Restart(QStringLiteral("пусто"));
  QVERIFY(o.W()->DataFolder().endsWith(QStringLiteral("пусто")));
}

void TestOpisFiles::droppedFileOpens() {
  Opis o;
  // A UTF-8 byte order mark followed by one line in the ';' form.
  TempDir::Write("брошен.txt", "\xEF\xBB\xBF" "КТ315Б;7\n");
  auto* mime = new QMimeData;
  mime->setUrls({QUrl::fromLocalFile(Here(QStringLiteral("брошен.txt")))});
  const QPoint at = o.Table()->geometry().center();
  QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(o.W(), &enter);
  // The drag enter must be accepted, or no drop follows. Both events are sent straight to the
  // window.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(o.W(), &drop);
  QCOMPARE(o.Rows(), 1);
  QCOMPARE(o.Cell(0, ListModel::QuantityColumn), QStringLiteral("7"));
  // The dropped file becomes the list's path.
  QCOMPARE(o.W()->ListPath(), Here(QStringLiteral("брошен.txt")));
  delete mime;
}

// A new list is offered as «опись.opis», and a name typed without an extension gets .opis before
// the dialog asks about replacing a file of that name.
void TestOpisFiles::saveAsGivesTheListExtension() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 12\n"));
  QString offered;
  // Reads the name the dialog offers. It then types "коробка" with no extension and accepts.
  QTimer::singleShot(0, [&offered] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
      dialog->selectFile(Here(QStringLiteral("коробка")));
      static_cast<QDialog*>(dialog)->accept();
    }
  });
  o.Shortcut(QKeySequence::Save, o.NameField());
  QCOMPARE(offered, QStringLiteral("опись.opis"));
  QCOMPARE(o.W()->ListPath(), Here(QStringLiteral("коробка.opis")));
  // The extension is added to the name, and no file named plain "коробка" is created.
  QVERIFY(!QFile::exists(Here(QStringLiteral("коробка"))));

  o.W()->AddText(QStringLiteral("К10-17 3\n"));
  QString question;
  // The second Save As picks the same name. The inner timer is posted before accept, so it fires
  // inside the replace question's loop and answers Yes.
  QTimer::singleShot(0, [&question] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog->selectFile(Here(QStringLiteral("коробка")));
      QTimer::singleShot(0, [&question] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          question = box->text();
          box->button(QMessageBox::Yes)->click();
        }
      });
      static_cast<QDialog*>(dialog)->accept();
    }
  });
  QAction* saveAs = o.Action(QStringLiteral("Сохранить как…"));
  QVERIFY(saveAs);
  saveAs->trigger();
  // The question already names "коробка.opis", so the extension was added before the dialog
  // checked for an existing file.
  QVERIFY2(question.contains(QStringLiteral("коробка.opis")), qPrintable(question));
  const tally::ListFile saved = tally::ReadListFile(QFile::encodeName(Here(QStringLiteral("коробка.opis"))).toStdString());
  // The replaced file holds the КТ315Б line and the К10-17 line.
  QCOMPARE(saved.Lines.size(), std::size_t(2));
}

QTEST_MAIN(TestOpisFiles)
#include "tst_opisfiles.moc"
