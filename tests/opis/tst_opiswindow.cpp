// The опись window by keyboard and mouse: completion, adding, paste, editing, ambiguity, what is
// left out, undo, copy, and what a screen reader finds.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFont>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QUndoStack>

#include "Opis.h"
#include "assets/Pixels.h"
#include "opis/ListModel.h"

using opis::ListModel;

namespace {
// Joins the name cells of every row, in the order the view shows them, with ", ", so a whole list
// compares as one string; an empty list gives an empty string.
QString Names(const Opis& o) {
  QStringList names;
  for (int r = 0; r < o.Rows(); ++r) names << o.Cell(r, ListModel::NameColumn);
  return names.join(QStringLiteral(", "));
}

// Puts the focus and the current index on the cell, then presses F2 to open its editor. The widget
// holding the focus afterwards is returned as that editor, so callers check the cast result before
// using it.
QWidget* EditCell(Opis& o, int row, int column) {
  QTableView* t = o.Table();
  t->setFocus();
  t->setCurrentIndex(t->model()->index(row, column));
  QTest::keyClick(t, Qt::Key_F2);
  return QApplication::focusWidget();
}

// The item delegate commits an editor's data in a queued call after Enter.
void Commit(QWidget* editor) {
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
}
}  // namespace

// Each private slot is one QTest test. A slot ending in _data supplies the rows for the slot of
// the same name without that suffix. Every test builds its own Opis.
class TestOpisWindow : public QObject {
  Q_OBJECT
 private slots:
  void completionAndAddingByKeyboard();
  void pasteAddsEveryLine();
  void quantityEditUpdatesLineAndTotals_data();
  void quantityEditUpdatesLineAndTotals();
  void ambiguousLineSettledByGroup();
  void oneGroupTwiceStaysAmbiguous();
  void leftOutLinesCountInNoTotal();
  void exampleLinesMarked();
  void deleteAndUndo();
  void copyCellsAsTabSeparatedText();
  void namesAsWrittenBesideTheDataSpelling();
  void sortByHeaderAndBackByNumber();
  void totalsCopiedAsText();
  void suggestionsForATypo();
  void pasteFromASpreadsheet();
  void fitsA1280PixelScreenAtStart();
  void iconPixelsAreThePngsDecoded();
  void helpAndAbout();
  void saveAsByCtrlShiftS();
  void payableWarningClearsWhenValid();
  void accessibleNamesFromTheRoot();
  void tabLeavesTheTableForTheTotals_data();
  void tabLeavesTheTableForTheTotals();
  void windowIsNamedAsItsTitle();
};

// Typing «кт 315» brings up suggestions from two groups. After one is picked by keyboard, a
// quantity and Return add the line, and the fields reset for the next one.
void TestOpisWindow::completionAndAddingByKeyboard() {
  Opis o;
  QLineEdit* name = o.NameField();
  QVERIFY(name->hasFocus());
  Opis::Type(name, QStringLiteral("кт 315"));
  // Each entry reads as name — group; for this query the popup holds exactly two, one per group.
  QAbstractItemView* popup = name->completer()->popup();
  QVERIFY(popup->isVisible());
  QStringList shown;
  for (int r = 0; r < popup->model()->rowCount(); ++r) shown << popup->model()->index(r, 0).data().toString();
  QCOMPARE(shown, (QStringList{QStringLiteral("КТ315-1 — конденсаторы"), QStringLiteral("КТ315Б — полупроводниковые приборы")}));

  // Two Down presses move past the first entry to the second, КТ315Б. Return accepts it, and the
  // focus moves on to the quantity field.
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  QCOMPARE(name->text(), QStringLiteral("КТ315Б"));
  QCOMPARE(QApplication::focusWidget(), o.QuantityField());
  Opis::Type(o.QuantityField(), QStringLiteral("120"));
  QTest::keyClick(o.QuantityField(), Qt::Key_Return);

  QCOMPARE(o.Rows(), 1);
  QCOMPARE(o.Cell(0, ListModel::NameColumn), QStringLiteral("КТ315Б"));
  QCOMPARE(o.Cell(0, ListModel::GroupColumn), QStringLiteral("полупроводниковые приборы"));
  QCOMPARE(o.Cell(0, ListModel::QuantityColumn), QStringLiteral("120"));
  // 120 pieces at 1,5 mg of gold each give the 180 mg line, and so a gold total of 0,18 g.
  QCOMPARE(o.Cell(0, ListModel::FirstPerPieceColumn), QStringLiteral("1,5"));
  QCOMPARE(o.Cell(0, ListModel::FirstLineColumn), QStringLiteral("180"));
  QCOMPARE(o.Status(0), QStringLiteral("учтена"));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 180 мг = 0,18 г"));
  // After adding, both fields are empty and the focus is back in the name field, ready for the
  // next line.
  QVERIFY(name->text().isEmpty());
  QVERIFY(o.QuantityField()->text().isEmpty());
  QCOMPARE(QApplication::focusWidget(), name);

  // Picking a suggestion is a help only: another alphabet and a hyphen meet the same entry. The
  // name stays as typed; the data file's spelling is beside it.
  o.AddByKeyboard(QStringLiteral("kt-315б"), QStringLiteral("2"));
  QCOMPARE(o.Rows(), 2);
  QCOMPARE(o.Cell(1, ListModel::NameColumn), QStringLiteral("kt-315б"));
  // The name column keeps what was typed, while the data name column holds the file's spelling and
  // the source names the file and line of the entry.
  QCOMPARE(o.Cell(1, ListModel::DataNameColumn), QStringLiteral("КТ315Б"));
  QCOMPARE(o.Cell(1, ListModel::SourceColumn), QStringLiteral("Полупроводниковые приборы.txt:3"));
  // Two more pieces at 1,5 mg raise the gold total from 180 to 183 mg.
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 183 мг = 0,183 г"));
  // No quantity typed means one piece.
  o.AddByKeyboard(QStringLiteral("к10-17"), QString());
  // With the quantity left empty, К10-17 counts as one piece, so the silver total is its per-piece
  // 2,25 mg.
  QCOMPARE(o.Cell(2, ListModel::QuantityColumn), QStringLiteral("1"));
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 2,25 мг = 0,00225 г"));
}

// Ctrl+V in the table adds one row per usable clipboard line as a single undo step. In the name
// field, several lines are added as rows, while a single line is pasted as plain text.
void TestOpisWindow::pasteAddsEveryLine() {
  Opis o;
  // The text mixes a space, a semicolon and a unit after the quantity, and holds a # comment line,
  // an empty line and an unknown name. Only the three named lines become rows, and the unknown one
  // stays uncounted.
  QApplication::clipboard()->setText(QStringLiteral("КТ315Б 10\nК10-17;4 шт\n# комментарий\n\nнетакого 3\n"));
  o.Table()->setFocus();
  o.Shortcut(QKeySequence::Paste);
  QCOMPARE(Names(o), QStringLiteral("КТ315Б, К10-17, нетакого"));
  QCOMPARE(o.Cell(1, ListModel::QuantityColumn), QStringLiteral("4"));
  QVERIFY(o.Status(2).startsWith(QStringLiteral("не найдена")));
  // КТ315Б ×10 at 1,5 mg gives 15 mg of gold; К10-17 ×4 at 2,25 mg gives 9 mg of silver.
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 15 мг = 0,015 г"));
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 9 мг = 0,009 г"));
  QCOMPARE(o.Total(3), QStringLiteral("Палладий: 2 мг = 0,002 г"));

  // One paste is one edit.
  o.Shortcut(QKeySequence::Undo);
  // A single Undo removes all three pasted rows, and the totals fall back to zero.
  QCOMPARE(o.Rows(), 0);
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 0 мг = 0 г"));

  // Several lines pasted into the name field are added too; a single line is just text.
  QApplication::clipboard()->setText(QStringLiteral("Д9Б\t2\nКТ315Б;1\n"));
  // With the name field focused, a tab also works as the separator between name and quantity, and
  // the field is left empty after the rows are added.
  o.NameField()->setFocus();
  o.Shortcut(QKeySequence::Paste);
  QCOMPARE(Names(o), QStringLiteral("Д9Б, КТ315Б"));
  QVERIFY(o.NameField()->text().isEmpty());
  // A one-line clipboard becomes the field's text and adds no row, so the count stays at two.
  QApplication::clipboard()->setText(QStringLiteral("КТ361А"));
  o.Shortcut(QKeySequence::Paste);
  QCOMPARE(o.NameField()->text(), QStringLiteral("КТ361А"));
  QCOMPARE(o.Rows(), 2);
}

// Each row gives the text typed into the quantity editor, the quantity cell expected after it, the
// gold total expected, and whether the line ends up counted.
void TestOpisWindow::quantityEditUpdatesLineAndTotals_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("gold");
  QTest::addColumn<bool>("counted");
  // Large numbers are grouped by a narrow no-break space; a quantity that is not counted stays as typed.
  QTest::newRow("more") << "7" << "7" << "Золото: 10,5 мг = 0,0105 г" << true;
  QTest::newRow("none") << "0" << "0" << "Золото: 0 мг = 0 г" << true;
  // One billion is the largest quantity here that still counts; at 1,5 mg per piece it gives 1 500
  // 000 000 mg, shown in groups of three digits.
  QTest::newRow("largest") << "1000000000" << "1\u202F000\u202F000\u202F000"
                           << "Золото: 1\u202F500\u202F000\u202F000 мг = 1\u202F500\u202F000 г" << true;
  // One over that limit, a negative number and a decimal fraction are each kept as typed, give the
  // line an error status and add nothing to the gold total.
  QTest::newRow("too many") << "1000000001" << "1000000001" << "Золото: 0 мг = 0 г" << false;
  QTest::newRow("negative") << "-1" << "-1" << "Золото: 0 мг = 0 г" << false;
  QTest::newRow("fraction") << "2,5" << "2,5" << "Золото: 0 мг = 0 г" << false;
}

void TestOpisWindow::quantityEditUpdatesLineAndTotals() {
  QFETCH(QString, typed);
  QFETCH(QString, quantity);
  QFETCH(QString, gold);
  QFETCH(bool, counted);
  Opis o;
  // The starting line is 3 pieces at 1,5 mg, which gives 4,5 mg of gold.
  o.W()->AddText(QStringLiteral("КТ315Б;3"));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 4,5 мг = 0,0045 г"));

  auto* editor = qobject_cast<QLineEdit*>(EditCell(o, 0, ListModel::QuantityColumn));
  QVERIFY(editor);
  QCOMPARE(editor->text(), QStringLiteral("3"));
  // Selecting all first makes the typed text replace the old 3 instead of being added to it.
  editor->selectAll();
  Opis::Type(editor, typed);
  Commit(editor);

  QCOMPARE(o.Cell(0, ListModel::QuantityColumn), quantity);
  QCOMPARE(o.Total(0), gold);
  // Only a counted row reads «учтена». A row left out must start with «ошибка», and the actual
  // status is printed if it does not.
  QCOMPARE(o.Status(0) == QStringLiteral("учтена"), counted);
  if (!counted) QVERIFY2(o.Status(0).startsWith(QStringLiteral("ошибка")), qPrintable(o.Status(0)));

  // The quantity edit is one undo step. Undo restores 3 and the 4,5 mg total, and Redo brings the
  // edited figures back, whether the edit counted or not.
  o.Shortcut(QKeySequence::Undo, o.Table());
  QCOMPARE(o.Cell(0, ListModel::QuantityColumn), QStringLiteral("3"));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 4,5 мг = 0,0045 г"));
  o.Shortcut(QKeySequence::Redo, o.Table());
  QCOMPARE(o.Total(0), gold);
}

// КТ361А is found in two groups, so the line adds nothing to the totals until a group is picked in
// the group cell's combo box. That pick is one undo step.
void TestOpisWindow::ambiguousLineSettledByGroup() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ361А 2"));
  QVERIFY2(o.Status(0).startsWith(QStringLiteral("неоднозначна")), qPrintable(o.Status(0)));
  QVERIFY(o.Status(0).contains(QStringLiteral("интегральные микросхемы")));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 0 мг = 0 г"));

  // The chooser shows each candidate's group, figures and source.
  auto* box = qobject_cast<QComboBox*>(EditCell(o, 0, ListModel::GroupColumn));
  QVERIFY(box);
  // The list is in the order shown: semiconductor devices first, then integrated circuits.
  QCOMPARE(box->count(), 2);
  QCOMPARE(box->itemText(0),
           QStringLiteral("полупроводниковые приборы — КТ361А: Au 2, Ag 0,25 мг/шт. (Полупроводниковые приборы.txt:4)"));
  QCOMPARE(box->itemText(1),
           QStringLiteral("интегральные микросхемы — КТ361А: Au 3, Pd 0,125 мг/шт. (Интегральные микросхемы.txt:3)"));
  // One Down from the first item selects the second candidate, integrated circuits, and Commit
  // writes it to the model.
  QTest::keyClick(box, Qt::Key_Down);
  Commit(box);

  QCOMPARE(o.Status(0), QStringLiteral("учтена"));
  QCOMPARE(o.Cell(0, ListModel::GroupColumn), QStringLiteral("интегральные микросхемы"));
  // 2 pieces at 3 mg of gold give 6 mg; at 0,125 mg of palladium they give 0,25 mg.
  QCOMPARE(o.Cell(0, ListModel::FirstLineColumn), QStringLiteral("6"));
  // Offset 3 from the first figure column is palladium, matching the totals, where index 3 is also
  // palladium.
  QCOMPARE(o.Cell(0, ListModel::FirstLineColumn + 3), QStringLiteral("0,25"));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 6 мг = 0,006 г"));
  QCOMPARE(o.Total(3), QStringLiteral("Палладий: 0,25 мг = 0,00025 г"));

  o.Shortcut(QKeySequence::Undo, o.Table());
  QVERIFY(o.Status(0).startsWith(QStringLiteral("неоднозначна")));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 0 мг = 0 г"));
}

// ДУБЛЬ appears twice within one group, so choosing a group cannot settle it. The chooser holds a
// single disabled item saying so, and committing it leaves the line ambiguous.
void TestOpisWindow::oneGroupTwiceStaysAmbiguous() {
  Opis o;
  o.W()->AddText(QStringLiteral("ДУБЛЬ 1"));
  QVERIFY(o.Status(0).startsWith(QStringLiteral("неоднозначна")));
  auto* box = qobject_cast<QComboBox*>(EditCell(o, 0, ListModel::GroupColumn));
  QVERIFY(box);
  QCOMPARE(box->count(), 1);
  QVERIFY(box->itemText(0).contains(QStringLiteral("не выбрать")));
  QVERIFY(!(box->model()->flags(box->model()->index(0, 0)) & Qt::ItemIsEnabled));
  Commit(box);
  QVERIFY(o.Status(0).startsWith(QStringLiteral("неоднозначна")));
  // Committing the disabled item must add no undo step: there is either none at all, or only the
  // single step the added line may have made.
  QVERIFY(!o.W()->UndoStack()->canUndo() || o.W()->UndoStack()->count() == 1);
}

// Lines that are not found, not numeric or otherwise in error stay in the list. They are counted
// as left out, look different and add nothing to any total.
void TestOpisWindow::leftOutLinesCountInNoTotal() {
  Opis o;
  // The four lines are a counted one, an unknown name, a quantity that is no number, and К10-17
  // given with a group it is not listed in.
  o.W()->AddText(QStringLiteral("КТ315Б;2\nКТ31;5\nКТ315Б;много\nК10-17;1;резисторы\n"));
  QCOMPARE(o.Rows(), 4);
  QCOMPARE(o.Status(0), QStringLiteral("учтена"));
  QCOMPARE(o.Status(1), QStringLiteral("не найдена; похожие: КТ315-1, КТ315Б"));
  QVERIFY2(o.Status(2).startsWith(QStringLiteral("ошибка: ")), qPrintable(o.Status(2)));
  QVERIFY(o.Status(3).startsWith(QStringLiteral("не найдена")));
  // Only the first line counts, 2 × 1,5 mg of gold = 3 mg. Silver is zero because the К10-17 line
  // is left out.
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 3 мг = 0,003 г"));
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 0 мг = 0 г"));
  // The status bar and the totals text both report the three lines left out.
  QVERIFY(o.StatusBarText().contains(QStringLiteral("Не учтено строк: 3")));
  QVERIFY(o.TotalsText().contains(QStringLiteral("не учтено строк: 3")));
  // Left-out rows look different from counted ones and show no figures.
  const QAbstractItemModel* m = o.Table()->model();
  // The counted row has no background of its own. Each left-out row has one, and its first figure
  // cell is empty.
  QVERIFY(!m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
  for (int r = 1; r < 4; ++r) {
    QVERIFY(m->data(m->index(r, 0), Qt::BackgroundRole).isValid());
    QVERIFY(o.Cell(r, ListModel::FirstLineColumn).isEmpty());
  }
}

void TestOpisWindow::exampleLinesMarked() {
  Opis o;
  // Д9Б is an example entry: its status says so, its row is italic and the totals warn the figures
  // are approximate. With КТ315Б adding 1,5 mg, Д9Б ×10 accounts for 3 of the 4,5 mg of gold.
  o.W()->AddText(QStringLiteral("Д9Б 10\nКТ315Б 1"));
  QVERIFY(o.Status(0).contains(QStringLiteral("пример")));
  QVERIFY(!o.Status(1).contains(QStringLiteral("пример")));
  QVERIFY(o.Table()->model()->index(0, 0).data(Qt::FontRole).value<QFont>().italic());
  QVERIFY(o.TotalsText().contains(QStringLiteral("примерные цифры")));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 4,5 мг = 0,0045 г"));
}

void TestOpisWindow::deleteAndUndo() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 1\nК10-17 2\nД9Б 3\n"));
  o.Table()->setFocus();
  o.Table()->selectRow(1);
  // Deleting row 1 removes К10-17, the only silver line, so the silver total drops to zero.
  o.Shortcut(QKeySequence::Delete);
  QCOMPARE(Names(o), QStringLiteral("КТ315Б, Д9Б"));
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 0 мг = 0 г"));
  o.Table()->clearSelection();
  // One selected cell in each of rows 0 and 1 is enough: Delete removes both whole rows and
  // empties the list.
  o.Table()->selectionModel()->select(o.Table()->model()->index(0, 3), QItemSelectionModel::Select);
  o.Table()->selectionModel()->select(o.Table()->model()->index(1, 0), QItemSelectionModel::Select);
  o.Shortcut(QKeySequence::Delete);
  QCOMPARE(o.Rows(), 0);
  // Each Delete is its own undo step. The first Undo restores the two rows deleted together; the
  // second puts К10-17 back in the middle with its 2 × 2,25 = 4,5 mg of silver.
  o.Shortcut(QKeySequence::Undo);
  QCOMPARE(Names(o), QStringLiteral("КТ315Б, Д9Б"));
  o.Shortcut(QKeySequence::Undo);
  QCOMPARE(Names(o), QStringLiteral("КТ315Б, К10-17, Д9Б"));
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 4,5 мг = 0,0045 г"));
  o.Shortcut(QKeySequence::Redo);
  QCOMPARE(Names(o), QStringLiteral("КТ315Б, Д9Б"));
}

void TestOpisWindow::copyCellsAsTabSeparatedText() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 10\nК10-17 4\n"));
  QTableView* t = o.Table();
  t->setFocus();
  // The selection spans rows 0 and 1 from column 0 through the quantity column. Copy writes one
  // line per row, tabs between cells and a newline after the last row.
  t->selectionModel()->select(QItemSelection(t->model()->index(0, 0), t->model()->index(1, ListModel::QuantityColumn)),
                              QItemSelectionModel::Select);
  o.Shortcut(QKeySequence::Copy);
  QCOMPARE(QApplication::clipboard()->text(),
           QStringLiteral("1\tКТ315Б\tполупроводниковые приборы\t10\n2\tК10-17\tконденсаторы\t4\n"));
}

namespace {

// Clicks the header of a column, as a person sorts by it.
void ClickHeader(Opis& o, int column) {
  QHeaderView* h = o.Table()->horizontalHeader();
  // The click point is the middle of the section in header-viewport coordinates, so it lands on
  // the column whatever the widths or scrolling.
  const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
  QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The cells of one column, top to bottom, as the view shows them after any sorting.
QStringList Column(const Opis& o, int column) {
  QStringList cells;
  for (int r = 0; r < o.Rows(); ++r) cells << o.Cell(r, column);
  return cells;
}

// Runs `act` on the next popup menu or modal dialog once it shows.
template <typename Act>
void OnNextPopup(Act act) {
  // A zero-time timer fires on the next pass of an event loop. For a menu or modal dialog that is
  // its own loop while open, so `act` runs on it. If neither is open then, nothing runs and the
  // caller's captured value stays as it was.
  QTimer::singleShot(0, [act] {
    if (QWidget* w = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget())
      act(w);
  });
}

}  // namespace

// Names typed in another alphabet than the data files use stay as written in the table, the
// clipboard and the JSON, with the data's spelling beside them.
void TestOpisWindow::namesAsWrittenBesideTheDataSpelling() {
  Opis o;
  // Typed in Cyrillic; the data files write K155ЛA3 and KM-5 with Latin letters.
  o.AddByKeyboard(QStringLiteral("К155ЛА3"), QStringLiteral("4"));
  o.AddByKeyboard(QStringLiteral("км5"), QString());
  QCOMPARE(Column(o, ListModel::NameColumn), (QStringList{QStringLiteral("К155ЛА3"), QStringLiteral("км5")}));
  QCOMPARE(Column(o, ListModel::DataNameColumn), (QStringList{QStringLiteral("K155ЛA3"), QStringLiteral("KM-5")}));
  QVERIFY(o.Status(0).startsWith(QStringLiteral("учтена")));
  const QAbstractItemModel* m = o.Table()->model();
  // The name cell's tooltip gives the data spelling, the group, and the source file and line.
  QCOMPARE(m->index(1, ListModel::NameColumn).data(Qt::ToolTipRole).toString(),
           QStringLiteral("По справочнику: KM-5 (конденсаторы, конденсаторы.txt:5)"));
  // The source column waits in «Вид»; shown, it names the file and line.
  QVERIFY(o.Table()->isColumnHidden(ListModel::SourceColumn));
  QCOMPARE(o.Cell(1, ListModel::SourceColumn), QStringLiteral("конденсаторы.txt:5"));

  // A suggestion picked from the list comes in the alphabet typed.
  Opis::Type(o.NameField(), QStringLiteral("к155"));
  QAbstractItemView* popup = o.NameField()->completer()->popup();
  QVERIFY(popup->isVisible());
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  QCOMPARE(o.NameField()->text(), QStringLiteral("К155ЛА3"));
  o.NameField()->clear();
  o.NameField()->setFocus();
  // The same prefix typed with a Latin k gives back the data's own spelling, K155ЛA3, from the
  // same popup.
  Opis::Type(o.NameField(), QStringLiteral("k155"));
  QVERIFY(popup->isVisible());
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Return);
  QCOMPARE(o.NameField()->text(), QStringLiteral("K155ЛA3"));

  // The clipboard and the programs' files get the name as written too.
  o.Table()->setFocus();
  o.Table()->selectionModel()->select(m->index(0, ListModel::NameColumn), QItemSelectionModel::Select);
  o.Shortcut(QKeySequence::Copy);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("К155ЛА3\n"));
  // The JSON keeps both spellings under separate keys: written_name as typed, name as in the data
  // file.
  const std::string json = o.W()->Model()->Format(ListModel::Json);
  QVERIFY(json.find("\"written_name\": \"К155ЛА3\"") != std::string::npos);
  QVERIFY(json.find("\"name\": \"K155ЛA3\"") != std::string::npos);
}

// Sorting by a header changes only the view's order. Edits and deletes still reach the right row,
// and the number column restores the entered order.
void TestOpisWindow::sortByHeaderAndBackByNumber() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 10\nК10-17 200\nД9Б 3\nнетакого 7\n"));
  const QStringList listOrder{QStringLiteral("КТ315Б"), QStringLiteral("К10-17"), QStringLiteral("Д9Б"), QStringLiteral("нетакого")};
  QCOMPARE(Column(o, ListModel::NameColumn), listOrder);
  // Quantities compare as numbers (200 after 10), not as text.
  ClickHeader(o, ListModel::QuantityColumn);
  // The first click sorts ascending; a second click on the same header sorts descending.
  QCOMPARE(Column(o, ListModel::QuantityColumn), (QStringList{"3", "7", "10", "200"}));
  ClickHeader(o, ListModel::QuantityColumn);
  QCOMPARE(Column(o, ListModel::QuantityColumn), (QStringList{"200", "10", "7", "3"}));
  // Gold in all, exactly: a line not counted first, then 0, 0,9 and 15.
  ClickHeader(o, ListModel::FirstLineColumn);
  // Sorting by total gold puts нетакого first because it has no figure, then К10-17 at 0, Д9Б at 3
  // × 0,3 = 0,9 and КТ315Б at 10 × 1,5 = 15.
  QCOMPARE(Column(o, ListModel::NameColumn),
           (QStringList{QStringLiteral("нетакого"), QStringLiteral("К10-17"), QStringLiteral("Д9Б"), QStringLiteral("КТ315Б")}));
  ClickHeader(o, ListModel::NameColumn);
  QCOMPARE(Column(o, ListModel::NameColumn),
           (QStringList{QStringLiteral("Д9Б"), QStringLiteral("К10-17"), QStringLiteral("КТ315Б"), QStringLiteral("нетакого")}));
  // Editing a sorted row edits that row, and deleting deletes it.
  o.Table()->setFocus();
  // In the name-sorted view Д9Б is row 0, so Delete removes Д9Б and not КТ315Б, which is the first
  // line as entered.
  o.Table()->setCurrentIndex(o.Table()->model()->index(0, ListModel::NameColumn));  // Д9Б
  o.Shortcut(QKeySequence::Delete);
  QCOMPARE(Column(o, ListModel::NameColumn),
           (QStringList{QStringLiteral("К10-17"), QStringLiteral("КТ315Б"), QStringLiteral("нетакого")}));
  // «№» gives the list's own order back, however often it is clicked.
  ClickHeader(o, ListModel::NumberColumn);
  // With Д9Б gone, the other three return in their entered order, numbered 1 to 3 with no gap. A
  // second click on the number column does not reverse them.
  QCOMPARE(Column(o, ListModel::NameColumn), (QStringList{listOrder[0], listOrder[1], listOrder[3]}));
  ClickHeader(o, ListModel::NumberColumn);
  QCOMPARE(Column(o, ListModel::NameColumn), (QStringList{listOrder[0], listOrder[1], listOrder[3]}));
  QCOMPARE(Column(o, ListModel::NumberColumn), (QStringList{"1", "2", "3"}));
}

// The totals reach the clipboard as text by three paths: Ctrl+C with the totals focused,
// Ctrl+Shift+C from anywhere, and the totals' context menu.
void TestOpisWindow::totalsCopiedAsText() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 20000\nК10-17 4\n"));
  // There are six metal lines in fixed order and a cost line saying prices are not loaded. 20000 ×
  // 1,5 mg of gold gives 30 000 mg = 30 g.
  const QString expected = QStringLiteral(
      "Золото: 30\u202F000 мг = 30 г\n"
      "Серебро: 9 мг = 0,009 г\n"
      "Платина: 0 мг = 0 г\n"
      "Палладий: 2 мг = 0,002 г\n"
      "Рутений: 0 мг = 0 г\n"
      "Тантал: 0 мг = 0 г\n"
      "Стоимость: цены не загружены (меню «Данные» → «Цены…»)\n");
  // Ctrl+C where the totals have the focus: a click on them gives it.
  QApplication::clipboard()->clear();
  o.Table()->setFocus();
  // The totals widget is found by object name. Clicking it gives it the focus, so Ctrl+C copies
  // the totals and not table cells.
  QWidget* totals = o.W()->findChild<QWidget*>(QStringLiteral("Totals"));
  QTest::mouseClick(totals, Qt::LeftButton, Qt::NoModifier, QPoint(totals->width() / 2, totals->height() / 2));
  QCOMPARE(QApplication::focusWidget(), totals);
  o.Shortcut(QKeySequence::Copy);
  QCOMPARE(QApplication::clipboard()->text(), expected);
  // The «Правка» item and its key, from anywhere.
  QApplication::clipboard()->clear();
  o.NameField()->setFocus();
  // Ctrl+Shift+C copies the totals even while the name field has the focus.
  QTest::keyClick(o.NameField(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(QApplication::clipboard()->text(), expected);
  // The totals' context menu.
  QApplication::clipboard()->clear();
  // The handler triggers the item whose text, with & marks removed, is «Копировать итоги», then
  // closes the menu so that sendEvent below returns.
  OnNextPopup([](QWidget* w) {
    for (QAction* a : w->actions())
      if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Копировать итоги")) a->trigger();
    static_cast<QMenu*>(w)->close();
  });
  // Sending the context-menu event directly opens the totals' menu at (10, 10) without a real
  // right click.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), totals->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(totals, &menu);
  QCOMPARE(QApplication::clipboard()->text(), expected);
}

// For a name matching nothing, the completion offers entries one letter away. A row already in the
// list names them in its status, and its context menu replaces the name in one click.
void TestOpisWindow::suggestionsForATypo() {
  Opis o;
  // Nothing holds «кт3155»: the completion offers what is one letter away, in the files' order.
  Opis::Type(o.NameField(), QStringLiteral("кт3155"));
  QAbstractItemView* popup = o.NameField()->completer()->popup();
  QVERIFY(popup->isVisible());
  // Only the two entries one letter away are offered, each marked as a near match, in the files'
  // order.
  QCOMPARE(popup->model()->rowCount(), 2);
  QCOMPARE(popup->model()->index(0, 0).data().toString(), QStringLiteral("КТ315-1 — конденсаторы (похожее)"));
  QCOMPARE(popup->model()->index(1, 0).data().toString(), QStringLiteral("КТ315Б — полупроводниковые приборы (похожее)"));
  // A mouse click on the centre of the second entry picks it, just as Return does.
  QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, popup->visualRect(popup->model()->index(1, 0)).center());
  QCOMPARE(o.NameField()->text(), QStringLiteral("КТ315Б"));
  o.NameField()->clear();

  // A line already in the list: its state names the suggestions, and its menu takes one in one click.
  o.W()->AddText(QStringLiteral("КТ3155 4\nк10-1 2\n"));
  // «к10-1» is one letter short of К10-17, which is its only near match.
  QCOMPARE(o.Status(0), QStringLiteral("не найдена; похожие: КТ315-1, КТ315Б"));
  QCOMPARE(o.Status(1), QStringLiteral("не найдена; похожие: К10-17"));
  QString offered;
  OnNextPopup([&offered](QWidget* w) {
    const QList<QAction*> actions = w->actions();
    for (QAction* a : actions) offered += a->text() + QLatin1Char('|');
    for (QAction* a : actions)
      if (a->text().startsWith(QStringLiteral("КТ315Б — "))) a->trigger();
    static_cast<QMenu*>(w)->close();
  });
  QTableView* t = o.Table();
  // Emitting the signal with the centre of row 0's name cell opens that row's context menu, as a
  // right click there would.
  emit t->customContextMenuRequested(t->visualRect(t->model()->index(0, ListModel::NameColumn)).center());
  // Each offered item reads name — data name: per-piece figures (file:line). Taking КТ315Б keeps
  // the quantity 4, so the gold total is 4 × 1,5 = 6 mg.
  QVERIFY2(offered.contains(QStringLiteral("КТ315Б — КТ315Б: Au 1,5 мг/шт. (Полупроводниковые приборы.txt:3)")),
           qPrintable(offered));
  QCOMPARE(o.Cell(0, ListModel::NameColumn), QStringLiteral("КТ315Б"));
  QCOMPARE(o.Cell(0, ListModel::QuantityColumn), QStringLiteral("4"));
  QCOMPARE(o.Status(0), QStringLiteral("учтена"));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 6 мг = 0,006 г"));
  // Taking a suggestion is one undo step that brings back the name as typed.
  o.Shortcut(QKeySequence::Undo, t);
  QCOMPARE(o.Cell(0, ListModel::NameColumn), QStringLiteral("КТ3155"));
}

// A pasted spreadsheet range loses its heading row. An empty quantity cell counts as one piece,
// and a word instead of a quantity is kept with an error.
void TestOpisWindow::pasteFromASpreadsheet() {
  Opis o;
  // A heading row, an empty quantity cell, a quantity that is no number.
  QApplication::clipboard()->setText(QStringLiteral("Наименование\tКоличество\nКТ315Б\t\nК10-17\t3\nД9Б\tмного\n"));
  o.Table()->setFocus();
  o.Shortcut(QKeySequence::Paste);
  QCOMPARE(Column(o, ListModel::NameColumn), (QStringList{QStringLiteral("КТ315Б"), QStringLiteral("К10-17"), QStringLiteral("Д9Б")}));
  // The quantities read 1, 3 and «много»: the empty cell became one piece, and the word stayed as
  // text.
  QCOMPARE(Column(o, ListModel::QuantityColumn), (QStringList{"1", "3", QStringLiteral("много")}));
  QCOMPARE(o.Status(0), QStringLiteral("учтена"));
  QVERIFY2(o.Status(2).startsWith(QStringLiteral("ошибка: количество «много»")), qPrintable(o.Status(2)));
  // The heading notice is accepted either from the helper's status text or from the bar's current
  // message. On failure the latter is printed.
  QVERIFY2(o.StatusBarText().contains(QStringLiteral("Строка заголовка таблицы пропущена: «Наименование Количество»")) ||
               o.W()->statusBar()->currentMessage().contains(QStringLiteral("Строка заголовка таблицы пропущена")),
           qPrintable(o.W()->statusBar()->currentMessage()));
  // A saved list holds the pasted line in its own grammar: one piece written out.
  QVERIFY(o.W()->SaveListAs(QDir::current().absoluteFilePath(QStringLiteral("вставка.opis"))));
  QFile saved(QStringLiteral("вставка.opis"));
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QCOMPARE(saved.readAll(), QStringLiteral("\uFEFFКТ315Б;1\nК10-17;3\nД9Б\tмного\n").toUtf8());
}

// The program sets its icon from pixels decoded when it was built: they must be the PNGs' own.
void TestOpisWindow::iconPixelsAreThePngsDecoded() {
  // For both icon sizes, the pixels loaded by assets::LoadPixels must match the image Qt decodes
  // from the PNG in format, size and every pixel.
  for (const QString& size : {QStringLiteral("64"), QStringLiteral("256")}) {
    const QImage png(QStringLiteral(":/opis/icons/%1.png").arg(size));
    QVERIFY(!png.isNull());
    QImage compiled;
    QVERIFY(assets::LoadPixels(QStringLiteral(":/opis/icons/%1.png.pixels").arg(size), QImage::Format_ARGB32, compiled));
    QCOMPARE(compiled.format(), png.format());
    QCOMPARE(compiled.size(), QSize(size.toInt(), size.toInt()));
    QVERIFY(compiled == png);
  }
}

// At start the window fits 1280 pixels with the widest fixture rows, shows the status column, and
// widens a figure column instead of cutting digits. The per-piece columns' visibility is kept
// across a restart.
void TestOpisWindow::fitsA1280PixelScreenAtStart() {
  Opis o;
  // Every group, the longest names and figures of the fixture.
  o.W()->AddText(QStringLiteral("КТ315Б 100000\nК10-17 4\nК155ЛА3 12\nКТ361А;2;интегральные микросхемы\nнетакого 1\n"
                                "КТ315Б;1000000000\nКТ315Б;ошибочное количество\n"));
  QVERIFY(o.W()->width() <= 1280);
  QTableView* t = o.Table();
  QCoreApplication::processEvents();
  // A horizontal scroll bar maximum of 0 means the table fits without scrolling. processEvents
  // lets the layout settle before that is read.
  QCOMPARE(t->horizontalScrollBar()->maximum(), 0);
  // The state is there, and no group is cut.
  QVERIFY(!t->isColumnHidden(ListModel::StatusColumn));
  // The status column starts more than 100 pixels before the viewport's right edge, so part of its
  // text is visible.
  QVERIFY2(t->columnViewportPosition(ListModel::StatusColumn) + 100 < t->viewport()->width(),
           qPrintable(QString::number(t->columnViewportPosition(ListModel::StatusColumn))));
  // Each of groups 1 to 8 must fit whole in the group column at the table's font.
  for (int g = 1; g <= 8; ++g)
    QVERIFY(t->columnWidth(ListModel::GroupColumn) >= t->fontMetrics().horizontalAdvance(ListModel::GroupName(g)));
  // The largest quantity fits; a figure too wide for its column widens it rather than lose digits.
  QCOMPARE(o.Cell(5, ListModel::QuantityColumn), QStringLiteral("1\u202F000\u202F000\u202F000"));
  QVERIFY(t->columnWidth(ListModel::QuantityColumn) >= t->fontMetrics().horizontalAdvance(o.Cell(5, ListModel::QuantityColumn)));
  o.W()->AddText(QStringLiteral("К10-17 1000000000\n"));
  // К10-17 × 1 000 000 000 at 2,25 mg of silver gives 2 250 000 000 in the silver column, offset 1
  // from gold. Undo below removes the line again.
  const QString huge = o.Cell(o.Rows() - 1, ListModel::FirstLineColumn + 1);
  QCOMPARE(huge, QStringLiteral("2\u202F250\u202F000\u202F000"));
  QVERIFY(t->columnWidth(ListModel::FirstLineColumn + 1) >= t->fontMetrics().horizontalAdvance(huge));
  o.Shortcut(QKeySequence::Undo, t);
  // «Вид» shows and hides the per-piece figures, and the choice is kept.
  for (int m = 0; m < 6; ++m) QVERIFY(t->isColumnHidden(ListModel::FirstPerPieceColumn + m));
  // The six per-piece columns start hidden. The «Вид» action shows them, and after Restart they
  // stay shown.
  QAction* perPiece = o.Action(QStringLiteral("Цифры на штуку (мг/шт)"));
  QVERIFY(perPiece);
  perPiece->trigger();
  for (int m = 0; m < 6; ++m) QVERIFY(!t->isColumnHidden(ListModel::FirstPerPieceColumn + m));
  QCOMPARE(o.Cell(0, ListModel::FirstPerPieceColumn), QStringLiteral("1,5"));
  o.Restart();
  QVERIFY(!o.Table()->isColumnHidden(ListModel::FirstPerPieceColumn));
}

// F1 opens a help dialog whose text browser is named HelpText. The about box gives the version,
// the licence and the data folder in native separators.
void TestOpisWindow::helpAndAbout() {
  Opis o;
  QString help;
  OnNextPopup([&help](QWidget* w) {
    if (auto* text = w->findChild<QTextBrowser*>(QStringLiteral("HelpText"))) help = text->toPlainText();
    static_cast<QDialog*>(w)->reject();
  });
  // The dialog runs its own loop, so by the time keyClick returns the handler has read the help
  // and rejected the dialog.
  QTest::keyClick(o.NameField(), Qt::Key_F1);
  QVERIFY2(help.contains(QStringLiteral("Реквизиты акта")), qPrintable(help));
  QVERIFY(help.contains(QStringLiteral("Ctrl+Shift+S")));

  QString about;
  OnNextPopup([&about](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return;
    about = box->text() + QLatin1Char('\n') + box->informativeText();
    box->accept();
  });
  QVERIFY(o.Action(QStringLiteral("О программе")));
  o.Action(QStringLiteral("О программе"))->trigger();
  QVERIFY2(about.contains(QStringLiteral("версия 1.0")), qPrintable(about));
  QVERIFY(about.contains(QStringLiteral("MIT")));
  QVERIFY(about.contains(QDir::toNativeSeparators(o.W()->DataFolder())));
}

// Ctrl+Shift+S from the name field opens the save dialog. The handler reads its title and cancels,
// so nothing is written.
void TestOpisWindow::saveAsByCtrlShiftS() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 1"));
  QString title;
  OnNextPopup([&title](QWidget* w) {
    title = w->windowTitle();
    static_cast<QDialog*>(w)->reject();
  });
  QTest::keyClick(o.NameField(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(title, QStringLiteral("Сохранить опись"));
}

// A share above 100 is set back to 100 with a message quoting what was typed. A valid value then
// clears the message and reaches the model.
void TestOpisWindow::payableWarningClearsWhenValid() {
  Opis o;
  auto* payable = o.W()->findChild<QLineEdit*>(QStringLiteral("Payable"));
  // Each entry focuses the field, replaces all its text and presses Return to commit it.
  const auto enter = [&](const QString& text) {
    payable->setFocus();
    payable->selectAll();
    Opis::Type(payable, text);
    QTest::keyClick(payable, Qt::Key_Return);
  };
  enter(QStringLiteral("150"));
  QVERIFY2(o.W()->statusBar()->currentMessage().startsWith(QStringLiteral("Доля к выплате — число от 0 до 100")),
           qPrintable(o.W()->statusBar()->currentMessage()));
  QVERIFY(o.W()->statusBar()->currentMessage().contains(QStringLiteral("«150»")));
  QCOMPARE(payable->text(), QStringLiteral("100"));
  enter(QStringLiteral("80"));
  QCOMPARE(o.W()->statusBar()->currentMessage(), QString());
  QCOMPARE(o.W()->Model()->PayableText(), QStringLiteral("80"));
}

namespace {
// One accessible object met in the walk: its role, its name, and the interface for further
// queries.
struct Node {
  QAccessible::Role role;
  QString name;
  QAccessibleInterface* iface;
};

// Walks depth-first from the given object, recording each object before its children. It stops
// below 12 levels, and a table's children are skipped so cells are not walked.
void Walk(QAccessibleInterface* iface, QList<Node>& out, int depth = 0) {
  if (!iface || depth > 12) return;
  out << Node{iface->role(), iface->text(QAccessible::Name), iface};
  if (iface->role() == QAccessible::Table) return;  // cells are the table's business
  for (int i = 0; i < iface->childCount(); ++i) Walk(iface->child(i), out, depth + 1);
}
}  // namespace

void TestOpisWindow::accessibleNamesFromTheRoot() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б 10"));
  QList<Node> nodes;
  Walk(QAccessible::queryAccessibleInterface(o.W()), nodes);
  // Returns the first node matching both role and name, or null, so the QVERIFY on it fails when
  // none exists.
  auto find = [&](QAccessible::Role role, const QString& name) -> QAccessibleInterface* {
    for (const Node& n : nodes)
      if (n.role == role && n.name == name) return n.iface;
    return nullptr;
  };
  QVERIFY(find(QAccessible::Table, QStringLiteral("Опись")));
  QVERIFY(find(QAccessible::EditableText, QStringLiteral("Наименование")));
  QVERIFY(find(QAccessible::EditableText, QStringLiteral("Количество")));
  // The totals are read-only text the focus reaches by Tab, and their labels are there too.
  QAccessibleInterface* totals = find(QAccessible::EditableText, QStringLiteral("Итого"));
  QVERIFY(totals);
  QVERIFY(totals->state().readOnly);
  QVERIFY(totals->state().focusable);
  QVERIFY(totals->textInterface());
  // The text interface reads all total lines as one string joined by "; ", and each line is also a
  // child with its own name.
  const QString all = totals->textInterface()->text(0, totals->textInterface()->characterCount());
  QVERIFY2(all.startsWith(QStringLiteral("Золото: 15 мг = 0,015 г; Серебро: 0 мг = 0 г; ")), qPrintable(all));
  QStringList read;
  for (int i = 0; i < totals->childCount(); ++i) read << totals->child(i)->text(QAccessible::Name);
  QVERIFY2(read.contains(QStringLiteral("Золото: 15 мг = 0,015 г")), qPrintable(read.join(" | ")));
  QVERIFY(read.contains(QStringLiteral("Серебро: 0 мг = 0 г")));

  // Every control a person can reach by keyboard is named.
  for (const Node& n : nodes) {
    // Only roles reached by keyboard are checked. A nameless one fails and reports its role
    // number.
    const QAccessible::Role r = n.role;
    if (r == QAccessible::EditableText || r == QAccessible::Table || r == QAccessible::PushButton ||
        r == QAccessible::ComboBox || r == QAccessible::SpinBox || r == QAccessible::MenuBar)
      QVERIFY2(!n.name.isEmpty(), qPrintable(QStringLiteral("role %1 without a name").arg(int(r))));
  }
}

// Tab and Shift+Tab go through the fields, the table as one stop (not from cell to cell), the
// totals and the payable share, in both directions, with lines in the table or none.
void TestOpisWindow::tabLeavesTheTableForTheTotals_data() {
  // The same Tab order must hold with an empty table and with rows in it.
  QTest::addColumn<QString>("lines");
  QTest::addRow("empty list") << QString();
  QTest::addRow("two lines") << QStringLiteral("КТ315Б 10\nК10-17 2");
}

void TestOpisWindow::tabLeavesTheTableForTheTotals() {
  QFETCH(QString, lines);
  Opis o;
  if (!lines.isEmpty()) o.W()->AddText(lines);
  // Focus-changing key presses need an active window, and the wait fails the test if it never
  // becomes active.
  o.W()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(o.W()));
  QWidget* totals = o.W()->findChild<QWidget*>(QStringLiteral("Totals"));
  QWidget* payable = o.W()->findChild<QWidget*>(QStringLiteral("Payable"));
  const QList<QWidget*> forward = {o.NameField(), o.QuantityField(), o.Table(), totals, payable};
  o.NameField()->setFocus();
  // From the name field, each Tab must reach the next widget in the list. Then, from the payable
  // share, each Shift+Tab must go back one widget until the name field.
  for (qsizetype i = 1; i < forward.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), forward[i]);
  }
  for (qsizetype i = forward.size() - 2; i >= 0; --i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), forward[i]);
  }
}

// A screen reader names the window as its frame shows it: the list's file name, the mark of
// unsaved changes and the program.
void TestOpisWindow::windowIsNamedAsItsTitle() {
  // «Новая опись» is the name before any save. The first change adds an asterisk, and saving
  // switches to the file name and drops the mark.
  Opis o;
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(o.W());
  QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Новая опись — Опись драгметаллов"));
  o.W()->AddText(QStringLiteral("КТ315Б 10"));
  QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Новая опись* — Опись драгметаллов"));
  const QString path = QDir::current().filePath(QStringLiteral("коробка.opis"));
  QVERIFY(o.W()->SaveListAs(path));
  QCOMPARE(window->text(QAccessible::Name), QStringLiteral("коробка.opis — Опись драгметаллов"));
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestOpisWindow)
#include "tst_opiswindow.moc"
