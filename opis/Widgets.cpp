#include "Widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "ListModel.h"
#include "Text.h"
#include "tally/Catalogue.h"
#include "tally/Metal.h"
#include "tally/Tally.h"

namespace opis {

namespace {
constexpr int kSuggestionsMax = 60;
constexpr int kNameRole = Qt::UserRole + 1;
}  // namespace

NameField::NameField(const ListModel* model, QWidget* parent)
    : QLineEdit(parent), model_(model), completer_(new QCompleter(this)), suggestions_(new QStandardItemModel(this)) {
  completer_->setModel(suggestions_);
  // The core decides what matches (its key ignores alphabet, case and hyphens): show its finds as they are.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setCompletionRole(kNameRole);
  completer_->setMaxVisibleItems(12);
  completer_->popup()->setAccessibleName(QStringLiteral("Подсказки наименований"));
  // Every suggestion is one line of one font: the rows are measured once, not each of them on
  // every key press (half the time of a key press went to laying out all sixty texts).
  if (auto* list = qobject_cast<QListView*>(completer_->popup())) list->setUniformItemSizes(true);
  setCompleter(completer_);
  connect(this, &QLineEdit::textEdited, this, &NameField::RefreshSuggestions);
}

void NameField::RefreshSuggestions() {
  suggestions_->clear();
  const QString typed = text().trimmed();
  if (typed.isEmpty()) {
    completer_->popup()->hide();
    return;
  }
  std::vector<const tally::Entry*> found = tally::Find(model_->Catalogue(), ToCp(typed), 0, kSuggestionsMax);
  // Nothing holds what was typed: the names a typo or two away, nearest first.
  const bool near = found.empty();
  if (near) found = tally::MatchName(model_->Catalogue(), ToCp(typed)).suggestions;
  QList<QStandardItem*> items;
  for (const tally::Entry* e : found) {
    if (items.size() == kSuggestionsMax) break;
    const QString name = FromCp(e->Name()).trimmed();
    auto* item = new QStandardItem(
        QStringLiteral("%1 — %2%3")
            .arg(name, ListModel::GroupName(e->Group), near ? QStringLiteral(" (похожее)") : QString()));
    // Taken into the field in the alphabet typed: the list keeps the name as the user writes it.
    item->setData(InAlphabetOf(name, typed), kNameRole);
    item->setToolTip(FromUtf8(tally::SourceOf(*e)));
    items.append(item);
  }
  // In one go: the shown popup resizes itself after each insertion.
  suggestions_->invisibleRootItem()->appendRows(items);
  if (suggestions_->rowCount() == 0) {
    completer_->popup()->hide();
    return;
  }
  completer_->setCompletionPrefix(QString());
  const bool wasShown = completer_->popup()->isVisible();
  completer_->complete();
  if (!wasShown) emit SuggestionsShown(suggestions_->rowCount());
}

void NameField::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::Paste)) {
    const QString text = QApplication::clipboard()->text();
    if (text.trimmed().contains(QLatin1Char('\n'))) {
      emit LinesPasted(text);
      return;
    }
  }
  QLineEdit::keyPressEvent(e);
}

TotalsBox::TotalsBox(QWidget* parent) : QGroupBox(QStringLiteral("Итого"), parent) {
  setObjectName(QStringLiteral("Totals"));
  setAccessibleName(QStringLiteral("Итого"));
  setFocusPolicy(Qt::StrongFocus);
  auto* grid = new QGridLayout(this);
  for (int m = 0; m < int(tally::MetalCount); ++m) {
    auto* label = new QLabel(this);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    metals_.push_back(label);
    grid->addWidget(label, m % 3, m / 3);
  }
  value_ = new QLabel(this);
  value_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  grid->addWidget(value_, 3, 0, 1, 2);
  note_ = new QLabel(this);
  note_->setWordWrap(true);
  grid->addWidget(note_, 4, 0, 1, 2);
}

void TotalsBox::Show(const ListModel& model) {
  const tally::TallyResult& r = model.Result();
  QStringList spoken;
  for (int m = 0; m < int(tally::MetalCount); ++m)
    if (!r.TotalMg[std::size_t(m)].IsZero())
      spoken << QStringLiteral("%1 %2 мг").arg(ListModel::MetalName(m), ListModel::Number(r.TotalMg[std::size_t(m)]));
  spoken_ =
      QStringLiteral("Итого: %1.").arg(spoken.isEmpty() ? QStringLiteral("0 мг") : spoken.join(QStringLiteral(", ")));
  if (r.LeftOut) spoken_ += QStringLiteral(" Не учтено строк: %1.").arg(r.LeftOut);
  for (int m = 0; m < int(tally::MetalCount); ++m) metals_[std::size_t(m)]->setText(model.TotalLine(m));
  value_->setText(model.ValueLine());
  QStringList notes;
  if (r.LeftOut) notes << QStringLiteral("не учтено строк: %1 (отмечены в таблице)").arg(r.LeftOut);
  if (r.IncludesExamples) notes << QStringLiteral("в итог входят примерные цифры (строки «пример»)");
  note_->setText(notes.join(QStringLiteral("; ")));
  note_->setVisible(!notes.isEmpty());
}

void TotalsBox::contextMenuEvent(QContextMenuEvent* e) {
  QMenu menu(this);
  menu.setAccessibleName(QStringLiteral("Итого"));
  connect(menu.addAction(QStringLiteral("&Копировать итоги")), &QAction::triggered, this, &TotalsBox::CopyRequested);
  menu.exec(e->globalPos());
}

void TotalsBox::focusInEvent(QFocusEvent* e) {
  QGroupBox::focusInEvent(e);
  update();
}

void TotalsBox::focusOutEvent(QFocusEvent* e) {
  QGroupBox::focusOutEvent(e);
  update();
}

// The style's focus frame shows where the keyboard is: the box has no text cursor of its own.
void TotalsBox::paintEvent(QPaintEvent* e) {
  QGroupBox::paintEvent(e);
  if (!hasFocus()) return;
  QStylePainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = rect().adjusted(1, 1, -1, -1);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

bool SortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const auto* model = static_cast<const ListModel*>(sourceModel());
  return model->Less(left.row(), right.row(), left.column());
}

QWidget* GroupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto* box = new QComboBox(parent);
  box->setAccessibleName(QStringLiteral("Группа"));
  auto* items = qobject_cast<QStandardItemModel*>(box->model());
  for (const QVariant& v : index.data(ListModel::CandidateGroupsRole).toList()) {
    const QVariantList pair = v.toList();
    const int group = pair.value(0).toInt(), count = pair.value(1).toInt();
    // Each group with its entries' figures and source, so that the choice is made knowingly.
    QString text = QStringLiteral("%1 — %2").arg(ListModel::GroupName(group), pair.value(2).toString());
    // The list file names a group, not a line of it: two entries in one group cannot be told apart.
    if (count > 1) text += QStringLiteral(" (%1 записи в группе — не выбрать)").arg(count);
    box->addItem(text, group);
    if (count > 1) items->item(box->count() - 1)->setEnabled(false);
  }
  connect(box, &QComboBox::activated, this, [this, box] {
    emit const_cast<GroupDelegate*>(this)->commitData(box);
    emit const_cast<GroupDelegate*>(this)->closeEditor(box);
  });
  return box;
}

void GroupDelegate::setEditorData(QWidget* editor, const QModelIndex&) const {
  auto* box = static_cast<QComboBox*>(editor);
  for (int i = 0; i < box->count(); ++i)
    if (box->model()->flags(box->model()->index(i, 0)) & Qt::ItemIsEnabled) {
      box->setCurrentIndex(i);
      return;
    }
}

void GroupDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* box = static_cast<QComboBox*>(editor);
  const QModelIndex item = box->model()->index(box->currentIndex(), 0);
  if (item.isValid() && (box->model()->flags(item) & Qt::ItemIsEnabled))
    model->setData(index, box->currentData(), Qt::EditRole);
}

}  // namespace opis
