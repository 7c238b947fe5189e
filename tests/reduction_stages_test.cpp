// The reduction stage by stage: which columns, marks, digits, tree nodes and
// edges each position shows, held against a ternary example worked by hand,
// and the end position against the whole table and tree.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "command/code_tree.h"
#include "command/reduction_stages.h"
#include "command/reduction_table.h"
#include "command/symbol_label.h"
#include "tests/test_support.h"

namespace tarnelo {
namespace {

using testing::Result;

// a 6, b 5, c 4, d 3, e 2, f 1 at order 3: stage 0 groups e, f and a dummy
// into e 3; stage 1 groups c 4, d 3, e 3 into c 10; the last column is
// c 10, a 6, b 5. Words: a 1, b 2, c 00, d 01, e 020, f 021.
const std::string kTernary = "aaaaaabbbbbccccdddeef";

TEST(ReductionStages, ATernaryReductionStepByStep) {
  const EncodeResult result = Result(kTernary, 3);
  const ReductionTable table(result);
  const ReductionStages stages(result);
  ASSERT_EQ(stages.Stages(), 2);
  EXPECT_EQ(stages.DigitSteps(), 3);
  ASSERT_EQ(stages.End(), 5);
  const std::vector<int> visible = {1, 2, 3, 3, 3, 3};
  for (int p = 0; p <= stages.End(); ++p) EXPECT_EQ(stages.VisibleColumns(p), visible[p]) << p;

  // Position 0: column 0 alone, nothing merged, no digit.
  for (int r = 0; r < table.ShownRows(); ++r) {
    const StageCell cell = stages.Cell(table, 0, 0, r);
    EXPECT_TRUE(cell.cell.present) << r;
    EXPECT_FALSE(cell.cell.merged) << r;
    EXPECT_FALSE(cell.current) << r;
    EXPECT_EQ(cell.cell.digit, -1) << r;
    EXPECT_FALSE(stages.Cell(table, 0, 1, r).cell.present) << r;
  }
  // Position 1: e, f and the dummy merged, the node they make landed in
  // column 1; column 1's own group not merged yet.
  for (int r = 0; r < table.ShownRows(); ++r) {
    const StageCell cell = stages.Cell(table, 1, 0, r);
    EXPECT_EQ(cell.cell.merged, r >= 4) << r;
    EXPECT_EQ(cell.current, r >= 4) << r;
    EXPECT_EQ(cell.cell.digit, -1) << r;
  }
  EXPECT_TRUE(stages.Cell(table, 1, 1, 4).cell.landed);
  EXPECT_TRUE(stages.Cell(table, 1, 1, 4).current);
  EXPECT_FALSE(stages.Cell(table, 1, 1, 2).cell.merged);
  EXPECT_FALSE(stages.Cell(table, 1, 1, 0).current);
  // Position 2: stage 1 current; stage 0's marks stay, no longer current.
  EXPECT_TRUE(stages.Cell(table, 2, 1, 2).cell.merged);
  EXPECT_TRUE(stages.Cell(table, 2, 1, 2).current);
  EXPECT_TRUE(stages.Cell(table, 2, 2, 0).current);
  EXPECT_TRUE(stages.Cell(table, 2, 0, 5).cell.merged);
  EXPECT_FALSE(stages.Cell(table, 2, 0, 5).current);

  // Then the digits, from the last column back to column 0, and the words
  // growing from their first digit.
  const std::vector<std::vector<std::string>> words = {
      {"", "", "", "", "", "", ""},           {"", "", "", "", "", "", ""},
      {"", "", "", "", "", "", ""},           {"1", "2", "0", "0", "0", "0", ""},
      {"1", "2", "00", "01", "02", "02", ""}, {"1", "2", "00", "01", "020", "021", "—"}};
  for (int p = 0; p <= stages.End(); ++p)
    for (int r = 0; r < table.ShownRows(); ++r) EXPECT_EQ(stages.CodeWordSoFar(p, r), words[p][r]) << p << " " << r;
  EXPECT_EQ(stages.Cell(table, 3, 2, 1).cell.digit, 1);
  EXPECT_TRUE(stages.Cell(table, 3, 2, 1).current);
  EXPECT_EQ(stages.Cell(table, 3, 1, 3).cell.digit, -1);
  EXPECT_EQ(stages.Cell(table, 4, 1, 3).cell.digit, 1);
  EXPECT_TRUE(stages.Cell(table, 4, 1, 3).current);
  EXPECT_TRUE(stages.Cell(table, 4, 2, 0).current) << "the node whose word they inherit";
  EXPECT_FALSE(stages.Cell(table, 4, 2, 1).current);
  EXPECT_EQ(stages.Cell(table, 4, 0, 6).cell.digit, -1);
  EXPECT_EQ(stages.Cell(table, 5, 0, 6).cell.digit, 2);

  // The forest: every node not merged yet is a root.
  const CodeTree& tree = stages.Tree();
  const auto leaf = [&](int row) { return stages.LeafOfRow(row); };
  EXPECT_EQ(stages.Roots(0), (std::vector<int>{leaf(0), leaf(1), leaf(2), leaf(3), leaf(4), leaf(5), leaf(6)}));
  const int e_node = tree.nodes[leaf(5)].parent;
  const int c_node = tree.nodes[leaf(2)].parent;
  EXPECT_EQ(stages.Roots(1), (std::vector<int>{leaf(0), leaf(1), leaf(2), leaf(3), e_node}));
  EXPECT_EQ(stages.Roots(2), (std::vector<int>{c_node, leaf(0), leaf(1)}));
  for (int p = 3; p <= 5; ++p) EXPECT_EQ(stages.Roots(p), (std::vector<int>{tree.root})) << p;
  EXPECT_EQ(tree.nodes[leaf(6)].kind, TreeNode::Kind::kUnused);
  EXPECT_FALSE(stages.NodeShown(0, e_node));
  EXPECT_TRUE(stages.NodeShown(1, e_node));
  EXPECT_TRUE(stages.EdgeShown(1, leaf(5)));
  EXPECT_FALSE(stages.DigitShown(3, leaf(5)));
  EXPECT_TRUE(stages.DigitShown(5, leaf(5)));
  EXPECT_TRUE(stages.NodeCurrent(1, e_node));
  EXPECT_TRUE(stages.NodeCurrent(1, leaf(6)));
  EXPECT_FALSE(stages.NodeCurrent(1, leaf(3)));
  EXPECT_FALSE(stages.NodeShown(2, tree.root));
  EXPECT_TRUE(stages.NodeCurrent(3, tree.root));
  EXPECT_TRUE(stages.NodeCurrent(4, e_node));
  EXPECT_FALSE(stages.NodeCurrent(4, leaf(5)));

  // f's path, and the node it belongs to in each column.
  EXPECT_EQ(stages.PathOf(5), (std::vector<int>{tree.root, c_node, e_node, leaf(5)}));
  EXPECT_EQ(stages.RowInColumn(5, 0), 5);
  EXPECT_EQ(stages.RowInColumn(5, 1), 4);
  EXPECT_EQ(stages.RowInColumn(5, 2), 0);
  EXPECT_EQ(stages.RowInColumn(6, 1), 4) << "the dummy goes with e and f";
  EXPECT_EQ(stages.RowInColumn(0, 2), 1);
  EXPECT_EQ(stages.RowOfLeaf(leaf(3)), 3);
  EXPECT_EQ(stages.RowOfLeaf(c_node), -1);
  EXPECT_EQ(stages.Describe(1), "Etapa 1 de 2: agrupa 2 nodos");
  EXPECT_EQ(stages.Describe(5), "Dígitos 3 de 3: el código completo");
}

// At the end every cell is the whole table's, unmarked as current, and
// every word whole; for codes with and without dummies, of one stage or
// many, a last column of one node or of Order.
TEST(ReductionStages, TheEndPositionIsTheWholeTable) {
  const struct Case {
    std::string text;
    int order;
    int stages;
    int digit_steps;
  } cases[] = {
      {kTernary, 3, 2, 3}, {"abracadabra", 2, 3, 4}, {"abracadabra", 3, 1, 2},
      {"aaaaabbbbcccdde", 4, 1, 2}, {"abc", 3, 1, 1}, {"ab", 5, 1, 1}, {"zzzz", 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.order));
    const EncodeResult result = Result(c.text, c.order);
    const ReductionTable table(result);
    const ReductionStages stages(result);
    EXPECT_EQ(stages.Stages(), c.stages);
    EXPECT_EQ(stages.DigitSteps(), c.digit_steps);
    const int end = stages.End();
    ASSERT_EQ(stages.VisibleColumns(end), table.Columns());
    for (int col = 0; col < table.Columns(); ++col) {
      for (int r = 0; r < table.ShownRows(); ++r) {
        const StageCell cell = stages.Cell(table, end, col, r);
        EXPECT_EQ(cell.cell.present, table.Cell(col, r).present) << col << " " << r;
        EXPECT_EQ(cell.cell.merged, table.Cell(col, r).merged) << col << " " << r;
        EXPECT_EQ(cell.cell.landed, table.Cell(col, r).landed) << col << " " << r;
        EXPECT_EQ(cell.cell.digit, table.Cell(col, r).digit) << col << " " << r;
        EXPECT_FALSE(cell.current) << col << " " << r;
      }
    }
    for (int r = 0; r < table.Rows(); ++r) {
      EXPECT_EQ(stages.CodeWordSoFar(end, r), result.code_words[r]);
      // Each position gives at most one more digit of a word, never takes one away.
      for (int p = 1; p <= end; ++p) {
        const std::size_t before = stages.CodeWordSoFar(p - 1, r).size();
        const std::size_t now = stages.CodeWordSoFar(p, r).size();
        EXPECT_TRUE(now == before || now == before + 1) << p << " " << r;
      }
    }
    const Drawing drawing = DrawCodeTree(result, stages.Tree());
    for (const StageShape& look : stages.Shapes(drawing, end, -1)) {
      EXPECT_TRUE(look.shown);
      EXPECT_FALSE(look.replaced);
      EXPECT_FALSE(look.current);
      EXPECT_FALSE(look.on_path);
    }
    EXPECT_EQ(stages.Roots(end), (std::vector<int>{stages.Tree().root}));
  }
}

// The shapes' groups are the tree's nodes depth first, in both layouts: a
// group's class says the kind of its node, and a leaf's first text is its
// symbol.
TEST(ReductionStages, TheDrawingsGroupsAreTheTreesNodes) {
  const EncodeResult result = Result(kTernary, 3);
  const ReductionStages stages(result);
  const std::vector<int> nodes = stages.NodeOfGroup();
  ASSERT_EQ(nodes.size(), stages.Tree().nodes.size());
  for (const TreeLayout layout : {TreeLayout::kTopDown, TreeLayout::kLeftToRight}) {
    const Drawing drawing = DrawCodeTree(result, stages.Tree(), WeightUnit::kCounts, layout);
    std::set<int> seen;
    for (const Shape& shape : drawing.shapes) {
      ASSERT_GE(shape.group, 0);
      const TreeNode& node = stages.Tree().nodes[nodes[shape.group]];
      const std::string kind = shape.group_class;
      if (kind == "hoja") {
        ASSERT_EQ(node.kind, TreeNode::Kind::kLeaf);
        if (shape.kind == Shape::Kind::kText && shape.bold && !shape.small) {
          EXPECT_EQ(shape.text, SymbolName(result, result.Symbols()[node.symbol_row].label));
        }
      }
      if (kind == "sin-uso") {
        EXPECT_EQ(node.kind, TreeNode::Kind::kUnused);
      }
      if (kind == "raiz") {
        EXPECT_EQ(nodes[shape.group], stages.Tree().root);
      }
      if (kind == "nodo") {
        EXPECT_EQ(node.kind, TreeNode::Kind::kInternal);
      }
      seen.insert(shape.group);
    }
    EXPECT_EQ(seen.size(), nodes.size());
  }
}

// Mid-reduction the drawing shows the forest only: nodes not made yet and
// their edges hidden, the words not given yet hidden, the new node and its
// group current; a selected row's path marked where it is shown.
TEST(ReductionStages, TheShapesOfAStageShowTheForestSoFar) {
  const EncodeResult result = Result(kTernary, 3);
  const ReductionStages stages(result);
  const Drawing drawing = DrawCodeTree(result, stages.Tree());
  const std::vector<int> nodes = stages.NodeOfGroup();
  const std::vector<StageShape> looks = stages.Shapes(drawing, 1, 5);
  const std::vector<int> path = stages.PathOf(5);
  const std::set<int> on_path(path.begin(), path.end());
  ASSERT_EQ(looks.size(), drawing.shapes.size());
  int current_boxes = 0;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const Shape& shape = drawing.shapes[i];
    const int n = nodes[shape.group];
    const bool box = shape.kind == Shape::Kind::kBox || shape.kind == Shape::Kind::kRoundBox;
    if (box) {
      EXPECT_EQ(looks[i].shown, stages.NodeShown(1, n)) << n;
      current_boxes += looks[i].current;
      EXPECT_EQ(looks[i].on_path, on_path.count(n) == 1) << n;
    }
    if (shape.kind == Shape::Kind::kLine) {
      EXPECT_EQ(looks[i].shown, stages.EdgeShown(1, n)) << n;
    }
    if (shape.kind == Shape::Kind::kText && shape.small) {
      EXPECT_FALSE(looks[i].shown) << "no digit yet";
    }
    if (looks[i].replaced) {
      EXPECT_FALSE(looks[i].shown) << "no word yet";
    }
  }
  EXPECT_EQ(current_boxes, 4) << "e's node, e, f and the unused digit";
  // At the first digit step the leaves a and b show their one-digit words.
  int words = 0;
  for (const StageShape& look : stages.Shapes(drawing, 3, -1))
    if (look.replaced && look.shown) {
      ++words;
      EXPECT_TRUE(look.text == "0" || look.text == "1" || look.text == "2") << look.text;
    }
  EXPECT_EQ(words, 6);
}

}  // namespace
}  // namespace tarnelo
