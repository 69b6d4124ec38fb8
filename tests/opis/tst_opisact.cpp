// The act the опись window hands over, read back as its users' tools read it: the particulars
// kept in the list file, the preview, the PDF (poppler's pdftotext), the spreadsheet (openpyxl),
// the CSV in either encoding; and the same documents from `dragmet-cli` for the same list.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <clocale>
#include <cstdlib>

#include "Documents.h"
#include "Opis.h"
#include "TestText.h"
#include "opis/ListModel.h"
#include "tally/Act.h"
#include "tally/ListParse.h"

using opis::ListModel;

namespace {

// Relative names resolve against the process's current directory, where the tests write their
// files.
QString Here(const QString& name) { return QDir::current().absoluteFilePath(name); }
// Converts to the file system's encoding for the std::string helpers, so Cyrillic file names reach
// them intact.
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A read error is only warned about; the page list is then empty and the caller's comparisons
// fail.
QStringList Pages(const QString& path) {
  const PdfRead pdf = ReadPdf(Native(path));
  if (!pdf.error.empty()) qWarning("%s", pdf.error.c_str());
  QStringList pages;
  for (const std::string& p : pdf.pageText) pages << QString::fromStdString(p);
  return pages;
}

QJsonObject Xlsx(const QString& path) {
  std::string error;
  const std::string json = ReadXlsxJson(Native(path), &error);
  if (json.empty()) qWarning("%s", error.c_str());
  // Empty or invalid JSON gives an empty object, which is why callers check isEmpty before
  // comparing.
  return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

// The cell of a sheet's JSON whose text is `text`, or an empty object.
QString CellWithText(const QJsonObject& sheet, const QString& text) {
  const QJsonObject cells = sheet[QStringLiteral("cells")].toObject();
  for (auto it = cells.begin(); it != cells.end(); ++it)
    if (it.value().toObject()[QStringLiteral("text")].toString() == text) return it.key();
  return {};
}

QJsonObject Cell(const QJsonObject& sheet, const QString& name) {
  return sheet[QStringLiteral("cells")].toObject()[name].toObject();
}

// A number as pdftotext gives it back: the narrow no-break space between its groups is a space.
QString Printed(QString shown) { return shown.replace(QChar(0x202F), QLatin1Char(' ')); }

// For example, "AB12" gives "AB" from ColumnOf and 12 from RowOf; each strips only digits or only
// capital Latin letters.
QString ColumnOf(const QString& cell) { return QString(cell).remove(QRegularExpression(QStringLiteral("[0-9]"))); }
int RowOf(const QString& cell) { return QString(cell).remove(QRegularExpression(QStringLiteral("[A-Z]"))).toInt(); }

// Sixty lines: three metals, so that the act stands in portrait, on two pages.
QString SixtyLines() {
  const QStringList names = {QStringLiteral("КТ315Б"), QStringLiteral("К10-17"), QStringLiteral("КТ315-1"),
                             QStringLiteral("кт-315б"), QStringLiteral("к10-17")};
  QString text;
  for (int i = 1; i <= 60; ++i) text += QStringLiteral("%1 %2\n").arg(names[(i - 1) % names.size()]).arg(i * 10);
  return text;
}

// Built once by a lambda that is called immediately; several tests set these particulars on the
// window.
const tally::ActFields kFields = [] {
  tally::ActFields f;
  f.Organisation = "ООО «Радиодеталь»";
  f.Department = "склад № 2";
  f.Number = "17";
  f.Date = "15.03.2027";
  f.Basis = "приказ № 5 от 01.03.2027";
  f.Chairman = {"главный инженер", "Петров П. П."};
  f.Members = {{"бухгалтер", "Сидорова С. С."}, {"инженер", "Кузнецов К. К."}};
  f.Responsible = {"кладовщик", "Иванов И. И."};
  return f;
}();

// Runs the command-line tool with a fixed, small environment. LC_ALL=C keeps its output from
// depending on this machine's locale. The working folder is the current one, so the relative names
// in args find the same files the window used.
ProcessResult Cli(const std::vector<std::string>& args) {
  std::vector<std::string> argv{DRAGMET_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  QDir().mkpath(QStringLiteral("cli-scratch"));
  return RunProcess(argv, "", {"PATH=/usr/bin:/bin", "HOME=" + Native(QDir::currentPath()), "LC_ALL=C"},
                    Native(QDir::currentPath()), Native(Here(QStringLiteral("cli-scratch"))));
}

}  // namespace

// Each slot builds its own Opis, so every test starts from fresh data files and fresh settings.
class TestOpisAct : public QObject {
  Q_OBJECT
 private slots:
  void particularsTypedAndKeptInTheListFile();
  void previewShowsTheActsPages();
  void sixtyLinesOnTwoSignedPages();
  void windowAndCommandLineMakeTheSameDocuments();
  void documentsTakeTheDayChosen_data();
  void documentsTakeTheDayChosen();
  void spreadsheetHoldsNumbersAndExactTotals();
  void spreadsheetWrittenInACommaLocale();
  void csvInEitherEncoding();
  void namesAsWrittenInEveryFile();
};

void TestOpisAct::particularsTypedAndKeptInTheListFile() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 10\n"));
  QVERIFY(o.W()->SaveListAs(Here(QStringLiteral("акт.opis"))));
  QAction* edit = o.Action(QStringLiteral("Реквизиты акта…"));
  QVERIFY(edit);
  bool seen = false;
  // The dialog runs modally inside trigger(), so the answer has to be armed before it. The
  // objectName check keeps the timer from acting on any other modal box.
  QTimer::singleShot(0, [&seen] {
    QWidget* d = QApplication::activeModalWidget();
    if (!d || d->objectName() != QStringLiteral("ActDialog")) return;
    seen = true;
    const auto type = [d](const char* name, const QString& text) {
      auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(name));
      e->setFocus();
      Opis::Type(e, text);
    };
    type("Organisation", QStringLiteral("ООО «Радиодеталь»"));
    type("ActNumber", QStringLiteral("17"));
    type("ActDate", QStringLiteral("15.03.2027"));
    type("ChairmanPosition", QStringLiteral("главный инженер"));
    type("ChairmanName", QStringLiteral("Петров П. П."));
    // The members box is a plain-text edit, so it is filled directly rather than typed into key by
    // key.
    d->findChild<QPlainTextEdit*>(QStringLiteral("Members"))->setPlainText(QStringLiteral("бухгалтер; Сидорова С. С.\n"));
    QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("ChairmanName")), Qt::Key_Return);  // the default button
  });
  edit->trigger();
  QVERIFY(seen);
  // Accepting the dialog marks the list unsaved, as any edit to it does.
  QVERIFY(o.W()->isWindowModified());
  const tally::ActFields f = o.W()->Model()->ActFields();
  QCOMPARE(QString::fromStdString(f.Organisation), QStringLiteral("ООО «Радиодеталь»"));
  QCOMPARE(QString::fromStdString(f.Chairman.Name), QStringLiteral("Петров П. П."));
  QCOMPARE(f.Members.size(), std::size_t(1));
  // One edit, undone as one.
  o.Shortcut(QKeySequence::Undo, o.Table());
  QVERIFY(o.W()->Model()->ActFields().Organisation.empty());
  o.Shortcut(QKeySequence::Redo, o.Table());
  // Save writes to the file SaveListAs chose earlier, and the read below checks that file.
  o.Shortcut(QKeySequence::Save, o.Table());

  // In the file: comment lines above the list, which the command line's reader reads as fields.
  QFile file(Here(QStringLiteral("акт.opis")));
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Only the particulars that were given appear as lines, in a fixed order after the byte-order
  // mark; the list line follows them.
  QCOMPARE(file.readAll(), QStringLiteral("\uFEFF#акт организация: ООО «Радиодеталь»\n#акт номер: 17\n#акт дата: 15.03.2027\n"
                                          "#акт председатель: главный инженер; Петров П. П.\n"
                                          "#акт член комиссии: бухгалтер; Сидорова С. С.\nКТ315Б;10\n")
                               .toUtf8());
  // The command line's own reader has to recover exactly the fields the window holds.
  QCOMPARE(tally::ReadActFields(tally::ReadListFile(Native(Here(QStringLiteral("акт.opis")))).Lines), f);

  // Changed again, the lines are written over where they stand; the list itself is untouched.
  tally::ActFields changed = f;
  changed.Number = "18";
  changed.Members.clear();
  o.W()->SetActFields(changed);
  QVERIFY(o.W()->SaveListAs(Here(QStringLiteral("акт.opis"))));
  // A new window over the same folder proves the changed particulars came from the file and not
  // from memory.
  o.Restart();
  QVERIFY(o.W()->OpenList(Here(QStringLiteral("акт.opis"))));
  QCOMPARE(o.W()->Model()->ActFields(), changed);
  QCOMPARE(o.Rows(), 1);
  QCOMPARE(o.Cell(0, ListModel::NameColumn), QStringLiteral("КТ315Б"));
}

void TestOpisAct::previewShowsTheActsPages() {
  Opis o;
  o.W()->AddText(SixtyLines());
  int pages = -1;
  QString title;
  // The preview is modal too, so its title and page count are read from inside it. reject() then
  // closes it without printing, and pages stays -1 if no preview widget is found.
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (!preview) return;
    title = preview->windowTitle();
    if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) pages = widget->pageCount();
    preview->reject();
  });
  o.Action(QStringLiteral("Предварительный просмотр…"))->trigger();
  QCOMPARE(title, QStringLiteral("Предварительный просмотр акта"));
  QCOMPARE(pages, 2);
}

void TestOpisAct::sixtyLinesOnTwoSignedPages() {
  Opis o;
  o.W()->AddText(SixtyLines());
  o.W()->SetActFields(kFields);
  QVERIFY(o.W()->PrintPdfTo(Here(QStringLiteral("акт.pdf"))));
  const PdfRead pdf = ReadPdf(Native(Here(QStringLiteral("акт.pdf"))));
  QVERIFY2(pdf.error.empty(), pdf.error.c_str());
  QCOMPARE(pdf.pages, 2);
  // The page size as ReadPdf reports it for A4 portrait.
  QCOMPARE(QString::fromStdString(pdf.pageSize), QStringLiteral("595 x 842 pts (A4)"));
  const QStringList pages = Pages(Here(QStringLiteral("акт.pdf")));
  QCOMPARE(pages.size(), 2);
  const QString all = pages.join(QLatin1Char('\n'));
  for (int p = 0; p < 2; ++p) {
    // The heading on every page the table continues on, and the page's number of all.
    QVERIFY2(pages[p].contains(QStringLiteral("Наименование")), qPrintable(pages[p]));
    QVERIFY(pages[p].contains(QStringLiteral("Группа")));
    QVERIFY(pages[p].contains(QStringLiteral("Лист %1 из 2").arg(p + 1)));
  }
  for (const QString& part : {QStringLiteral("Организация: ООО «Радиодеталь»"), QStringLiteral("Подразделение: склад № 2"),
                              QStringLiteral("АКТ № 17"), QStringLiteral("от 15.03.2027"),
                              QStringLiteral("Основание: приказ № 5 от 01.03.2027")})
    QVERIFY2(pages[0].contains(part), qPrintable(part));
  // The signatures, together, on the last page.
  for (const QString& part : {QStringLiteral("Председатель комиссии:"), QStringLiteral("Члены комиссии:"),
                              QStringLiteral("Материально ответственное лицо:"), QStringLiteral("Петров П. П."),
                              QStringLiteral("Сидорова С. С."), QStringLiteral("Кузнецов К. К."), QStringLiteral("Иванов И. И."),
                              QStringLiteral("(подпись)")})
    QVERIFY2(pages[1].contains(part), qPrintable(part));
  // Every line, numbered; its name and group whole on one line of print, never broken in a word.
  const QStringList names = {QStringLiteral("КТ315Б"), QStringLiteral("К10-17"), QStringLiteral("КТ315-1"),
                             QStringLiteral("кт-315б"), QStringLiteral("к10-17")};
  for (int i = 1; i <= 60; ++i) {
    // MultilineOption lets ^ anchor at every printed line. For i = 7 the pattern wants "7",
    // "К10-17", one of the two group names and "70" on a single line.
    const QRegularExpression row(QStringLiteral("^ *%1 +%2 +(полупроводниковые приборы|конденсаторы) +%3 ")
                                     .arg(i)
                                     .arg(QRegularExpression::escape(names[(i - 1) % 5]))
                                     .arg(i * 10),
                                 QRegularExpression::MultilineOption);
    QVERIFY2(row.match(all).hasMatch(), qPrintable(QStringLiteral("line %1").arg(i)));
  }
  // A group name cut at the end of a line would show up as this fragment followed by a newline.
  QVERIFY(!all.contains(QStringLiteral("полупроводник\n")));
  // Totals in mg and g: gold 1,5 × (10+40+60+90+…) and the like, grouped for reading.
  const tally::TallyResult& r = o.W()->Model()->Result();
  const QString goldMg = QString::fromStdString(r.TotalMg[0].ToGroupedString(','));
  const QString goldG = QString::fromStdString(r.TotalG[0].ToGroupedString(','));
  // The mg total is large enough to be grouped; Printed turns its narrow no-break spaces into the
  // plain spaces pdftotext gives back.
  QVERIFY(goldMg.contains(QChar(0x202F)));
  QVERIFY2(pages[1].contains(QRegularExpression(QStringLiteral("Золото +") + QRegularExpression::escape(Printed(goldMg)) +
                                                QStringLiteral(" +") + QRegularExpression::escape(Printed(goldG)))),
           qPrintable(goldMg + QStringLiteral(" / ") + goldG));
  // The data named by their folder, and no path of this machine anywhere.
  QVERIFY(all.contains(QStringLiteral("по справочным данным «данные»")));
  // The act names the data folder only by its name, so neither the working folder nor a temporary
  // path may appear.
  QVERIFY(!all.contains(QDir::currentPath()));
  QVERIFY(!all.contains(QStringLiteral("/tmp")));
}

void TestOpisAct::windowAndCommandLineMakeTheSameDocuments() {
  Opis o;
  // "нетакого" matches no data line, and Д9Б is a data row marked «пример». These add the stderr
  // warnings checked below.
  o.W()->AddText(SixtyLines() + QStringLiteral("нетакого 3\nД9Б 2\n"));
  o.W()->SetActFields(kFields);
  TempDir::Write("цены.txt", "золото;7100,50\nсеребро;80\n");
  QVERIFY(o.W()->LoadPricesFrom(Here(QStringLiteral("цены.txt"))));
  auto* payable = o.W()->findChild<QLineEdit*>(QStringLiteral("Payable"));
  payable->setFocus();
  payable->selectAll();
  // selectAll first, so the typed 80 replaces the share rather than adding to it.
  Opis::Type(payable, QStringLiteral("80"));
  QTest::keyClick(payable, Qt::Key_Return);
  QVERIFY(o.W()->SaveListAs(Here(QStringLiteral("опись.opis"))));
  QVERIFY(o.W()->PrintPdfTo(Here(QStringLiteral("окно.pdf"))));
  QVERIFY(o.W()->ExportXlsxTo(Here(QStringLiteral("окно.xlsx"))));

  // The same data folder, list file, price file and payable share the window was given, so both
  // sides start from identical input.
  const std::vector<std::string> common = {"--data", "данные", "tally", "опись.opis", "--prices", "цены.txt", "--payable", "80"};
  std::vector<std::string> pdfArgs = common, xlsxArgs = common;
  for (const char* a : {"--format", "pdf", "-o", "cli.pdf"}) pdfArgs.push_back(a);
  for (const char* a : {"--format", "xlsx", "-o", "cli.xlsx"}) xlsxArgs.push_back(a);
  const ProcessResult pdf = Cli(pdfArgs);
  QCOMPARE(pdf.status, 1);  // a line left out
  // Palladium 3,72 г is 0,5 mg per К10-17 times 7440 pieces. That is 3540 from the К10-17 lines
  // and 3900 from the к10-17 lines, so both spellings are counted.
  QCOMPARE(QString::fromStdString(pdf.err),
           QStringLiteral("dragmet-cli: предупреждение: итог включает примерные цифры: строки, помеченные в данных как «пример», "
                          "отмечены в документе\ndragmet-cli: не учтено строк описи: 1 (перечислены в документе)\n"
                          "dragmet-cli: стоимость неполная: без цены: палладий 3,72 г\n"));
  QCOMPARE(Cli(xlsxArgs).status, 1);

  const QStringList window = Pages(Here(QStringLiteral("окно.pdf"))), cli = Pages(Here(QStringLiteral("cli.pdf")));
  QVERIFY(window.size() >= 2);
  // Page texts must match one for one, so layout, totals and warnings are the same in both PDFs.
  QCOMPARE(cli, window);
  const QString all = window.join(QLatin1Char('\n'));
  // The prices applied: the source by its file's name, the value, the share payable.
  QVERIFY2(all.contains(QStringLiteral("Цены: файл цен «цены.txt»")), qPrintable(all));
  QVERIFY(all.contains(QStringLiteral("к выплате — её доля 80 %")));
  QVERIFY(all.contains(Printed(QString::fromStdString(o.W()->Model()->Act().PayableTotal.Shown))));
  QVERIFY(all.contains(QStringLiteral("Не учтены в итоге (1):")));
  // Palladium has no price in the file: the act names it as the window does.
  QVERIFY(all.contains(QStringLiteral("Без цены, в стоимость не вошли: палладий 3,72 г.")));
  QVERIFY(o.TotalsText().contains(QStringLiteral("без цены: палладий 3,72 г")));

  QJsonObject fromWindow = Xlsx(Here(QStringLiteral("окно.xlsx"))), fromCli = Xlsx(Here(QStringLiteral("cli.xlsx")));
  QVERIFY(!fromWindow.isEmpty());
  // The whole sheet JSON is compared: cells, formats, widths and the frozen row.
  QCOMPARE(fromCli, fromWindow);
}

// «Дата цен» decides the act and the spreadsheet as it decides the totals: each metal's latest
// price with its own date (said plainly, as they differ), or one day of the answer, the metals
// it has no price for named; dragmet-cli with the same --date makes the same documents.
void TestOpisAct::documentsTakeTheDayChosen_data() {
  // With two days in the file, index 1 is the later day, when only gold has a price, and index 2
  // is the earlier day, when every metal has one.
  QTest::addColumn<int>("downs");  // key presses in the chooser: 0 each metal's latest, then the days, latest first
  QTest::addColumn<QStringList>("cli");
  QTest::addColumn<QStringList>("has");
  QTest::addColumn<QStringList>("hasNot");
  // Gold 1502 mg = 1,502 g; silver 0,225 g; palladium 0,05 g.
  QTest::newRow("each metal's latest")
      << 0 << QStringList{}
      << QStringList{QStringLiteral("Золото 1502 1,502 6000,00 2026-12-03 9012,00"),
                     QStringLiteral("Серебро 225 0,225 60,50 2026-12-01 13,61"),
                     QStringLiteral("Палладий 50 0,05 2000,00 2026-12-01 100,00"), QStringLiteral("Всего 9125,61"),
                     QStringLiteral("Внимание: цены Банка России разных дат: золото на 2026-12-03, серебро на 2026-12-01, "
                                    "палладий на 2026-12-01 — у каждого металла своя дата.")}
      << QStringList{QStringLiteral("Без цены")};
  QTest::newRow("the day of gold alone")
      << 1 << QStringList{QStringLiteral("--date"), QStringLiteral("2026-12-03")}
      << QStringList{QStringLiteral("Золото 1502 1,502 6000,00 2026-12-03 9012,00"), QStringLiteral("Серебро 225 0,225 нет цены"),
                     QStringLiteral("Цены Банка России на 2026-12-03."),
                     QStringLiteral("Без цены, в стоимость не вошли: серебро 0,225 г, палладий 0,05 г.")}
      << QStringList{QStringLiteral("разных дат"), QStringLiteral("2026-12-01")};
  // At 5000 for gold the sum becomes 7510 + 13,61 + 100 = 7623,61.
  QTest::newRow("a day of every metal")
      << 2 << QStringList{QStringLiteral("--date"), QStringLiteral("2026-12-01")}
      << QStringList{QStringLiteral("Золото 1502 1,502 5000,00 2026-12-01 7510,00"), QStringLiteral("Всего 7623,61"),
                     QStringLiteral("Цены Банка России на 2026-12-01.")}
      << QStringList{QStringLiteral("разных дат"), QStringLiteral("Без цены"), QStringLiteral("2026-12-03")};
}

void TestOpisAct::documentsTakeTheDayChosen() {
  QFETCH(int, downs);
  QFETCH(QStringList, cli);
  QFETCH(QStringList, has);
  QFETCH(QStringList, hasNot);
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 1000\nК10-17 100\nК155ЛА3 4\n"));
  TempDir::Write("цены.xml",
                 "<Metall>"
                 "<Record Date=\"01.12.2026\" Code=\"1\"><Buy>5000,00</Buy></Record>"
                 "<Record Date=\"03.12.2026\" Code=\"1\"><Buy>6000,00</Buy></Record>"
                 "<Record Date=\"01.12.2026\" Code=\"2\"><Buy>60,50</Buy></Record>"
                 "<Record Date=\"01.12.2026\" Code=\"4\"><Buy>2000</Buy></Record>"
                 "</Metall>");
  QVERIFY(o.W()->LoadPricesFrom(Here(QStringLiteral("цены.xml"))));
  auto* chooser = o.W()->findChild<QComboBox*>(QStringLiteral("PriceDate"));
  QVERIFY(chooser && chooser->isEnabled());
  chooser->setFocus();
  // Each Down moves the chooser one entry, so the index must equal the number of presses.
  for (int i = 0; i < downs; ++i) QTest::keyClick(chooser, Qt::Key_Down);
  QCOMPARE(chooser->currentIndex(), downs);
  QVERIFY(o.W()->SaveListAs(Here(QStringLiteral("опись.opis"))));
  QVERIFY(o.W()->PrintPdfTo(Here(QStringLiteral("окно.pdf"))));
  QVERIFY(o.W()->ExportXlsxTo(Here(QStringLiteral("окно.xlsx"))));

  // Pages are joined and their whitespace collapsed, so a phrase spread over table columns matches
  // with single spaces.
  const QString all = Pages(Here(QStringLiteral("окно.pdf"))).join(QLatin1Char(' ')).simplified();
  for (const QString& part : has) QVERIFY2(all.contains(part), qPrintable(part + QStringLiteral("\n") + all));
  for (const QString& part : hasNot) QVERIFY2(!all.contains(part), qPrintable(part));
  // The name as written beside the prices, not the data file's Latin look-alikes.
  QVERIFY(all.contains(QStringLiteral("К155ЛА3 (пример)")));
  // The Latin look-alike spelling from the data file must not reach the act.
  QVERIFY(!all.contains(QStringLiteral("K155ЛA3")));

  std::vector<std::string> args = {"--data", "данные", "tally", "опись.opis", "--prices", "цены.xml"};
  for (const QString& a : cli) args.push_back(Native(a));
  std::vector<std::string> pdfArgs = args, xlsxArgs = args;
  for (const char* a : {"--format", "pdf", "-o", "cli.pdf"}) pdfArgs.push_back(a);
  for (const char* a : {"--format", "xlsx", "-o", "cli.xlsx"}) xlsxArgs.push_back(a);
  const ProcessResult pdf = Cli(pdfArgs);
  QCOMPARE(pdf.status, downs == 1 ? 1 : 0);  // exit 1 only for the metals without a price
  QCOMPARE(Cli(xlsxArgs).status, pdf.status);
  // For every chosen day the command line, given the same date, must produce the same pages and
  // the same sheet.
  QCOMPARE(Pages(Here(QStringLiteral("cli.pdf"))), Pages(Here(QStringLiteral("окно.pdf"))));
  const QJsonObject fromWindow = Xlsx(Here(QStringLiteral("окно.xlsx")));
  QVERIFY(!fromWindow.isEmpty());
  QCOMPARE(Xlsx(Here(QStringLiteral("cli.xlsx"))), fromWindow);
}

void TestOpisAct::spreadsheetHoldsNumbersAndExactTotals() {
  Opis o;
  // 0,001 mg × 999 999 999 and the like: sums a binary double alone would not keep exact.
  o.W()->AddText(QStringLiteral("КТ315-1 999999999\nКТ315Б 3\nК10-17 7\nД9Б 1\nнетакого 2\nКТ315Б много\n"));
  o.W()->SetActFields(kFields);
  QVERIFY(o.W()->ExportXlsxTo(Here(QStringLiteral("опись.xlsx"))));
  const QJsonObject sheet = Xlsx(Here(QStringLiteral("опись.xlsx")));
  QCOMPARE(sheet[QStringLiteral("sheet")].toString(), QStringLiteral("Опись"));
  // The particulars above the table.
  QCOMPARE(Cell(sheet, QStringLiteral("A1"))[QStringLiteral("text")].toString(),
           QStringLiteral("АКТ № 17 о содержании драгоценных металлов в радиоэлементах"));
  QVERIFY(!CellWithText(sheet, QStringLiteral("ООО «Радиодеталь»")).isEmpty());
  QVERIFY(!CellWithText(sheet, QStringLiteral("главный инженер, Петров П. П.")).isEmpty());
  // The heading row, frozen under it.
  const QString heading = CellWithText(sheet, QStringLiteral("Наименование"));
  QVERIFY(!heading.isEmpty());
  const int headingRow = RowOf(heading);
  // Freezing at the cell one row below the heading keeps the heading in view while scrolling.
  QCOMPARE(sheet[QStringLiteral("freeze")].toString(), QStringLiteral("A%1").arg(headingRow + 1));
  const QString goldLine = ColumnOf(CellWithText(sheet, QStringLiteral("Au, мг всего")));
  const QString silverLine = ColumnOf(CellWithText(sheet, QStringLiteral("Ag, мг всего")));
  const QString quantity = ColumnOf(CellWithText(sheet, QStringLiteral("Количество, шт.")));
  const QString example = ColumnOf(CellWithText(sheet, QStringLiteral("Пример")));
  QVERIFY(!goldLine.isEmpty() && !quantity.isEmpty() && !example.isEmpty());
  // Figures are numbers with a number format, not text that looks like one.
  const auto cell = [&](const QString& column, int row) { return Cell(sheet, column + QString::number(row)); };
  // Type "n" means a stored number; the number text uses a point whatever the locale.
  QCOMPARE(cell(quantity, headingRow + 1)[QStringLiteral("type")].toString(), QStringLiteral("n"));
  QCOMPARE(cell(quantity, headingRow + 1)[QStringLiteral("number")].toString(), QStringLiteral("999999999"));
  QCOMPARE(cell(goldLine, headingRow + 1)[QStringLiteral("number")].toString(), QStringLiteral("999999.999"));
  QCOMPARE(cell(goldLine, headingRow + 1)[QStringLiteral("format")].toString(), QStringLiteral("#,##0.000"));
  // A quantity that is no number stays the text it was.
  QCOMPARE(cell(quantity, headingRow + 6)[QStringLiteral("text")].toString(), QStringLiteral("много"));
  // The example marked and set apart.
  QCOMPARE(cell(example, headingRow + 4)[QStringLiteral("text")].toString(), QStringLiteral("пример"));
  // Row heading+4 is Д9Б, the line marked as an example; its figures are set in italics.
  QVERIFY(cell(goldLine, headingRow + 4)[QStringLiteral("italic")].toBool());
  // Totals: formulas over the lines, their stored results the exact totals.
  const tally::TallyResult& r = o.W()->Model()->Result();
  // The mg total comes right after the six list rows and the g total after that.
  const int mgRow = headingRow + 7, gRow = headingRow + 8;
  const QJsonObject goldMg = cell(goldLine, mgRow), goldG = cell(goldLine, gRow), silverMg = cell(silverLine, mgRow);
  QCOMPARE(goldMg[QStringLiteral("type")].toString(), QStringLiteral("f"));
  QCOMPARE(goldMg[QStringLiteral("text")].toString(),
           QStringLiteral("=ROUND(SUM(%1%2:%1%3),3)").arg(goldLine).arg(headingRow + 1).arg(headingRow + 6));
  QCOMPARE(goldMg[QStringLiteral("stored")].toString(), QString::fromStdString(r.TotalMg[0].ToString('.')));
  QCOMPARE(goldMg[QStringLiteral("stored")].toString(), QStringLiteral("1000004.799"));
  QCOMPARE(goldG[QStringLiteral("stored")].toString(), QString::fromStdString(r.TotalG[0].ToString('.')));
  QCOMPARE(silverMg[QStringLiteral("stored")].toString(), QString::fromStdString(r.TotalMg[1].ToString('.')));
  // Columns wide enough for what they hold.
  const QJsonObject widths = sheet[QStringLiteral("widths")].toObject();
  QVERIFY(widths[ColumnOf(heading)].toDouble() >= double(QStringLiteral("нетакого").size()));
  QVERIFY(widths[goldLine].toDouble() >= double(QStringLiteral("1,000,004.799").size()));
}

// A window started in a locale with a decimal comma: the spreadsheet's numbers stay numbers.
void TestOpisAct::spreadsheetWrittenInACommaLocale() {
  QDir().mkpath(QStringLiteral("locales"));
  const ProcessResult made = documents::Tool({"/usr/bin/localedef", "-i", "ru_RU", "-f", "UTF-8",
                                              Native(Here(QStringLiteral("locales/ru_RU.UTF-8")))});
  // Any localedef status other than 0 or 1 skips the test rather than failing it.
  if (made.status != 0 && made.status != 1) QSKIP("localedef could not make ru_RU.UTF-8");
  ::setenv("LOCPATH", Native(Here(QStringLiteral("locales"))).c_str(), 1);
  const char* set = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
  if (!set) QSKIP("no ru_RU.UTF-8 locale");
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  QCOMPARE(QString::fromLatin1(probe), QStringLiteral("1,5"));  // the locale does write a comma
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 3\n"));
  const bool written = o.W()->ExportXlsxTo(Here(QStringLiteral("запятая.xlsx")));
  // The locale is put back before any QVERIFY, because a failed check returns at once and would
  // leave the process in the comma locale.
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
  QVERIFY(written);
  const QJsonObject sheet = Xlsx(Here(QStringLiteral("запятая.xlsx")));
  const QString gold = ColumnOf(CellWithText(sheet, QStringLiteral("Au, мг/шт.")));
  const int row = RowOf(CellWithText(sheet, QStringLiteral("КТ315Б")));
  // КТ315Б has 1,5 mg of gold per piece in the fixture; the sheet must store it with a point.
  QCOMPARE(Cell(sheet, gold + QString::number(row))[QStringLiteral("number")].toString(), QStringLiteral("1.5"));
}

void TestOpisAct::csvInEitherEncoding() {
  Opis o;
  o.W()->AddText(QStringLiteral("К155ЛА3 2\n"));
  // The menu's dialog offers UTF-8 first; Windows-1251 when chosen.
  const auto exportAs = [&](const QString& name, const QString& filter) {
    QString offered;
    // The filter offered is read before it is changed, so the first call reports the dialog's
    // default.
    QTimer::singleShot(0, [&offered, name, filter] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      offered = dialog->selectedNameFilter();
      if (!filter.isEmpty()) dialog->selectNameFilter(filter);
      dialog->selectFile(Here(name));
      // Accepting goes through QDialog's accept, so the file dialog closes as though its OK button
      // had been pressed.
      static_cast<QDialog*>(dialog)->accept();
    });
    o.Action(QStringLiteral("CSV для электронной таблицы…"))->trigger();
    return offered;
  };
  QCOMPARE(exportAs(QStringLiteral("utf8.csv"), QString()), QStringLiteral("CSV в UTF-8 (*.csv)"));
  exportAs(QStringLiteral("1251.csv"), QStringLiteral("CSV в Windows-1251 (*.csv)"));
  QFile utf8(Here(QStringLiteral("utf8.csv"))), cp1251(Here(QStringLiteral("1251.csv")));
  QVERIFY(utf8.open(QIODevice::ReadOnly) && cp1251.open(QIODevice::ReadOnly));
  const QByteArray u = utf8.readAll(), c = cp1251.readAll();
  // Only the UTF-8 file starts with a byte-order mark.
  QVERIFY(u.startsWith("\xEF\xBB\xBF"));
  // The typed name and the data file's Latin spelling stand side by side in the row.
  QVERIFY(QString::fromUtf8(u).contains(QStringLiteral(";К155ЛА3;K155ЛA3;")));
  QVERIFY(!c.startsWith("\xEF\xBB\xBF"));
  // The UTF-8 text is compared without its three-byte mark, so both files must hold the same
  // characters.
  QCOMPARE(Utf(FromBytes(c)), QString::fromUtf8(u.mid(3)));  // the same text, in the other encoding
  QVERIFY(c.contains(QByteArray::fromStdString(rtl::Utf8ToCp1251("К155ЛА3"))));
}

void TestOpisAct::namesAsWrittenInEveryFile() {
  Opis o;
  // Cyrillic as typed; the data file writes K155ЛA3 and KM-5 with Latin letters.
  o.W()->AddText(QStringLiteral("К155ЛА3 2\nКМ-5 3\n"));
  const auto latinFree = [](const QString& text, const QString& where) {
    QVERIFY2(text.contains(QStringLiteral("К155ЛА3")) && text.contains(QStringLiteral("КМ-5")), qPrintable(where + text));
  };
  QVERIFY(o.W()->PrintPdfTo(Here(QStringLiteral("a.pdf"))));
  const QString pdf = Pages(Here(QStringLiteral("a.pdf"))).join(QLatin1Char('\n'));
  latinFree(pdf, QStringLiteral("pdf: "));
  // Neither name may appear in the data file's Latin spelling anywhere in the PDF.
  QVERIFY2(!pdf.contains(QStringLiteral("K155ЛA3")) && !pdf.contains(QStringLiteral("KM-5")), qPrintable(pdf));
  QVERIFY(o.W()->ExportTo(Here(QStringLiteral("b.csv")), ListModel::Gost));
  // The Gost export is read back as Windows-1251 text.
  latinFree(Opis::ReadCp1251(Here(QStringLiteral("b.csv"))), QStringLiteral("accountants: "));
  QVERIFY(o.W()->ExportXlsxTo(Here(QStringLiteral("c.xlsx"))));
  const QJsonObject sheet = Xlsx(Here(QStringLiteral("c.xlsx")));
  const QString name = CellWithText(sheet, QStringLiteral("К155ЛА3"));
  QVERIFY(!name.isEmpty());
  // «По справочнику» beside it: the data file's spelling.
  const QString dataColumn = ColumnOf(CellWithText(sheet, QStringLiteral("По справочнику")));
  // The reference column keeps the data file's Latin spelling on the same row as the typed name.
  QCOMPARE(Cell(sheet, dataColumn + QString::number(RowOf(name)))[QStringLiteral("text")].toString(), QStringLiteral("K155ЛA3"));
}

// QTEST_MAIN creates the QApplication the window tests need and runs every private slot in order.
QTEST_MAIN(TestOpisAct)
#include "tst_opisact.moc"
