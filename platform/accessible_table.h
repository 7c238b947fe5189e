// Tables for screen readers: a grid or list that wx draws itself is one
// blank panel to AT-SPI; these give the part of it that takes the focus the
// table interface (AtkTable), with its rows, columns, column headers and a
// cell object for every cell, all read from the control as it is now.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class wxGrid;
class wxListCtrl;
class wxWindow;

namespace tarnelo {

// What a table shows, UTF-8.
class TableForReaders {
 public:
  virtual ~TableForReaders() = default;
  virtual int Rows() const = 0;
  virtual int Columns() const = 0;
  virtual std::string ColumnHeader(int column) const = 0;
  virtual std::string Cell(int row, int column) const = 0;
};

// Gives `focus` (the window of a table that takes the focus) a table
// accessible named `name`, reading `table`, which it keeps.
void GiveTableToReaders(wxWindow* focus, std::unique_ptr<TableForReaders> table, std::string_view name);
// The same for a grid (its cells from its table) and a report list; the
// cell the keyboard moves to (a list's row: its first cell) is told as the
// table's active descendant.
void GiveGridToReaders(wxGrid* grid, std::string_view name);
void GiveListToReaders(wxListCtrl* list, std::string_view name);
// The window of a grid or list that takes the focus, where its table is.
wxWindow* TableFocusWindow(wxWindow* grid_or_list);

}  // namespace tarnelo
