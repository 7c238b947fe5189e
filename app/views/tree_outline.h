// The code tree in words, for a screen reader: one item a node, each after
// its parent, children in digit order.
#pragma once

#include <vector>

#include "command/code_tree.h"
#include "command/weight_unit.h"
#include "platform/accessible_outline.h"

namespace tarnelo {

// The root "raíz, peso W"; an internal node "dígito D, peso W"; a leaf
// "dígito D, peso W, símbolo S, palabra C"; a digit left free "dígito D, sin
// uso". The weights in `unit`, as the drawing writes them.
std::vector<OutlineItem> CodeTreeOutline(const EncodeResult& result, const CodeTree& tree, WeightUnit unit);

}  // namespace tarnelo
