#pragma once
// What Ctrl+C puts on the clipboard from a grid.
#include <QString>

class QTableView;

namespace vcl::qt {

// The selected range as tab-separated text, one line per row: each cell as shown, without the
// spaces that pad it, a tab inside a cell turned into a space so the columns stay apart. Cells in
// the range that are not selected are empty. With nothing selected, the current cell.
QString SelectionAsText(const QTableView& view);

}  // namespace vcl::qt
