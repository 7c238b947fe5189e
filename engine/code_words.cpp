// Code word assignment: walks the reduction table from its last column back
// to column 0, extending the merged node's word for each group member.
#include <cassert>
#include <cstring>

#include "engine/invariants.h"
#include "engine/steps.h"
#include "engine/workspace.h"

namespace tarnelo {

namespace {

// Row of column 0 for a node label; labels are always symbols of column 0,
// so the -1 of a byte that is not one never reaches CodeWord.
int RowOf(Symbol label) {
  const int row = Workspace().RowOfSymbol[label];
  assert(row >= 0);
  return row;
}

}  // namespace

void BuildCode() {
  if (ColumnLengthOf(0) == 0) return;
  PlanStages();
  ReduceStages();
  AssignCodeWords();
}

void AssignCodeWords() {
  CodingWorkspace& w = Workspace();
  std::memset(w.CodeWord, 0, sizeof w.CodeWord);
  // Digits written so far in each row of CodeWord, to append in one step.
  int length[kRows] = {};

  for (w.CurrentStage = w.StageTotal; w.CurrentStage >= 0; --w.CurrentStage) {
    w.GroupSize = w.CurrentStage == 0 ? w.FirstGroup : w.Order;
    w.ColumnLength = ColumnLengthOf(w.CurrentStage);
    // With Order or fewer symbols the last column is one node: it takes no
    // digit, so the code words are the single digits that stage 0 hands out.
    if (w.CurrentStage == w.StageTotal && w.ColumnLength == 1) continue;

    const int first = w.ColumnLength - w.GroupSize;
    if (w.CurrentStage != w.StageTotal) {
      SpreadGroupPrefix();
      const int leader = RowOf(w.StageSymbol[w.CurrentStage][first]);
      for (int r = first + 1; r < w.ColumnLength; ++r)
        length[RowOf(w.StageSymbol[w.CurrentStage][r])] = length[leader];
    }
    char digit = '0';
    for (int r = first; r < w.ColumnLength; ++r) {
      const int row = RowOf(w.StageSymbol[w.CurrentStage][r]);
      w.CodeWord[row][length[row]++] = digit++;
    }
  }
  AssertCodeWords();
}

void SpreadGroupPrefix() {
  CodingWorkspace& w = Workspace();
  const Symbol* labels = w.StageSymbol[w.CurrentStage];
  const int leader = RowOf(labels[w.ColumnLength - w.GroupSize]);
  const std::size_t digits = std::strlen(w.CodeWord[leader]);
  // The other members have no label in any later column, so their rows are
  // still empty: copying without a terminator leaves them properly ended.
  for (int r = w.ColumnLength - 1; r > w.ColumnLength - w.GroupSize; --r)
    std::memcpy(w.CodeWord[RowOf(labels[r])], w.CodeWord[leader], digits);
}

}  // namespace tarnelo
