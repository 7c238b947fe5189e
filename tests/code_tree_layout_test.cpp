// The code tree's two layouts: which one a tree gets, and that either one
// draws every node inside the picture, no box over another, and each edge
// from its parent's box to its child's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "command/code_tree.h"
#include "text/utf8.h"
#include "tests/test_support.h"

namespace tarnelo {
namespace {

using testing::Result;
using M = DrawingMetrics;

// `symbols` symbols of Windows-1252 from '!' on (past '~', from '¡'), the
// i-th i + 1 times, so that the code words have many lengths.
std::string Symbols(int symbols) {
  std::string text;
  for (int i = 0; i < symbols; ++i) {
    const int byte = i < 94 ? 0x21 + i : 0xA1 + (i - 94);
    text.append(static_cast<std::size_t>(i + 1), static_cast<char>(byte));
  }
  return text;
}

// The nodes in the order the drawing's groups follow: depth first from the
// root, children in digit order.
std::vector<int> DrawnOrder(const CodeTree& tree) {
  std::vector<int> order;
  for (std::vector<int> stack = {tree.root}; !stack.empty();) {
    const int n = stack.back();
    stack.pop_back();
    order.push_back(n);
    const auto& children = tree.nodes[n].children;
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(*c);
  }
  return order;
}

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  double Right() const { return x + w; }
  double Bottom() const { return y + h; }
};

constexpr double kEps = 0.01;

bool OnBorder(const Box& b, double x, double y) {
  const bool inside = x >= b.x - kEps && x <= b.Right() + kEps && y >= b.y - kEps && y <= b.Bottom() + kEps;
  const bool edge = std::abs(x - b.x) < kEps || std::abs(x - b.Right()) < kEps || std::abs(y - b.y) < kEps ||
                    std::abs(y - b.Bottom()) < kEps;
  return inside && edge;
}

bool Overlap(const Box& a, const Box& b) {
  return a.x < b.Right() - kEps && b.x < a.Right() - kEps && a.y < b.Bottom() - kEps && b.y < a.Bottom() - kEps;
}

// Checks the drawing's geometry and gives each node's box.
std::vector<Box> CheckGeometry(const CodeTree& tree, const Drawing& drawing) {
  const std::vector<int> order = DrawnOrder(tree);
  std::vector<int> group_of(tree.nodes.size(), -1);
  for (std::size_t g = 0; g < order.size(); ++g) group_of[order[g]] = static_cast<int>(g);
  std::vector<Box> boxes(order.size());
  std::vector<int> box_count(order.size(), 0);
  for (const Shape& s : drawing.shapes) {
    EXPECT_GE(s.group, 0);
    EXPECT_LT(s.group, static_cast<int>(order.size()));
    if (s.group < 0 || s.group >= static_cast<int>(order.size())) return {};
    double left = s.x, top = s.y, right = s.x, bottom = s.y;
    if (s.kind == Shape::Kind::kBox || s.kind == Shape::Kind::kRoundBox) {
      boxes[s.group] = {s.x, s.y, s.x2, s.y2};
      ++box_count[s.group];
      right = s.x + s.x2;
      bottom = s.y + s.y2;
    } else if (s.kind == Shape::Kind::kLine) {
      right = s.x2;
      bottom = s.y2;
    } else {
      const double half = static_cast<double>(CountCharacters(s.text)) * M::kCharWidth / 2;
      left -= half;
      right += half;
      top -= M::kFontSize;
    }
    EXPECT_TRUE(std::min(left, right) >= 0 && std::max(left, right) <= drawing.width &&
                std::min(top, bottom) >= 0 && std::max(top, bottom) <= drawing.height)
        << "a shape of group " << s.group << " outside " << drawing.width << " × " << drawing.height;
  }
  for (std::size_t g = 0; g < order.size(); ++g) EXPECT_EQ(box_count[g], 1) << "group " << g;
  for (std::size_t a = 0; a < boxes.size(); ++a)
    for (std::size_t b = a + 1; b < boxes.size(); ++b)
      EXPECT_FALSE(Overlap(boxes[a], boxes[b])) << "the boxes of groups " << a << " and " << b;
  // A node's lines are one path from its parent's box to its own, and its
  // texts are inside its box (the digit aside).
  for (std::size_t g = 0; g < order.size(); ++g) {
    std::vector<const Shape*> lines;
    for (const Shape& s : drawing.shapes) {
      if (s.group != static_cast<int>(g)) continue;
      if (s.kind == Shape::Kind::kLine) lines.push_back(&s);
      if (s.kind == Shape::Kind::kText && !s.small) {
        const Box& b = boxes[g];
        EXPECT_TRUE(s.x > b.x && s.x < b.Right() && s.y > b.y && s.y <= b.Bottom()) << "a text of group " << g;
      }
    }
    const int parent = tree.nodes[order[g]].parent;
    if (parent < 0) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    EXPECT_FALSE(lines.empty()) << "group " << g;
    if (lines.empty()) continue;
    EXPECT_TRUE(OnBorder(boxes[group_of[parent]], lines.front()->x, lines.front()->y)) << "group " << g;
    EXPECT_TRUE(OnBorder(boxes[g], lines.back()->x2, lines.back()->y2)) << "group " << g;
    for (std::size_t i = 1; i < lines.size(); ++i)
      EXPECT_TRUE(std::abs(lines[i]->x - lines[i - 1]->x2) < kEps && std::abs(lines[i]->y - lines[i - 1]->y2) < kEps)
          << "group " << g << " line " << i;
  }
  return boxes;
}

TEST(CodeTreeLayout, WideTreesAreDrawnLeftToRightAndNarrowOnesTopDown) {
  struct Case {
    int symbols;
    int order;
    TreeLayout layout;
  };
  const Case cases[] = {
      {158, 2, TreeLayout::kLeftToRight}, {158, 3, TreeLayout::kLeftToRight}, {158, 10, TreeLayout::kLeftToRight},
      {189, 2, TreeLayout::kLeftToRight}, {20, 2, TreeLayout::kTopDown},
      {20, 3, TreeLayout::kTopDown}, {20, 7, TreeLayout::kTopDown}, {1, 2, TreeLayout::kTopDown},
      // Ten digits a node and seven of them unused: too wide already.
      {20, 10, TreeLayout::kLeftToRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.symbols << " symbols, order " << c.order);
    const EncodeResult result = Result(Symbols(c.symbols), c.order);
    const CodeTree tree = BuildCodeTree(result);
    const Drawing drawing = DrawCodeTree(result, tree);
    EXPECT_EQ(drawing.layout, c.layout);
    // The rule is the top-down width; the same tree in the layout chosen
    // is the same drawing as asked for by name.
    const Drawing top_down = DrawCodeTree(result, tree, DefaultUnit(result), TreeLayout::kTopDown);
    EXPECT_EQ(top_down.width > M::kMaxTopDownWidth, c.layout == TreeLayout::kLeftToRight) << top_down.width;
    const Drawing named = DrawCodeTree(result, tree, DefaultUnit(result), c.layout);
    EXPECT_EQ(DrawingToSvg(named), DrawingToSvg(drawing));
  }
}

TEST(CodeTreeLayout, EveryNodeInsideNoBoxOverAnotherAndEachEdgeFromParentToChild) {
  struct Case {
    std::string text;
    int order;
  };
  const Case cases[] = {{Symbols(158), 2}, {Symbols(158), 3}, {Symbols(158), 10}, {Symbols(20), 2},
                        {Symbols(20), 7},  {"abracadabra", 3}, {"z", 2}};
  for (const Case& c : cases) {
    const EncodeResult result = Result(c.text, c.order);
    const CodeTree tree = BuildCodeTree(result);
    for (const TreeLayout layout : {TreeLayout::kTopDown, TreeLayout::kLeftToRight}) {
      SCOPED_TRACE(::testing::Message() << result.SymbolCount() << " symbols, order " << c.order << ", "
                                        << (layout == TreeLayout::kTopDown ? "top-down" : "left to right"));
      const Drawing drawing = DrawCodeTree(result, tree, DefaultUnit(result), layout);
      EXPECT_EQ(drawing.layout, layout);
      CheckGeometry(tree, drawing);
    }
  }
}

// Left to right: one leaf a row, the rows in the order of the code words
// (children in digit order, top to bottom), every child right of its
// parent; the leaf's texts are its symbol, weight and code word.
TEST(CodeTreeLayout, LeftToRightGivesEachLeafARowInDigitOrder) {
  for (const int order : {2, 3, 10}) {
    SCOPED_TRACE(::testing::Message() << "order " << order);
    const EncodeResult result = Result(Symbols(158), order);
    const CodeTree tree = BuildCodeTree(result);
    const Drawing drawing = DrawCodeTree(result, tree);
    ASSERT_EQ(drawing.layout, TreeLayout::kLeftToRight);
    const std::vector<Box> boxes = CheckGeometry(tree, drawing);
    const std::vector<int> drawn = DrawnOrder(tree);
    ASSERT_EQ(boxes.size(), drawn.size());
    double last_bottom = -1;
    std::string last_code;
    int leaves = 0;
    for (std::size_t g = 0; g < drawn.size(); ++g) {
      const TreeNode& node = tree.nodes[drawn[g]];
      if (node.parent >= 0) {
        const auto parent = std::find(drawn.begin(), drawn.end(), node.parent) - drawn.begin();
        EXPECT_GT(boxes[g].x, boxes[parent].Right());
      }
      if (!node.children.empty()) continue;
      EXPECT_GE(boxes[g].y, last_bottom) << "group " << g;
      last_bottom = boxes[g].Bottom();
      if (node.kind != TreeNode::Kind::kLeaf) continue;
      ++leaves;
      std::vector<std::string> texts;
      for (const Shape& s : drawing.shapes)
        if (s.group == static_cast<int>(g) && s.kind == Shape::Kind::kText && !s.small) texts.push_back(s.text);
      const std::string& code = result.code_words[node.symbol_row];
      ASSERT_EQ(texts.size(), 3u);
      EXPECT_EQ(texts[2], code);
      EXPECT_GT(code, last_code);
      last_code = code;
    }
    EXPECT_EQ(leaves, 158);
    // As tall as its rows, as wide as the deepest leaf reaches.
    EXPECT_GT(drawing.height, 158 * M::kLineHeight);
  }
}

}  // namespace
}  // namespace tarnelo
