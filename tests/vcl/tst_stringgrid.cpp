// The string grid: row count with its header row, deferred writes, the header, sizes, selection,
// no editing, CP1251 text and the compact cell storage.
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TestText.h"
#include "rtl/Cp1251.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/qt/GridModel.h"
#include "vcl/qt/GridView.h"

namespace {

// A shown form holding one grid of ten columns.
struct Fixture {
  std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
  TStringGrid* grid = new TStringGrid(form.get());

  Fixture() {
    form->ClientWidth = 690;
    form->ClientHeight = 400;
    grid->Parent = form.get();
    grid->SetBounds(0, 0, 690, 400);
    grid->ColCount = 10;
    form->Show();
  }
  QAbstractItemModel* model() const { return grid->View()->model(); }
  // What the view shows for a cell of the classic grid: row 0 is the header.
  QString shown(int col, int row) const {
    if (row == 0) return model()->headerData(col, Qt::Horizontal).toString();
    return model()->data(model()->index(row - 1, col)).toString();
  }
  QPoint cellCentre(int col, int row) const {
    return grid->View()->visualRect(model()->index(row - 1, col)).center();
  }
};

// Everything an event handler does happens inside one dispatch, as it would from a real event.
template <class F>
void InHandler(F&& f) {
  QVERIFY(Application->Dispatch(std::forward<F>(f)));
}

AnsiString CellText(int col, int row) { return Ansi("К50-") + std::to_string(row) + "/" + std::to_string(col); }

}  // namespace

class TestStringGrid : public QObject {
  Q_OBJECT

 private slots:
  void rowCountCountsTheHeaderRow_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("shownRows");
    QTest::newRow("header and one row") << 2 << 2 << 1;
    QTest::newRow("header only") << 1 << 1 << 0;
    QTest::newRow("below one keeps the header") << 0 << 1 << 0;
    QTest::newRow("many") << 500 << 500 << 499;
  }
  void rowCountCountsTheHeaderRow() {
    QFETCH(int, set);
    QFETCH(int, rowCount);
    QFETCH(int, shownRows);
    Fixture f;
    InHandler([&] {
      f.grid->RowCount = set;
      QCOMPARE(f.grid->RowCount(), rowCount);  // the getter answers at once
    });
    QCOMPARE(f.grid->RowCount(), rowCount);
    QCOMPARE(f.model()->rowCount(), shownRows);
  }

  void raisingTheRowCountOneAtATimeReachesTheViewOnce() {
    Fixture f;
    InHandler([&] { f.grid->RowCount = 2; });
    QSignalSpy inserted(f.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(f.model(), &QAbstractItemModel::modelReset);
    constexpr int Rows = 100'000;
    InHandler([&] {
      for (int n = 2; n <= Rows; ++n) {
        f.grid->RowCount = n;
        for (int c = 0; c < 10; ++c) f.grid->Cells[c][n - 1] = CellText(c, n - 1);
      }
      QCOMPARE(f.model()->rowCount(), 1);  // nothing reaches the view before the handler ends
    });
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(f.model()->rowCount(), Rows - 1);
    for (int row : {1, 2, 127, 128, 50'000, Rows - 1})
      for (int c : {0, 2, 9}) QCOMPARE(f.shown(c, row), Utf(CellText(c, row)));
    QCOMPARE(AnsiString(f.grid->Cells[9][Rows - 1]), CellText(9, Rows - 1));
    // Rows filled left to right are rewritten in place: the buffer holds no dead copies.
    const auto& store = f.grid->View()->gridModel()->store();
    QCOMPARE(store.bufferSize(), store.liveBytes());
  }

  void headerRowIsTheViewsHeaderAndStaysOnScroll() {
    Fixture f;
    InHandler([&] {
      f.grid->RowCount = 1000;
      for (int c = 0; c < 10; ++c) f.grid->Cells[c][0] = Ansi("Столбец ") + std::to_string(c);
      f.grid->Cells[0][1] = "first";
    });
    QHeaderView* header = f.grid->View()->horizontalHeader();
    QVERIFY(header->isVisible());
    QVERIFY(!f.grid->View()->verticalHeader()->isVisible());
    for (int c = 0; c < 10; ++c) QCOMPARE(f.shown(c, 0), QString("Столбец %1").arg(c));
    QCOMPARE(f.shown(0, 1), QString("first"));  // the first data row is row 1, under the header
    QTableView* view = f.grid->View();
    const QPoint before = header->mapTo(view, QPoint(0, 0));
    // Right after the handler, with no event processed, the scroll range already has the rows.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    // The last row is in view, whole, and the rows shown start at the top edge (whole rows).
    QVERIFY(view->viewport()->rect().contains(view->visualRect(f.model()->index(998, 0))));
    QCOMPARE(view->rowViewportPosition(view->rowAt(0)), 0);
    QVERIFY(header->isVisible());
    QCOMPARE(header->mapTo(view, QPoint(0, 0)), before);
    QCOMPARE(f.shown(3, 0), QString("Столбец 3"));
  }

  // Each case runs its steps in one handler after a table of 5 rows (4 under the header) is shown:
  // "rows N" sets RowCount, "cell C R text" writes a cell. After the handler the view must show
  // exactly the grid's cells, and every shown row whose text changed must have been announced.
  void changesWithinOneHandlerReachTheView_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("shrink then grow, new row written") << QStringList{"rows 2", "rows 4", "cell 0 3 new"};
    QTest::newRow("shrink to the header then regrow empty") << QStringList{"rows 1", "rows 5"};
    QTest::newRow("rewrite an old row") << QStringList{"cell 4 2 changed"};
    QTest::newRow("empty a row as a tab change does") << QStringList{"rows 2", "cell 0 1 ", "cell 1 1 "};
    QTest::newRow("grow, then shrink below the start") << QStringList{"rows 9", "cell 0 8 x", "rows 3"};
    QTest::newRow("header rewritten") << QStringList{"cell 2 0 head"};
  }
  void changesWithinOneHandlerReachTheView() {
    QFETCH(QStringList, steps);
    Fixture f;
    InHandler([&] {
      f.grid->RowCount = 5;
      for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 10; ++c) f.grid->Cells[c][r] = "old " + std::to_string(r) + std::to_string(c);
    });
    std::vector<QStringList> before;
    for (int r = 0; r < 5; ++r) {
      before.emplace_back();
      for (int c = 0; c < 10; ++c) before.back() << f.shown(c, r);
    }
    std::vector<bool> announced(20, false);
    bool headerAnnounced = false;
    QObject::connect(f.model(), &QAbstractItemModel::dataChanged, f.model(),
                     [&](const QModelIndex& a, const QModelIndex& b) {
                       for (int r = a.row(); r <= b.row(); ++r) announced[r + 1] = true;
                     });
    QObject::connect(f.model(), &QAbstractItemModel::rowsInserted, f.model(), [&](const QModelIndex&, int a, int b) {
      for (int r = a; r <= b; ++r) announced[r + 1] = true;
    });
    QObject::connect(f.model(), &QAbstractItemModel::headerDataChanged, f.model(),
                     [&](Qt::Orientation o, int, int) { headerAnnounced = o == Qt::Horizontal; });

    InHandler([&] {
      for (const QString& step : steps) {
        const QStringList w = step.split(' ');
        if (w[0] == "rows") f.grid->RowCount = w[1].toInt();
        else f.grid->Cells[w[1].toInt()][w[2].toInt()] = w.mid(3).join(' ').toStdString();
      }
    });

    const int rows = f.grid->RowCount;
    QCOMPARE(f.model()->rowCount(), rows - 1);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 10; ++c) {
        const QString now = f.shown(c, r);
        QCOMPARE(now, Utf(AnsiString(f.grid->Cells[c][r])));
        if (r < 5 && now != before[r][c]) QVERIFY2(r == 0 ? headerAnnounced : announced[r], qPrintable(QString("row %1").arg(r)));
      }
    }
  }

  void designSizesAreApplied() {
    Fixture f;
    const int widths[10] = {40, 77, 204, 64, 64, 64, 64, 64, 64, 64};
    InHandler([&] {
      f.grid->DefaultRowHeight = 24;
      f.grid->Options = TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine
                                       << goRangeSelect << goColSizing;
      for (int c = 0; c < 10; ++c) f.grid->ColWidths[c] = widths[c];
      f.grid->RowCount = 3;
    });
    // A grid line lies between the cells: each pitch is the cell's size plus one, the header's too.
    QHeaderView* cols = f.grid->View()->horizontalHeader();
    for (int c = 0; c < 10; ++c) {
      QCOMPARE(cols->sectionSize(c), widths[c] + 1);
      QCOMPARE(int(f.grid->ColWidths[c]), widths[c]);
      QCOMPARE(cols->sectionResizeMode(c), QHeaderView::Interactive);
    }
    QCOMPARE(f.grid->View()->rowViewportPosition(1) - f.grid->View()->rowViewportPosition(0), 25);
    QCOMPARE(cols->height(), 25);
    QCOMPARE(f.grid->DefaultRowHeight(), 24);
    QCOMPARE(f.grid->View()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QVERIFY(f.grid->View()->showGrid());
    QVERIFY_THROWS_EXCEPTION(EInvalidGridOperation, f.grid->ColWidths[10] = 5);

    // Without lines the cells touch; the sizes read the same.
    f.grid->Options = TGridOptions() << goRangeSelect << goColSizing;
    QVERIFY(!f.grid->View()->showGrid());
    for (int c = 0; c < 10; ++c) {
      QCOMPARE(cols->sectionSize(c), widths[c]);
      QCOMPARE(int(f.grid->ColWidths[c]), widths[c]);
    }
    QCOMPARE(cols->height(), 24);
    QCOMPARE(f.grid->DefaultRowHeight(), 24);
  }

  // Ctrl+End and Ctrl+Home scroll by whole rows and columns, as the classic grid does: the first
  // row and column shown start at the view's edge, none cut, and the last cell is in view.
  void ctrlEndScrollsWholeRowsAndColumns_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("widths");
    QTest::addRow("design widths") << 200 << QList<int>{40, 77, 204, 64, 64, 64, 64, 64, 64, 64};
    QTest::addRow("wide columns") << 50 << QList<int>{150, 333, 204, 97, 161, 120, 140, 99, 180, 201};
  }
  void ctrlEndScrollsWholeRowsAndColumns() {
    QFETCH(int, rows);
    QFETCH(QList<int>, widths);
    Fixture f;
    InHandler([&] {
      f.grid->RowCount = rows + 1;
      for (int c = 0; c < 10; ++c) f.grid->ColWidths[c] = widths[c];
      f.grid->Cells[0][1] = "x";
    });
    QTableView* v = f.grid->View();
    v->setCurrentIndex(v->model()->index(0, 0));  // as when the focus came in
    QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
    const QModelIndex last = v->currentIndex();
    QCOMPARE(last.row(), rows - 1);
    QCOMPARE(last.column(), 9);
    const QRect cell = v->visualRect(last);
    QVERIFY(v->viewport()->rect().contains(cell));
    const int top = v->rowAt(0), left = v->columnAt(0);
    QCOMPARE(v->rowViewportPosition(top), 0);
    QCOMPARE(v->columnViewportPosition(left), 0);
    QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(v->rowAt(0), 0);
    QCOMPARE(v->columnAt(0), 0);
    QCOMPARE(v->columnViewportPosition(0), 0);
  }

  void draggingAColumnEdgeResizesIt() {
    Fixture f;
    f.grid->Options = TGridOptions() << goVertLine << goHorzLine << goRangeSelect << goColSizing;
    f.grid->ColWidths[0] = 40;
    QWidget* header = f.grid->View()->horizontalHeader()->viewport();
    const QPoint edge(39, header->height() / 2);
    QTest::mousePress(header, Qt::LeftButton, {}, edge);
    QTest::mouseMove(header, edge + QPoint(30, 0));
    QTest::mouseRelease(header, Qt::LeftButton, {}, edge + QPoint(30, 0));
    QCOMPARE(int(f.grid->ColWidths[0]), 70);
  }

  void cellsCannotBeEdited() {
    Fixture f;
    InHandler([&] {
      f.grid->RowCount = 3;
      f.grid->Cells[1][1] = "text";
    });
    QTableView* view = f.grid->View();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, f.cellCentre(1, 1));
    QTest::keyClick(view, Qt::Key_F2);
    QTest::keyClick(view, Qt::Key_X);
    QVERIFY(view->findChildren<QLineEdit*>().isEmpty());  // the delegate's editor would be one
    QCOMPARE(view->currentIndex(), f.model()->index(0, 1));  // the clicks reached the cell
    QCOMPARE(AnsiString(f.grid->Cells[1][1]), AnsiString("text"));
  }

  void shiftClickSelectsARectangle() {
    Fixture f;
    InHandler([&] { f.grid->RowCount = 5; });
    QTableView* view = f.grid->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, f.cellCentre(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.cellCentre(3, 3));
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 9);
    for (const QModelIndex& i : selected) {
      QVERIFY(i.column() >= 1 && i.column() <= 3);
      QVERIFY(i.row() >= 0 && i.row() <= 2);
    }
  }

  void mouseMoveOverCellsAndHeaderIsTheGrids() {
    Fixture f;
    std::vector<QPoint> moves;
    f.grid->OnMouseMove = [&](TObject* sender, TShiftState, int x, int y) {
      QCOMPARE(sender, static_cast<TObject*>(f.grid));
      moves.emplace_back(x, y);
    };
    QTableView* view = f.grid->View();
    const QPoint inCells(50, 30), inHeader(50, 5);
    QTest::mouseMove(view->viewport(), inCells);
    QTest::mouseMove(view->horizontalHeader()->viewport(), inHeader);
    QCOMPARE(moves.size(), std::size_t(2));
    QCOMPARE(moves[0], view->viewport()->mapTo(view, inCells));  // control coordinates
    QCOMPARE(moves[1], view->horizontalHeader()->viewport()->mapTo(view, inHeader));
  }

  void cellsShowCp1251Text_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("number sign") << QString("№ п/п");
    QTest::newRow("cyrillic with yo") << QString("Ёлка ёж ЪЯ");
    QTest::newRow("upper half symbols") << QString("€‰–—«»");
    QTest::newRow("ascii") << QString("K50-6 0,0013");
  }
  void cellsShowCp1251Text() {
    QFETCH(QString, text);
    Fixture f;
    const AnsiString bytes = Ansi(text);
    QCOMPARE(bytes.size(), std::size_t(text.size()));  // one byte a character
    InHandler([&] {
      f.grid->RowCount = 2;
      f.grid->Cells[0][0] = bytes;
      f.grid->Cells[9][1] = bytes;
    });
    QCOMPARE(f.shown(0, 0), text);
    QCOMPARE(f.shown(9, 1), text);
    QCOMPARE(AnsiString(f.grid->Cells[9][1]), bytes);
  }

  void indexesOutsideTheGrid() {
    Fixture f;
    f.grid->RowCount = 3;
    QCOMPARE(AnsiString(f.grid->Cells[0][3]), AnsiString());
    QCOMPARE(AnsiString(f.grid->Cells[10][1]), AnsiString());
    QVERIFY_THROWS_EXCEPTION(EInvalidGridOperation, f.grid->Cells[0][3] = "x");
    QVERIFY_THROWS_EXCEPTION(EInvalidGridOperation, f.grid->Cells[10][0] = "x");
    QVERIFY_THROWS_EXCEPTION(EInvalidGridOperation, f.grid->Cells[-1][0] = "x");
  }

  // Random row counts and writes, checked after every handler against a plain table: the cell
  // encoding, in-place and moved rows, compaction, and what the view shows.
  void randomWritesMatchAPlainTable_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("ten columns") << 10 << 1u;
    QTest::newRow("ten columns, other seed") << 10 << 7u;
    QTest::newRow("more cells than a one-byte count") << 200 << 3u;
  }
  void randomWritesMatchAPlainTable() {
    QFETCH(int, cols);
    QFETCH(unsigned, seed);
    Fixture f;
    f.grid->ColCount = cols;
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto randomText = [&] {
      const int len = pick(0, 3) == 0 ? 0 : pick(0, 4) == 0 ? pick(120, 300) : pick(1, 12);
      std::string s(static_cast<std::size_t>(len), ' ');
      for (char& ch : s) ch = static_cast<char>(pick(0, 255));
      return s;
    };
    std::vector<std::vector<std::string>> table(5, std::vector<std::string>(static_cast<std::size_t>(cols)));
    InHandler([&] { f.grid->RowCount = 5; });
    const auto& store = f.grid->View()->gridModel()->store();

    for (int handler = 0; handler < 40; ++handler) {
      InHandler([&] {
        for (int op = 0; op < 150; ++op) {
          const int kind = pick(0, 9);
          if (kind == 0) {
            const int rows = pick(1, 120);
            table.resize(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(cols)));
            f.grid->RowCount = rows;
          } else if (kind <= 3) {  // the loader: one more row, filled left to right
            const int row = static_cast<int>(table.size());
            table.emplace_back(static_cast<std::size_t>(cols));
            f.grid->RowCount = row + 1;
            for (int c = 0; c < cols; ++c) {
              table.back()[static_cast<std::size_t>(c)] = randomText();
              f.grid->Cells[c][row] = table.back()[static_cast<std::size_t>(c)];
            }
          } else {
            const int row = pick(0, static_cast<int>(table.size()) - 1), col = pick(0, cols - 1);
            table[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = randomText();
            f.grid->Cells[col][row] = table[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
          }
        }
      });
      QCOMPARE(f.grid->RowCount(), static_cast<int>(table.size()));
      QCOMPARE(f.model()->rowCount(), static_cast<int>(table.size()) - 1);
      for (int r = 0; r < static_cast<int>(table.size()); ++r) {
        for (int c = 0; c < cols; ++c) {
          const std::string& want = table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
          if (AnsiString(f.grid->Cells[c][r]) != want) QFAIL(qPrintable(QString("cell %1,%2").arg(c).arg(r)));
          if (f.shown(c, r) != Utf(want)) QFAIL(qPrintable(QString("shown cell %1,%2").arg(c).arg(r)));
        }
      }
      // Dead copies never outgrow the live rows by much.
      QVERIFY(store.bufferSize() <= std::max(2 * store.liveBytes(), store.liveBytes() + 4096));
    }
  }
};

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
