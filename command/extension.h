// The K-th extension of a source: the source whose symbols are the blocks of
// K symbols, each with the product of its symbols' weights, as a memoryless
// source emits them. Each block is one symbol of the table, so there are at
// most kMaxBlocks of them.
#pragma once

#include <cstddef>
#include <string>

#include "command/encode_result.h"
#include "command/source.h"

namespace tarnelo {

// Every byte but 0 can stand for a block.
inline constexpr std::size_t kMaxBlocks = 255;
// Beyond 7 only a source of one symbol fits, and its code cannot improve.
inline constexpr int kMaxExtension = 8;

// The largest K (1 to kMaxExtension) whose extension of a source of
// `symbols` symbols has at most kMaxBlocks blocks; 0 for more than
// kMaxBlocks symbols.
int LargestExtension(std::size_t symbols);

// The K-th extension of `source` (K = 1 gives it back, with its blocks
// named). Blocks are in the order of their symbols' first mention, the last
// symbol varying fastest, and are the symbols 1, 2, ... of *extended, whose
// `blocks` names each. Weights are reduced by their common divisor before
// they are multiplied. Fails, saying the largest K that fits, with more than
// kMaxBlocks blocks, and when the weights of the blocks would not fit the
// table together.
[[nodiscard]] bool ExtendSource(const Source& source, int k, Source* extended, std::string* err);

// The source whose K-th extension a result of blocks codes, read back from
// the result: its characters in the order the blocks name them, each
// weighing what the blocks that start with it weigh together, reduced by
// their common divisor (as ExtendSource reduces them). False, and nothing
// set, for a result without blocks, or whose blocks are not every block of
// K of those characters, each weighing the product of theirs.
[[nodiscard]] bool SourceOfExtension(const EncodeResult& result, Source* source, int* k);

}  // namespace tarnelo
