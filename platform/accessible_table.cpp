/*
 * Makes the focus window of a grid or list answer ATK's table calls. The table accessible keeps a
 * TableForReaders, through which counts and text are read from the control when asked for, and a
 * map of cell objects that CellOf makes on demand. Reads go through SourceOf, which gives null
 * once the widget has gone, so counts fall to 0 and names to empty. The table owns its cells and
 * they point back without a reference. GiveTableToReaders has to come before TellActiveCell, which
 * ignores a widget whose accessible is of another type.
 */
#include "platform/accessible_table.h"

#include <map>
#include <utility>

#include <gtk/gtk.h>
#include <gtk/gtk-a11y.h>
#include <wx/grid.h>
#include <wx/listctrl.h>

#include "platform/accessible_widget.h"
#include "platform/wx_text.h"

namespace tarnelo {
namespace {

// A cell or a column header: an accessible of its own whose name is read
// from the table each time it is asked for.
struct CellAccessible {
  // Must stay first, since the casts here and in GObject rely on the shared address.
  AtkObject parent;
  AtkObject* table;  // not held: the table holds its cells, and forgets them first
  int row, column;   // row -1: the column's header
  // Holds the text last returned by CellName, so that the bare pointer handed to ATK stays valid
  // after the call.
  std::string* name;
};
struct CellAccessibleClass {
  AtkObjectClass parent_class;
};

struct TableState {
  std::unique_ptr<TableForReaders> source;
  // Keyed by row and column, with headers under row -1. Cells stay here when the control shrinks;
  // a cell left outside the table then reads as empty.
  std::map<std::pair<int, int>, AtkObject*> cells;
};
struct TableAccessible {
  GtkContainerAccessible parent;
  TableState* state;
};
struct TableAccessibleClass {
  GtkContainerAccessibleClass parent_class;
};

// Set in class_init and used by the overrides to call the parent's version.
gpointer g_cell_parent = nullptr;
gpointer g_table_parent = nullptr;

TableState& StateOf(AtkObject* table) {
  return *reinterpret_cast<TableAccessible*>(table)->state;
}

// The table's source while its widget lives.
const TableForReaders* SourceOf(AtkObject* table) {
  // A null table is a cell that ForgetCells has cut loose. The widget test matters because the
  // sources hold bare control pointers, which must not be followed after the control is gone.
  if (table == nullptr || gtk_accessible_get_widget(GTK_ACCESSIBLE(table)) == nullptr) return nullptr;
  return StateOf(table).source.get();
}

CellAccessible* AsCell(AtkObject* object) {
  return reinterpret_cast<CellAccessible*>(object);
}

// The string belongs to the cell and lasts until the next call for the same cell; the caller must
// not free it. Position is checked against the present size because rows or columns may have gone
// since the cell was made.
const gchar* CellName(AtkObject* object) {
  CellAccessible* cell = AsCell(object);
  const TableForReaders* source = SourceOf(cell->table);
  if (source == nullptr) {
    cell->name->clear();
  } else if (cell->row < 0) {
    *cell->name = cell->column < source->Columns() ? source->ColumnHeader(cell->column) : std::string();
  } else {
    *cell->name = cell->row < source->Rows() && cell->column < source->Columns()
                      ? source->Cell(cell->row, cell->column)
                      : std::string();
  }
  return cell->name->c_str();
}

AtkObject* CellParent(AtkObject* object) {
  return AsCell(object)->table;
}

// Counted along the rows with the present column count: row 2, column 1 of a table four wide is 2
// * 4 + 1 = 9. A header is not among the children, hence -1.
gint CellIndex(AtkObject* object) {
  CellAccessible* cell = AsCell(object);
  const TableForReaders* source = SourceOf(cell->table);
  if (source == nullptr || cell->row < 0) return -1;
  return cell->row * source->Columns() + cell->column;
}

// The parent's call returns a new reference, which passes on to the caller. A cell cut off from
// its table or widget gets neither added state.
AtkStateSet* CellStates(AtkObject* object) {
  AtkStateSet* states = ATK_OBJECT_CLASS(g_cell_parent)->ref_state_set(object);
  if (SourceOf(AsCell(object)->table) != nullptr) {
    atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    atk_state_set_add_state(states, ATK_STATE_TRANSIENT);
  }
  return states;
}

void FinalizeCell(GObject* object) {
  delete AsCell(ATK_OBJECT(object))->name;
  G_OBJECT_CLASS(g_cell_parent)->finalize(object);
}

// A header still writes its row of -1, but the false result tells the caller that it has no place
// among the cells.
gboolean CellPosition(AtkTableCell* object, gint* row, gint* column) {
  CellAccessible* cell = AsCell(ATK_OBJECT(object));
  *row = cell->row;
  *column = cell->column;
  return cell->row >= 0;
}

// Unlike CellParent, which lends the pointer, this hands over a reference, as ATK's table cell
// interface asks.
AtkObject* CellTable(AtkTableCell* object) {
  AtkObject* table = AsCell(ATK_OBJECT(object))->table;
  return table != nullptr ? ATK_OBJECT(g_object_ref(table)) : nullptr;
}

// The static initialiser registers the type once and adds the interface before the type is
// returned, so no cell can be made without it.
GType CellAccessibleType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(CellAccessibleClass);
    info.class_init = [](gpointer klass, gpointer) {
      g_cell_parent = g_type_class_peek_parent(klass);
      G_OBJECT_CLASS(klass)->finalize = FinalizeCell;
      AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
      atk->get_name = CellName;
      atk->get_parent = CellParent;
      atk->get_index_in_parent = CellIndex;
      atk->ref_state_set = CellStates;
    };
    info.instance_size = sizeof(CellAccessible);
    // GObject runs no C++ constructor, and CellName uses the string without a null test.
    info.instance_init = [](GTypeInstance* instance, gpointer) {
      reinterpret_cast<CellAccessible*>(instance)->name = new std::string;
    };
    const GType registered = g_type_register_static(ATK_TYPE_OBJECT, "TarneloTableCell", &info, GTypeFlags(0));
    GInterfaceInfo cell{};
    cell.interface_init = [](gpointer iface, gpointer) {
      auto* table_cell = static_cast<AtkTableCellIface*>(iface);
      table_cell->get_position = CellPosition;
      table_cell->get_table = CellTable;
    };
    g_type_add_interface_static(registered, ATK_TYPE_TABLE_CELL, &cell);
    return registered;
  }();
  return type;
}

// The cell (row -1: the header) of `table`, made the first time it is
// asked for and kept with the table.
AtkObject* CellOf(AtkObject* table, int row, int column) {
  TableState& state = StateOf(table);
  // For a new place the map inserts a null entry, and the assignment below fills it through this
  // reference. Bounds are not checked here: RefAt, ColumnHeader and TellActiveCell do that first,
  // which keeps stray places out of the map.
  AtkObject*& cell = state.cells[{row, column}];
  if (cell == nullptr) {
    // The map keeps the creation reference. What is returned is borrowed, so RefAt adds one for
    // its caller.
    cell = ATK_OBJECT(g_object_new(CellAccessibleType(), nullptr));
    CellAccessible* c = AsCell(cell);
    c->table = table;
    c->row = row;
    c->column = column;
    cell->role = row < 0 ? ATK_ROLE_COLUMN_HEADER : ATK_ROLE_TABLE_CELL;
  }
  return cell;
}

// With the widget gone this is 0, which makes Inside and the index functions refuse every place.
gint Rows(AtkTable* table) {
  const TableForReaders* source = SourceOf(ATK_OBJECT(table));
  return source != nullptr ? source->Rows() : 0;
}
gint Columns(AtkTable* table) {
  const TableForReaders* source = SourceOf(ATK_OBJECT(table));
  return source != nullptr ? source->Columns() : 0;
}

bool Inside(AtkTable* table, gint row, gint column) {
  return row >= 0 && column >= 0 && row < Rows(table) && column < Columns(table);
}

AtkObject* RefAt(AtkTable* table, gint row, gint column) {
  if (!Inside(table, row, column)) return nullptr;
  return ATK_OBJECT(g_object_ref(CellOf(ATK_OBJECT(table), row, column)));
}

gint IndexAt(AtkTable* table, gint row, gint column) {
  return Inside(table, row, column) ? row * Columns(table) + column : -1;
}
// The column test also guards the division. With 3 rows of 4, index 9 gives row 9 / 4 = 2 and, in
// ColumnAtIndex, column 9 % 4 = 1; index 12 is past the last cell and gives -1.
gint RowAtIndex(AtkTable* table, gint index) {
  const gint columns = Columns(table);
  return columns > 0 && index >= 0 && index < Rows(table) * columns ? index / columns : -1;
}
gint ColumnAtIndex(AtkTable* table, gint index) {
  const gint columns = Columns(table);
  return columns > 0 && index >= 0 && index < Rows(table) * columns ? index % columns : -1;
}

AtkObject* ColumnHeader(AtkTable* table, gint column) {
  if (column < 0 || column >= Columns(table)) return nullptr;
  return CellOf(ATK_OBJECT(table), -1, column);  // transfer none
}
// The text is the header cell's own buffer, so it is lent on the same terms as in CellName.
const gchar* ColumnDescription(AtkTable* table, gint column) {
  AtkObject* header = ColumnHeader(table, column);
  return header != nullptr ? CellName(header) : nullptr;
}

// Headers are left out: 3 rows of 4 make 12 children.
gint Children(AtkObject* table) {
  return Rows(ATK_TABLE(table)) * Columns(ATK_TABLE(table));
}
// RowAtIndex has vetted the index by the time the column is worked out, so one test of the row is
// enough.
AtkObject* RefChild(AtkObject* table, gint index) {
  const gint row = RowAtIndex(ATK_TABLE(table), index);
  return row < 0 ? nullptr : RefAt(ATK_TABLE(table), row, ColumnAtIndex(ATK_TABLE(table), index));
}

// Readers may hold cells longer than the table lives. Clearing the pointer before the unref leaves
// such a cell with an empty name, no parent and index -1.
void ForgetCells(TableState& state) {
  for (auto& [place, cell] : state.cells) {
    AsCell(cell)->table = nullptr;
    g_object_unref(cell);
  }
  state.cells.clear();
}

// Cells are cut loose while the state still exists, then the state goes, and the parent's part is
// finalized last.
void FinalizeTable(GObject* object) {
  TableState* state = reinterpret_cast<TableAccessible*>(object)->state;
  ForgetCells(*state);
  delete state;
  G_OBJECT_CLASS(g_table_parent)->finalize(object);
}

void InitializeTable(AtkObject* accessible, gpointer data) {
  ATK_OBJECT_CLASS(g_table_parent)->initialize(accessible, data);
  accessible->role = ATK_ROLE_TABLE;
}

// Child calls and table calls are both routed to functions that share one index arithmetic, so a
// child's index means the same cell in either.
GType TableAccessibleType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(TableAccessibleClass);
    info.class_init = [](gpointer klass, gpointer) {
      g_table_parent = g_type_class_peek_parent(klass);
      G_OBJECT_CLASS(klass)->finalize = FinalizeTable;
      AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
      atk->initialize = InitializeTable;
      atk->get_n_children = Children;
      atk->ref_child = RefChild;
    };
    info.instance_size = sizeof(TableAccessible);
    // StateOf dereferences this without a test, so it has to exist from the instance's first
    // moment.
    info.instance_init = [](GTypeInstance* instance, gpointer) {
      reinterpret_cast<TableAccessible*>(instance)->state = new TableState;
    };
    const GType registered =
        g_type_register_static(GTK_TYPE_CONTAINER_ACCESSIBLE, "TarneloTableAccessible", &info, GTypeFlags(0));
    GInterfaceInfo table{};
    table.interface_init = [](gpointer iface, gpointer) {
      auto* t = static_cast<AtkTableIface*>(iface);
      t->ref_at = RefAt;
      t->get_index_at = IndexAt;
      t->get_row_at_index = RowAtIndex;
      t->get_column_at_index = ColumnAtIndex;
      t->get_n_rows = Rows;
      t->get_n_columns = Columns;
      t->get_column_header = ColumnHeader;
      t->get_column_description = ColumnDescription;
    };
    g_type_add_interface_static(registered, ATK_TYPE_TABLE, &table);
    return registered;
  }();
  return type;
}

// Borrows the grid and checks no bounds; the callers above test row and column before they ask for
// text.
class GridTable : public TableForReaders {
 public:
  explicit GridTable(wxGrid* grid) : m_grid(grid) {}
  int Rows() const override { return m_grid->GetNumberRows(); }
  int Columns() const override { return m_grid->GetNumberCols(); }
  std::string ColumnHeader(int column) const override { return ToUtf8(m_grid->GetColLabelValue(column)); }
  std::string Cell(int row, int column) const override { return ToUtf8(m_grid->GetCellValue(row, column)); }

 private:
  wxGrid* m_grid;
};

// Borrows the list on the same terms as GridTable.
class ListTable : public TableForReaders {
 public:
  explicit ListTable(wxListCtrl* list) : m_list(list) {}
  int Rows() const override { return m_list->GetItemCount(); }
  int Columns() const override { return m_list->GetColumnCount(); }
  std::string ColumnHeader(int column) const override {
    wxListItem item;
    // GetColumn fills in only the fields the mask names, so without this the heading would come
    // back empty.
    item.SetMask(wxLIST_MASK_TEXT);
    return m_list->GetColumn(column, item) ? ToUtf8(item.GetText()) : std::string();
  }
  std::string Cell(int row, int column) const override { return ToUtf8(m_list->GetItemText(row, column)); }

 private:
  wxListCtrl* m_list;
};

GtkWidget* WidgetOf(wxWindow* window) {
  auto* widget = window != nullptr ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
  if (widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
  return widget;
}

}  // namespace

wxWindow* TableFocusWindow(wxWindow* grid_or_list) {
  // wxGrid draws its cells in a child window, and that one holds the focus.
  if (auto* grid = dynamic_cast<wxGrid*>(grid_or_list)) return grid->GetGridWindow();
  // A generic list's rows are a child window beside its header, the one
  // that takes the focus.
  if (dynamic_cast<wxListCtrl*>(grid_or_list) != nullptr)
    for (wxWindow* child : grid_or_list->GetChildren())
      if (child->AcceptsFocus()) return child;
  // Reached by any other window, by null, and by a list without a focusable child; each comes back
  // as it was.
  return grid_or_list;
}

// Owns `table` from the call on: it is destroyed on the early returns and otherwise moved into the
// accessible. Cells already made keep no text of their own, so after a change of source they read
// from the new one.
void GiveTableToReaders(wxWindow* focus, std::unique_ptr<TableForReaders> table, std::string_view name) {
  GtkWidget* widget = WidgetOf(focus);
  if (widget == nullptr) return;
  AtkObject* accessible = MakeAccessibleAs(widget, TableAccessibleType());
  const std::string utf8_name(name);
  atk_object_set_name(accessible, utf8_name.c_str());
  // StateOf must not be used on an accessible of another type; that one keeps just the name.
  if (!G_TYPE_CHECK_INSTANCE_TYPE(accessible, TableAccessibleType())) return;
  StateOf(accessible).source = std::move(table);
}

// The cell the keyboard is on, told to readers as the table's active
// descendant: a reader follows it through the table.
void TellActiveCell(wxWindow* focus, int row, int column) {
  GtkWidget* widget = WidgetOf(focus);
  if (widget == nullptr) return;
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  // The type test has to come first, as the table cast and Inside depend on it. Inside also turns
  // away a row of -1.
  if (!G_TYPE_CHECK_INSTANCE_TYPE(accessible, TableAccessibleType()) || !Inside(ATK_TABLE(accessible), row, column))
    return;
  // The cell is lent to the signal; the table's map keeps it alive.
  g_signal_emit_by_name(accessible, "active-descendant-changed", CellOf(accessible, row, column));
}

// Call once for a grid, since each call binds another handler and a move would be told once for
// each. The focus window is looked up anew at every event.
void GiveGridToReaders(wxGrid* grid, std::string_view name) {
  if (grid == nullptr) return;
  GiveTableToReaders(TableFocusWindow(grid), std::make_unique<GridTable>(grid), name);
  grid->Bind(wxEVT_GRID_SELECT_CELL, [grid](wxGridEvent& event) {
    // Lets the event go on to the other handlers.
    event.Skip();
    TellActiveCell(TableFocusWindow(grid), event.GetRow(), event.GetCol());
  });
}

void GiveListToReaders(wxListCtrl* list, std::string_view name) {
  if (list == nullptr) return;
  GiveTableToReaders(TableFocusWindow(list), std::make_unique<ListTable>(list), name);
  list->Bind(wxEVT_LIST_ITEM_FOCUSED, [list](wxListEvent& event) {
    event.Skip();
    // A list's focus is on a whole row, so its first column stands for it.
    TellActiveCell(TableFocusWindow(list), static_cast<int>(event.GetIndex()), 0);
  });
}

}  // namespace tarnelo
