#pragma once
// The tab control's widget: tabs in rows over a page, painted with the style's tab primitives.
// QTabBar has a single row only, and the classic control wraps its tabs onto several.
#include <QString>
#include <QWidget>

#include <vector>

namespace vcl::qt {

class TabStrip final : public QWidget {
  Q_OBJECT

 public:
  explicit TabStrip(QWidget* parent = nullptr);

  int count() const { return static_cast<int>(tabs_.size()); }
  int addTab(const QString& text);
  QString tabText(int index) const;
  // Changes the text only: the tab keeps its place and the selection stays where it is.
  void setTabText(int index, const QString& text);

  int currentIndex() const { return current_; }
  // Selection by program: no userSelected. Out-of-range indexes other than -1 are ignored.
  void setCurrentIndex(int index);
  // What a click on tab `index` does: takes the focus and, when the tab changes, userSelected.
  void selectAsUser(int index);

  // Off, as in the classic control: one row of tabs at their natural widths, cut off at the right
  // edge (there are no scroll arrows).
  bool multiLine() const { return multiLine_; }
  void setMultiLine(bool on);

  // Geometry in widget coordinates, for hit tests, painting and accessibility.
  QRect tabRect(int index) const;
  int tabAt(const QPoint& pos) const;
  int rowCount() const { return rows_; }
  int rowOf(int index) const;  // the row on screen, 0 at the top
  int rowHeight() const;
  QRect pageRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void tabTextChanged(int index);
  void currentChanged(int index);
  // Only the user's choice: mouse, arrow keys, Ctrl+Tab, selectAsUser.
  void userSelected(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Tab {
    QString text;
    QRect rect;
    int line = 0;            // row in fill order, 0 holding the first tab
    mutable int width = -1;  // the caption's natural width in the strip's font; -1 until measured
  };

  void changeByUser(int index);
  void relayout();
  int naturalWidth(const Tab& tab) const;

  std::vector<Tab> tabs_;
  int current_ = -1;
  int rows_ = 0;
  bool multiLine_ = false;
};

}  // namespace vcl::qt
