// What screen readers and desktop automation reach through Qt's accessibility interfaces.
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <vector>

#include "Program.h"
#include "reference/GroupCatalogue.h"

using namespace reference;

namespace {

QAccessibleInterface* Iface(const char* name) { return QAccessible::queryAccessibleInterface(Program::Find(name)); }

QStringList TabNames() {
  QStringList names;
  QAccessibleInterface* strip = Iface("TabControl1");
  for (int i = 0; i < strip->childCount(); ++i) names << strip->child(i)->text(QAccessible::Name);
  return names;
}

int SelectedTab() {
  QAccessibleInterface* strip = Iface("TabControl1");
  for (int i = 0; i < strip->childCount(); ++i)
    if (strip->child(i)->state().selected) return i;
  return -1;
}

std::vector<QAccessible::Event> g_events;
void RecordEvent(QAccessibleEvent* e) { g_events.push_back(e->type()); }

}  // namespace

class TestAccessibility : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QAccessible::installUpdateHandler(&RecordEvent);
    QAccessible::setActive(true);
  }

  void tabListNamesItsTabsAsTheyStandNow() {
    Program p;
    QAccessibleInterface* strip = Iface("TabControl1");
    QCOMPARE(strip->role(), QAccessible::PageTabList);
    QCOMPARE(strip->childCount(), 9);
    QCOMPARE(TabNames().first(), QString("начало"));
    QCOMPARE(TabNames().at(4), QString("СВЧ изделия"));
    QCOMPARE(strip->child(1)->role(), QAccessible::PageTab);
    QCOMPARE(SelectedTab(), 0);
    const QRect tab3 = strip->child(3)->rect();
    QCOMPARE(tab3, QRect(Program::Find("TabControl1")->mapToGlobal(Form1->TabControl1->TabRect(3).topLeft()),
                         Form1->TabControl1->TabRect(3).size()));
    g_events.clear();
    Program::ClickTab(3);
    QCOMPARE(TabNames().first(), QString("Выход"));
    QCOMPARE(SelectedTab(), 3);
    // Events reach a handler only where the platform has an accessibility bridge (not offscreen).
    if (QAccessible::isActive()) {
      QVERIFY(std::count(g_events.begin(), g_events.end(), QAccessible::NameChanged) >= 1);
      QVERIFY(std::count(g_events.begin(), g_events.end(), QAccessible::Selection) >= 1);
    }
  }

  void pressingATabActsLikeAClick() {
    Program p;
    QAccessibleInterface* tab = Iface("TabControl1")->child(2);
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
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addRow("search field") << QByteArray("Edit1") << "Поиск" << "Введи наименование";
    QTest::addRow("overview button") << QByteArray("BitBtn1") << "Обзор" << "Вывод всего списка";
    QTest::addRow("table") << QByteArray("StringGrid1") << "Содержание драгметаллов в мг на единицу"
                           << "Содержание драгметаллов в мг на единицу";
  }
  void controlsAreNamed() {
    QFETCH(QByteArray, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    Program p;
    Program::ClickTab(1);
    QAccessibleInterface* iface = Iface(control.constData());
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
  }

  void pictureAndExitButtonInTheStartView() {
    Program p;
    QCOMPARE(Iface("BitBtn2")->text(QAccessible::Name), QString("Выход"));
    QCOMPARE(Iface("Image1")->text(QAccessible::Description), QString("Классная картинка! Да, друг."));
  }

  void statusLabelsAreReadThroughTheirText() {
    Program p;
    Program::WriteGroup("конденсаторы.txt", {"|1||K50-6|1||||||", "|2||K50-35|1||||||"});
    Program::ClickTab(1);
    Program::TypeSearch("K50");
    QCOMPARE(Iface("Label1")->text(QAccessible::Name), QString("Найдено--"));
    QCOMPARE(Iface("Label2")->text(QAccessible::Name), QString("2"));
  }

  void tableExposesHeadersAndCells() {
    Program p;
    Program::WriteGroup("конденсаторы.txt", {"|1||K50-6|0|1,5|||||", "|2||K50-35|0|0,7|||||"});
    Program::ClickTab(1);
    Program::ClickOverview();
    QAccessibleInterface* grid = Iface("StringGrid1");
    // The view itself or the table inside it.
    QAccessibleTableInterface* table = grid->tableInterface();
    if (!table)
      for (int i = 0; i < grid->childCount() && !table; ++i) table = grid->child(i)->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 10);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnDescription(2), QString("Наименование"));
    QCOMPARE(table->cellAt(1, 2)->text(QAccessible::Name), QString("K50-35"));
    QCOMPARE(table->cellAt(0, 4)->text(QAccessible::Name), QString("1,5"));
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
