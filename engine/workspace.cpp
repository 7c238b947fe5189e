#include "engine/workspace.h"

#include <cstring>

namespace tarnelo {

namespace {
// Static storage: zeroed at program start, like every later reset.
CodingWorkspace g_workspace;
}  // namespace

CodingWorkspace& Workspace() { return g_workspace; }

// Whether the tables still hold the zeros of program start.
bool g_untouched = true;

void ResetWorkspace() {
  CodingWorkspace& w = g_workspace;
  w.TextBuffer.clear();
  std::memset(w.Alphabet, 0, sizeof w.Alphabet);
  std::memset(w.Tally, 0, sizeof w.Tally);
  // The stage tables are 600 KB: the first request finds them zero, and
  // clearing them then cost a short run 150 page faults for nothing.
  if (!g_untouched) {
    std::memset(w.StageSymbol, 0, sizeof w.StageSymbol);
    std::memset(w.StageCount, 0, sizeof w.StageCount);
  }
  g_untouched = false;
  std::memset(w.RowOfSymbol, 0xff, sizeof w.RowOfSymbol);  // all -1
  w.MergedPlace = MergedNodePlace::kBelowEqual;
}

int ColumnLengthOf(int column) {
  const Symbol* labels = g_workspace.StageSymbol[column];
  int length = 0;
  while (length < kRows && labels[length] != 0) ++length;
  return length;
}

}  // namespace tarnelo
