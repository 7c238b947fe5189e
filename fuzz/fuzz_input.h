// What the method's targets code: the input as a source, or as a text cut
// where a symbol past the first `max_symbols` would come (more symbols only
// make each input slower, not another path).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "command/encode_request.h"
#include "command/source.h"
#include "fuzz/fuzz_support.h"

namespace tarnelo::fuzz {

// False when the input, as a source, is refused or too big; a text is always
// coded (the order is in range).
inline bool EncodeInput(std::string_view input, bool of_source, int order, std::size_t max_symbols,
                        EncodeResult* result) {
  std::string err;
  if (of_source) {
    Source source;
    if (!ParseSource(input, SymbolSyntax::kText, true, &source, nullptr, &err)) return false;
    if (source.entries.size() > max_symbols) return false;
    return EncodeSource(source, order, MergedNodePlace::kBelowEqual, result, &err);
  }
  bool seen[256] = {};
  std::size_t distinct = 0, end = 0;
  for (; end < input.size(); ++end) {
    const auto b = static_cast<unsigned char>(input[end]);
    if (!seen[b] && distinct == max_symbols) break;
    distinct += !seen[b];
    seen[b] = true;
  }
  REQUIRE(EncodeText(std::string(input.substr(0, end)), order, result, &err), "order refused: %s", err.c_str());
  return true;
}

}  // namespace tarnelo::fuzz
