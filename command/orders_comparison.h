// The same text coded at every order from 2 to 10, from its one tally.
#pragma once

#include <vector>

#include "command/code_statistics.h"
#include "command/encode_result.h"

namespace tarnelo {

struct OrderFigures {
  int order = 2;
  CodeStatistics stats;
};

// One entry per order, 2 to 10, built from the ranked symbols of `result`
// (the tally is not repeated); the entry of result's own order is `result`'s.
std::vector<OrderFigures> CompareOrders(const EncodeResult& result);

// The statistics of a result: its counts and its code words' lengths, and
// the digits its first stage leaves unused; for the code of an extension,
// also the source's entropy and the codes of its extensions
// (AddExtensionFigures), the source read back from the blocks.
CodeStatistics StatisticsOf(const EncodeResult& result);

// The comparison as aligned text, one line per order; without `of_text` (a
// source given by its weights) without the encoded text's digits and bits.
std::string OrdersComparisonText(const std::vector<OrderFigures>& rows, bool of_text = true);

}  // namespace tarnelo
