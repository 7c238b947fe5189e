// The reduction seen one stage at a time, as it is taught: positions 0 to
// Stages() merge the columns one after another (position k shows columns 0
// to k, the merge of stage k - 1 the latest), and the positions after them
// give the digits back from the root to the leaves, one group at a time, in
// the reverse order of the merges. At End() everything is shown, as the
// whole table and the whole tree show it. The table and the tree windows
// ask this what is visible; neither works it out itself.
#pragma once

#include <string>
#include <vector>

#include "command/code_tree.h"
#include "command/encode_result.h"
#include "command/reduction_table.h"

namespace tarnelo {

// A cell of the reduction table at a position: what the whole table has
// there, less what that position has not reached yet.
struct StageCell {
  ReductionCell cell;    // present, merged, landed, digit as far as reached
  bool current = false;  // merged, landed or given its digit at this very step
};

// How one shape of the whole tree's drawing looks at a position.
struct StageShape {
  bool shown = true;
  bool current = false;  // its node was just merged, or its edge just got its digit
  bool on_path = false;  // on the path from the root to the selected row's leaf
  // A leaf's code word holds only the digits given so far.
  bool replaced = false;
  std::string text;
};

class ReductionStages {
 public:
  // `result` must outlive this; it has at least one symbol.
  explicit ReductionStages(const EncodeResult& result);

  // Reduction stages, and the steps that give the digits back: one for the
  // last column (when it holds more than one node) and one per stage.
  int Stages() const { return m_stages; }
  int DigitSteps() const { return m_digit_steps; }
  int End() const { return m_stages + m_digit_steps; }

  // Columns 0 to VisibleColumns(position) - 1 are shown.
  int VisibleColumns(int position) const;
  // Rows of the table, as ReductionTable counts them (the dummy rows after
  // the symbols).
  StageCell Cell(const ReductionTable& table, int position, int column, int row) const;
  // The digits of row `row`'s code word given at `position`: a prefix of it.
  std::string CodeWordSoFar(int position, int row) const;

  // The whole code tree; a node and the edge from its parent are shown from
  // the position that merges them, the edge's digit from the one that gives
  // it. Until then every node not merged yet is a root.
  const CodeTree& Tree() const { return m_tree; }
  bool NodeShown(int position, int node) const { return position >= m_made_at[node]; }
  bool EdgeShown(int position, int node) const;
  bool DigitShown(int position, int node) const;
  bool NodeCurrent(int position, int node) const;
  // The nodes without a parent yet, in the order of the column they stand
  // in (the last column's order past the reduction), then the root.
  std::vector<int> Roots(int position) const;

  // The tree node of a table row: a symbol's leaf, or a dummy row's unused
  // leaf; and the nodes from the root down to it.
  int LeafOfRow(int row) const { return m_leaf_of_row[row]; }
  std::vector<int> PathOf(int row) const;
  // The row of `column` that holds the node row `row` belongs to there.
  int RowInColumn(int row, int column) const;
  // The table row whose leaf is `node`, or -1 for an internal node.
  int RowOfLeaf(int node) const;

  // The node each group of shapes of a drawing of Tree() stands for: both
  // layouts number the groups depth first from the root, children in digit
  // order.
  std::vector<int> NodeOfGroup() const;
  // Every shape of `drawing` (DrawCodeTree of this result) at `position`,
  // with the path of `selected_row` (-1: none) marked.
  std::vector<StageShape> Shapes(const Drawing& drawing, int position, int selected_row) const;

  // What the position is, for the line beside the control: "Etapa 2 de 5:
  // agrupa 3 nodos", "Dígitos 1 de 6", "Tabla completa".
  std::string Describe(int position) const;

 private:
  // The position from which the edge above `node` carries its digit.
  int DigitPosition(int node) const;
  // The node made at `position`, or whose children get their digits there;
  // -1 at position 0.
  int CurrentParent(int position) const;

  const EncodeResult& m_result;
  CodeTree m_tree;
  int m_stages = 0;
  int m_digit_steps = 0;
  bool m_root_merge = false;  // the root joins a last column of several nodes
  std::vector<int> m_made_at;          // per node
  std::vector<int> m_made_by;          // per node: the stage that made it, S for the root, -1 for a leaf
  std::vector<std::vector<int>> m_node_at;   // [column][row]
  std::vector<std::vector<int>> m_row_of;    // [column][node], -1 where absent
  std::vector<int> m_leaf_of_row;
};

}  // namespace tarnelo
