// The code tree read from the reduction table, its layout and its drawing.
// Each stage makes one internal node whose children are the group it merged,
// in digit order; the root's children are the last column's nodes. When the
// first stage merged fewer than Order nodes, the digits it left free are
// unused leaves. The drawing is a list of shapes that both the window and
// the SVG writer render, so they show the same picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/encode_result.h"
#include "command/weight_unit.h"

namespace tarnelo {

struct TreeNode {
  enum class Kind { kInternal, kLeaf, kUnused };
  Kind kind = Kind::kInternal;
  std::int64_t weight = 0;
  int symbol_row = -1;        // a leaf's row in column 0
  int parent = -1;
  int digit = -1;             // on the edge from the parent; -1 for the root
  int depth = 0;
  std::vector<int> children;  // in digit order
};

struct CodeTree {
  std::vector<TreeNode> nodes;
  int root = -1;  // -1 for an empty text
};

CodeTree BuildCodeTree(const EncodeResult& result);

struct Shape {
  enum class Kind { kLine, kBox, kRoundBox, kText };
  Kind kind = Kind::kLine;
  // A line from (x, y) to (x2, y2); a box of its top-left corner and size;
  // a text whose (x, y) is the middle of its baseline.
  double x = 0, y = 0, x2 = 0, y2 = 0;
  bool dashed = false;        // a line or box
  bool filled = false;        // a box: the fill colour
  bool bold = false;          // a text
  bool small = false;         // a text in the smaller size
  std::string text;           // UTF-8
  // The shapes of one node (and its edge from the parent) share a group,
  // which the SVG names by the node's kind: "raiz", "nodo", "hoja", "sin-uso".
  int group = -1;
  const char* group_class = "";
};

// Top-down: the root on top, the leaves side by side in one row. Left to
// right: the root on the left, one leaf a row, children top to bottom, for a
// tree too wide to read top-down.
enum class TreeLayout { kAuto, kTopDown, kLeftToRight };

struct Drawing {
  double width = 0;
  double height = 0;
  TreeLayout layout = TreeLayout::kTopDown;  // the one drawn, never kAuto
  std::vector<Shape> shapes;
};

// Sizes of the drawing, in pixels at zoom 1. Texts are monospaced, so a text
// is as wide as its characters.
struct DrawingMetrics {
  static constexpr double kFontSize = 12;
  static constexpr double kSmallFontSize = 10;
  static constexpr double kCharWidth = 0.6 * kFontSize;
  static constexpr double kLineHeight = 15;
  // kAuto draws top-down while that is at most this wide at zoom 1: about
  // the tree window's width at the smallest zoom that fitting uses, so
  // every tree shown top-down is read without scrolling sideways.
  static constexpr double kMaxTopDownWidth = 1400;
};

// Every node's weight in `unit` (the root's is the total: "1" as a share),
// or in the result's default unit. In either layout each node's shapes are
// the edge from its parent and its digit, its box, and its texts (a leaf's:
// symbol, weight, code word).
Drawing DrawCodeTree(const EncodeResult& result, const CodeTree& tree, WeightUnit unit,
                     TreeLayout layout = TreeLayout::kAuto);
inline Drawing DrawCodeTree(const EncodeResult& result, const CodeTree& tree) {
  return DrawCodeTree(result, tree, DefaultUnit(result));
}

// The drawing as an SVG document.
std::string DrawingToSvg(const Drawing& drawing);

// The tree in Graphviz's language: internal nodes with their weight, leaves
// with symbol, weight and code word, digits on the edges, children in digit
// order; the weights in `unit`, or in the result's default unit.
std::string CodeTreeToDot(const EncodeResult& result, const CodeTree& tree, WeightUnit unit);
inline std::string CodeTreeToDot(const EncodeResult& result, const CodeTree& tree) {
  return CodeTreeToDot(result, tree, DefaultUnit(result));
}

// The tree for LaTeX, drawn by the forest package: the digits on the edges,
// the unused digits dashed, symbol, weight and code word at the leaves, the
// weights in `unit`. A fragment that names its packages in a comment at its
// head; the document wraps it so that pdflatex compiles it as it is.
std::string CodeTreeToTikz(const EncodeResult& result, const CodeTree& tree, WeightUnit unit);
inline std::string CodeTreeToTikz(const EncodeResult& result, const CodeTree& tree) {
  return CodeTreeToTikz(result, tree, DefaultUnit(result));
}
std::string CodeTreeToTikzDocument(const EncodeResult& result, const CodeTree& tree, WeightUnit unit);

}  // namespace tarnelo
