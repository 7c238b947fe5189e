// The result of one encode, as a value: the text and order the code was built
// for, the reduction table column by column, the code words and the two
// statistics. The encode request fills it from the engine's workspace;
// everything that shows or uses a code (the listings, tarnelo-cli, the
// window's views, the decoder, the tests) takes it as an argument. Nothing
// in it points into the workspace, so it stays valid across later requests
// and can be copied, moved and shared between threads as any value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "command/source.h"
#include "engine/limits.h"

namespace tarnelo {

// One node of the reduction table. A node of column 0 is one symbol; a later
// node stands for the symbols it merges and is known by its leader, the
// symbol of its heaviest member.
struct ReductionNode {
  Symbol label = 0;         // the leader's character (never 0)
  Weight weight = 0;  // occurrences of its members

  friend bool operator==(const ReductionNode&, const ReductionNode&) = default;
};

// One column of the reduction table. Column 0 is the ranked alphabet; column
// c + 1 is what stage c leaves of column c.
struct ReductionColumn {
  // nodes[r] is row r. Weights never increase down a column; equal weights
  // keep their order from the column before, and in column 0 the order of
  // first appearance in the text. No label appears twice.
  std::vector<ReductionNode> nodes;
  // The stage that reduces this column merges its last `group_size` rows
  // (the lightest) into one node, labelled by the first of them, which is
  // row `merged_row` of the next column: below every node of equal or
  // greater weight (for the minimum-variance code, below every node of
  // greater weight and above those of equal weight). The first stage's group makes the last column hold
  // exactly `order` nodes (or one, for `order` or fewer symbols); every
  // later group is `order` nodes. The last column has 0 and -1.
  int group_size = 0;
  int merged_row = -1;

  friend bool operator==(const ReductionColumn&, const ReductionColumn&) = default;
};

struct EncodeResult {
  // The code's order (radix): its words use the digits '0' to '0' + order - 1.
  std::int32_t order = kMinOrder;
  // Where each stage put its merged node among equal weights.
  MergedNodePlace merged_place = MergedNodePlace::kBelowEqual;

  // The symbols coded, in order: the request's text up to its first 0
  // character, as bytes of Windows-1252 (or raw bytes for tarnelo-cli
  // --bytes). Every character of it is a symbol of column 0. Empty for a
  // code built from a source's weights (EncodeSource), which has no text.
  std::string text;

  // Built from a source's weights (EncodeSource) rather than a text, and
  // how that source wrote them (a text's tally is counts).
  bool from_source = false;
  WeightForm weight_form = WeightForm::kCounts;
  // Empty, or, for the K-th extension of a source, 256 entries: blocks[s] is
  // the K symbols that symbol s stands for, shown in its place.
  std::vector<std::string> blocks;

  // columns[0] to columns[stages], where stages = columns.size() - 1 is the
  // number of reduction stages. There is always a column 0; it is empty, and
  // the only column, for an empty text. Otherwise the last column holds
  // `order` nodes, or a single node when there were `order` or fewer symbols.
  std::vector<ReductionColumn> columns = std::vector<ReductionColumn>(1);

  // code_words[r] is the code word of the symbol in row r of column 0. The
  // code is a full prefix code: no word is a prefix of another, and with
  // more than `order` symbols the words fill the code tree except for the
  // leaves the first group leaves unused. With `order` or fewer symbols
  // every word is one digit. Words are at most kMaxCodeDigits long.
  std::vector<std::string> code_words;

  // Row of column 0 that holds each byte, or -1 for a byte that is not a
  // symbol of the text: a symbol's code word is code_words[row_of_symbol[s]].
  std::array<std::int16_t, 256> row_of_symbol;

  // In digits of the order per character, and the count-weighted length of
  // the code words (both 0 for an empty text), computed in the precision
  // the window's six digits show.
  float entropy = 0.0f;
  float average_length = 0.0f;

  EncodeResult() { row_of_symbol.fill(-1); }

  // Column 0: the distinct characters with their counts, heaviest first,
  // equal counts in order of first appearance.
  const std::vector<ReductionNode>& Symbols() const { return columns.front().nodes; }
  int SymbolCount() const { return static_cast<int>(columns.front().nodes.size()); }
  int StageCount() const { return static_cast<int>(columns.size()) - 1; }

  friend bool operator==(const EncodeResult&, const EncodeResult&) = default;
};

}  // namespace tarnelo
