#pragma once
// Every edit of the list is a command on the undo stack.
#include <QList>
#include <QUndoCommand>
#include <utility>
#include <vector>

#include "ListModel.h"

namespace opis {

class InsertLines : public QUndoCommand {
 public:
  InsertLines(ListModel* model, int row, std::vector<tally::ListLine> items);
  void redo() override;
  void undo() override;

 private:
  ListModel* model_;
  int row_;
  std::vector<tally::ListLine> items_;
};

class RemoveLines : public QUndoCommand {
 public:
  RemoveLines(ListModel* model, QList<int> rows);
  void redo() override;
  void undo() override;

 private:
  ListModel* model_;
  QList<int> rows_;  // ascending
  // From the bottom up: where each line stood among all the list's lines, and the line.
  std::vector<std::pair<std::size_t, tally::ListLine>> removed_;
};

// A quantity typed over, or the group that settles an ambiguous line.
class ChangeLine : public QUndoCommand {
 public:
  ChangeLine(ListModel* model, int row, tally::ListLine after, const QString& text);
  void redo() override;
  void undo() override;

 private:
  ListModel* model_;
  int row_;
  tally::ListLine before_, after_;
};

// The list's lines all at once, as the act's particulars change them.
class ReplaceLines : public QUndoCommand {
 public:
  ReplaceLines(ListModel* model, std::vector<tally::ListLine> after, const QString& text);
  void redo() override;
  void undo() override;

 private:
  ListModel* model_;
  std::vector<tally::ListLine> before_, after_;
};

}  // namespace opis
