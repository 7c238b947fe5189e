// The other codes of the course beside Huffman's, for the same symbols and
// order: Shannon's, Fano's (Shannon–Fano) and the fixed-length code, each
// with its words, its average length and Kraft sum as exact fractions and
// its efficiency, worked out from the integer weights.
//
// Shannon's code gives a symbol of probability p = w / T the least length l
// (at least 1) with N^l w >= T, that is ceil(log_N 1/p), and as its word the
// first l digits of the N-ary expansion of the probability of the symbols
// before it, in order of decreasing probability. A symbol of weight 0 has no
// such length (log 1/0 is infinite): the symbols of weight 0, last in that
// order, take words of one length, the least at which they all fit in the
// space the others leave after the last word; where the others' words leave
// none (every probability a power of 1/N, the Kraft sum 1), the last of
// them, the lightest, gets one digit more to make room. Its length is then
// one above Shannon's, and L < H + 1 still holds with two or more symbols
// of positive weight.
//
// Fano's code splits the symbols, in order of decreasing probability, into
// N consecutive groups, each with at least one symbol, whose weights S_g are
// as near T / N as can be: the largest |N S_g - T| is the least possible,
// and of the splits that reach it the one with the earliest cuts (the first
// group with the fewest symbols) is taken. Each group gets one digit and is
// split in turn until it holds one symbol; a group of fewer than N symbols
// gives each its own digit.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command/code_statistics.h"
#include "command/encode_result.h"
#include "command/weight_unit.h"

namespace tarnelo {

enum class CodeKind { kHuffman, kShannon, kFano, kFixed };

struct ComparedCode {
  CodeKind kind = CodeKind::kHuffman;
  // words[r] belongs to the symbol in row r of column 0.
  std::vector<std::string> words;
  // The figures of these words' lengths: average_fraction, the Kraft sum,
  // efficiency and efficiency_text among them.
  CodeStatistics stats;
};

// "huffman", "shannon", "fano", "fixed", as the JSON names them.
std::string_view CodeKey(CodeKind kind);
// "Huffman", "Shannon", "Fano", "Longitud fija", as the tables head them.
std::string_view CodeTitle(CodeKind kind);

// The codes of `weights`, given in order of decreasing weight, for an order
// from 2 to 10; one word per weight. Each is a prefix code.
std::vector<std::string> ShannonCode(int order, std::span<const Weight> weights);
std::vector<std::string> FanoCode(int order, std::span<const Weight> weights);
// ceil(log_N n) digits (1 for one symbol): the numbers 0 to n - 1 in order.
std::vector<std::string> FixedLengthCode(int order, int symbols);

// No word is a prefix of another (nor equal to one).
bool IsPrefixFree(std::span<const std::string> words);

// Huffman's (the result's own words), Shannon's, Fano's and the fixed code,
// in that order, for the symbols of column 0 and the result's order.
std::vector<ComparedCode> CompareCodes(const EncodeResult& result);

// An exact fraction in lowest terms as "13/16", or "1" when whole.
std::string KraftSumFraction(const CodeStatistics& stats);

// The comparison as lines of cells: the heading ("Símbolo" and each code's
// title), one line per symbol with its words, then the lines of L, of the
// efficiency H / L and of the Kraft sum.
std::vector<std::vector<std::string>> CodesComparisonLines(const EncodeResult& result,
                                                          const std::vector<ComparedCode>& codes);

// The same lines as aligned text.
std::string CodesComparisonText(const EncodeResult& result, const std::vector<ComparedCode>& codes);

// The lines as the window shows them in the unit of its "Valores:": each
// symbol's weight in `unit` after its name, headed as the reduction table's
// column 0 ("Cuenta", "Peso", "Probabilidad", "Fracción"), and L as a
// decimal of six digits among probabilities, an exact fraction otherwise.
std::vector<std::vector<std::string>> CodesComparisonLines(const EncodeResult& result,
                                                          const std::vector<ComparedCode>& codes, WeightUnit unit);

}  // namespace tarnelo
