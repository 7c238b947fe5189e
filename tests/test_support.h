// Shared by the engine tests: run one request and read its results.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "command/encode_request.h"

namespace tarnelo::testing {

// The form's request on `text` at `order`; its result goes to *result when
// one is given.
inline CodingFormValues Encode(const std::string& text, int order, EncodeResult* result = nullptr) {
  CodingFormValues form;
  form.m_text = text;
  form.m_order = order;
  EncodeResult own;
  std::string err;
  const bool encoded = RunEncodeRequest(form, result ? result : &own, &err);
  EXPECT_TRUE(encoded) << err;
  return form;
}

// The result of `text` at `order`, through the request's own way in.
inline EncodeResult Result(const std::string& text, int order) {
  EncodeResult result;
  std::string err;
  EXPECT_TRUE(EncodeText(text, order, &result, &err)) << err;
  return result;
}

// Column c of the reduction table as "label weight" pairs.
inline std::vector<std::pair<char, int>> Column(const EncodeResult& result, int c) {
  std::vector<std::pair<char, int>> nodes;
  for (const ReductionNode& node : result.columns.at(static_cast<std::size_t>(c)).nodes)
    nodes.emplace_back(static_cast<char>(node.label), node.weight);
  return nodes;
}

// "symbol code" for every row of column 0, space separated.
inline std::string CodeWords(const EncodeResult& result) {
  std::string out;
  for (int r = 0; r < result.SymbolCount(); ++r) {
    if (!out.empty()) out += ", ";
    out += static_cast<char>(result.Symbols()[r].label);
    out += ' ';
    out += result.code_words[r];
  }
  return out;
}

}  // namespace tarnelo::testing
