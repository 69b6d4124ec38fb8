#pragma once
// What both windows tell screen readers beyond what Qt 6.4 tells them by itself.
#include <QString>

class QTableView;
class QWidget;

namespace a11y {

// Installs, once, the accessible interfaces below: every QLineEdit and QLabel gets a text
// interface whose word and sentence cutting always returns (Qt 6.4's own loops for good at the end
// of the text), and the widgets made with the calls below read as they say. Call before the first
// window shows.
void Install();

// `bar` reads as a status bar: its accessible name is the texts of the labels on it, in order,
// joined by `separator`.
void MakeStatusBar(QWidget* bar, const QString& separator = QString());

// `box` reads as one read-only text, the texts of its labels joined by "; ", and takes the focus
// by Tab.
void MakeReadOnlyText(QWidget* box);

// The texts of the shown, non-empty labels inside `box`, in creation order.
QString LabelsText(const QWidget* box, const QString& separator);

// Has a screen reader say `text` without being asked: a notification shows in the status bar of
// the window of `where` (made with MakeStatusBar), or in the window itself when it has none.
// Orca 43 speaks a notification as it shows, wherever the focus is. Nothing when no reader listens.
void Announce(QWidget* where, const QString& text);

// The index among a QTableView's accessible children of the cell at `index`, as Qt's accessible
// table counts them: a row of column headers and a column of row headers, shown or hidden.
// (Qt 6.4's QTableView leaves a hidden header out of its own events, which then name another cell.)
// -1 when the table a reader sees has no such row (a table interface may show fewer rows than the
// model has).
int CellChild(const QTableView* table, int row, int column);

// A screen reader hears the current cell whenever the focus comes into the table (Qt tells it of
// the table only, though the cell is current), and the first one is current from the start. A
// table with no rows for the reader is heard as the table.
void SayCurrentCellOnFocus(QTableView* table);

}  // namespace a11y
