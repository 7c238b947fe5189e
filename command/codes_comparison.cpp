/*
 * Works out the words of Shannon's, Fano's and the fixed-length code for the symbols of an
 * encoding result and sets them beside Huffman's in a table. CompareCodes passes the weights of
 * column 0 to the code builders, then takes statistics from the word lengths. The builders use
 * integers throughout, so no length or cut depends on rounding, and they rely on weights in
 * decreasing order. The CodesComparisonLines functions turn the codes into rows of cells: the one
 * with a unit inserts a weight column into the lines of the other, so it depends on their order.
 */
#include "command/codes_comparison.h"

#include <gmpxx.h>

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "command/orders_comparison.h"
#include "command/symbol_label.h"
#include "text/aligned_table.h"
#include "text/utf8.h"

namespace tarnelo {

namespace {

// N |S - T / N| and its parts stay below 10 x 2^63: past 64 bits.
__extension__ using Wide = __int128;

// `value` < order^length as exactly `length` digits of the order.
std::string DigitsOf(const mpz_class& value, int order, int length) {
  // get_str drops leading zeros, but a word needs them: value 1 in order 2 at length 3 is "001",
  // not "1".
  std::string digits = value.get_str(order);
  if (digits.size() < static_cast<std::size_t>(length))
    digits.insert(0, static_cast<std::size_t>(length) - digits.size(), '0');
  return digits;
}

mpz_class Power(int order, int exponent) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), static_cast<unsigned long>(order), static_cast<unsigned long>(exponent));
  return p;
}

// Fano's split of rows [first, last), more than `order` of them, into
// `order` groups: the start of each group after the first.
std::vector<int> FanoCuts(int order, const std::vector<Wide>& sums, int first, int last) {
  const Wide total = sums[last] - sums[first];
  const auto deviation = [&](int from, int to) {
    // Scaling the group's sum by the order instead of dividing the total keeps the comparison
    // exact when the total is not a multiple of the order.
    const Wide d = order * (sums[to] - sums[from]) - total;
    return d < 0 ? -d : d;
  };
  // worst[g][i]: the least largest deviation of rows [i, last) in g groups.
  const int n = last - first;
  // Filled from one group upwards, in about order x n² steps for a split. The -1 marks states with
  // fewer rows than groups, which the loop bounds below never read.
  std::vector<std::vector<Wide>> worst(static_cast<std::size_t>(order) + 1, std::vector<Wide>(n + 1, -1));
  const auto at = [&](int g, int i) -> Wide& { return worst[g][i - first]; };
  for (int i = first; i < last; ++i) at(1, i) = deviation(i, last);
  for (int g = 2; g <= order; ++g) {
    // The bounds on i and j leave at least one row for each group still to come.
    for (int i = first; i + g <= last; ++i) {
      Wide best = -1;
      for (int j = i + 1; j + g - 1 <= last; ++j) {
        const Wide w = std::max(deviation(i, j), at(g - 1, j));
        if (best < 0 || w < best) best = w;
      }
      at(g, i) = best;
    }
  }
  // The earliest cuts that keep the whole split's least largest deviation.
  const Wide target = at(order, first);
  std::vector<int> cuts;
  int i = first;
  for (int g = order; g > 1; --g) {
    // A cut is accepted against the target of the whole split, not the best value from row i,
    // since a later group may deviate as much as the worst one without harm. The state at i
    // already meets the target, so some j does too; at the bound only one row is left for each
    // later group.
    int j = i + 1;
    while (j + g - 1 < last && !(deviation(i, j) <= target && at(g - 1, j) <= target)) ++j;
    cuts.push_back(j);
    i = j;
  }
  return cuts;
}

// Writes the words of rows [first, last), which must not be empty. Each group is smaller than its
// range, so the recursion ends at single rows. Weights 3, 2, 2, 1 in order 2 give 0, 10, 110, 111.
void FanoSplit(int order, const std::vector<Wide>& sums, int first, int last, const std::string& prefix,
               std::vector<std::string>& words) {
  if (last - first == 1) {
    words[first] = prefix.empty() ? "0" : prefix;  // a word has at least one digit
    return;
  }
  std::vector<int> starts = {first};
  if (last - first <= order) {
    for (int r = first + 1; r < last; ++r) starts.push_back(r);
  } else {
    for (const int cut : FanoCuts(order, sums, first, last)) starts.push_back(cut);
  }
  // The closing bound lets the last group be read as a pair of neighbours like the others.
  starts.push_back(last);
  for (std::size_t g = 0; g + 1 < starts.size(); ++g)
    FanoSplit(order, sums, starts[g], starts[g + 1], prefix + static_cast<char>('0' + g), words);
}

CodeStatistics StatisticsOfWords(const EncodeResult& result, const std::vector<std::string>& words) {
  std::vector<std::uint64_t> counts;
  std::vector<int> lengths;
  for (int r = 0; r < result.SymbolCount(); ++r) {
    counts.push_back(static_cast<std::uint64_t>(result.Symbols()[r].weight));
    lengths.push_back(static_cast<int>(words[r].size()));
  }
  return ComputeCodeStatistics(result.order, counts, lengths);
}

}  // namespace

std::string_view CodeKey(CodeKind kind) {
  switch (kind) {
    case CodeKind::kShannon: return "shannon";
    case CodeKind::kFano: return "fano";
    case CodeKind::kFixed: return "fixed";
    default: return "huffman";
  }
}

std::string_view CodeTitle(CodeKind kind) {
  switch (kind) {
    case CodeKind::kShannon: return "Shannon";
    case CodeKind::kFano: return "Fano";
    case CodeKind::kFixed: return "Longitud fija";
    default: return "Huffman";
  }
}

// Weights of 0 must come last: the first loop handles the leading positive ones and the end of the
// function the rest. Weights 3, 2, 2, 1 in order 2 give 00, 01, 10, 111.
std::vector<std::string> ShannonCode(int order, std::span<const Weight> weights) {
  const int n = static_cast<int>(weights.size());
  std::vector<std::string> words(weights.size());
  mpz_class total = 0;
  int positive = 0;
  for (const Weight w : weights) {
    total += static_cast<unsigned long>(w);
    if (w > 0) ++positive;
  }
  // The space after the last word: from end / order^end_length to 1.
  mpz_class end = 0;
  int end_length = 0;
  mpz_class before = 0;  // the weights of the symbols before, over total
  for (int i = 0; i < positive; ++i) {
    const mpz_class w = static_cast<unsigned long>(weights[i]);
    int length = 1;
    mpz_class power = order;
    // Starting at one digit gives a lone symbol a word that is not empty. The loop ends because w
    // is positive here.
    while (power * w < total) {
      power *= order;
      ++length;
    }
    const mpz_class digits = before * power / total;  // the expansion's first `length` digits
    words[i] = DigitsOf(digits, order, length);
    before += w;
    // The next word must start at or after this point, or it would fall under the last word's
    // subtree.
    end = digits + 1;
    end_length = length;
  }
  // Also the way out for an empty list.
  if (positive == n) return words;

  if (positive > 0 && end == Power(order, end_length)) {
    // No room left: the lightest word gets a digit more, freeing the rest of its subtree.
    words[positive - 1] += '0';
    // In the new length the last word is (end - 1) · order, and the space starts just after it. If
    // 111 was last, it becomes 1110 and end goes from 8 of length 3 to 15 of length 4, leaving
    // 1111 free.
    end = (end - 1) * order + 1;
    ++end_length;
  }
  const int zeros = n - positive;
  int length = 1;
  mpz_class first;
  for (;; ++length) {
    // The first word of this length at or after the space's start.
    const mpz_class scaled = end * Power(order, length);
    const mpz_class den = Power(order, end_length);
    // Rounding up keeps the first word clear of the subtree before the space. The space is never
    // empty here, so a long enough length always fits the zeros.
    mpz_cdiv_q(first.get_mpz_t(), scaled.get_mpz_t(), den.get_mpz_t());
    if (Power(order, length) - first >= zeros) break;
  }
  for (int i = positive; i < n; ++i) words[i] = DigitsOf(first + (i - positive), order, length);
  return words;
}

std::vector<std::string> FanoCode(int order, std::span<const Weight> weights) {
  std::vector<std::string> words(weights.size());
  if (weights.empty()) return words;
  // sums[i] is the weight of the rows before i, so a range's weight is one subtraction.
  std::vector<Wide> sums = {0};
  for (const Weight w : weights) sums.push_back(sums.back() + w);
  FanoSplit(order, sums, 0, static_cast<int>(weights.size()), "", words);
  return words;
}

std::vector<std::string> FixedLengthCode(int order, int symbols) {
  int length = 1;
  // Five symbols in order 2 pass capacities 2 and 4 and stop at 8, so the words run from 000 to
  // 100. The capacity is long long because the last product can exceed an int.
  for (long long capacity = order; capacity < symbols; capacity *= order) ++length;
  std::vector<std::string> words;
  for (int r = 0; r < symbols; ++r) words.push_back(DigitsOf(r, order, length));
  return words;
}

bool IsPrefixFree(std::span<const std::string> words) {
  // Sorted, a word that is a prefix of another is a prefix of the next.
  std::vector<std::string> sorted(words.begin(), words.end());
  // Whatever sorts between a word and its extension also begins with that word, so checking
  // neighbours is enough. Equal words become neighbours and fail too.
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
    if (sorted[i + 1].starts_with(sorted[i])) return false;
  return true;
}

std::vector<ComparedCode> CompareCodes(const EncodeResult& result) {
  std::vector<Weight> weights;
  for (const ReductionNode& node : result.Symbols()) weights.push_back(node.weight);
  std::vector<ComparedCode> codes(4);
  codes[0].kind = CodeKind::kHuffman;
  codes[0].words = result.code_words;
  codes[1].kind = CodeKind::kShannon;
  codes[1].words = ShannonCode(result.order, weights);
  codes[2].kind = CodeKind::kFano;
  codes[2].words = FanoCode(result.order, weights);
  codes[3].kind = CodeKind::kFixed;
  codes[3].words = FixedLengthCode(result.order, result.SymbolCount());
  for (ComparedCode& code : codes) {
    // Checked only in builds that keep assertions.
    assert(IsPrefixFree(code.words));
    // The Huffman figures come from the result itself; the others are computed from their word
    // lengths with the same weights and order.
    code.stats = code.kind == CodeKind::kHuffman ? StatisticsOf(result) : StatisticsOfWords(result, code.words);
  }
  return codes;
}

std::string KraftSumFraction(const CodeStatistics& stats) {
  return stats.kraft_denominator == "1" ? stats.kraft_numerator : KraftFraction(stats);
}

std::vector<std::vector<std::string>> CodesComparisonLines(const EncodeResult& result,
                                                          const std::vector<ComparedCode>& codes) {
  std::vector<std::vector<std::string>> lines(1, {"Símbolo"});
  for (const ComparedCode& code : codes) lines[0].emplace_back(CodeTitle(code.kind));
  for (int r = 0; r < result.SymbolCount(); ++r) {
    std::vector<std::string> line = {SymbolName(result, result.Symbols()[r].label)};
    for (const ComparedCode& code : codes) line.push_back(code.words[r]);
    lines.push_back(std::move(line));
  }
  std::vector<std::string> average = {"Longitud media L"}, efficiency = {"Eficiencia H / L"}, kraft = {"Suma de Kraft"};
  for (const ComparedCode& code : codes) {
    average.push_back(code.stats.average_fraction);
    efficiency.push_back(code.stats.efficiency_text);
    kraft.push_back(KraftSumFraction(code.stats));
  }
  lines.push_back(std::move(average));
  lines.push_back(std::move(efficiency));
  lines.push_back(std::move(kraft));
  return lines;
}

std::vector<std::vector<std::string>> CodesComparisonLines(const EncodeResult& result,
                                                          const std::vector<ComparedCode>& codes, WeightUnit unit) {
  // Symbol r sits in line r + 1, after the heading, and the last three lines are the average
  // length, the efficiency and the Kraft sum. The steps below count on that order.
  std::vector<std::vector<std::string>> lines = CodesComparisonLines(result, codes);
  std::uint64_t total = 0;
  for (const ReductionNode& s : result.Symbols()) total += static_cast<std::uint64_t>(s.weight);
  std::string header = "Fracción";
  if (unit == WeightUnit::kCounts) header = result.from_source ? "Peso" : "Cuenta";
  if (unit == WeightUnit::kProbabilities) header = "Probabilidad";
  lines[0].insert(lines[0].begin() + 1, header);
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const std::size_t r = l - 1;
    // The three closing lines have no weight and get an empty cell, which keeps their figures
    // under the right code.
    lines[l].insert(lines[l].begin() + 1,
                    r < result.Symbols().size()
                        ? WeightText(static_cast<std::uint64_t>(result.Symbols()[r].weight), total, unit)
                        : std::string());
  }
  if (unit == WeightUnit::kProbabilities) {
    std::vector<std::string>& average = lines[lines.size() - 3];
    // The name and the inserted weight take the first two cells, so code c is in cell c + 2.
    for (std::size_t c = 0; c < codes.size(); ++c) average[c + 2] = codes[c].stats.average_digits_text;
  }
  return lines;
}

std::string CodesComparisonText(const EncodeResult& result, const std::vector<ComparedCode>& codes) {
  // Words to the left, as the code table writes them.
  return AlignedTable(CodesComparisonLines(result, codes), Alignment::kLeft);
}

}  // namespace tarnelo
