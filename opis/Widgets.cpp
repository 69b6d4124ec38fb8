#include "Widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>

#include "ListModel.h"
#include "Text.h"
#include "tally/Catalogue.h"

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
  const auto found = tally::Find(model_->Catalogue(), ToCp(typed));
  int n = 0;
  for (const tally::Entry* e : found) {
    if (++n > kSuggestionsMax) break;
    const QString name = FromCp(e->Name()).trimmed();
    auto* item = new QStandardItem(QStringLiteral("%1 — %2").arg(name, ListModel::GroupName(e->Group)));
    item->setData(name, kNameRole);
    item->setToolTip(FromUtf8(tally::SourceOf(*e)));
    suggestions_->appendRow(item);
  }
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
  auto* grid = new QGridLayout(this);
  for (int m = 0; m < 6; ++m) {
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
  const auto& value = model.Value();
  QStringList spoken;
  for (int m = 0; m < 6; ++m)
    if (!r.TotalMg[std::size_t(m)].IsZero())
      spoken << QStringLiteral("%1 %2 мг").arg(ListModel::MetalName(m), ListModel::Number(r.TotalMg[std::size_t(m)]));
  spoken_ = QStringLiteral("Итого: %1.").arg(spoken.isEmpty() ? QStringLiteral("0 мг") : spoken.join(QStringLiteral(", ")));
  if (r.LeftOut) spoken_ += QStringLiteral(" Не учтено строк: %1.").arg(r.LeftOut);
  for (int m = 0; m < 6; ++m) {
    QString text = QStringLiteral("%1: %2 мг = %3 г")
                       .arg(ListModel::MetalName(m), ListModel::Number(r.TotalMg[std::size_t(m)]),
                            ListModel::Number(r.TotalG[std::size_t(m)]));
    if (value && value->Rub[std::size_t(m)]) {
      text += QStringLiteral("; %1 ₽").arg(FromUtf8(value->Rub[std::size_t(m)]->ToString(',', 2)));
      // Each metal's own date where the prices are of different days.
      if (value->DatesDiffer && !value->Dates[std::size_t(m)].empty())
        text += QStringLiteral(" (цена на %1)").arg(FromUtf8(value->Dates[std::size_t(m)]));
    } else if (value && value->UnpricedG[std::size_t(m)]) {
      text += QStringLiteral("; нет цены");
    }
    text[0] = text[0].toUpper();
    metals_[std::size_t(m)]->setText(text);
  }
  if (value) {
    QString text = QStringLiteral("Стоимость всего: %1 ₽ (к выплате %2 %")
                       .arg(FromUtf8(value->TotalRub.ToString(',', 2)), model.PayableText());
    if (const std::string dates = tally::PriceDatesText(*value); !dates.empty()) text += QStringLiteral(", ") + FromUtf8(dates);
    text += QStringLiteral(")");
    if (const std::string unpriced = tally::UnpricedText(*value); !unpriced.empty())
      text += QStringLiteral("; без цены: ") + FromUtf8(unpriced);
    value_->setText(text);
  } else if (!model.ValueError().isEmpty()) {
    value_->setText(QStringLiteral("Стоимость: %1").arg(model.ValueError()));
  } else {
    value_->setText(QStringLiteral("Стоимость: цены не загружены (меню «Данные» → «Цены…»)"));
  }
  QStringList notes;
  if (r.LeftOut) notes << QStringLiteral("не учтено строк: %1 (отмечены в таблице)").arg(r.LeftOut);
  if (r.IncludesExamples) notes << QStringLiteral("в итог входят примерные цифры (строки «пример»)");
  note_->setText(notes.join(QStringLiteral("; ")));
  note_->setVisible(!notes.isEmpty());
}

QWidget* GroupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  auto* box = new QComboBox(parent);
  box->setAccessibleName(QStringLiteral("Группа"));
  auto* items = qobject_cast<QStandardItemModel*>(box->model());
  for (const QVariant& v : index.data(ListModel::CandidateGroupsRole).toList()) {
    const QVariantList pair = v.toList();
    const int group = pair.value(0).toInt(), count = pair.value(1).toInt();
    QString text = ListModel::GroupName(group);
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
