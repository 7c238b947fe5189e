/*
 * Rebuilds the tree of a code from the columns of its reduction and turns it into a drawing or
 * into text for other tools. BuildCodeTree makes a flat vector of nodes linked by index, with
 * children before their parents, and the layout passes rely on that order. DrawCodeTree writes
 * each node's texts, picks one of two layouts and gets back a list of shapes with coordinates,
 * which DrawingToSvg prints without knowing the tree. The DOT and forest writers skip the shapes
 * and walk the tree itself, leaving the placing to those tools. A negative root marks the tree of
 * an empty text.
 */
#include "command/code_tree.h"

#include <algorithm>
#include <cstdio>

#include "command/latex_text.h"
#include "command/symbol_label.h"
#include "text/utf8.h"

namespace tarnelo {

// Replays the reduction: in each column but the last, the bottom group becomes the children of a
// new node, and the last column's nodes become the root's children. With order 2 and columns of 3
// and 2 nodes, the leaves are nodes 0 to 2, the first merge makes node 3 and the root is node 4.
CodeTree BuildCodeTree(const EncodeResult& result) {
  CodeTree tree;
  const auto& symbols = result.Symbols();
  // The code below calls back() on the columns, so a result without symbols has to leave here.
  if (symbols.empty()) return tree;
  // The tree node each label stands for in the column being read.
  int node_of_label[256];
  // Labels index this array directly, so they must lie in 0 to 255; -1 marks a label that no node
  // has taken yet.
  std::fill(std::begin(node_of_label), std::end(node_of_label), -1);
  for (std::size_t r = 0; r < symbols.size(); ++r) {
    TreeNode leaf;
    leaf.kind = TreeNode::Kind::kLeaf;
    leaf.weight = symbols[r].weight;
    leaf.symbol_row = static_cast<int>(r);
    // Leaves are pushed first and in row order, so the leaf of symbol row r is node r.
    node_of_label[symbols[r].label] = static_cast<int>(tree.nodes.size());
    tree.nodes.push_back(leaf);
  }

  // The digit is the number of children the parent already has, so the order of the calls decides
  // the digits. It works with indices because a push_back on the vector can move the nodes and
  // leave references dangling.
  const auto adopt = [&tree](int parent, int child) {
    tree.nodes[child].parent = parent;
    tree.nodes[child].digit = static_cast<int>(tree.nodes[parent].children.size());
    tree.nodes[parent].children.push_back(child);
    tree.nodes[parent].weight += tree.nodes[child].weight;
  };

  // The last column is not merged here: its nodes hang from the root below. Writing s + 1 on the
  // left avoids subtracting from an unsigned size.
  for (std::size_t s = 0; s + 1 < result.columns.size(); ++s) {
    const auto& column = result.columns[s].nodes;
    // The group is the bottom of the column: with 5 nodes and a group of 2, first is 3 and rows 3
    // and 4 merge. A group larger than its column would wrap this unsigned difference.
    const std::size_t first = column.size() - static_cast<std::size_t>(result.columns[s].group_size);
    std::vector<int> members;
    for (std::size_t r = first; r < column.size(); ++r) members.push_back(node_of_label[column[r].label]);
    // Only the first stage can merge fewer than Order: the digits it leaves
    // free are leaves that no symbol uses. They are made before their parent,
    // as every child is.
    while (static_cast<int>(members.size()) < result.order) {
      // Unused leaves join after the real members and so take the highest digits: with order 3 and
      // a group of 2, the members get digits 0 and 1 and the unused leaf gets 2.
      TreeNode unused;
      unused.kind = TreeNode::Kind::kUnused;
      members.push_back(static_cast<int>(tree.nodes.size()));
      tree.nodes.push_back(unused);
    }
    // The index is taken before the push, and the members are adopted after it, when the parent
    // exists to receive their weights.
    const int merged = static_cast<int>(tree.nodes.size());
    tree.nodes.push_back(TreeNode{});
    for (const int m : members) adopt(merged, m);
    // From here on the label of the group's first member means the merged node, which is how the
    // next column's lookup finds the whole subtree instead of the old child.
    node_of_label[column[first].label] = merged;
  }

  const auto& last = result.columns.back().nodes;
  // A last column of one node needs no parent above it: that node is the root itself, so a lone
  // leaf makes a tree without edges.
  if (last.size() == 1) {
    tree.root = node_of_label[last[0].label];
  } else {
    tree.root = static_cast<int>(tree.nodes.size());
    tree.nodes.push_back(TreeNode{});
    for (const ReductionNode& node : last) adopt(tree.root, node_of_label[node.label]);
  }
  // Parents were made after their children, so one backward pass from the
  // root sets every depth.
  for (int n = static_cast<int>(tree.nodes.size()) - 1; n >= 0; --n) {
    // A parent's index is higher than its children's, so its depth is already final when the child
    // reads it. The root keeps its initial depth.
    if (tree.nodes[n].parent >= 0) tree.nodes[n].depth = tree.nodes[tree.nodes[n].parent].depth + 1;
  }
  return tree;
}

namespace {

using M = DrawingMetrics;
// Left and right of the text a box gets this much each; above and below, the top-down boxes share
// one kPad between the two sides.
constexpr double kPad = 6;
constexpr double kGap = 12;        // between neighbouring subtrees
constexpr double kLevelGap = 42;   // between a node's box and its children's
constexpr double kMargin = 16;

// An estimate, not a measurement: every character counts the same width, which suits the monospace
// font that DrawingToSvg asks for.
double TextWidth(const std::string& utf8, bool small = false) {
  return static_cast<double>(CountCharacters(utf8)) * (small ? 0.6 * M::kSmallFontSize : M::kCharWidth);
}

// A node's weight out of the root's, the total.
std::string WeightOf(const CodeTree& tree, const TreeNode& node, WeightUnit unit) {
  // Reads the root's node, so the tree must have a root. The callers either return early on an
  // empty tree or loop over its nodes, of which there are none.
  return WeightText(static_cast<std::uint64_t>(node.weight), static_cast<std::uint64_t>(tree.nodes[tree.root].weight),
                    unit);
}

// A leaf gives exactly three lines (symbol, weight, code word) and any other node exactly one.
// DrawLeftToRight indexes the lines by these counts.
std::vector<std::string> NodeLines(const EncodeResult& result, const CodeTree& tree, const TreeNode& node,
                                   WeightUnit unit) {
  switch (node.kind) {
    case TreeNode::Kind::kLeaf: {
      const ReductionNode& s = result.Symbols()[node.symbol_row];
      const std::string& code = result.code_words[node.symbol_row];
      return {SymbolName(result, s.label), WeightOf(tree, node, unit), code.empty() ? "-" : code};
    }
    case TreeNode::Kind::kUnused:
      return {"sin uso"};
    case TreeNode::Kind::kInternal:
      break;
  }
  return {WeightOf(tree, node, unit)};
}

const char* GroupClass(const CodeTree& tree, int n) {
  // Tested before the kind, so a tree that is a single leaf gets the root's class and not the
  // leaf's.
  if (n == tree.root) return "raiz";
  switch (tree.nodes[n].kind) {
    case TreeNode::Kind::kLeaf: return "hoja";
    case TreeNode::Kind::kUnused: return "sin-uso";
    case TreeNode::Kind::kInternal: break;
  }
  return "nodo";
}

// Works in three passes: sizes from the leaves up, positions from the root down, then the shapes
// in depth-first order. All boxes of one depth share the same top edge.
Drawing DrawTopDown(const CodeTree& tree, const std::vector<std::vector<std::string>>& lines) {
  Drawing drawing;
  drawing.layout = TreeLayout::kTopDown;
  const std::size_t count = tree.nodes.size();
  std::vector<double> box_w(count), box_h(count), span(count), center(count);
  int depth = 0;
  double tallest = 0;
  for (std::size_t n = 0; n < count; ++n) {
    double w = 0;
    for (const auto& line : lines[n]) w = std::max(w, TextWidth(line));
    box_w[n] = std::max(w + 2 * kPad, 2 * M::kLineHeight);
    box_h[n] = static_cast<double>(lines[n].size()) * M::kLineHeight + kPad;
    depth = std::max(depth, tree.nodes[n].depth);
    // The tallest box sets the distance between levels, so that even below it kLevelGap stays free
    // for the edges.
    tallest = std::max(tallest, box_h[n]);
  }
  // Children come before their parents in the node list, so one forward
  // pass sizes every subtree: as wide as its box, or as its children side
  // by side.
  for (std::size_t n = 0; n < count; ++n) {
    double children = 0;
    for (const int c : tree.nodes[n].children) children += span[c];
    // Besides skipping the gaps of a leaf, the test keeps size() - 1 from wrapping around at zero.
    if (!tree.nodes[n].children.empty())
      children += kGap * static_cast<double>(tree.nodes[n].children.size() - 1);
    // Child spans of 50 and 40 take 50 + 40 + 12 = 102, so a parent box 30 wide still gets a span
    // of 102.
    span[n] = std::max(box_w[n], children);
  }
  // Then from the root down: each node in the middle of its span, its
  // children's spans side by side in digit order, centred below it.
  std::vector<double> left(count);
  left[tree.root] = kMargin;
  // Going backward, a node's left edge has been set by its parent before it is read here; only the
  // root's is set by hand.
  for (int n = static_cast<int>(count) - 1; n >= 0; --n) {
    const TreeNode& node = tree.nodes[n];
    if (n != tree.root && node.parent < 0) continue;
    center[n] = left[n] + span[n] / 2;
    // Starting at minus one gap cancels the one added after the last child. With a left edge at 16
    // and spans of 50 and 40 in a span of 102, the children start at 16 and 78, and their centres
    // are 41 and 98 under the parent's 67.
    double children = -kGap;
    for (const int c : node.children) children += span[c] + kGap;
    double x = left[n] + (span[n] - children) / 2;
    for (const int c : node.children) {
      left[c] = x;
      x += span[c] + kGap;
    }
  }
  const double level = tallest + kLevelGap;
  const auto top = [&](int n) { return kMargin + tree.nodes[n].depth * level; };
  drawing.width = span[tree.root] + 2 * kMargin;
  drawing.height = kMargin * 2 + depth * level + tallest;

  // Nodes in depth-first order from the root, each with the edge from its
  // parent first, so that a node's group holds everything drawn for it.
  std::vector<int> stack = {tree.root};
  int group = 0;
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    const TreeNode& node = tree.nodes[n];
    const char* css = GroupClass(tree, n);
    const double x = center[n] - box_w[n] / 2;
    const double y = top(n);
    if (node.parent >= 0) {
      const int p = node.parent;
      Shape edge;
      edge.kind = Shape::Kind::kLine;
      // The edge runs from the middle of the parent's bottom side to the middle of the child's top
      // side.
      edge.x = center[p];
      edge.y = top(p) + box_h[p];
      edge.x2 = center[n];
      edge.y2 = y;
      edge.dashed = node.kind == TreeNode::Kind::kUnused;
      edge.group = group;
      edge.group_class = css;
      drawing.shapes.push_back(edge);
      Shape digit;
      digit.kind = Shape::Kind::kText;
      digit.small = true;
      digit.bold = true;
      const double dx = edge.x2 - edge.x;
      // The digit stands beside the midpoint of the edge, on the side towards which the edge
      // leans, so that the line does not cross it. From x = 67 to 41 the midpoint is 54 and the
      // digit goes to 47; an almost vertical edge has it 6 to the right.
      digit.x = (edge.x + edge.x2) / 2 + (dx < -1 ? -7 : dx > 1 ? 7 : 6);
      digit.y = (edge.y + edge.y2) / 2 + 4;
      digit.text = std::to_string(node.digit);
      digit.group = group;
      digit.group_class = css;
      drawing.shapes.push_back(digit);
    }
    Shape box;
    box.kind = node.kind == TreeNode::Kind::kInternal ? Shape::Kind::kRoundBox : Shape::Kind::kBox;
    box.x = x;
    box.y = y;
    // For boxes x2 and y2 hold the width and height, not the opposite corner as they do for lines;
    // DrawingToSvg reads them the same way.
    box.x2 = box_w[n];
    box.y2 = box_h[n];
    box.dashed = node.kind == TreeNode::Kind::kUnused;
    box.filled = node.kind == TreeNode::Kind::kLeaf;
    box.group = group;
    box.group_class = css;
    drawing.shapes.push_back(box);
    for (std::size_t i = 0; i < lines[n].size(); ++i) {
      Shape text;
      text.kind = Shape::Kind::kText;
      text.x = center[n];
      // SVG places text by its baseline, so each line is set slightly above the bottom of its
      // band.
      text.y = y + kPad / 2 + M::kLineHeight * static_cast<double>(i + 1) - 3.5;
      text.bold = node.kind == TreeNode::Kind::kLeaf && i == 0;
      text.text = lines[n][i];
      text.group = group;
      text.group_class = css;
      drawing.shapes.push_back(text);
    }
    ++group;
    // Pushed in reverse, so that the child with digit 0 is popped and drawn first.
    for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) stack.push_back(*c);
  }
  return drawing;
}

// Left to right: the leaves in rows in depth-first order, so that children
// stand top to bottom in digit order; an internal node in the middle of its
// first and last child, in the column of its depth. An edge goes from the
// parent's right side along its row to a trunk, down or up the trunk to the
// child's row and along it to the child, with the digit above that last
// stretch, which no other edge crosses.
constexpr double kColumnGap = 40;  // between one depth's column and the next
// Must stay below kColumnGap, since the trunk has to stand before the children's column. The
// difference, 28, is the least length left for the stretch that carries the digit.
constexpr double kTrunk = 12;      // from a parent's box to its children's trunk
constexpr double kRowGap = 5;      // between two rows' boxes
constexpr double kFieldGap = 10;   // between a leaf's symbol, weight and code word

Drawing DrawLeftToRight(const CodeTree& tree, const std::vector<std::vector<std::string>>& lines) {
  Drawing drawing;
  drawing.layout = TreeLayout::kLeftToRight;
  const std::size_t count = tree.nodes.size();
  const double row_h = M::kLineHeight + kPad;
  // The distance between the centres of two neighbouring rows.
  const double pitch = row_h + kRowGap;
  // A leaf's three texts in columns that every leaf shares.
  double field_w[3] = {0, 0, 0};
  double unused_w = 0;
  int depth = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const TreeNode& node = tree.nodes[n];
    depth = std::max(depth, node.depth);
    if (node.kind == TreeNode::Kind::kLeaf)
      for (int f = 0; f < 3; ++f) field_w[f] = std::max(field_w[f], TextWidth(lines[n][f]));
    else if (node.kind == TreeNode::Kind::kUnused)
      unused_w = std::max(unused_w, TextWidth(lines[n][0]) + 2 * kPad);
  }
  // Used and unused leaves share one width, so it has to fit both the three fields with their gaps
  // and the text of an unused leaf.
  const double leaf_w = std::max(2 * kPad + field_w[0] + field_w[1] + field_w[2] + 2 * kFieldGap, unused_w);
  std::vector<double> box_w(count), column_w(static_cast<std::size_t>(depth) + 1, 0.0);
  for (std::size_t n = 0; n < count; ++n) {
    const TreeNode& node = tree.nodes[n];
    box_w[n] = node.kind == TreeNode::Kind::kInternal
                   ? std::max(TextWidth(lines[n][0]) + 2 * kPad, 2 * M::kLineHeight)
                   : leaf_w;
    // Only internal nodes widen a column. A leaf has nothing to its right in its own row, so it
    // may run past its column without touching anything.
    if (node.kind == TreeNode::Kind::kInternal)
      column_w[node.depth] = std::max(column_w[node.depth], box_w[n]);
  }
  std::vector<double> column_x(column_w.size());
  double x = kMargin;
  for (std::size_t d = 0; d < column_w.size(); ++d) {
    // Internal boxes 40 and 30 wide at depths 0 and 1 put the columns at 16, 16 + 40 + 40 = 96 and
    // 96 + 30 + 40 = 166.
    column_x[d] = x;
    x += column_w[d] + kColumnGap;
  }

  // The nodes from the root, depth first; the leaves take the rows in turn.
  std::vector<int> order;
  std::vector<double> middle(count, 0.0);  // of each node's row band
  std::vector<bool> reached(count, false);
  int rows = 0;
  for (std::vector<int> stack = {tree.root}; !stack.empty();) {
    const int n = stack.back();
    stack.pop_back();
    order.push_back(n);
    reached[n] = true;
    const auto& children = tree.nodes[n].children;
    // Each node without children, used or not, takes the next row. As the walk goes in digit
    // order, the leaves of a subtree get consecutive rows and subtrees do not interleave.
    if (children.empty()) middle[n] = kMargin + pitch * rows++ + row_h / 2;
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(*c);
  }
  // Children come before their parents in the node list.
  for (std::size_t n = 0; n < count; ++n) {
    const auto& children = tree.nodes[n].children;
    // Only the first and last child count: with children centred on rows 0, 1 and 3 the parent
    // stands at 1.5, not at their average.
    if (reached[n] && !children.empty()) middle[n] = (middle[children.front()] + middle[children.back()]) / 2;
  }
  const auto left = [&](int n) {
    const TreeNode& node = tree.nodes[n];
    const double column = column_x[node.depth];
    // Internal boxes are centred in their column, while leaves start at its left edge, so that the
    // fields of leaves of equal depth line up.
    return node.kind == TreeNode::Kind::kInternal ? column + (column_w[node.depth] - box_w[n]) / 2 : column;
  };
  double right = 0;
  // The right edge is searched for over the nodes drawn, because leaves can reach beyond the last
  // column's start and width.
  for (const int n : order) right = std::max(right, left(n) + box_w[n]);
  drawing.width = right + kMargin;
  // Every row counts a gap after it; the last one's is taken off.
  drawing.height = 2 * kMargin + pitch * rows - kRowGap;

  int group = 0;
  for (const int n : order) {
    const TreeNode& node = tree.nodes[n];
    const char* css = GroupClass(tree, n);
    const double x0 = left(n);
    const double y = middle[n];
    // Stamps each shape with the node's group and class, so that the node's edge, digit, box and
    // texts end up in one group.
    const auto add = [&](Shape shape) {
      shape.group = group;
      shape.group_class = css;
      drawing.shapes.push_back(std::move(shape));
    };
    const auto line = [&](double from_x, double from_y, double to_x, double to_y) {
      Shape edge;
      edge.kind = Shape::Kind::kLine;
      edge.x = from_x;
      edge.y = from_y;
      edge.x2 = to_x;
      edge.y2 = to_y;
      edge.dashed = node.kind == TreeNode::Kind::kUnused;
      add(edge);
    };
    const auto text = [&](double at, const std::string& what, bool bold) {
      Shape t;
      t.kind = Shape::Kind::kText;
      t.x = at;
      t.y = y + 4;
      t.bold = bold;
      t.text = what;
      add(t);
    };
    if (node.parent >= 0) {
      const int p = node.parent;
      const double from = left(p) + box_w[p];
      const double trunk = from + kTrunk;
      // Each child draws the whole path from its parent, so siblings repeat the first stretch on
      // top of one another. For a child in its parent's own row the piece along the trunk has no
      // length.
      line(from, middle[p], trunk, middle[p]);
      line(trunk, middle[p], trunk, y);
      line(trunk, y, x0, y);
      Shape digit;
      digit.kind = Shape::Kind::kText;
      digit.small = true;
      digit.bold = true;
      digit.x = (trunk + x0) / 2;
      digit.y = y - 3;
      digit.text = std::to_string(node.digit);
      add(digit);
    }
    Shape box;
    box.kind = node.kind == TreeNode::Kind::kInternal ? Shape::Kind::kRoundBox : Shape::Kind::kBox;
    box.x = x0;
    box.y = y - row_h / 2;
    box.x2 = box_w[n];
    box.y2 = row_h;
    box.dashed = node.kind == TreeNode::Kind::kUnused;
    box.filled = node.kind == TreeNode::Kind::kLeaf;
    add(box);
    if (node.kind == TreeNode::Kind::kLeaf) {
      double at = x0 + kPad;
      for (int f = 0; f < 3; ++f) {
        // Texts are anchored at their middle, so each field is centred in the width shared by all
        // leaves.
        text(at + field_w[f] / 2, lines[n][f], f == 0);
        at += field_w[f] + kFieldGap;
      }
    } else {
      text(x0 + box_w[n] / 2, lines[n][0], false);
    }
    ++group;
  }
  return drawing;
}

}  // namespace

// With neither layout asked for by name, the top-down drawing is made first and kept only if it is
// no wider than kMaxTopDownWidth. Asking for top-down ignores that limit. An empty tree gives an
// empty drawing.
Drawing DrawCodeTree(const EncodeResult& result, const CodeTree& tree, WeightUnit unit, TreeLayout layout) {
  if (tree.root < 0) return {};
  std::vector<std::vector<std::string>> lines(tree.nodes.size());
  for (std::size_t n = 0; n < tree.nodes.size(); ++n) lines[n] = NodeLines(result, tree, tree.nodes[n], unit);
  if (layout != TreeLayout::kLeftToRight) {
    Drawing top_down = DrawTopDown(tree, lines);
    if (layout == TreeLayout::kTopDown || top_down.width <= M::kMaxTopDownWidth) return top_down;
  }
  return DrawLeftToRight(tree, lines);
}

namespace {

// Works byte by byte, which is sound for UTF-8: the bytes of a multi-byte character never equal
// one of these ASCII signs.
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += ch;
    }
  }
  return out;
}

// One decimal at most, and none for a whole number: 12.34 gives "12.3" and 12.0 gives "12".
std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  std::string text = buffer;
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

// The backslash is escaped as well as the quote, because DOT would read it as the start of an
// escape within a label.
std::string DotEscaped(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out;
}

}  // namespace

// Shapes are painted in list order, later ones over earlier ones.
std::string DrawingToSvg(const Drawing& drawing) {
  const std::string w = Number(drawing.width);
  const std::string h = Number(drawing.height);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
         "\" viewBox=\"0 0 " + w + " " + h +
         "\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"" +
         Number(M::kFontSize) + "\">\n";
  // Comes first so that the white background lies behind everything else.
  out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
  int open_group = -1;
  for (const Shape& s : drawing.shapes) {
    // A group element is opened whenever the number changes, so the shapes of a group must be
    // contiguous in the list; scattered ones would produce several elements. Shapes with a
    // negative group stay outside any element.
    if (s.group != open_group) {
      if (open_group >= 0) out += "</g>\n";
      if (s.group >= 0) out += std::string("<g class=\"") + s.group_class + "\">\n";
      open_group = s.group;
    }
    const std::string dash = s.dashed ? " stroke-dasharray=\"4 3\"" : "";
    switch (s.kind) {
      case Shape::Kind::kLine:
        out += "<line x1=\"" + Number(s.x) + "\" y1=\"" + Number(s.y) + "\" x2=\"" + Number(s.x2) +
               "\" y2=\"" + Number(s.y2) + "\" stroke=\"#555555\"" + dash + "/>\n";
        break;
      case Shape::Kind::kBox:
      case Shape::Kind::kRoundBox:
        out += "<rect x=\"" + Number(s.x) + "\" y=\"" + Number(s.y) + "\" width=\"" + Number(s.x2) +
               "\" height=\"" + Number(s.y2) + "\"" +
               (s.kind == Shape::Kind::kRoundBox ? " rx=\"8\"" : "") + " fill=\"" +
               (s.filled ? "#fff4d6" : "#ffffff") + "\" stroke=\"#333333\"" + dash + "/>\n";
        break;
      case Shape::Kind::kText:
        out += "<text x=\"" + Number(s.x) + "\" y=\"" + Number(s.y) + "\" text-anchor=\"middle\"" +
               (s.bold ? " font-weight=\"bold\"" : "") +
               (s.small ? " font-size=\"" + Number(M::kSmallFontSize) + "\" fill=\"#1a4fa0\"" : "") +
               ">" + XmlEscaped(s.text) + "</text>\n";
        break;
    }
  }
  if (open_group >= 0) out += "</g>\n";
  out += "</svg>\n";
  return out;
}

// Nodes are named by their index in the tree, which links the node lines to the edge lines.
// ordering=out makes Graphviz keep the children in the order their edges are written, that is, by
// digit. An empty tree still gives a complete, empty graph.
std::string CodeTreeToDot(const EncodeResult& result, const CodeTree& tree, WeightUnit unit) {
  std::string out = "digraph codigo {\n  graph [ordering=out];\n  node [fontname=\"monospace\"];\n";
  for (std::size_t n = 0; n < tree.nodes.size(); ++n) {
    const TreeNode& node = tree.nodes[n];
    if (static_cast<int>(n) != tree.root && node.parent < 0) continue;
    const auto lines = NodeLines(result, tree, node, unit);
    std::string label;
    // The line separator is added after escaping, so that its own backslash is not doubled and DOT
    // reads it as a line break.
    for (std::size_t i = 0; i < lines.size(); ++i) label += (i ? "\\n" : "") + DotEscaped(lines[i]);
    out += "  n" + std::to_string(n) + " [label=\"" + label + "\"";
    switch (node.kind) {
      case TreeNode::Kind::kLeaf: out += ", shape=box, style=filled, fillcolor=\"#fff4d6\""; break;
      case TreeNode::Kind::kUnused: out += ", shape=box, style=dashed"; break;
      case TreeNode::Kind::kInternal: out += ", shape=ellipse"; break;
    }
    out += "];\n";
  }
  // Edges in depth-first order, children in digit order.
  std::vector<int> stack;
  if (tree.root >= 0) stack.push_back(tree.root);
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    for (const int c : tree.nodes[n].children) {
      out += "  n" + std::to_string(n) + " -> n" + std::to_string(c) + " [label=\"" +
             std::to_string(tree.nodes[c].digit) + "\"" +
             (tree.nodes[c].kind == TreeNode::Kind::kUnused ? ", style=dashed" : "") + "];\n";
    }
    // All edges of a node are written before its subtrees are visited; the reversed push then
    // visits those subtrees in digit order.
    for (auto c = tree.nodes[n].children.rbegin(); c != tree.nodes[n].children.rend(); ++c)
      stack.push_back(*c);
  }
  out += "}\n";
  return out;
}

namespace {

// One node and its subtree in forest's brackets, children in digit order.
void AppendForestNode(const EncodeResult& result, const CodeTree& tree, int n, WeightUnit unit, int indent,
                      std::string& out) {
  const TreeNode& node = tree.nodes[n];
  out.append(static_cast<std::size_t>(indent) * 2, ' ');
  // The braces keep commas and brackets within the text from being read as forest syntax. Each
  // case below closes the inner brace and adds its options; the square bracket is closed at the
  // end, after any children.
  out += "[{";
  switch (node.kind) {
    case TreeNode::Kind::kLeaf: {
      const std::string& code = result.code_words[node.symbol_row];
      out += LatexSymbolName(result, result.Symbols()[node.symbol_row].label) + "\\\\" + WeightOf(tree, node, unit) +
             "\\\\\\texttt{" + (code.empty() ? "-" : code) + "}}, tarnelo hoja";
      break;
    }
    case TreeNode::Kind::kUnused: out += "sin uso}, dashed, edge=dashed"; break;
    case TreeNode::Kind::kInternal: out += WeightOf(tree, node, unit) + "}, rounded corners"; break;
  }
  // Only adopted nodes have a digit, so the root gets no edge label.
  if (node.digit >= 0) out += ", edge label={node[tarnelo digito]{" + std::to_string(node.digit) + "}}";
  if (node.children.empty()) {
    out += "]\n";
    return;
  }
  out += '\n';
  for (const int c : node.children) AppendForestNode(result, tree, c, unit, indent + 1, out);
  out.append(static_cast<std::size_t>(indent) * 2, ' ');
  out += "]\n";
}

// The header comment that CodeTreeToTikz writes names this package too, so a change here belongs
// there as well.
constexpr std::string_view kTreePackages = "\\usepackage{forest}\n";

}  // namespace

std::string CodeTreeToTikz(const EncodeResult& result, const CodeTree& tree, WeightUnit unit) {
  // The two colours are those of the SVG: 255,244,214 is #fff4d6 for the leaves and 26,79,160 is
  // #1a4fa0 for the digits. The empty tree's text is this one cut at the start of the forest
  // environment, so that string must not appear earlier in it.
  std::string out =
      "% Árbol del código de tarnelo. Necesita en el preámbulo:\n"
      "%   \\usepackage[T1]{fontenc}\n"
      "%   \\usepackage{forest}\n"
      "% En las aristas, el dígito de cada hijo; con trazos, los dígitos sin uso; en\n"
      "% cada hoja, el símbolo, su peso y su palabra del código.\n"
      "\\definecolor{tarneloHoja}{RGB}{255,244,214}\n"
      "\\definecolor{tarneloDigito}{RGB}{26,79,160}\n"
      "\\tikzset{tarnelo hoja/.style={fill=tarneloHoja},\n"
      "  tarnelo digito/.style={midway, fill=white, inner sep=1pt, font=\\scriptsize\\bfseries, "
      "text=tarneloDigito}}\n"
      "\\begin{forest}\n"
      "  for tree={draw, align=center, font=\\small, inner sep=2pt, l sep=8mm, s sep=2mm}\n";
  // forest refuses an empty tree: the empty text's code has none.
  if (tree.root < 0) return out.substr(0, out.find("\\begin{forest}")) + "\\mbox{}\n";
  AppendForestNode(result, tree, tree.root, unit, 1, out);
  out += "\\end{forest}\n";
  return out;
}

// Wraps the same fragment, with the package it needs, into a document that LatexDocument builds.
std::string CodeTreeToTikzDocument(const EncodeResult& result, const CodeTree& tree, WeightUnit unit) {
  return LatexDocument(CodeTreeToTikz(result, tree, unit), std::string(kTreePackages));
}

}  // namespace tarnelo
