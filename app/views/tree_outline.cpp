/*
 * Turns the code tree into a flat list of worded items with their depths, walking it with an
 * explicit stack instead of recursion.
 */
#include "app/views/tree_outline.h"

#include <string>

#include "command/symbol_label.h"

namespace tarnelo {

std::vector<OutlineItem> CodeTreeOutline(const EncodeResult& result, const CodeTree& tree, WeightUnit unit) {
  std::vector<OutlineItem> items;
  if (tree.root < 0) return items;
  // The root's weight is the whole that the other weights are expressed against.
  const auto total = static_cast<std::uint64_t>(tree.nodes[static_cast<std::size_t>(tree.root)].weight);
  std::vector<int> pending{tree.root};  // depth first, so each node follows its parent
  while (!pending.empty()) {
    // The reference is into tree.nodes, not the stack, so it stays valid through the pop and the
    // pushes below.
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(pending.back())];
    pending.pop_back();
    std::string name = node.digit < 0 ? "raíz" : "dígito " + std::to_string(node.digit);
    if (node.kind == TreeNode::Kind::kUnused) {
      name += ", sin uso";
    } else {
      name += ", peso " + WeightText(static_cast<std::uint64_t>(node.weight), total, unit);
    }
    if (node.kind == TreeNode::Kind::kLeaf) {
      const std::string& word = result.code_words[static_cast<std::size_t>(node.symbol_row)];
      name += ", símbolo " + SymbolName(result, result.Symbols()[static_cast<std::size_t>(node.symbol_row)].label) +
              ", palabra " + (word.empty() ? "-" : word);
    }
    items.push_back({name, node.depth});
    // Pushed in reverse because the stack returns the last first: children 0, 1, 2 go in as 2, 1,
    // 0 and come out in order.
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) pending.push_back(*child);
  }
  return items;
}

}  // namespace tarnelo
