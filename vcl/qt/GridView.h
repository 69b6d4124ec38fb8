#pragma once
// The string grid's widget: a table view set up to behave like the classic grid.
#include <QTableView>

namespace vcl::qt {

class GridModel;

class GridView final : public QTableView {
  Q_OBJECT

 public:
  explicit GridView(GridModel* model, QWidget* parent = nullptr);

  GridModel* gridModel() const { return model_; }
  // Rows are uniform; the fixed header row takes the same height. Heights and column widths are
  // those of the cells: a grid line adds one pixel between them, so a section is one pixel more.
  void setRowHeight(int pixels);
  int rowHeight() const { return rowHeight_; }
  int columnWidth(int col) const;
  void setColumnWidth(int col, int pixels);
  int defaultColumnWidth() const;
  void setDefaultColumnWidth(int pixels);
  // Lines between the cells, both ways, or none.
  void setGridLines(bool on);
  int lineWidth() const { return showGrid() ? 1 : 0; }
  // Brings the scroll ranges up to date now rather than on the next turn of the event loop, so
  // code running right after a handler sees the rows it added.
  void layoutNow() { executeDelayedItemsLayout(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Scrolled to the end, Qt aligns the last row and column with the far edges and cuts the first
  // ones shown; the classic grid shows whole rows and columns from the top-left edge.
  void scrollContentsBy(int dx, int dy) override;
  // Screen readers are told of the current and selected cells by their place in the accessible
  // table, which counts the hidden row header too (QTableView's own events leave it out).
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  GridModel* model_;
  int rowHeight_ = 0;
};

}  // namespace vcl::qt
