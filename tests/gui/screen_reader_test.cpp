// What a screen reader reads through the toolkit's accessible tree (ATK,
// which the AT-SPI bridge hands on): the encoded text's view as a text,
// with its caret and selection, and the signals that tell of their moves;
// the grids and lists as tables of cells; the charts and the code tree in
// words; a name for every window and dialog box.
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/listctrl.h>

#include "tests/gui/gui_fixture.h"
#include "app/coding/check_dialog.h"
#include "app/coding/code_ids.h"
#include "app/coding/code_menu.h"
#include "app/coding/decode_dialog.h"
#include "app/coding/source_dialog.h"
#include "app/resource.h"
#include "app/views/result_windows.h"
#include "app/views/view_ids.h"
#include "command/code_tree.h"
#include "command/weight_unit.h"
#include "platform/frame_wnd.h"
#include "platform/long_text_view.h"
#include "platform/wx_text.h"
#include "text/utf8.h"

namespace tarnelo::testing {
namespace {

class ScreenReader : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  AtkText* EncodedText() {
    AtkObject* accessible = gtk_widget_get_accessible(TextView(IDC_ENCODED)->DrawingWidget());
    if (!ATK_IS_TEXT(accessible)) throw TestCannotGoOn("the encoded text's view has no text interface");
    return ATK_TEXT(accessible);
  }

  static std::string Taken(gchar* text) {
    std::string copy = text != nullptr ? text : "(null)";
    g_free(text);
    return copy;
  }

  struct Unit {
    std::string text;
    gint start, end;
    bool operator==(const Unit&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& out, const Unit& unit) {
    return out << '"' << unit.text << "\" [" << unit.start << ", " << unit.end << ')';
  }
  static Unit StringAt(AtkText* text, gint offset, AtkTextGranularity granularity) {
    gint start = -1, end = -1;
    std::string got = Taken(atk_text_get_string_at_offset(text, offset, granularity, &start, &end));
    return {got, start, end};
  }
  // By boundary, as the AT-SPI bridge still asks for a reader's
  // getTextAtOffset, getTextAfterOffset and getTextBeforeOffset.
  enum class Where { kAt, kAfter, kBefore };
  static Unit TextAt(AtkText* text, gint offset, AtkTextBoundary boundary, Where where = Where::kAt) {
    gint start = -1, end = -1;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gchar* got = where == Where::kAt      ? atk_text_get_text_at_offset(text, offset, boundary, &start, &end)
                 : where == Where::kAfter ? atk_text_get_text_after_offset(text, offset, boundary, &start, &end)
                                          : atk_text_get_text_before_offset(text, offset, boundary, &start, &end);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return {Taken(got), start, end};
  }

  // The signals the accessible gave, in order: "caret N", "selection",
  // "insert N", "delete N".
  std::vector<std::string> m_signals;
  void Listen(AtkText* text) {
    g_signal_connect(text, "text-caret-moved", G_CALLBACK(+[](AtkText*, gint at, gpointer self) {
                       static_cast<ScreenReader*>(self)->m_signals.push_back("caret " + std::to_string(at));
                     }), this);
    g_signal_connect(text, "text-selection-changed", G_CALLBACK(+[](AtkText*, gpointer self) {
                       static_cast<ScreenReader*>(self)->m_signals.push_back("selection");
                     }), this);
    g_signal_connect(text, "text-changed::insert", G_CALLBACK(+[](AtkText*, gint at, gint length, gpointer self) {
                       static_cast<ScreenReader*>(self)->m_signals.push_back("insert " + std::to_string(at) + " " +
                                                                             std::to_string(length));
                     }), this);
    g_signal_connect(text, "text-changed::delete", G_CALLBACK(+[](AtkText*, gint at, gint length, gpointer self) {
                       static_cast<ScreenReader*>(self)->m_signals.push_back("delete " + std::to_string(at) + " " +
                                                                             std::to_string(length));
                     }), this);
  }
  void StopListening(AtkText* text) { g_signal_handlers_disconnect_by_data(text, this); }

  static std::string NameOf(AtkObject* accessible) {
    const char* name = accessible != nullptr ? atk_object_get_name(accessible) : nullptr;
    return name != nullptr ? name : "";
  }
  static std::string DescriptionOf(AtkObject* accessible) {
    const char* description = atk_object_get_description(accessible);
    return description != nullptr ? description : "";
  }

  // What a reader finds where the focus goes once `control` takes it.
  AtkObject* FocusedAccessible(wxWindow* control) {
    control->SetFocus();
    Settle();
    auto* window = static_cast<GtkWidget*>(wxGetTopLevelParent(control)->GetHandle());
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    if (focus == nullptr) throw TestCannotGoOn("no focus in the control's window");
    return gtk_widget_get_accessible(focus);
  }

  // The accessible of a control that draws itself (inside its scrolled
  // window when it scrolls).
  static AtkObject* DrawnAccessible(wxWindow* control) {
    auto* widget = static_cast<GtkWidget*>(control->GetHandle());
    if (GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    return gtk_widget_get_accessible(widget);
  }

  struct TableSeen {
    AtkRole role;
    std::string name;
    int rows, columns;
    std::vector<std::string> headers;
    std::string cell;  // the one asked for
  };
  // The table a reader finds on focusing `control`, and its cell (row, column),
  // checked on the way to be the same object by index, as child and as
  // the cell of its table.
  TableSeen ReadTable(wxWindow* control, int row, int column) {
    AtkObject* accessible = FocusedAccessible(control);
    TableSeen seen{atk_object_get_role(accessible), NameOf(accessible), 0, 0, {}, {}};
    if (!ATK_IS_TABLE(accessible)) return seen;
    AtkTable* table = ATK_TABLE(accessible);
    seen.rows = atk_table_get_n_rows(table);
    seen.columns = atk_table_get_n_columns(table);
    for (int c = 0; c < seen.columns; ++c) seen.headers.push_back(NameOf(atk_table_get_column_header(table, c)));
    AtkObject* cell = atk_table_ref_at(table, row, column);
    if (cell == nullptr) return seen;
    seen.cell = NameOf(cell);
    EXPECT_EQ(atk_object_get_role(cell), ATK_ROLE_TABLE_CELL);
    EXPECT_EQ(atk_object_get_parent(cell), accessible);
    const int index = atk_object_get_index_in_parent(cell);
    EXPECT_EQ(index, row * seen.columns + column);
    EXPECT_EQ(atk_object_get_n_accessible_children(accessible), seen.rows * seen.columns);
    AtkObject* child = atk_object_ref_accessible_child(accessible, index);
    EXPECT_EQ(child, cell);
    if (child != nullptr) g_object_unref(child);
    gint cell_row = -1, cell_column = -1;
    EXPECT_TRUE(ATK_IS_TABLE_CELL(cell) && atk_table_cell_get_position(ATK_TABLE_CELL(cell), &cell_row, &cell_column));
    EXPECT_EQ(cell_row, row);
    EXPECT_EQ(cell_column, column);
    g_object_unref(cell);
    return seen;
  }

  static std::vector<std::string> GridHeaders(wxGrid* grid) {
    std::vector<std::string> headers;
    for (int c = 0; c < grid->GetNumberCols(); ++c) headers.push_back(ToUtf8(grid->GetColLabelValue(c)));
    return headers;
  }
  static std::vector<std::string> ListHeaders(wxListCtrl* list) {
    std::vector<std::string> headers;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
      wxListItem item;
      item.SetMask(wxLIST_MASK_TEXT);
      list->GetColumn(c, item);
      headers.push_back(ToUtf8(item.GetText()));
    }
    return headers;
  }

  void Encode(const std::string& text) {
    Frame().Raise();
    Settle();
    SetBox(IDC_TEXT, text);
    SetBox(IDC_ORDER, "2");
    ClickEncode();
  }
};

TEST_F(ScreenReader, TheEncodedTextIsReadWholeAndByRanges) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "en un lugar de la mancha de cuyo nombre ";
  SetBox(IDC_TEXT, text);
  ClickEncode();
  LongTextView* view = TextView(IDC_ENCODED);
  const std::string& encoded = view->GetText();
  ASSERT_GT(encoded.size(), 1000u);
  AtkText* accessible = EncodedText();
  EXPECT_EQ(atk_object_get_role(ATK_OBJECT(accessible)), ATK_ROLE_TEXT);
  EXPECT_EQ(atk_text_get_character_count(accessible), static_cast<gint>(encoded.size()));
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 0, -1)), encoded);
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 500, 530)), encoded.substr(500, 30));
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 0, 0)), "");
  // Past the end is the end.
  const auto size = static_cast<gint>(encoded.size());
  EXPECT_EQ(Taken(atk_text_get_text(accessible, size - 3, size + 50)), encoded.substr(encoded.size() - 3));
  EXPECT_EQ(atk_text_get_character_at_offset(accessible, 7), static_cast<gunichar>(encoded[7]));
}

TEST_F(ScreenReader, OffsetsCountCharactersNotBytes) {
  LongTextView* view = TextView(IDC_ENCODED);
  // The view takes any text; two bytes a character here and there.
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "año ñu 01 ";
  view->SetText(text);
  AtkText* accessible = EncodedText();
  const auto characters = static_cast<gint>(CountCharacters(text));
  ASSERT_EQ(atk_text_get_character_count(accessible), characters);
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 0, -1)), text);
  // Characters 15 000 to 15 010 are "año ñu 01 " again (10 a repetition).
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 15000, 15010)), "año ñu 01 ");
  EXPECT_EQ(atk_text_get_character_at_offset(accessible, 15001), gunichar{0xF1});
  EXPECT_EQ(StringAt(accessible, 15005, ATK_TEXT_GRANULARITY_WORD), (Unit{"ñu ", 15004, 15007}));
  // Its selection and caret in characters both ways.
  ASSERT_TRUE(atk_text_set_selection(accessible, 0, 15001, 15006));
  EXPECT_EQ(view->SelectedText(), "ño ñu");
  gint start = -1, end = -1;
  EXPECT_EQ(Taken(atk_text_get_selection(accessible, 0, &start, &end)), "ño ñu");
  EXPECT_EQ(start, 15001);
  EXPECT_EQ(end, 15006);
  EXPECT_EQ(atk_text_get_caret_offset(accessible), 15006);
}

TEST_F(ScreenReader, TheTextAtAnOffsetIsItsCharacterWordOrDisplayLine) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "en un lugar de la mancha ";
  SetBox(IDC_TEXT, text);
  ClickEncode();
  LongTextView* view = TextView(IDC_ENCODED);
  const std::string encoded = view->GetText();
  const std::vector<std::size_t> lines = view->LineStarts();
  ASSERT_GT(lines.size(), 3u);
  AtkText* accessible = EncodedText();
  const auto piece = [&](std::size_t from, std::size_t to) {
    return Unit{encoded.substr(from, to - from), static_cast<gint>(from), static_cast<gint>(to)};
  };
  // The second display line, from anywhere on it: its text with the space it
  // broke at, as the view shows it.
  for (std::size_t at : {lines[1], (lines[1] + lines[2]) / 2, lines[2] - 1}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(StringAt(accessible, static_cast<gint>(at), ATK_TEXT_GRANULARITY_LINE), piece(lines[1], lines[2]));
    EXPECT_EQ(TextAt(accessible, static_cast<gint>(at), ATK_TEXT_BOUNDARY_LINE_START), piece(lines[1], lines[2]));
  }
  EXPECT_EQ(TextAt(accessible, static_cast<gint>(lines[1]), ATK_TEXT_BOUNDARY_LINE_END),
            piece(lines[1] - 1, lines[2] - 1));
  const std::size_t last = lines.back();
  EXPECT_EQ(StringAt(accessible, static_cast<gint>(encoded.size()), ATK_TEXT_GRANULARITY_LINE),
            piece(last, encoded.size()));

  // A code word: from its first digit to the next one's, the space between.
  const std::size_t space = encoded.find(' ', 40);
  const std::size_t word = encoded.rfind(' ', space - 1) + 1;
  const std::size_t next = space + 1;
  ASSERT_NE(encoded[next], ' ');
  const std::size_t after = encoded.find(' ', next);
  for (std::size_t at : {word, space - 1, space}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(StringAt(accessible, static_cast<gint>(at), ATK_TEXT_GRANULARITY_WORD), piece(word, next));
    EXPECT_EQ(TextAt(accessible, static_cast<gint>(at), ATK_TEXT_BOUNDARY_WORD_START), piece(word, next));
  }
  EXPECT_EQ(TextAt(accessible, static_cast<gint>(next), ATK_TEXT_BOUNDARY_WORD_END), piece(space, after));
  EXPECT_EQ(StringAt(accessible, static_cast<gint>(word), ATK_TEXT_GRANULARITY_CHAR), piece(word, word + 1));
  // And the ones before and after it.
  EXPECT_EQ(TextAt(accessible, static_cast<gint>(word), ATK_TEXT_BOUNDARY_WORD_START, Where::kAfter),
            piece(next, after + 1));
  EXPECT_EQ(TextAt(accessible, static_cast<gint>(next), ATK_TEXT_BOUNDARY_WORD_START, Where::kBefore),
            piece(word, next));
}

TEST_F(ScreenReader, TheCaretAndSelectionFollowTheKeysAndAreSignalled) {
  SetBox(IDC_TEXT, "abracadabra");
  ClickEncode();
  LongTextView* view = TextView(IDC_ENCODED);
  ASSERT_EQ(view->GetText(), " 1 01 000 1 0010 1 0011 1 01 000 1");
  AtkText* accessible = EncodedText();
  Listen(accessible);
  Focus(IDC_ENCODED);
  PressKey(WXK_HOME, wxMOD_CONTROL);
  m_signals.clear();
  PressKey(WXK_RIGHT, wxMOD_CONTROL);  // past the leading space
  PressKey(WXK_RIGHT, wxMOD_CONTROL);  // past "1 "
  EXPECT_EQ(atk_text_get_caret_offset(accessible), 3);
  EXPECT_EQ(atk_text_get_n_selections(accessible), 0);
  EXPECT_EQ(m_signals, (std::vector<std::string>{"caret 1", "caret 3"}));
  m_signals.clear();
  PressKey(WXK_RIGHT, wxMOD_SHIFT);
  PressKey(WXK_RIGHT, wxMOD_SHIFT);
  EXPECT_EQ(atk_text_get_n_selections(accessible), 1);
  gint start = -1, end = -1;
  EXPECT_EQ(Taken(atk_text_get_selection(accessible, 0, &start, &end)), "01");
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 5);
  EXPECT_EQ(m_signals, (std::vector<std::string>{"caret 4", "selection", "caret 5", "selection"}));
  // A reader moves them too, and the view shows it.
  m_signals.clear();
  ASSERT_TRUE(atk_text_set_caret_offset(accessible, 10));
  EXPECT_FALSE(view->HasSelection());
  EXPECT_EQ(view->CaretOffset(), 10u);
  EXPECT_EQ(m_signals, (std::vector<std::string>{"caret 10", "selection"}));
  ASSERT_TRUE(atk_text_add_selection(accessible, 6, 9));
  EXPECT_EQ(view->SelectedText(), "000");
  ASSERT_TRUE(atk_text_remove_selection(accessible, 0));
  EXPECT_FALSE(view->HasSelection());
  // A new text is told as the old one gone and the new one in.
  SetBox(IDC_TEXT, "aab");
  m_signals.clear();
  ClickEncode();
  ASSERT_EQ(view->GetText(), " 0 0 1");
  EXPECT_EQ(m_signals, (std::vector<std::string>{"delete 0 34", "insert 0 6", "caret 0"}));
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 0, -1)), " 0 0 1");
  StopListening(accessible);
}

TEST_F(ScreenReader, EveryGridAndListIsATableOfItsCells) {
  Encode("abracadabra");
  auto* reduction = OpenView<ReductionWindow>(kIdViewReduction);
  auto* statistics = OpenView<StatisticsWindow>(kIdViewStatistics);
  auto* orders = OpenView<OrdersWindow>(kIdViewOrders);
  auto* codes = OpenView<CodesWindow>(kIdViewCodes);
  ASSERT_TRUE(reduction && statistics && orders && codes);
  CheckDialog* check = View().Code().OpenCheck();
  SourceDialog* source = View().Code().OpenSource();
  WaitUntil([&] { return check->IsShownOnScreen() && source->IsShownOnScreen(); }, "the dialogs shown");
  source->Grid()->SetCellValue(1, 0, wxS("x"));
  source->Grid()->SetCellValue(1, 1, wxS("0.25"));

  struct Case {
    wxWindow* control;
    std::string name;
    int row, column;
    std::string cell;  // as the control shows it
  };
  auto* figures = dynamic_cast<wxListCtrl*>(wxWindow::FindWindowByName(wxS("cifras"), statistics));
  ASSERT_NE(figures, nullptr);
  const Case cases[] = {
      {reduction->Grid(), "Tabla de reducción", 0, 0, "a"},
      {figures, "Cifras del código", 0, 0, ToUtf8(figures->GetItemText(0, 0))},
      {orders->Table(), "Órdenes comparados", 0, 0, "2"},
      {codes->Table(), "Códigos comparados", 0, 0, "a"},
      {check->Grid(), "Palabras del código", 0, 0, "a"},
      {source->Grid(), "Símbolos de la fuente", 1, 1, "0.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TableSeen seen = ReadTable(c.control, c.row, c.column);
    EXPECT_EQ(seen.role, ATK_ROLE_TABLE);
    EXPECT_EQ(seen.name, c.name);
    EXPECT_EQ(seen.cell, c.cell);
    if (auto* grid = dynamic_cast<wxGrid*>(c.control)) {
      EXPECT_EQ(seen.rows, grid->GetNumberRows());
      EXPECT_EQ(seen.columns, grid->GetNumberCols());
      EXPECT_EQ(seen.headers, GridHeaders(grid));
      EXPECT_EQ(seen.cell, ToUtf8(grid->GetCellValue(c.row, c.column)));
    } else if (auto* list = dynamic_cast<wxListCtrl*>(c.control)) {
      EXPECT_EQ(seen.rows, list->GetItemCount());
      EXPECT_EQ(seen.columns, list->GetColumnCount());
      EXPECT_EQ(seen.headers, ListHeaders(list));
      EXPECT_EQ(seen.cell, ToUtf8(list->GetItemText(c.row, c.column)));
    }
    EXPECT_GT(seen.rows, 1);
    EXPECT_GT(seen.columns, 1);
  }
  // The cell the keyboard moves to is told, so a reader follows it.
  std::vector<std::string> active;
  const auto follow = [&](wxWindow* control) {
    GiveKeyboard(*static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(control)));
    AtkObject* table = FocusedAccessible(control);
    g_signal_connect(table, "active-descendant-changed", G_CALLBACK(+[](AtkObject*, gpointer cell, gpointer seen) {
                       static_cast<std::vector<std::string>*>(seen)->push_back(NameOf(ATK_OBJECT(cell)));
                     }), &active);
    return table;
  };
  reduction->Grid()->SetGridCursor(0, 0);  // as a click on the first cell
  AtkObject* grid_table = follow(reduction->Grid());
  active.clear();
  PressKey(WXK_DOWN);
  PressKey(WXK_TAB);  // → steps the reduction; Tab goes along the row
  const wxGrid* grid = reduction->Grid();
  ASSERT_EQ(grid->GetGridCursorRow(), 1);
  EXPECT_EQ(active, (std::vector<std::string>{ToUtf8(grid->GetCellValue(1, 0)), ToUtf8(grid->GetCellValue(1, 1))}));
  g_signal_handlers_disconnect_by_data(grid_table, &active);
  active.clear();
  AtkObject* list_table = follow(codes->Table());
  PressKey(WXK_DOWN);
  PressKey(WXK_DOWN);
  ASSERT_FALSE(active.empty());
  const long focused = codes->Table()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
  EXPECT_EQ(active.back(), ToUtf8(codes->Table()->GetItemText(focused, 0)));
  EXPECT_EQ(active.back(), "r");  // two rows down from the first: a, b, r
  g_signal_handlers_disconnect_by_data(list_table, &active);

  // The tables follow what their controls show: a longer text, more rows.
  Encode("abracadabra pata de cabra");
  WaitUntil([&] { return reduction->Grid()->GetNumberRows() > 5; }, "the new table");
  EXPECT_EQ(ReadTable(reduction->Grid(), 0, 0).rows, reduction->Grid()->GetNumberRows());
  EXPECT_EQ(ReadTable(codes->Table(), 0, 0).rows, codes->Table()->GetItemCount());
}

TEST_F(ScreenReader, TheChartsAndTheTreeAreTheirFiguresInWords) {
  Encode("abracadabra");
  auto* statistics = OpenView<StatisticsWindow>(kIdViewStatistics);
  auto* orders = OpenView<OrdersWindow>(kIdViewOrders);
  auto* tree_window = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_TRUE(statistics && orders && tree_window);

  AtkObject* bars = DrawnAccessible(wxWindow::FindWindowByName(wxS("barras"), statistics));
  EXPECT_EQ(atk_object_get_role(bars), ATK_ROLE_CHART);
  EXPECT_EQ(NameOf(bars), statistics->ChartHeading());
  EXPECT_NE(DescriptionOf(bars).find("a: " + statistics->BarNote(0) + "\n"), std::string::npos) << DescriptionOf(bars);
  EXPECT_NE(DescriptionOf(bars).find("d: " + statistics->BarNote(4)), std::string::npos) << DescriptionOf(bars);

  AtkObject* efficiency = DrawnAccessible(wxWindow::FindWindowByName(wxS("eficiencia"), orders));
  EXPECT_EQ(atk_object_get_role(efficiency), ATK_ROLE_CHART);
  EXPECT_EQ(NameOf(efficiency), "Eficiencia H / L según el orden");
  const std::string figures = DescriptionOf(efficiency);
  // H / L = 2.04039 / (23 / 11), as drawn, and the order of the code marked.
  EXPECT_NE(figures.find("Orden 2: 0.976 (el orden del código)\n"), std::string::npos) << figures;
  EXPECT_NE(figures.find("Orden 10: "), std::string::npos) << figures;

  // The tree: an item a node, each after its parent, the leaves with their
  // digit, weight, symbol and word.
  AtkObject* tree = DrawnAccessible(tree_window->CanvasWindow());
  EXPECT_EQ(atk_object_get_role(tree), ATK_ROLE_TREE);
  EXPECT_EQ(NameOf(tree), "Árbol del código");
  const CodeTree built = BuildCodeTree(*tree_window->Shown());
  ASSERT_EQ(atk_object_get_n_accessible_children(tree), static_cast<gint>(built.nodes.size()));
  std::vector<std::string> names;
  AtkObject* leaf_a = nullptr;
  for (gint i = 0; i < atk_object_get_n_accessible_children(tree); ++i) {
    AtkObject* item = atk_object_ref_accessible_child(tree, i);
    EXPECT_EQ(atk_object_get_role(item), ATK_ROLE_TREE_ITEM);
    EXPECT_EQ(atk_object_get_index_in_parent(item), i);
    names.push_back(NameOf(item));
    if (names.back() == "dígito 1, peso 5, símbolo a, palabra 1") leaf_a = item;
    g_object_unref(item);
  }
  ASSERT_NE(leaf_a, nullptr) << ::testing::PrintToString(names);
  EXPECT_EQ(names.front(), "raíz, peso 11");
  // A leaf is the child of the root's item, at the second level.
  AtkRelationSet* relations = atk_object_ref_relation_set(leaf_a);
  AtkRelation* parent = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_NODE_CHILD_OF);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(NameOf(static_cast<AtkObject*>(g_ptr_array_index(atk_relation_get_target(parent), 0))), "raíz, peso 11");
  g_object_unref(relations);
  AtkAttributeSet* attributes = atk_object_get_attributes(leaf_a);
  std::string level;
  for (GSList* a = attributes; a != nullptr; a = a->next)
    if (std::string(static_cast<AtkAttribute*>(a->data)->name) == "level") level = static_cast<AtkAttribute*>(a->data)->value;
  atk_attribute_set_free(attributes);
  EXPECT_EQ(level, "2");
  EXPECT_NE(DescriptionOf(tree).find("\n  dígito 1, peso 5, símbolo a, palabra 1"), std::string::npos)
      << DescriptionOf(tree);
  // In another unit, the weights as the drawing writes them.
  tree_window->UnitChoice()->SetSelection(1);
  wxCommandEvent chosen(wxEVT_CHOICE, tree_window->UnitChoice()->GetId());
  chosen.SetEventObject(tree_window->UnitChoice());
  tree_window->UnitChoice()->GetEventHandler()->ProcessEvent(chosen);
  const std::string probability = WeightText(5, 11, WeightUnit::kProbabilities);
  bool found = false;
  for (gint i = 0; i < atk_object_get_n_accessible_children(tree); ++i) {
    AtkObject* item = atk_object_ref_accessible_child(tree, i);
    found = found || NameOf(item) == "dígito 1, peso " + probability + ", símbolo a, palabra 1";
    g_object_unref(item);
  }
  EXPECT_TRUE(found) << probability;
}

TEST_F(ScreenReader, EveryWindowAndDialogBoxHasAName) {
  Encode("abracadabra");
  OpenView<ReductionWindow>(kIdViewReduction);
  OpenView<TreeWindow>(kIdViewTree);
  OpenView<StatisticsWindow>(kIdViewStatistics);
  OpenView<OrdersWindow>(kIdViewOrders);
  OpenView<CodesWindow>(kIdViewCodes);
  DecodeDialog* decode = View().Code().OpenDecode();
  View().Code().OpenCheck();
  View().Code().OpenSource();
  WaitUntil([&] { return decode->IsShownOnScreen(); }, "the dialogs shown");
  int named = 0;
  for (wxWindow* window : wxTopLevelWindows) {
    if (!window->IsShown()) continue;
    SCOPED_TRACE(ToUtf8(window->GetLabel()));
    AtkObject* accessible = gtk_widget_get_accessible(static_cast<GtkWidget*>(window->GetHandle()));
    EXPECT_NE(NameOf(accessible), "");
    EXPECT_EQ(NameOf(accessible), ToUtf8(window->GetLabel()));
    ++named;
  }
  EXPECT_EQ(named, 9);  // the form, five views, three dialog boxes
  // The decoding dialog's two boxes, by their labels.
  struct Case {
    wxWindow* box;
    std::string name, label;
  };
  const Case cases[] = {
      {decode->Input(), "Texto codificado",
       "Texto codificado (palabras del código separadas por espacios, o los dígitos seguidos):"},
      {decode->Output(), "Texto decodificado", "Texto:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtkObject* box = FocusedAccessible(c.box);
    EXPECT_EQ(NameOf(box), c.name);
    AtkRelationSet* relations = atk_object_ref_relation_set(box);
    AtkRelation* label = atk_relation_set_get_relation_by_type(relations, ATK_RELATION_LABELLED_BY);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(NameOf(static_cast<AtkObject*>(g_ptr_array_index(atk_relation_get_target(label), 0))), c.label);
    g_object_unref(relations);
  }
  // The decoded text is a long-text view too, read as a text.
  decode->Output()->SetText("abracadabra");
  AtkObject* decoded = FocusedAccessible(decode->Output());
  ASSERT_TRUE(ATK_IS_TEXT(decoded));
  EXPECT_EQ(Taken(atk_text_get_text(ATK_TEXT(decoded), 4, 7)), "cad");
}

}  // namespace
}  // namespace tarnelo::testing
