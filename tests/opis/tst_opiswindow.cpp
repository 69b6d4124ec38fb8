// The опись window by keyboard and mouse: completion, adding, paste, editing, ambiguity, what is
// left out, undo, copy, and what a screen reader finds.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QFont>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QUndoStack>

#include "Opis.h"
#include "opis/ListModel.h"

using opis::ListModel;

namespace {
QString Names(const Opis& o) {
  QStringList names;
  for (int r = 0; r < o.Rows(); ++r) names << o.Cell(r, ListModel::NameColumn);
  return names.join(QStringLiteral(", "));
}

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
  void accessibleNamesFromTheRoot();
};

void TestOpisWindow::completionAndAddingByKeyboard() {
  Opis o;
  QLineEdit* name = o.NameField();
  QVERIFY(name->hasFocus());
  Opis::Type(name, QStringLiteral("кт 315"));
  QAbstractItemView* popup = name->completer()->popup();
  QVERIFY(popup->isVisible());
  QStringList shown;
  for (int r = 0; r < popup->model()->rowCount(); ++r) shown << popup->model()->index(r, 0).data().toString();
  QCOMPARE(shown, (QStringList{QStringLiteral("КТ315-1 — конденсаторы"), QStringLiteral("КТ315Б — полупроводниковые приборы")}));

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
  QCOMPARE(o.Cell(0, ListModel::FirstPerPieceColumn), QStringLiteral("1,5"));
  QCOMPARE(o.Cell(0, ListModel::FirstLineColumn), QStringLiteral("180"));
  QCOMPARE(o.Status(0), QStringLiteral("учтена"));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 180 мг = 0,18 г"));
  QVERIFY(name->text().isEmpty());
  QVERIFY(o.QuantityField()->text().isEmpty());
  QCOMPARE(QApplication::focusWidget(), name);

  // Picking a suggestion is a help only: another alphabet and a hyphen meet the same entry. The
  // name stays as typed; the data file's spelling is beside it.
  o.AddByKeyboard(QStringLiteral("kt-315б"), QStringLiteral("2"));
  QCOMPARE(o.Rows(), 2);
  QCOMPARE(o.Cell(1, ListModel::NameColumn), QStringLiteral("kt-315б"));
  QCOMPARE(o.Cell(1, ListModel::DataNameColumn), QStringLiteral("КТ315Б"));
  QCOMPARE(o.Cell(1, ListModel::SourceColumn), QStringLiteral("Полупроводниковые приборы.txt:3"));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 183 мг = 0,183 г"));
  // No quantity typed means one piece.
  o.AddByKeyboard(QStringLiteral("к10-17"), QString());
  QCOMPARE(o.Cell(2, ListModel::QuantityColumn), QStringLiteral("1"));
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 2,25 мг = 0,00225 г"));
}

void TestOpisWindow::pasteAddsEveryLine() {
  Opis o;
  QApplication::clipboard()->setText(QStringLiteral("КТ315Б 10\nК10-17;4 шт\n# комментарий\n\nнетакого 3\n"));
  o.Table()->setFocus();
  o.Shortcut(QKeySequence::Paste);
  QCOMPARE(Names(o), QStringLiteral("КТ315Б, К10-17, нетакого"));
  QCOMPARE(o.Cell(1, ListModel::QuantityColumn), QStringLiteral("4"));
  QVERIFY(o.Status(2).startsWith(QStringLiteral("не найдена")));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 15 мг = 0,015 г"));
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 9 мг = 0,009 г"));
  QCOMPARE(o.Total(3), QStringLiteral("Палладий: 2 мг = 0,002 г"));

  // One paste is one edit.
  o.Shortcut(QKeySequence::Undo);
  QCOMPARE(o.Rows(), 0);
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 0 мг = 0 г"));

  // Several lines pasted into the name field are added too; a single line is just text.
  QApplication::clipboard()->setText(QStringLiteral("Д9Б\t2\nКТ315Б;1\n"));
  o.NameField()->setFocus();
  o.Shortcut(QKeySequence::Paste);
  QCOMPARE(Names(o), QStringLiteral("Д9Б, КТ315Б"));
  QVERIFY(o.NameField()->text().isEmpty());
  QApplication::clipboard()->setText(QStringLiteral("КТ361А"));
  o.Shortcut(QKeySequence::Paste);
  QCOMPARE(o.NameField()->text(), QStringLiteral("КТ361А"));
  QCOMPARE(o.Rows(), 2);
}

void TestOpisWindow::quantityEditUpdatesLineAndTotals_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("gold");
  QTest::addColumn<bool>("counted");
  // Large numbers are grouped by a narrow no-break space; a quantity that is not counted stays as typed.
  QTest::newRow("more") << "7" << "7" << "Золото: 10,5 мг = 0,0105 г" << true;
  QTest::newRow("none") << "0" << "0" << "Золото: 0 мг = 0 г" << true;
  QTest::newRow("largest") << "1000000000" << "1\u202F000\u202F000\u202F000"
                           << "Золото: 1\u202F500\u202F000\u202F000 мг = 1\u202F500\u202F000 г" << true;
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
  o.W()->AddText(QStringLiteral("КТ315Б;3"));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 4,5 мг = 0,0045 г"));

  auto* editor = qobject_cast<QLineEdit*>(EditCell(o, 0, ListModel::QuantityColumn));
  QVERIFY(editor);
  QCOMPARE(editor->text(), QStringLiteral("3"));
  editor->selectAll();
  Opis::Type(editor, typed);
  Commit(editor);

  QCOMPARE(o.Cell(0, ListModel::QuantityColumn), quantity);
  QCOMPARE(o.Total(0), gold);
  QCOMPARE(o.Status(0) == QStringLiteral("учтена"), counted);
  if (!counted) QVERIFY2(o.Status(0).startsWith(QStringLiteral("ошибка")), qPrintable(o.Status(0)));

  o.Shortcut(QKeySequence::Undo, o.Table());
  QCOMPARE(o.Cell(0, ListModel::QuantityColumn), QStringLiteral("3"));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 4,5 мг = 0,0045 г"));
  o.Shortcut(QKeySequence::Redo, o.Table());
  QCOMPARE(o.Total(0), gold);
}

void TestOpisWindow::ambiguousLineSettledByGroup() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ361А 2"));
  QVERIFY2(o.Status(0).startsWith(QStringLiteral("неоднозначна")), qPrintable(o.Status(0)));
  QVERIFY(o.Status(0).contains(QStringLiteral("интегральные микросхемы")));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 0 мг = 0 г"));

  // The chooser shows each candidate's group, figures and source.
  auto* box = qobject_cast<QComboBox*>(EditCell(o, 0, ListModel::GroupColumn));
  QVERIFY(box);
  QCOMPARE(box->count(), 2);
  QCOMPARE(box->itemText(0),
           QStringLiteral("полупроводниковые приборы — КТ361А: Au 2, Ag 0,25 мг/шт. (Полупроводниковые приборы.txt:4)"));
  QCOMPARE(box->itemText(1),
           QStringLiteral("интегральные микросхемы — КТ361А: Au 3, Pd 0,125 мг/шт. (Интегральные микросхемы.txt:3)"));
  QTest::keyClick(box, Qt::Key_Down);
  Commit(box);

  QCOMPARE(o.Status(0), QStringLiteral("учтена"));
  QCOMPARE(o.Cell(0, ListModel::GroupColumn), QStringLiteral("интегральные микросхемы"));
  QCOMPARE(o.Cell(0, ListModel::FirstLineColumn), QStringLiteral("6"));
  QCOMPARE(o.Cell(0, ListModel::FirstLineColumn + 3), QStringLiteral("0,25"));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 6 мг = 0,006 г"));
  QCOMPARE(o.Total(3), QStringLiteral("Палладий: 0,25 мг = 0,00025 г"));

  o.Shortcut(QKeySequence::Undo, o.Table());
  QVERIFY(o.Status(0).startsWith(QStringLiteral("неоднозначна")));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 0 мг = 0 г"));
}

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
  QVERIFY(!o.W()->UndoStack()->canUndo() || o.W()->UndoStack()->count() == 1);
}

void TestOpisWindow::leftOutLinesCountInNoTotal() {
  Opis o;
  o.W()->AddText(QStringLiteral("КТ315Б;2\nКТ31;5\nКТ315Б;много\nК10-17;1;резисторы\n"));
  QCOMPARE(o.Rows(), 4);
  QCOMPARE(o.Status(0), QStringLiteral("учтена"));
  QCOMPARE(o.Status(1), QStringLiteral("не найдена; похожие: КТ315-1, КТ315Б"));
  QVERIFY2(o.Status(2).startsWith(QStringLiteral("ошибка: ")), qPrintable(o.Status(2)));
  QVERIFY(o.Status(3).startsWith(QStringLiteral("не найдена")));
  QCOMPARE(o.Total(0), QStringLiteral("Золото: 3 мг = 0,003 г"));
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 0 мг = 0 г"));
  QVERIFY(o.StatusBarText().contains(QStringLiteral("Не учтено строк: 3")));
  QVERIFY(o.TotalsText().contains(QStringLiteral("не учтено строк: 3")));
  // Left-out rows look different from counted ones and show no figures.
  const QAbstractItemModel* m = o.Table()->model();
  QVERIFY(!m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
  for (int r = 1; r < 4; ++r) {
    QVERIFY(m->data(m->index(r, 0), Qt::BackgroundRole).isValid());
    QVERIFY(o.Cell(r, ListModel::FirstLineColumn).isEmpty());
  }
}

void TestOpisWindow::exampleLinesMarked() {
  Opis o;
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
  o.Shortcut(QKeySequence::Delete);
  QCOMPARE(Names(o), QStringLiteral("КТ315Б, Д9Б"));
  QCOMPARE(o.Total(1), QStringLiteral("Серебро: 0 мг = 0 г"));
  o.Table()->clearSelection();
  o.Table()->selectionModel()->select(o.Table()->model()->index(0, 3), QItemSelectionModel::Select);
  o.Table()->selectionModel()->select(o.Table()->model()->index(1, 0), QItemSelectionModel::Select);
  o.Shortcut(QKeySequence::Delete);
  QCOMPARE(o.Rows(), 0);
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
  t->selectionModel()->select(QItemSelection(t->model()->index(0, 0), t->model()->index(1, ListModel::QuantityColumn)),
                              QItemSelectionModel::Select);
  o.Shortcut(QKeySequence::Copy);
  QCOMPARE(QApplication::clipboard()->text(),
           QStringLiteral("1\tКТ315Б\tполупроводниковые приборы\t10\n2\tК10-17\tконденсаторы\t4\n"));
}

namespace {
struct Node {
  QAccessible::Role role;
  QString name;
  QAccessibleInterface* iface;
};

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
  auto find = [&](QAccessible::Role role, const QString& name) -> QAccessibleInterface* {
    for (const Node& n : nodes)
      if (n.role == role && n.name == name) return n.iface;
    return nullptr;
  };
  QVERIFY(find(QAccessible::Table, QStringLiteral("Опись")));
  QVERIFY(find(QAccessible::EditableText, QStringLiteral("Наименование")));
  QVERIFY(find(QAccessible::EditableText, QStringLiteral("Количество")));
  QAccessibleInterface* totals = find(QAccessible::Grouping, QStringLiteral("Итого"));
  QVERIFY(totals);
  QStringList read;
  for (int i = 0; i < totals->childCount(); ++i) read << totals->child(i)->text(QAccessible::Name);
  QVERIFY2(read.contains(QStringLiteral("Золото: 15 мг = 0,015 г")), qPrintable(read.join(" | ")));
  QVERIFY(read.contains(QStringLiteral("Серебро: 0 мг = 0 г")));

  // Every control a person can reach by keyboard is named.
  for (const Node& n : nodes) {
    const QAccessible::Role r = n.role;
    if (r == QAccessible::EditableText || r == QAccessible::Table || r == QAccessible::PushButton ||
        r == QAccessible::ComboBox || r == QAccessible::SpinBox || r == QAccessible::MenuBar)
      QVERIFY2(!n.name.isEmpty(), qPrintable(QStringLiteral("role %1 without a name").arg(int(r))));
  }
}

QTEST_MAIN(TestOpisWindow)
#include "tst_opiswindow.moc"
