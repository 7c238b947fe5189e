// The sizes every table of the engine is built for, and what a symbol is.
#pragma once

#include <cstdint>

namespace tarnelo {

// Sized for every byte: 256 distinct symbols, 0 included (tarnelo-cli
// --bytes; a text of the other modes ends at its first 0, so it has at most
// 255). Every run of a table has its length beside it, never an end mark,
// so a row holds any symbol. Order 2 on 256 symbols takes the most reduction
// stages, 254: each merges two nodes into one, until the last column holds
// the two that a word's first digit tells apart (256 - 2), so 255 columns
// with column 0; kMaxStages leaves the tables a column to spare. A symbol
// merged at every stage gets a digit at each and one from the last column:
// code words of up to 255 digits.
constexpr int kMaxSymbols = 256;
constexpr int kRows = kMaxSymbols;
constexpr int kMaxStages = kMaxSymbols - 1;
constexpr int kColumns = kMaxStages + 1;
constexpr int kMaxCodeDigits = kMaxStages;
constexpr int kMinOrder = 2;
constexpr int kMaxOrder = 10;

// A symbol is an 8-bit character (0 only in --bytes), compared for equality
// only.
using Symbol = unsigned char;

// A count of occurrences, or a node's sum of them: 64 bits hold the count of
// any text that fits in memory, and -1 marks a tally entry ranking took.
using Weight = std::int64_t;

// Where a stage puts its merged node among the nodes of equal weight in the
// next column. Below them is the method's own rule; above them merges the
// merged node again as late as possible, which gives, of all the codes of
// minimum average length, one of minimum length variance.
enum class MergedNodePlace { kBelowEqual, kAboveEqual };

}  // namespace tarnelo
