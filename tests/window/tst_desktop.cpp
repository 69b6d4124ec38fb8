// The window on a Linux desktop: copying a range, group files and folders named in another case.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

#include "Program.h"

namespace {

const QStringList kCapacitors = {
    "Конденсаторы",
    "| № п/п | Дец. номер | Наименование | Золото |",
    " | 1 | пример | K50-6   | 0 | 1,5 | | | | | пример",
    " | 2 | пример | К50\t10 | 0 | 2   | | | | | пример",
    " | 3 | ОЖ0.464.111 | K50-35  | 0,1 | 0,7 | | | | | ",
};

QPoint CellCentre(int col, int row) {  // row 1 = the first data row
  QTableView* t = Program::Table();
  return t->visualRect(t->model()->index(row - 1, col)).center();
}

}  // namespace

class TestDesktop : public QObject {
  Q_OBJECT

 private slots:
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
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(1, 2));
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("пример\tK50-6\n\tК50 10\n"));
  }

  void groupFileAndFolderInAnotherCaseAreRead() {
    Program p;
    TempDir::Write("Данные/Конденсаторы.txt", " | 1 | | K50-6 | 0 | 1,5 | | | | |\r\n");
    Program::ClickTab(1);
    Program::ClickOverview();
    QCOMPARE(Program::NameColumn(), QString("K50-6"));
    QCOMPARE(Program::Label("Label2"), QString("1"));
  }

  void twoFilesDifferingOnlyInCaseAreAMissingFile() {
    Program p;
    TempDir::Write("данные/Конденсаторы.txt", " | 1 | | A | 0 | | | | | |\r\n");
    TempDir::Write("данные/КОНДЕНСАТОРЫ.TXT", " | 1 | | B | 0 | | | | | |\r\n");
    Program::ClickTab(1);
    auto box = Program::ExpectErrorBox();
    Program::ClickOverview();
    QVERIFY(box->seen);
    QCOMPARE(box->text, QString("File not found."));
    QCOMPARE(box->icon, int(QMessageBox::Critical));
  }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
