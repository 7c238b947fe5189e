// Shared by the engine tests: run one request and read its results.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "command/encode_request.h"
#include "engine/workspace.h"

namespace tarnelo::testing {

inline CodingFormValues Encode(const std::string& text, int order) {
  CodingFormValues form;
  form.m_text = text;
  form.m_order = order;
  RunEncodeRequest(form);
  return form;
}

// Column c of the reduction table as "label weight" pairs.
inline std::vector<std::pair<char, int>> Column(int c) {
  std::vector<std::pair<char, int>> nodes;
  const CodingWorkspace& w = Workspace();
  for (int r = 0; r < kRows && w.StageSymbol[c][r] != 0; ++r)
    nodes.emplace_back(static_cast<char>(w.StageSymbol[c][r]), w.StageCount[c][r]);
  return nodes;
}

// "symbol code" for every row of column 0, space separated.
inline std::string CodeWords() {
  std::string out;
  const CodingWorkspace& w = Workspace();
  for (int r = 0; r < kRows && w.StageSymbol[0][r] != 0; ++r) {
    if (!out.empty()) out += ", ";
    out += static_cast<char>(w.StageSymbol[0][r]);
    out += ' ';
    out += w.CodeWord[r];
  }
  return out;
}

}  // namespace tarnelo::testing
