// The code of the last request as a CodeBook, for the decoding tests.
#pragma once

#include "command/code_book.h"
#include "engine/workspace.h"

namespace tarnelo::testing {

inline CodeBook CodeFromWorkspace() {
  CodeBook code;
  const CodingWorkspace& w = Workspace();
  code.order = w.Order;
  for (int r = 0; r < kRows && w.StageSymbol[0][r] != 0; ++r)
    code.entries.push_back({w.StageSymbol[0][r], w.CodeWord[r]});
  return code;
}

}  // namespace tarnelo::testing
