// What screen readers and desktop automation reach through Qt's accessibility interfaces.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <vector>

#include "Program.h"
#include "reference/GroupCatalogue.h"

using namespace reference;

namespace {

// Everything is reached from the window down, as a screen reader walks it.
QAccessibleInterface* WindowIface() { return QAccessible::queryAccessibleInterface(Form1->Widget()); }

QAccessibleInterface* FindIn(QAccessibleInterface* root, QAccessible::Role role, const QString& name = {}) {
  if (!root) return nullptr;
  if (root->role() == role && (name.isNull() || root->text(QAccessible::Name) == name)) return root;
  for (int i = 0; i < root->childCount(); ++i)
    if (QAccessibleInterface* found = FindIn(root->child(i), role, name)) return found;
  return nullptr;
}
QAccessibleInterface* Find(QAccessible::Role role, const QString& name = {}) { return FindIn(WindowIface(), role, name); }

QAccessibleInterface* TabList() { return Find(QAccessible::PageTabList); }

std::vector<QAccessibleInterface*> Tabs() {
  std::vector<QAccessibleInterface*> tabs;
  QAccessibleInterface* strip = TabList();
  for (int i = 0; strip && i < strip->childCount(); ++i)
    if (strip->child(i)->role() == QAccessible::PageTab) tabs.push_back(strip->child(i));
  return tabs;
}

QStringList TabNames() {
  QStringList names;
  for (QAccessibleInterface* tab : Tabs()) names << tab->text(QAccessible::Name);
  return names;
}

int SelectedTab() {
  const auto tabs = Tabs();
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i]->state().selected) return int(i);
  return -1;
}

// The texts of the labels in the status strip, in order.
QStringList StatusTexts() {
  QStringList texts;
  QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(Program::Find("ToolBar1"));
  for (int i = 0; i < strip->childCount(); ++i)
    if (strip->child(i)->role() == QAccessible::StaticText) texts << strip->child(i)->text(QAccessible::Name);
  return texts;
}

}  // namespace

class TestAccessibility : public QObject {
  Q_OBJECT

 private slots:
  void windowIsAWindowNamedByItsCaption() {
    Program p;
    QCOMPARE(WindowIface()->role(), QAccessible::Window);
    QCOMPARE(WindowIface()->text(QAccessible::Name), QString("Данные по драгметаллам в радиоэлементах"));
  }

  // Events reach screen readers only through a platform bridge: x11_atspi hears them.
  void tabListNamesItsTabsAsTheyStandNow() {
    Program p;
    QAccessibleInterface* strip = TabList();
    QVERIFY(strip);
    QCOMPARE(strip->text(QAccessible::Name), QString("Выбери группу радиоэлементов"));
    QCOMPARE(strip->text(QAccessible::Description), QString());  // the hint names it: not said twice
    QCOMPARE(int(Tabs().size()), 9);
    QCOMPARE(TabNames().first(), QString("начало"));
    QCOMPARE(TabNames().at(4), QString("СВЧ изделия"));
    QCOMPARE(SelectedTab(), 0);
    const QRect tab3 = Tabs()[3]->rect();
    QCOMPARE(tab3, QRect(Program::Find("TabControl1")->mapToGlobal(Form1->TabControl1->TabRect(3).topLeft()),
                         Form1->TabControl1->TabRect(3).size()));
    QCOMPARE(strip->indexOfChild(Tabs()[3]), 3);
    QCOMPARE(strip->childAt(tab3.center().x(), tab3.center().y()), Tabs()[3]);
    Program::ClickTab(3);
    QCOMPARE(TabNames().first(), QString("Выход"));
    QCOMPARE(SelectedTab(), 3);
  }

  // The controls on the strip follow its tabs in the tree; the pointer finds the shown ones.
  void controlsOnTheStripAreInTheTree() {
    Program p;
    Program::ClickTab(1);
    QAccessibleInterface* strip = TabList();
    QAccessibleInterface* button = FindIn(strip, QAccessible::Button, "Обзор");
    QVERIFY(button);
    QVERIFY(FindIn(strip, QAccessible::Button, "Выход"));
    QVERIFY(FindIn(strip, QAccessible::StaticText, "Поиск"));
    QAccessibleInterface* field = FindIn(strip, QAccessible::EditableText, "Поиск");
    QVERIFY(field);
    QCOMPARE(field->object(), Program::Find("Edit1"));
    QCOMPARE(button->parent(), strip);
    QCOMPARE(strip->child(strip->indexOfChild(button)), button);
    QVERIFY(strip->indexOfChild(button) >= 9);
    const QPoint c = button->rect().center();
    QCOMPARE(strip->childAt(c.x(), c.y()), button);
    QCOMPARE(WindowIface()->childAt(c.x(), c.y()), strip);
  }

  void pressingATabActsLikeAClick() {
    Program p;
    QAccessibleInterface* tab = Tabs()[2];
    QAccessibleActionInterface* action = tab->actionInterface();
    QVERIFY(action);
    QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(Form1->TabControl1->TabIndex(), 2);
    QVERIFY(Program::Find("Edit1")->isVisible());  // the change handler ran
    QCOMPARE(DataFileName, std::string(GroupOfTab(2)->Path));
    QCOMPARE(TabNames().first(), QString("Выход"));
  }

  void controlsAreNamed_data() {
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("description");
    // The search field says which group it searches.
    QTest::addRow("search field") << int(QAccessible::EditableText) << "Поиск" << QByteArray("Edit1")
                                  << "Введи наименование — конденсаторы";
    QTest::addRow("overview button") << int(QAccessible::Button) << "Обзор" << QByteArray("BitBtn1") << "Вывод всего списка";
    QTest::addRow("exit button") << int(QAccessible::Button) << "Выход" << QByteArray("BitBtn2") << "Выход из программы";
    QTest::addRow("table") << int(QAccessible::Table) << "Содержание драгметаллов в мг на единицу"
                           << QByteArray("StringGrid1") << "";  // named by the hint, not described by it again
  }
  void controlsAreNamed() {
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QByteArray, control);
    QFETCH(QString, description);
    Program p;
    Program::ClickTab(1);
    QAccessibleInterface* iface = Find(QAccessible::Role(role), name);
    QVERIFY(iface);
    QCOMPARE(iface->object(), Program::Find(control.constData()));
    QCOMPARE(iface->text(QAccessible::Description), description);
  }

  // The search field's description follows the tab chosen, by click or by Ctrl+Tab.
  void searchFieldNamesTheGroupItSearches() {
    Program p;
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Program::Find("Edit1"));
    Program::ClickTab(3);
    QCOMPARE(field->text(QAccessible::Description), QString("Введи наименование — полупроводниковые приборы"));
    QTest::keyClick(Program::Find("Edit1"), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(Form1->TabControl1->TabIndex(), 4);
    QCOMPARE(field->text(QAccessible::Description), QString("Введи наименование — СВЧ изделия"));
  }

  void pictureInTheStartView() {
    Program p;
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(Program::Find("Image1"));
    QCOMPARE(picture->parent(), WindowIface());
    QCOMPARE(picture->text(QAccessible::Description), QString("Классная картинка! Да, друг."));
  }

  // The labels have no name of their own: what they show is what is read.
  void statusLabelsAreReadThroughTheirText() {
    Program p;
    Program::WriteGroup("конденсаторы.txt", {"|1||K50-6|1||||||", "|2||K50-35|1||||||"});
    Program::ClickTab(1);
    QCOMPARE(StatusTexts(), QStringList({"", ""}));
    Program::TypeSearch("K50");
    QCOMPARE(StatusTexts(), QStringList({"Найдено--", "2"}));
    QVERIFY(Program::Find("Label1")->accessibleName().isEmpty());
  }

  // The strip is the status bar, named by what its two labels read together.
  void statusStripIsAStatusBarNamedByItsLabels() {
    Program p;
    Program::WriteGroup("конденсаторы.txt", {"|1||K50-6|1||||||", "|2||K50-35|1||||||"});
    Program::ClickTab(1);
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(Program::Find("ToolBar1"));
    QCOMPARE(strip->role(), QAccessible::StatusBar);
    QCOMPARE(strip->text(QAccessible::Name), QString());
    Program::TypeSearch("K50");
    QCOMPARE(strip->text(QAccessible::Name), QString("Найдено--2"));
    Program::ClickOverview();
    QCOMPARE(strip->text(QAccessible::Name), QString("Всего имеется--2"));
    QCOMPARE(Find(QAccessible::StatusBar), strip);
  }

  void tableExposesHeadersAndCells() {
    Program p;
    Program::WriteGroup("конденсаторы.txt", {"| 1 | | K50-6  | 0 | 1,5 | | | | | ", "| 2 | | K50-35 | 0 | 0,7 | | | | | "});
    Program::ClickTab(1);
    Program::ClickOverview();
    QCOMPARE(Program::Cell(2, 2), QString(" K50-35 "));  // shown with the file's padding
    QAccessibleInterface* grid = Find(QAccessible::Table);
    QVERIFY(grid);
    QAccessibleTableInterface* table = grid->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 10);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnDescription(2), QString("Наименование"));
    // Read without the padding; each cell's row header is the row's name, heard from any column.
    QCOMPARE(table->cellAt(1, 2)->text(QAccessible::Name), QString("K50-35"));
    QCOMPARE(table->cellAt(0, 4)->text(QAccessible::Name), QString("1,5"));
    QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QString());  // padding alone is no text
    const auto headers = table->cellAt(1, 9)->tableCellInterface()->rowHeaderCells();
    const QStringList names = [&] {
      QStringList n;
      for (QAccessibleInterface* h : headers) n << h->text(QAccessible::Name);
      return n;
    }();
    // Made for the caller: handed to the cache, which frees them.
    for (QAccessibleInterface* h : headers) QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(h));
    QCOMPARE(names, QStringList{"K50-35"});
    QCOMPARE(table->rowDescription(0), QString("K50-6"));
  }

  // The grid always shows a row under its header; when it holds nothing to show (after a search
  // without a hit, or before any), a reader is told of no row. A data line is a row even with every
  // shown field empty.
  void readerIsToldOfTheRowsFound_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("searches");  // "" for the overview
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("shown");
    const QStringList two = {"|1||K50-6|0|1,5|||||", "|2||K50-35|0|0,7|||||"};
    QTest::addRow("tab chosen") << two << QStringList() << 0 << 1;
    QTest::addRow("no hit") << two << QStringList{"ZZZ"} << 0 << 1;
    QTest::addRow("one hit") << two << QStringList{"K50-35"} << 1 << 1;
    QTest::addRow("two hits") << two << QStringList{"K50"} << 2 << 2;
    QTest::addRow("no hit after hits") << two << QStringList{"K50", "ZZZ"} << 0 << 1;
    QTest::addRow("one hit after none") << two << QStringList{"ZZZ", "K50-6"} << 1 << 1;
    QTest::addRow("overview") << two << QStringList{""} << 2 << 2;
    // Field 0 alone holds text (the line's digit), or there is no field after it.
    QTest::addRow("overview of empty fields") << QStringList{"7||||||||||"} << QStringList{""} << 1 << 1;
    QTest::addRow("overview of no fields") << QStringList{"7"} << QStringList{""} << 1 << 1;
    QTest::addRow("no hit after empty fields") << QStringList{"7||||||||||"} << QStringList{"", "ZZZ"} << 0 << 1;
  }
  void readerIsToldOfTheRowsFound() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, searches);
    QFETCH(int, rows);
    QFETCH(int, shown);
    Program p;
    Program::WriteGroup("конденсаторы.txt", lines);
    Program::ClickTab(1);
    auto* field = qobject_cast<QLineEdit*>(Program::Find("Edit1"));
    for (const QString& search : searches) {
      field->clear();
      if (search.isEmpty())
        Program::ClickOverview();
      else
        Program::TypeSearch(search);
    }
    QCOMPARE(Program::ShownRowCount(), shown);  // the grid itself is as it was
    QAccessibleInterface* grid = Find(QAccessible::Table);
    QAccessibleTableInterface* table = grid->tableInterface();
    QCOMPARE(table->rowCount(), rows);
    QCOMPARE(grid->childCount(), (rows + 1) * 11);  // the header row, and a row header to each row
    QCOMPARE(grid->child(grid->childCount()), nullptr);
    for (int r = 0; r < rows; ++r) QCOMPARE(table->cellAt(r, 0)->parent(), grid);
    // An empty table keeps its column headers, found through row 0 as Qt's bridge finds them.
    const auto headers = table->cellAt(0, 2)->tableCellInterface()->columnHeaderCells();
    QCOMPARE(headers.size(), 1);
    const QString header = headers[0]->text(QAccessible::Name);
    QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(headers[0]));
    QCOMPARE(header, QString("Наименование"));
    if (rows == 0) QCOMPARE(grid->indexOfChild(table->cellAt(0, 0)), -1);
  }

  void errorBoxIsAnAlert() {
    Program p;
    Program::ClickTab(2);  // no data folder here
    QAccessible::Role role = QAccessible::NoRole;
    QString title;
    const auto box = ExpectModalBox([&](QMessageBox& b) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&b);
      role = iface->role();
      title = iface->text(QAccessible::Name);
    });
    Program::ClickOverview();
    QCOMPARE(role, QAccessible::AlertMessage);
    QVERIFY(title.contains(QString::fromStdString(Application->Title())));
    QCOMPARE(box->text, QString("Invalid filename."));
  }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
