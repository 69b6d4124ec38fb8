#pragma once
// What screen readers see of the string grid: a table of cells under a row of column headers and
// beside a column of row headers, numbered as Qt 6.4's own accessible table numbers them (so an
// event made for one names the same cell in the other), with the rows GridModel::readerRowCount
// gives and each cell named by its accessible text alone. Qt's own table interface is private, and
// it would count the blank row of an empty result and read padding-only cells as spaces.
namespace vcl::qt {

class GridView;

// Registers the grid's interface with Qt's accessibility once, and drops an interface Qt may have
// made for `view` before; the grid calls it when made.
void InstallGridAccessibility(GridView* view);

}  // namespace vcl::qt
