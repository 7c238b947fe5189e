/*
 * The constructor replays the merges over the code tree and records when each node is made, by
 * which stage, and in which row of each column it stands. The other methods compare a position
 * with those records and change nothing, so positions can be asked for in any order. Cell trims
 * what ReductionTable reports and Shapes marks a drawing of the tree; both ask DigitShown, so the
 * two views agree on which digits are out.
 */
#include "command/reduction_stages.h"

#include <algorithm>

#include "text/sentence.h"

namespace tarnelo {

ReductionStages::ReductionStages(const EncodeResult& result) : m_result(result), m_tree(BuildCodeTree(result)) {
  m_stages = result.StageCount();
  const std::size_t last = result.columns.back().nodes.size();
  m_root_merge = last > 1;
  m_digit_steps = m_stages + (m_root_merge ? 1 : 0);
  const std::size_t count = m_tree.nodes.size();
  // Leaves keep 0 and -1: they are shown from the first position and no stage made them.
  m_made_at.assign(count, 0);
  m_made_by.assign(count, -1);

  // The node each label stands for in the column being read, as the tree was
  // built: leaves first, in the rows of column 0.
  const int rows = result.SymbolCount();
  int node_of_label[256];
  std::fill(std::begin(node_of_label), std::end(node_of_label), -1);
  m_leaf_of_row.assign(static_cast<std::size_t>(rows), -1);
  for (std::size_t n = 0; n < count; ++n) {
    const TreeNode& node = m_tree.nodes[n];
    if (node.kind != TreeNode::Kind::kLeaf) continue;
    m_leaf_of_row[node.symbol_row] = static_cast<int>(n);
    node_of_label[result.Symbols()[node.symbol_row].label] = static_cast<int>(n);
  }
  m_node_at.resize(result.columns.size());
  for (int s = 0; s <= m_stages; ++s) {
    const auto& column = result.columns[s].nodes;
    for (const ReductionNode& node : column) m_node_at[s].push_back(node_of_label[node.label]);
    if (s == m_stages) break;
    // The group is the tail of its column: of seven nodes with a group of three, rows 4 to 6
    // merge.
    const int first = static_cast<int>(column.size()) - result.columns[s].group_size;
    const int merged = m_tree.nodes[m_node_at[s][first]].parent;
    m_made_at[merged] = s + 1;
    m_made_by[merged] = s;
    if (s == 0) {
      // The digits the first stage leaves free: the dummy rows, after the
      // symbols, in digit order.
      for (const int child : m_tree.nodes[merged].children) {
        // Appended once the symbols' rows are in, so that a dummy row has the same index in both
        // lists.
        if (m_tree.nodes[child].kind != TreeNode::Kind::kUnused) continue;
        m_node_at[0].push_back(child);
        m_leaf_of_row.push_back(child);
      }
    }
    // The made node carries on under the label of its group's first node, so the next column must
    // find it there; set any earlier, column s would already show it.
    node_of_label[column[first].label] = merged;
  }
  // Joining the last column is no stage of the result, so it takes the number after the last one,
  // by which DigitPosition knows it.
  if (m_root_merge) {
    m_made_at[m_tree.root] = m_stages + 1;
    m_made_by[m_tree.root] = m_stages;
  }
  // The inverse of m_node_at, built last so that it includes the dummy rows.
  m_row_of.assign(m_node_at.size(), std::vector<int>(count, -1));
  for (std::size_t c = 0; c < m_node_at.size(); ++c)
    for (std::size_t r = 0; r < m_node_at[c].size(); ++r) m_row_of[c][m_node_at[c][r]] = static_cast<int>(r);
}

int ReductionStages::VisibleColumns(int position) const {
  return std::min(position, m_stages) + 1;
}

// With five stages and a joined last column the root's children get 6, the group of stage 4 gets 7
// and that of stage 0 gets 11, which is End(). The root's 0 shows nothing, since EdgeShown is
// false for a node without a parent.
int ReductionStages::DigitPosition(int node) const {
  // The root's children get theirs first, then each stage's group, the last
  // stage's first.
  const int parent = m_tree.nodes[node].parent;
  if (parent < 0) return 0;
  const int stage = m_made_by[parent];
  if (stage == m_stages) return m_stages + 1;
  return m_stages + 1 + (m_root_merge ? 1 : 0) + (m_stages - 1 - stage);
}

bool ReductionStages::EdgeShown(int position, int node) const {
  const int parent = m_tree.nodes[node].parent;
  return parent >= 0 && NodeShown(position, parent);
}

bool ReductionStages::DigitShown(int position, int node) const {
  return EdgeShown(position, node) && position >= DigitPosition(node);
}

int ReductionStages::CurrentParent(int position) const {
  // The node this step made, or whose children it gave their digits.
  // The end shows the whole, as the windows show it without stepping.
  if (position <= 0 || position >= End()) return -1;
  // The children of one node share a digit position, so the first child answers for the group.
  for (std::size_t n = 0; n < m_tree.nodes.size(); ++n) {
    if (position <= m_stages ? m_made_by[n] == position - 1
                             : !m_tree.nodes[n].children.empty() &&
                                   DigitPosition(m_tree.nodes[n].children.front()) == position)
      return static_cast<int>(n);
  }
  return -1;
}

bool ReductionStages::NodeCurrent(int position, int node) const {
  const int parent = CurrentParent(position);
  return parent >= 0 && (node == parent || m_tree.nodes[node].parent == parent);
}

std::vector<int> ReductionStages::Roots(int position) const {
  if (m_root_merge && position > m_stages) return {m_tree.root};
  return m_node_at[static_cast<std::size_t>(std::min(position, m_stages))];
}

// At position 2, column 1 keeps its merge marks, column 2 shows its nodes not yet merged, and
// column 3 comes back absent.
StageCell ReductionStages::Cell(const ReductionTable& table, int position, int column, int row) const {
  StageCell stage;
  if (column >= VisibleColumns(position)) return stage;
  ReductionCell cell = table.Cell(column, row);
  if (!cell.present) return stage;
  // Merged once its stage has run; the digit once it is given.
  if (column >= position) cell.merged = false;
  if (cell.digit >= 0) {
    const auto& nodes = m_node_at[static_cast<std::size_t>(column)];
    if (row >= static_cast<int>(nodes.size()) || !DigitShown(position, nodes[row])) cell.digit = -1;
  }
  stage.cell = cell;
  if (position >= 1 && position <= m_stages) {
    // A step touches two columns: position 3 marks the group in column 2 and the node it became in
    // column 3.
    const int stage_column = position - 1;
    stage.current = (column == stage_column && cell.merged) || (column == stage_column + 1 && cell.landed);
  } else if (position > m_stages && position < End()) {
    // The group given its digits, and the node whose word they take as
    // their prefix.
    const int node = m_node_at[static_cast<std::size_t>(column)][row];
    // A node can stand in several columns; cell.digit picks the one where it is merged, or the
    // last, and cell.landed the one where it first appears.
    const auto& children = m_tree.nodes[node].children;
    stage.current = (cell.digit >= 0 && DigitPosition(node) == position) ||
                    (column > 0 && cell.landed && !children.empty() && DigitPosition(children.front()) == position);
  }
  return stage;
}

std::vector<int> ReductionStages::PathOf(int row) const {
  std::vector<int> path;
  for (int n = m_leaf_of_row[row]; n >= 0; n = m_tree.nodes[n].parent) path.push_back(n);
  std::reverse(path.begin(), path.end());
  return path;
}

std::string ReductionStages::CodeWordSoFar(int position, int row) const {
  const int leaf = m_leaf_of_row[row];
  if (row >= m_result.SymbolCount()) return DigitShown(position, leaf) ? "—" : "";
  std::size_t given = 0;
  // An ancestor is merged later and so gets its digit earlier, which makes the count the length of
  // a prefix. With five stages and a joined last column, a leaf whose path was merged at stages 0
  // and 3 has digits at 11, 8 and 6, so position 8 gives two.
  for (int n = leaf; m_tree.nodes[n].parent >= 0; n = m_tree.nodes[n].parent) given += DigitShown(position, n);
  return m_result.code_words[row].substr(0, given);
}

// Climbing from the leaf, the first node with a row in `column` is the one that has absorbed it by
// then.
int ReductionStages::RowInColumn(int row, int column) const {
  const auto& rows = m_row_of[static_cast<std::size_t>(column)];
  for (int n = m_leaf_of_row[row]; n >= 0; n = m_tree.nodes[n].parent)
    if (rows[n] >= 0) return rows[n];
  return -1;
}

int ReductionStages::RowOfLeaf(int node) const {
  const auto at = std::find(m_leaf_of_row.begin(), m_leaf_of_row.end(), node);
  return at == m_leaf_of_row.end() ? -1 : static_cast<int>(at - m_leaf_of_row.begin());
}

std::vector<int> ReductionStages::NodeOfGroup() const {
  std::vector<int> order;
  for (std::vector<int> stack = {m_tree.root}; !stack.empty();) {
    const int n = stack.back();
    stack.pop_back();
    order.push_back(n);
    const auto& children = m_tree.nodes[n].children;
    // Pushed in reverse, so that the stack hands them out in digit order.
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(*c);
  }
  return order;
}

std::vector<StageShape> ReductionStages::Shapes(const Drawing& drawing, int position, int selected_row) const {
  const std::vector<int> node_of_group = NodeOfGroup();
  const int parent_now = CurrentParent(position);
  // NodeCurrent's test with the parent found once, since CurrentParent scans the nodes.
  const auto current = [&](int n) {
    return parent_now >= 0 && n >= 0 && (n == parent_now || m_tree.nodes[n].parent == parent_now);
  };
  std::vector<bool> on_path(m_tree.nodes.size(), false);
  if (selected_row >= 0 && selected_row < static_cast<int>(m_leaf_of_row.size()))
    for (const int n : PathOf(selected_row)) on_path[n] = true;
  std::vector<StageShape> looks(drawing.shapes.size());
  int texts_in_group = 0;
  int group = -1;
  for (std::size_t i = 0; i < drawing.shapes.size(); ++i) {
    const Shape& shape = drawing.shapes[i];
    StageShape& look = looks[i];
    if (shape.group < 0 || shape.group >= static_cast<int>(node_of_group.size())) continue;
    // The count restarts whenever the group changes, so the shapes of a group must be consecutive.
    if (shape.group != group) {
      group = shape.group;
      texts_in_group = 0;
    }
    const int n = node_of_group[shape.group];
    const TreeNode& node = m_tree.nodes[n];
    const bool edge = shape.kind == Shape::Kind::kLine || (shape.kind == Shape::Kind::kText && shape.small);
    if (edge) {
      const bool digit = shape.kind == Shape::Kind::kText;
      look.shown = digit ? DigitShown(position, n) : EdgeShown(position, n);
      // Both ends must be current: the node just made is, but the edge above it leads out of the
      // group.
      look.current = current(n) && current(node.parent);
      look.on_path = on_path[n] && node.parent >= 0 && on_path[node.parent];
      continue;
    }
    look.shown = NodeShown(position, n);
    look.current = current(n);
    look.on_path = on_path[n];
    if (shape.kind != Shape::Kind::kText) continue;
    // A leaf's third line is its code word.
    if (node.kind == TreeNode::Kind::kLeaf && ++texts_in_group == 3 && position < End()) {
      look.replaced = true;
      look.text = CodeWordSoFar(position, node.symbol_row);
      if (look.text.empty()) look.shown = false;
    }
  }
  return looks;
}

std::string ReductionStages::Describe(int position) const {
  if (position <= 0) return "Etapa 0 de " + std::to_string(m_stages) + ": los símbolos ordenados";
  if (position <= m_stages) {
    // Position k runs the stage of column k - 1; the size leaves out the dummy rows.
    const int group = m_result.columns[static_cast<std::size_t>(position - 1)].group_size;
    return "Etapa " + std::to_string(position) + " de " + std::to_string(m_stages) + ": agrupa " +
           CountOf(group, "nodo", "nodos");
  }
  std::string text = "Dígitos " + std::to_string(position - m_stages) + " de " + std::to_string(m_digit_steps);
  if (position >= End()) text += ": el código completo";
  return text;
}

}  // namespace tarnelo
