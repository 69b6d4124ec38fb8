#pragma once
// Small controls of the опись window.
#include <QGroupBox>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <vector>

class QCompleter;
class QLabel;
class QStandardItemModel;

namespace opis {

class ListModel;

// The name field: completion by the core's key over every group; pasting several lines hands
// them to the window instead of squeezing them into one.
class NameField : public QLineEdit {
  Q_OBJECT
 public:
  explicit NameField(const ListModel* model, QWidget* parent = nullptr);
  QCompleter* Completer() const { return completer_; }
  // Refills the suggestions for the text as it stands.
  void RefreshSuggestions();

 signals:
  void LinesPasted(const QString& text);
  // The suggestion list has just come up, with `count` names.
  void SuggestionsShown(int count);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  const ListModel* model_;
  QCompleter* completer_;
  QStandardItemModel* suggestions_;
};

// «Итого»: one label per metal, its text read as it stands (the labels have no names of their own).
// It takes the focus, so that Ctrl+C there copies the totals; its context menu does too.
class TotalsBox : public QGroupBox {
  Q_OBJECT
 public:
  explicit TotalsBox(QWidget* parent = nullptr);
  void Show(const ListModel& model);
  // The totals as a sentence to be spoken: the metals with a non-zero total, in mg.
  QString SpokenText() const { return spoken_; }

 signals:
  void CopyRequested();

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  std::vector<QLabel*> metals_;
  QLabel* value_;
  QLabel* note_;
  QString spoken_;
};

// The table's order: by a column, figures compared exactly; by «№», the list's own.
class SortProxy : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

// The group cell of an ambiguous line: a list of the candidates' groups to settle it.
class GroupDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

}  // namespace opis
