#include "engine/workspace.h"

#include <atomic>
#include <cassert>
#include <cstring>

namespace tarnelo {

namespace {
// Static storage: zeroed at program start, like every later reset.
CodingWorkspace g_workspace;
}  // namespace

CodingWorkspace& Workspace() { return g_workspace; }

#ifndef NDEBUG
namespace {
// Atomic, so that two threads' requests are caught and not themselves a race.
std::atomic<bool> g_in_use{false};
}  // namespace

WorkspaceUse::WorkspaceUse() {
  [[maybe_unused]] const bool taken = g_in_use.exchange(true, std::memory_order_acquire);
  assert(!taken && "two requests use the one coding workspace at once");
}

WorkspaceUse::~WorkspaceUse() {
  g_in_use.store(false, std::memory_order_release);
}
#else
WorkspaceUse::WorkspaceUse() = default;
WorkspaceUse::~WorkspaceUse() = default;
#endif

// Whether the tables still hold the zeros of program start.
bool g_untouched = true;

void ResetWorkspace() {
  CodingWorkspace& w = g_workspace;
  w.TextBuffer.clear();
  std::memset(w.Alphabet, 0, sizeof w.Alphabet);
  std::memset(w.Tally, 0, sizeof w.Tally);
  w.AlphabetLength = 0;
  std::memset(w.StageLength, 0, sizeof w.StageLength);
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

int ColumnLengthOf(int column) { return g_workspace.StageLength[column]; }

}  // namespace tarnelo
