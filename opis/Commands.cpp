/*
 * Undo-stack commands that change the list through ListModel and carry what they need to reverse
 * it. InsertLines and ChangeLine work by table row. RemoveLines records each removed line's
 * position among all of the model's lines, so undo can put it back exactly. ChangeLine and
 * ReplaceLines capture the state before the change in their constructors, so they must be built
 * before the model changes.
 */
#include "Commands.h"

#include <algorithm>

namespace opis {

InsertLines::InsertLines(ListModel* model, int row, std::vector<tally::ListLine> items)
    : model_(model), row_(row), items_(std::move(items)) {
  setText(items_.size() == 1 ? QStringLiteral("добавление строки")
                             : QStringLiteral("добавление %1 строк").arg(items_.size()));
}

void InsertLines::redo() { model_->InsertItems(row_, items_); }
// The inserted items occupy rows row to row + n − 1, so removing that many rows from row undoes
// the insertion.
void InsertLines::undo() { model_->RemoveItems(row_, int(items_.size())); }

RemoveLines::RemoveLines(ListModel* model, QList<int> rows) : model_(model), rows_(std::move(rows)) {
  std::sort(rows_.begin(), rows_.end());
  setText(rows_.size() == 1 ? QStringLiteral("удаление строки")
                            : QStringLiteral("удаление %1 строк").arg(rows_.size()));
}

void RemoveLines::redo() {
  // Cleared so that a redo after an undo records the positions afresh.
  removed_.clear();
  // From the bottom up, so the rows still to go keep their numbers.
  for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
    tally::ListLine line = model_->Item(*it);
    removed_.emplace_back(model_->RemoveItem(*it), std::move(line));
  }
}

void RemoveLines::undo() {
  // Top down, each line back in its place among the comment and empty lines around it.
  for (auto it = removed_.rbegin(); it != removed_.rend(); ++it) model_->PutBack(it->first, it->second);
}

ChangeLine::ChangeLine(ListModel* model, int row, tally::ListLine after, const QString& text)
    : model_(model), row_(row), before_(model->Item(row)), after_(std::move(after)) {
  setText(text);
}

void ChangeLine::redo() { model_->SetItem(row_, after_); }
void ChangeLine::undo() { model_->SetItem(row_, before_); }

ReplaceLines::ReplaceLines(ListModel* model, std::vector<tally::ListLine> after, const QString& text)
    : model_(model), before_(model->AllLines()), after_(std::move(after)) {
  setText(text);
}

void ReplaceLines::redo() { model_->SetItems(after_); }
void ReplaceLines::undo() { model_->SetItems(before_); }

}  // namespace opis
