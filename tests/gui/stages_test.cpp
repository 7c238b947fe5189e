// The reduction stage by stage in the table and the tree windows, driven by
// their buttons and by the keys on the drawing; a row chosen in the table
// shown as its path in the tree and in every column, a leaf clicked in the
// tree choosing its row; the symbols staying in sight when the table
// scrolls sideways.
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "app/resource.h"
#include "app/views/result_windows.h"
#include "app/views/stage_control.h"
#include "app/views/view_ids.h"
#include "command/reduction_stages.h"
#include "command/reduction_table.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"
#include "tests/gui/gui_fixture.h"

namespace tarnelo::testing {
namespace {

// a 6, b 5, c 4, d 3, e 2, f 1 at order 3: stage 0 groups e, f and a dummy
// into e 3, stage 1 groups c, d and e into c 10, the last column is c, a, b.
const std::string kTernary = "aaaaaabbbbbccccdddeef";

class Stages : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  // Clicks the cell's middle, in the grid window that shows it.
  void ClickCell(wxGrid* grid, int row, int col) {
    grid->MakeCellVisible(row, col);
    Settle();
    wxWindow* window = col < grid->GetNumberFrozenCols() ? grid->GetFrozenColGridWindow() : grid->GetGridWindow();
    const wxRect rect = grid->CellToRect(row, col);
    const wxPoint at = grid->CalcGridWindowScrolledPosition(
        wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2), grid->CellToGridWindow(row, col));
    Drag(window, at, at);
  }
};

std::vector<std::string> GridColumn(wxGrid* grid, int c) {
  std::vector<std::string> cells;
  for (int r = 0; r < grid->GetNumberRows(); ++r) cells.push_back(ToUtf8(grid->GetCellValue(r, c)));
  return cells;
}

// The grid at its position holds what the model says: the columns reached,
// their weights, and the words as far as their digits are given.
void ExpectGridAtPosition(ReductionWindow* view, int position) {
  SCOPED_TRACE("position " + std::to_string(position));
  wxGrid* grid = view->Grid();
  const ReductionStages& stages = *view->Stages();
  const ReductionTable table(*view->Shown());
  ASSERT_EQ(view->StagePosition(), position);
  const int fixed = 2;  // symbol and probability beside counts
  for (int c = 0; c < table.Columns(); ++c) {
    EXPECT_EQ(grid->IsColShown(fixed + c), c < stages.VisibleColumns(position)) << c;
    if (!grid->IsColShown(fixed + c)) continue;
    for (int r = 0; r < table.ShownRows(); ++r) {
      const ReductionCell cell = table.Cell(c, r);
      EXPECT_EQ(ToUtf8(grid->GetCellValue(r, fixed + c)), cell.present ? table.WeightText(cell.weight) : "")
          << c << " " << r;
    }
  }
  for (int r = 0; r < table.ShownRows(); ++r) {
    const std::string word = position == stages.End() ? ReductionRowCode(table, r) : stages.CodeWordSoFar(position, r);
    EXPECT_EQ(ToUtf8(grid->GetCellValue(r, fixed + table.Columns())), word) << r;
  }
}

TEST_F(Stages, TheTableStepsThroughATernaryReductionAndBack) {
  Encode(kTernary, 3);
  auto* view = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(view, nullptr);
  StageControl* bar = view->StageBar();
  ASSERT_NE(bar, nullptr);
  const std::string whole = view->Tsv();
  // A new result is shown whole, at the end.
  ASSERT_EQ(bar->End(), 5);
  ExpectGridAtPosition(view, 5);
  EXPECT_FALSE(bar->Next()->IsEnabled());
  using V = std::vector<std::string>;
  EXPECT_EQ(GridColumn(view->Grid(), 2 + 3), (V{"1", "2", "00", "01", "020", "021", "—"}));
  for (int p = 4; p >= 0; --p) {
    Click(bar->Previous());
    ExpectGridAtPosition(view, p);
  }
  EXPECT_FALSE(bar->Previous()->IsEnabled());
  EXPECT_EQ(ToUtf8(bar->Line()->GetLabel()), "Etapa 0 de 2: los símbolos ordenados");
  for (int p = 1; p <= 5; ++p) {
    Click(bar->Next());
    ExpectGridAtPosition(view, p);
    if (p == 1) {
      EXPECT_EQ(ToUtf8(bar->Line()->GetLabel()), "Etapa 1 de 2: agrupa 2 nodos");
    }
    if (p == 3) {
      EXPECT_EQ(GridColumn(view->Grid(), 2 + 3), (V{"1", "2", "0", "0", "0", "0", ""}));
    }
  }
  // The copies are the whole table whatever the stage.
  EXPECT_EQ(view->Tsv(), whole);
  Click(bar->Previous());
  EXPECT_EQ(view->Tsv(), whole);
  // The slider goes straight to a position.
  bar->Slider()->SetValue(2);
  wxCommandEvent moved(wxEVT_SLIDER, bar->Slider()->GetId());
  moved.SetInt(2);
  bar->Slider()->HandleWindowEvent(moved);
  Settle();
  ExpectGridAtPosition(view, 2);

  // The next result starts whole again.
  Encode("abracadabra", 2);
  ASSERT_EQ(bar->End(), 3 + 4);
  ExpectGridAtPosition(view, 7);
}

TEST_F(Stages, TheArrowKeysStepTheTableWithTheFocusOnTheGrid) {
  Encode(kTernary, 3);
  auto* view = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(view, nullptr);
  ClickCell(view->Grid(), 1, 0);
  PressKey(WXK_LEFT);
  ExpectGridAtPosition(view, 4);
  PressKey(WXK_LEFT);
  PressKey(WXK_LEFT);
  ExpectGridAtPosition(view, 2);
  PressKey(WXK_RIGHT);
  ExpectGridAtPosition(view, 3);
  // Up and down still choose the row.
  PressKey(WXK_DOWN);
  EXPECT_EQ(view->Grid()->GetGridCursorRow(), 2);
  ExpectGridAtPosition(view, 3);
}

// The shapes of each kind the tree shows at its position.
struct TreeCount {
  int leaves = 0;     // boxes: symbols and unused digits
  int internal = 0;   // round boxes
  int edges = 0;      // lines
  int digits = 0;
  int current = 0;    // boxes just merged or given their digits
};

TreeCount ShownShapes(TreeWindow* view) {
  TreeCount shown;
  const Drawing& drawing = view->TreeDrawing();
  const std::vector<StageShape>& looks = view->Looks();
  for (std::size_t i = 0; i < drawing.shapes.size(); ++i) {
    const Shape& s = drawing.shapes[i];
    const bool visible = looks.empty() || looks[i].shown;
    if (!visible) continue;
    const bool current = !looks.empty() && looks[i].current;
    switch (s.kind) {
      case Shape::Kind::kBox: ++shown.leaves; shown.current += current; break;
      case Shape::Kind::kRoundBox: ++shown.internal; shown.current += current; break;
      case Shape::Kind::kLine: ++shown.edges; break;
      case Shape::Kind::kText: shown.digits += s.small; break;
    }
  }
  return shown;
}

TEST_F(Stages, TheTreeStepsThroughTheForestWithTheArrowKeys) {
  Encode(kTernary, 3);
  auto* view = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !view->TreeDrawing().shapes.empty(); }, "the tree drawn"));
  GiveKeyboard(*view);
  ASSERT_EQ(wxWindow::FindFocus(), view->CanvasWindow());
  ASSERT_EQ(view->StagePosition(), 5);
  EXPECT_TRUE(view->Looks().empty()) << "the whole tree, as without stages";
  // Top-down, each edge one line: 6 leaves and an unused digit, the nodes
  // of e, of c and the root; 9 edges with their digits.
  ASSERT_EQ(view->TreeDrawing().layout, TreeLayout::kTopDown);
  const struct {
    int position;
    TreeCount shown;
  } steps[] = {
      {4, {7, 3, 9, 6, 4}},  // stage 1's group given its digits under c's node
      {3, {7, 3, 9, 3, 4}},  // the root's three
      {2, {7, 2, 6, 0, 4}},  // c's node made of c, d and e's node: three roots
      {1, {7, 1, 3, 0, 4}},  // e's node made of e, f and the unused digit
      {0, {7, 0, 0, 0, 0}},  // the symbols alone, each a root
  };
  for (const auto& step : steps) {
    PressKey(WXK_LEFT);
    SCOPED_TRACE("position " + std::to_string(step.position));
    ASSERT_EQ(view->StagePosition(), step.position);
    const TreeCount shown = ShownShapes(view);
    EXPECT_EQ(shown.leaves, step.shown.leaves);
    EXPECT_EQ(shown.internal, step.shown.internal);
    EXPECT_EQ(shown.edges, step.shown.edges);
    EXPECT_EQ(shown.digits, step.shown.digits);
    EXPECT_EQ(shown.current, step.shown.current);
    // And the window's looks are the model's.
    const std::vector<StageShape> model = view->Stages()->Shapes(view->TreeDrawing(), step.position, -1);
    ASSERT_EQ(view->Looks().size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) EXPECT_EQ(view->Looks()[i].shown, model[i].shown) << i;
  }
  PressKey(WXK_LEFT);
  EXPECT_EQ(view->StagePosition(), 0) << "nothing before the first";
  for (int p = 1; p <= 5; ++p) PressKey(WXK_RIGHT);
  EXPECT_EQ(view->StagePosition(), 5);
  const TreeCount whole = ShownShapes(view);
  EXPECT_EQ(whole.internal, 3);
  EXPECT_EQ(whole.digits, 9);
  EXPECT_EQ(whole.current, 0);
}

// f's path: the root, c's node, e's node and f; in the table f's row in
// column 0, e's node in row 4 of column 1, c's in row 0 of column 2.
TEST_F(Stages, ARowChosenInTheTableShowsItsPathInTheTreeAndInEveryColumn) {
  Encode(kTernary, 3);
  auto* table = OpenView<ReductionWindow>(kIdViewReduction);
  auto* tree = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(tree, nullptr);
  table->Raise();
  Settle();
  ClickCell(table->Grid(), 5, 0);
  ASSERT_EQ(View().LastResult().SelectedRow(), 5);
  const int fixed = 2;
  const std::vector<int> path_rows = {5, 4, 0};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < table->Grid()->GetNumberRows(); ++r)
      EXPECT_EQ(table->OnPath(r, fixed + c), r == path_rows[c]) << c << " " << r;

  const ReductionStages& stages = *tree->Stages();
  const std::vector<int> nodes = stages.NodeOfGroup();
  const Drawing& drawing = tree->TreeDrawing();
  ASSERT_EQ(tree->Looks().size(), drawing.shapes.size());
  std::vector<int> boxes_on_path;
  int edges_on_path = 0;
  for (std::size_t i = 0; i < drawing.shapes.size(); ++i) {
    const Shape& s = drawing.shapes[i];
    if (!tree->Looks()[i].on_path) continue;
    if (s.kind == Shape::Kind::kBox || s.kind == Shape::Kind::kRoundBox) boxes_on_path.push_back(nodes[s.group]);
    edges_on_path += s.kind == Shape::Kind::kLine;
  }
  const CodeTree& code_tree = stages.Tree();
  const int f_leaf = stages.LeafOfRow(5);
  const int e_node = code_tree.nodes[f_leaf].parent;
  const int c_node = code_tree.nodes[e_node].parent;
  EXPECT_EQ(boxes_on_path, (std::vector<int>{code_tree.root, c_node, e_node, f_leaf}));
  EXPECT_EQ(edges_on_path, 3);

  // Another row: a, straight under the root.
  ClickCell(table->Grid(), 0, 0);
  int boxes = 0;
  for (std::size_t i = 0; i < drawing.shapes.size(); ++i)
    boxes += tree->Looks()[i].on_path && drawing.shapes[i].kind != Shape::Kind::kLine &&
             drawing.shapes[i].kind != Shape::Kind::kText;
  EXPECT_EQ(boxes, 2);
  EXPECT_TRUE(table->OnPath(1, fixed + 2));
}

TEST_F(Stages, ALeafClickedInTheTreeChoosesItsRowInTheTable) {
  Encode(kTernary, 3);
  auto* table = OpenView<ReductionWindow>(kIdViewReduction);
  auto* tree = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(tree, nullptr);
  tree->Raise();
  Settle();
  const ReductionStages& stages = *tree->Stages();
  const std::vector<int> nodes = stages.NodeOfGroup();
  wxScrolledCanvas* canvas = dynamic_cast<wxScrolledCanvas*>(tree->CanvasWindow());
  ASSERT_NE(canvas, nullptr);
  for (const int row : {3, 0, 5}) {
    SCOPED_TRACE("row " + std::to_string(row));
    const Shape* box = nullptr;
    for (const Shape& s : tree->TreeDrawing().shapes)
      if (s.kind == Shape::Kind::kBox && nodes[s.group] == stages.LeafOfRow(row)) box = &s;
    ASSERT_NE(box, nullptr);
    const double zoom = tree->Zoom();
    int x = 0, y = 0;
    canvas->CalcScrolledPosition(wxRound((box->x + box->x2 / 2) * zoom), wxRound((box->y + box->y2 / 2) * zoom), &x,
                                 &y);
    Drag(canvas, wxPoint(x, y), wxPoint(x, y));
    EXPECT_EQ(View().LastResult().SelectedRow(), row);
    EXPECT_EQ(table->Grid()->GetGridCursorRow(), row);
    EXPECT_TRUE(table->OnPath(row, 2));
  }
  // A new result chooses nothing.
  Encode("abracadabra", 2);
  EXPECT_EQ(View().LastResult().SelectedRow(), -1);
  EXPECT_TRUE(tree->Looks().empty());
}

// Twenty symbols at order 2: 19 stages, wider than the window.
std::string TwentySymbols() {
  std::string text;
  for (int i = 0; i < 20; ++i) text += std::string(static_cast<std::size_t>(i + 1), static_cast<char>('a' + i));
  return text;
}

TEST_F(Stages, TheSymbolColumnStaysWhenTheTableScrollsSideways) {
  Encode(TwentySymbols(), 2);
  auto* view = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(view, nullptr);
  wxGrid* grid = view->Grid();
  ASSERT_EQ(grid->GetNumberFrozenCols(), 1);
  wxWindow* frozen = grid->GetFrozenColGridWindow();
  ASSERT_NE(frozen, nullptr);
  ASSERT_TRUE(frozen->IsShownOnScreen());
  const wxPoint before = frozen->GetScreenPosition();
  // Scrolled to the code words at the far right, the symbols still there
  // and still chosen by a click.
  const int code = grid->GetNumberCols() - 1;
  EXPECT_FALSE(grid->IsVisible(3, code, false));
  grid->Scroll(grid->GetVirtualSize().x, 0);
  Settle();
  int x = 0, y = 0;
  grid->GetViewStart(&x, &y);
  EXPECT_GT(x, 0);
  EXPECT_TRUE(grid->IsVisible(3, code, false));
  EXPECT_FALSE(grid->IsVisible(3, 2, false));
  EXPECT_EQ(frozen->GetScreenPosition(), before);
  EXPECT_TRUE(frozen->IsShownOnScreen());
  EXPECT_TRUE(grid->IsVisible(3, 0, false));
  const wxRect cell = grid->CellToRect(3, 0);
  Drag(frozen, cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2),
       cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
  EXPECT_EQ(View().LastResult().SelectedRow(), 3);
  // The copies are as they were.
  EXPECT_EQ(view->Tsv(), ReductionTableTsv(ReductionTable(*view->Shown())));
  EXPECT_EQ(ToUtf8(grid->GetCellValue(3, 0)), "q");
}

}  // namespace
}  // namespace tarnelo::testing
