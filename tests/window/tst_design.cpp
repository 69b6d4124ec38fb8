// What a user sees of the design beyond places and texts: pointers, the grid's pitch, the status
// labels' sizes and the error box's icon and width.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "Program.h"
#include "vcl/Jpeg.h"

namespace {

QRect Bounds(TControl* c) { return QRect(c->Left, c->Top, c->Width, c->Height); }
QRect Geometry(const char* name) {
  QWidget* w = Program::Find(name);
  return QRect(w->mapTo(w->parentWidget(), QPoint(0, 0)), w->size());
}

}  // namespace

class TestDesign : public QObject {
  Q_OBJECT

 private slots:
  // The hand belongs to the tab strip's own area; the controls on it keep their own pointers.
  void pointers_data() {
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<int>("shape");
    QTest::addRow("tab strip") << QByteArray("TabControl1") << int(Qt::PointingHandCursor);
    QTest::addRow("overview button") << QByteArray("BitBtn1") << int(Qt::ArrowCursor);
    QTest::addRow("search caption") << QByteArray("StaticText1") << int(Qt::ArrowCursor);
    QTest::addRow("search field") << QByteArray("Edit1") << int(Qt::IBeamCursor);
    QTest::addRow("table") << QByteArray("StringGrid1") << int(Qt::ArrowCursor);
    QTest::addRow("status strip") << QByteArray("ToolBar1") << int(Qt::ArrowCursor);
    QTest::addRow("window") << QByteArray("Form1") << int(Qt::ArrowCursor);
  }
  void pointers() {
    QFETCH(QByteArray, control);
    QFETCH(int, shape);
    Program p;
    Program::ClickTab(1);
    QWidget* w = control == "Form1" ? Form1->Widget() : Program::Find(control.constData());
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) w = area->viewport();  // where the pointer is
    QCOMPARE(int(w->cursor().shape()), shape);
  }

  void exitButtonShowsTheArrow() {
    Program p;
    QCOMPARE(int(Program::Find("BitBtn2")->cursor().shape()), int(Qt::ArrowCursor));
  }

  // Cells of 24 pixels and of the column widths, with a line between them: pitches one pixel more.
  void gridPitch() {
    Program p;
    Program::ClickTab(1);
    QTableView* view = Program::Table();
    const int widths[10] = {40, 77, 204, 64, 64, 64, 64, 64, 64, 64};
    for (int c = 0; c < 10; ++c) {
      QCOMPARE(int(Form1->StringGrid1->ColWidths[c]), widths[c]);
      if (c < 9) QCOMPARE(view->columnViewportPosition(c + 1) - view->columnViewportPosition(c), widths[c] + 1);
    }
    QCOMPARE(Form1->StringGrid1->DefaultRowHeight(), 24);
    QCOMPARE(view->horizontalHeader()->height(), 25);
    QCOMPARE(view->rowViewportPosition(0), 0);
    QCOMPARE(view->verticalHeader()->sectionSize(0), 25);

    // Drawn: the empty first row's cells end at x = 39 and y = 23, the lines lie at 40, 118 and 24.
    const QImage shot = view->viewport()->grab().toImage();
    const QRgb base = shot.pixel(20, 10);
    const QRgb line = shot.pixel(40, 10);
    QVERIFY(line != base);
    QCOMPARE(shot.pixel(39, 10), base);
    QCOMPARE(shot.pixel(41, 10), base);
    QCOMPARE(shot.pixel(117, 10), base);
    QCOMPARE(shot.pixel(118, 10), line);
    QCOMPARE(shot.pixel(20, 23), base);
    QCOMPARE(shot.pixel(20, 24), line);
  }

  // An auto-sized label is its text's width by 16; empty, 3 by 16, so the count starts at 28.
  void statusLabelsSizeToTheirText() {
    Program p;
    Program::WriteGroup("конденсаторы.txt", {"|1||K50-6|0|1,5|||||"});
    Program::ClickTab(1);
    // In the strip's client area, which starts inside its 2-pixel edges.
    QCOMPARE(Bounds(Form1->Label1), QRect(25, 2, 3, 16));
    QCOMPARE(Bounds(Form1->Label2), QRect(28, 2, 3, 16));
    QCOMPARE(Geometry("Label2"), QRect(30, 4, 3, 16));

    Program::ClickOverview();
    const QFontMetrics fm(Program::Find("Label1")->font());
    const int status = fm.horizontalAdvance(QString("Всего имеется--"));
    QCOMPARE(Bounds(Form1->Label1), QRect(25, 2, status, 16));
    QCOMPARE(Bounds(Form1->Label2), QRect(25 + status, 2, fm.horizontalAdvance(QString("1")), 16));
    QCOMPARE(Geometry("Label2"), QRect(27 + status, 4, fm.horizontalAdvance(QString("1")), 16));
  }

  // The start picture comes with its pixels decoded when the program was built; the window must
  // show exactly what decoding start.jpg gives.
  void startPictureIsTheJpegDecoded() {
    Program p;
    QFile file(":/assets/start.jpg");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    TJPEGImage decoded;
    decoded.LoadFromMemory(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QVERIFY(!decoded.Empty());
    TJPEGImage compiled;
    compiled.LoadFromFile(":/assets/start.jpg");
    QCOMPARE(compiled.Image().format(), decoded.Image().format());
    QVERIFY(compiled.Image() == decoded.Image());
    QVERIFY(Form1->Image1->Picture->Graphic->Image() == decoded.Image());
  }

  // The error box shows the program's main icon, not the window's, and is wide enough for its title.
  void errorBoxIconAndWidth() {
    Program p;
    Program::ClickTab(2);  // no data folder here
    const QImage mainIcon(":/assets/main.png");
    QVERIFY(!mainIcon.isNull());
    const auto pixels = [](const QImage& i) { return i.convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    QCOMPARE(pixels(QApplication::windowIcon().pixmap(32).toImage()), pixels(mainIcon));
    qint64 boxIcon = 0;
    int boxWidth = 0, wanted = 0;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      boxIcon = box->windowIcon().cacheKey();
      boxWidth = box->width();
      wanted = QFontMetrics(QApplication::font()).horizontalAdvance(box->windowTitle()) + 120;
      box->button(QMessageBox::Ok)->click();
    });
    Program::ClickOverview();
    QVERIFY(wanted > 120);
    QCOMPARE(boxIcon, QApplication::windowIcon().cacheKey());
    QVERIFY(Form1->Widget()->windowIcon().cacheKey() != boxIcon);  // the window keeps its own
    QVERIFY2(boxWidth >= wanted, qPrintable(QString("%1 < %2").arg(boxWidth).arg(wanted)));
  }
};

QTEST_MAIN(TestDesign)
#include "tst_design.moc"
