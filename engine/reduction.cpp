// Reduction table: Huffman's reduction in tabular form, one column a stage.
#include <cstdint>

#include "engine/invariants.h"
#include "engine/steps.h"
#include "engine/workspace.h"

namespace tarnelo {

void PlanStages() {
  CodingWorkspace& w = Workspace();
  w.SymbolCount = ColumnLengthOf(0);
  int reduced = 0;
  w.StageTotal = 0;
  // Every stage but the first merges Order nodes, removing Order - 1; the
  // first takes what is left over so the last column holds exactly Order.
  do {
    if (w.SymbolCount - reduced > w.Order) reduced += w.Order - 1;
    ++w.StageTotal;
  } while (w.SymbolCount - reduced > w.Order);
  w.FirstGroup = w.SymbolCount - reduced;
  AssertPlanned();
}

void ReduceStages() {
  CodingWorkspace& w = Workspace();
  for (int s = 0; s < w.StageTotal; ++s) {
    w.SymbolCount = ColumnLengthOf(s);
    w.GroupSize = s == 0 ? w.FirstGroup : w.Order;
    const int top = w.SymbolCount - w.GroupSize;
    const Symbol* labels = w.StageSymbol[s];
    const Weight* weights = w.StageCount[s];

    // The group is the GroupSize lightest nodes, at the bottom; its sum is
    // added from the bottom row upward. Every sum is at most the text's
    // length, so it never overflows.
    Weight merged = 0;
    for (int r = w.SymbolCount - 1; r >= top; --r) merged += weights[r];

    // Rows 0 to top - 1 are already descending: the next column is them with
    // the merged node inserted after every node of equal or greater weight,
    // which is where a stable selection by weight puts it; or, for the
    // minimum-variance code, after every node of greater weight only.
    Symbol* next_labels = w.StageSymbol[s + 1];
    Weight* next_weights = w.StageCount[s + 1];
    const bool above_equal = w.MergedPlace == MergedNodePlace::kAboveEqual;
    int t = 0;
    int r = 0;
    for (; r < top && (weights[r] > merged || (weights[r] == merged && !above_equal)); ++r, ++t) {
      next_labels[t] = labels[r];
      next_weights[t] = weights[r];
    }
    next_labels[t] = labels[top];  // the leader names the merged node
    next_weights[t] = merged;
    ++t;
    for (; r < top; ++r, ++t) {
      next_labels[t] = labels[r];
      next_weights[t] = weights[r];
    }
    w.StageLength[s + 1] = t;
    AssertReducedStage(s);
  }
}

}  // namespace tarnelo
