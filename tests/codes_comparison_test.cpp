// Shannon's, Fano's and the fixed-length code beside Huffman's: the
// textbook examples worked by hand, Fano's split against a search of every
// split, and the bounds each code keeps over random sources.
#include <gtest/gtest.h>
#include <gmpxx.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "command/codes_comparison.h"
#include "command/encode_request.h"

namespace tarnelo {
namespace {

using Words = std::vector<std::string>;

// Symbols a to z, then the other bytes.
EncodeResult OfWeights(const std::vector<std::uint64_t>& weights, int order) {
  std::vector<unsigned char> symbols;
  for (int b = 'a'; b <= 'z'; ++b) symbols.push_back(static_cast<unsigned char>(b));
  for (int b = 1; b < 256; ++b)
    if (b < 'a' || b > 'z') symbols.push_back(static_cast<unsigned char>(b));
  Source source;
  for (std::size_t i = 0; i < weights.size(); ++i) source.entries.push_back({symbols.at(i), weights[i]});
  EncodeResult result;
  std::string err;
  EXPECT_TRUE(EncodeSource(source, order, MergedNodePlace::kBelowEqual, &result, &err)) << err;
  return result;
}

const ComparedCode& Of(const std::vector<ComparedCode>& codes, CodeKind kind) {
  return *std::find_if(codes.begin(), codes.end(), [kind](const ComparedCode& c) { return c.kind == kind; });
}

mpq_class Rational(const std::string& fraction) {
  mpq_class q(fraction);
  q.canonicalize();
  return q;
}

mpq_class Kraft(const CodeStatistics& s) {
  return Rational(s.kraft_numerator + "/" + s.kraft_denominator);
}

TEST(CodesComparison, TextbookExamplesWorkedByHand) {
  struct Case {
    std::vector<std::uint64_t> weights;
    int order;
    Words shannon, fano;
    std::string shannon_l, fano_l, shannon_kraft, fano_kraft;
  };
  const Case cases[] = {
      // 0.4 0.2 0.2 0.1 0.1: Shannon's lengths 2 3 3 4 4, words from 0, 0.4, 0.6, 0.8, 0.9.
      // Fano: 4 | 2 2 1 1 and 2 | 4 are as near 5 (both 1 off): the earlier cut.
      {{4, 2, 2, 1, 1}, 2, {"00", "011", "100", "1100", "1110"}, {"0", "10", "110", "1110", "1111"}, "14/5", "11/5",
       "5/8", "1"},
      // Fano's classic: 35 17 | 17 16 15, then 17 | 16 15; one digit-hundredth above Huffman.
      {{35, 17, 17, 16, 15}, 2, {"00", "010", "100", "101", "110"}, {"00", "01", "10", "110", "111"}, "53/20",
       "231/100", "3/4", "1"},
      // Ternary, 0.4 0.3 0.2 0.1: lengths 1 2 2 3; Fano 4 | 3 | 2 1 (sums 4 3 3, at most 2 off 10/3 x 3).
      {{4, 3, 2, 1}, 3, {"0", "10", "20", "220"}, {"0", "1", "20", "21"}, "17/10", "13/10", "16/27", "8/9"},
      // Every probability a power of 1/3: both reach the entropy.
      {{3, 3, 1, 1, 1}, 3, {"0", "1", "20", "21", "22"}, {"0", "1", "20", "21", "22"}, "4/3", "4/3", "1", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.weights));
    const EncodeResult result = OfWeights(c.weights, c.order);
    const std::vector<ComparedCode> codes = CompareCodes(result);
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_EQ(Of(codes, CodeKind::kHuffman).words, result.code_words);
    EXPECT_EQ(Of(codes, CodeKind::kShannon).words, c.shannon);
    EXPECT_EQ(Of(codes, CodeKind::kFano).words, c.fano);
    EXPECT_EQ(Of(codes, CodeKind::kShannon).stats.average_fraction, c.shannon_l);
    EXPECT_EQ(Of(codes, CodeKind::kFano).stats.average_fraction, c.fano_l);
    EXPECT_EQ(KraftSumFraction(Of(codes, CodeKind::kShannon).stats), c.shannon_kraft);
    EXPECT_EQ(KraftSumFraction(Of(codes, CodeKind::kFano).stats), c.fano_kraft);
  }
}

TEST(CodesComparison, TheFiguresOfTheBinaryTextbookSource) {
  const std::vector<ComparedCode> codes = CompareCodes(OfWeights({4, 2, 2, 1, 1}, 2));
  // H = 2.12193 bits: Huffman and Fano 2.2, Shannon 2.8, fixed 3.
  const std::pair<CodeKind, std::string> efficiencies[] = {{CodeKind::kHuffman, "0.964513"},
                                                           {CodeKind::kShannon, "0.757831"},
                                                           {CodeKind::kFano, "0.964513"},
                                                           {CodeKind::kFixed, "0.707309"}};
  for (const auto& [kind, efficiency] : efficiencies) {
    SCOPED_TRACE(CodeKey(kind));
    EXPECT_EQ(Of(codes, kind).stats.efficiency_text, efficiency);
  }
  EXPECT_EQ(Of(codes, CodeKind::kFixed).words, (Words{"000", "001", "010", "011", "100"}));
  EXPECT_EQ(Of(codes, CodeKind::kFixed).stats.average_fraction, "3");
  EXPECT_EQ(KraftSumFraction(Of(codes, CodeKind::kFixed).stats), "5/8");
  EXPECT_EQ(Of(codes, CodeKind::kHuffman).stats.average_fraction, "11/5");
}

TEST(CodesComparison, TheFixedCodeHasTheFewestDigitsThatNumberEverySymbol) {
  EXPECT_EQ(FixedLengthCode(2, 1), (Words{"0"}));
  EXPECT_EQ(FixedLengthCode(2, 2), (Words{"0", "1"}));
  EXPECT_EQ(FixedLengthCode(3, 3), (Words{"0", "1", "2"}));
  EXPECT_EQ(FixedLengthCode(3, 4), (Words{"00", "01", "02", "10"}));
  EXPECT_EQ(FixedLengthCode(3, 9).back(), "22");
  EXPECT_EQ(FixedLengthCode(3, 10).back(), "100");
  EXPECT_EQ(FixedLengthCode(10, 255).front(), "000");
  EXPECT_EQ(FixedLengthCode(2, 255).back(), "11111110");
}

// A symbol of weight 0 has no Shannon length: the zeros take one length in
// the space after the last word, and where there is none the lightest
// positive word gets one digit more.
TEST(CodesComparison, SymbolsOfWeightZeroGetWordsAfterTheOthers) {
  struct Case {
    std::vector<Weight> weights;
    int order;
    Words shannon, fano;
  };
  const Case cases[] = {
      // 1/2 1/2 fill the tree: "1" becomes "10", the zero takes "11".
      {{1, 1, 0}, 2, {"0", "10", "11"}, {"0", "10", "11"}},
      // 1/2 1/4 1/4 fill it: "11" becomes "110"; two zeros fit after 7/8 at four digits.
      {{2, 1, 1, 0, 0}, 2, {"0", "10", "110", "1110", "1111"}, {"0", "10", "110", "1110", "1111"}},
      // The textbook code leaves 1/16 after "1110": the zero takes "1111".
      {{4, 2, 2, 1, 1, 0}, 2, {"00", "011", "100", "1100", "1110", "1111"}, {}},
      // One symbol of weight: a word has at least one digit, the rest of the tree is free.
      {{5, 0, 0}, 2, {"0", "10", "11"}, {"0", "10", "11"}},
      {{5, 0, 0}, 3, {"0", "1", "2"}, {"0", "1", "2"}},
      {{1, 1, 1, 0}, 3, {"0", "1", "20", "21"}, {"0", "1", "20", "21"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.weights));
    EXPECT_EQ(ShannonCode(c.order, c.weights), c.shannon);
    if (!c.fano.empty()) {
      EXPECT_EQ(FanoCode(c.order, c.weights), c.fano);
    }
    EXPECT_TRUE(IsPrefixFree(FanoCode(c.order, c.weights)));
  }
}

TEST(CodesComparison, PrefixFreeMeansNoWordStartsAnother) {
  EXPECT_TRUE(IsPrefixFree(Words{"0", "10", "11"}));
  EXPECT_TRUE(IsPrefixFree(Words{}));
  EXPECT_FALSE(IsPrefixFree(Words{"0", "10", "01"}));
  EXPECT_FALSE(IsPrefixFree(Words{"10", "0", "1"}));
  EXPECT_FALSE(IsPrefixFree(Words{"2", "2"}));
}

// Fano's split by a search of every way to cut: the least largest
// |N S_g - T|, and of those the earliest cuts, group by group.
Words FanoBySearch(int order, const std::vector<Weight>& weights) {
  Words words(weights.size());
  std::function<void(std::size_t, std::size_t, const std::string&)> split = [&](std::size_t first, std::size_t last,
                                                                                 const std::string& prefix) {
    if (last - first == 1) {
      words[first] = prefix.empty() ? "0" : prefix;
      return;
    }
    const std::size_t groups = std::min<std::size_t>(static_cast<std::size_t>(order), last - first);
    Weight total = 0;
    for (std::size_t i = first; i < last; ++i) total += weights[i];
    std::vector<std::size_t> cuts(groups - 1), best;
    Weight best_worst = -1;
    // Cuts c_1 < ... < c_{g-1} inside (first, last), in lexicographic order.
    std::function<void(std::size_t, std::size_t)> choose = [&](std::size_t k, std::size_t from) {
      if (k == cuts.size()) {
        Weight worst = 0, start = static_cast<Weight>(first);
        for (std::size_t g = 0; g <= cuts.size(); ++g) {
          const std::size_t end = g < cuts.size() ? cuts[g] : last;
          Weight sum = 0;
          for (std::size_t i = static_cast<std::size_t>(start); i < end; ++i) sum += weights[i];
          worst = std::max(worst, std::abs(order * sum - total));
          start = static_cast<Weight>(end);
        }
        if (best_worst < 0 || worst < best_worst) {
          best_worst = worst;
          best = cuts;
        }
        return;
      }
      for (std::size_t c = from; c + (cuts.size() - k - 1) < last; ++c) {
        cuts[k] = c;
        choose(k + 1, c + 1);
      }
    };
    choose(0, first + 1);
    std::size_t start = first;
    for (std::size_t g = 0; g <= best.size(); ++g) {
      const std::size_t end = g < best.size() ? best[g] : last;
      split(start, end, prefix + static_cast<char>('0' + g));
      start = end;
    }
  };
  split(0, weights.size(), "");
  return words;
}

TEST(CodesComparison, FanoSplitsAsTheSearchOfEverySplitDoes) {
  std::mt19937 rng(1949);
  for (int round = 0; round < 3000; ++round) {
    const int order = std::uniform_int_distribution<int>(2, 4)(rng);
    const int n = std::uniform_int_distribution<int>(1, 9)(rng);
    std::vector<Weight> weights;
    for (int i = 0; i < n; ++i) weights.push_back(std::uniform_int_distribution<Weight>(0, 12)(rng));
    std::sort(weights.rbegin(), weights.rend());
    if (weights.front() == 0) weights.front() = 1;
    SCOPED_TRACE(::testing::PrintToString(weights) + " order " + std::to_string(order));
    ASSERT_EQ(FanoCode(order, weights), FanoBySearch(order, weights));
  }
}

// Over random sources, weights of 0 and of 40 bits among them: every code is
// a prefix code with a Kraft sum at most 1, none is shorter on average than
// Huffman's, and Shannon's word is its definition's.
TEST(CodesComparison, BoundsHoldOverRandomSources) {
  std::mt19937_64 rng(2718);
  for (int round = 0; round < 400; ++round) {
    const int order = std::uniform_int_distribution<int>(2, 10)(rng);
    const int n = std::uniform_int_distribution<int>(1, round % 10 == 0 ? 200 : 40)(rng);
    const int bits = std::uniform_int_distribution<int>(1, 40)(rng);
    std::vector<std::uint64_t> weights;
    for (int i = 0; i < n; ++i) {
      const bool zero = std::uniform_int_distribution<int>(0, 9)(rng) == 0;
      weights.push_back(zero ? 0 : std::uniform_int_distribution<std::uint64_t>(1, std::uint64_t{1} << bits)(rng));
    }
    if (std::all_of(weights.begin(), weights.end(), [](std::uint64_t w) { return w == 0; })) weights[0] = 1;
    SCOPED_TRACE("round " + std::to_string(round) + ", order " + std::to_string(order));
    const EncodeResult result = OfWeights(weights, order);
    const std::vector<ComparedCode> codes = CompareCodes(result);
    const mpq_class huffman = Rational(Of(codes, CodeKind::kHuffman).stats.average_fraction);
    for (const ComparedCode& code : codes) {
      SCOPED_TRACE(CodeKey(code.kind));
      ASSERT_EQ(code.words.size(), static_cast<std::size_t>(n));
      EXPECT_TRUE(IsPrefixFree(code.words));
      for (const std::string& word : code.words) {
        EXPECT_FALSE(word.empty());
        EXPECT_TRUE(std::all_of(word.begin(), word.end(), [order](char d) { return d >= '0' && d < '0' + order; }));
      }
      EXPECT_LE(Kraft(code.stats), 1);
      EXPECT_LE(huffman, Rational(code.stats.average_fraction));
      EXPECT_LE(code.stats.efficiency, 1.0);
    }
    // Shannon's: the least length l >= 1 with N^l w >= T, and the word the
    // first l digits of the weight before it over T; weight 0 aside, and the
    // lightest positive word, which may have a digit more to make room.
    const ComparedCode& shannon = Of(codes, CodeKind::kShannon);
    mpz_class total = 0, before = 0;
    int positive = 0;
    for (const ReductionNode& s : result.Symbols()) {
      total += static_cast<unsigned long>(s.weight);
      positive += s.weight > 0 ? 1 : 0;
    }
    for (int r = 0; r < positive; ++r) {
      const mpz_class w = static_cast<unsigned long>(result.Symbols()[r].weight);
      const std::string& word = shannon.words[r];
      int l = static_cast<int>(word.size());
      if (r == positive - 1 && positive < n && word.back() == '0') {
        mpz_class power;
        mpz_ui_pow_ui(power.get_mpz_t(), static_cast<unsigned long>(order), static_cast<unsigned long>(l - 1));
        if (l > 1 && power * w >= total) --l;  // the digit made room for the zeros
      }
      mpz_class power;
      mpz_ui_pow_ui(power.get_mpz_t(), static_cast<unsigned long>(order), static_cast<unsigned long>(l));
      EXPECT_GE(power * w, total) << r;
      EXPECT_TRUE(l == 1 || power * w < total * order) << r;
      EXPECT_EQ(mpz_class(word.substr(0, static_cast<std::size_t>(l)), order), mpz_class(before * power / total))
          << r;
      before += w;
    }
    for (int r = positive; r < n; ++r) EXPECT_EQ(shannon.words[r].size(), shannon.words[n - 1].size());
    // L < H + 1 with two symbols of weight or more (one alone has L = 1, H = 0).
    if (positive > 1) {
      EXPECT_TRUE(shannon.stats.bounds_hold) << shannon.stats.length_over_entropy_text;
    }
  }
}

TEST(CodesComparison, TheTextTableHasAColumnOfWordsPerCodeAndTheFigureRows) {
  const EncodeResult result = OfWeights({4, 2, 2, 1, 1}, 2);
  EXPECT_EQ(CodesComparisonText(result, CompareCodes(result)),
            "Símbolo           Huffman   Shannon   Fano      Longitud fija\n"
            "a                 1         00        0         000\n"
            "b                 01        011       10        001\n"
            "c                 000       100       110       010\n"
            "d                 0010      1100      1110      011\n"
            "e                 0011      1110      1111      100\n"
            "Longitud media L  11/5      14/5      11/5      3\n"
            "Eficiencia H / L  0.964513  0.757831  0.964513  0.707309\n"
            "Suma de Kraft     1         5/8       1         5/8\n");
}

// The window's lines in each unit of "Valores:": the weights after the
// symbols, L a decimal among probabilities and a fraction otherwise; the
// words and the other figures the same in every unit.
TEST(CodesComparison, TheWindowsLinesShowTheWeightsAndLInTheUnitChosen) {
  const EncodeResult result = OfWeights({4, 2, 2, 1, 1}, 2);
  const std::vector<ComparedCode> codes = CompareCodes(result);
  const auto plain = CodesComparisonLines(result, codes);
  const struct Case {
    WeightUnit unit;
    std::vector<std::string> weights;  // the header first
    std::vector<std::string> average;
  } cases[] = {
      {WeightUnit::kCounts, {"Peso", "4", "2", "2", "1", "1"}, {"11/5", "14/5", "11/5", "3"}},
      {WeightUnit::kProbabilities, {"Probabilidad", "0.4", "0.2", "0.2", "0.1", "0.1"}, {"2.2", "2.8", "2.2", "3"}},
      {WeightUnit::kFractions, {"Fracción", "2/5", "1/5", "1/5", "1/10", "1/10"}, {"11/5", "14/5", "11/5", "3"}},
  };
  for (const Case& c : cases) {
    const auto lines = CodesComparisonLines(result, codes, c.unit);
    ASSERT_EQ(lines.size(), plain.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
      ASSERT_EQ(lines[l].size(), plain[l].size() + 1) << l;
      EXPECT_EQ(lines[l][0], plain[l][0]) << l;
      EXPECT_EQ(lines[l][1], l < c.weights.size() ? c.weights[l] : "") << l;
      if (l + 3 != lines.size()) {
        EXPECT_EQ(std::vector<std::string>(lines[l].begin() + 2, lines[l].end()),
                  std::vector<std::string>(plain[l].begin() + 1, plain[l].end()))
            << l;
      }
    }
    EXPECT_EQ(std::vector<std::string>(lines[lines.size() - 3].begin() + 2, lines[lines.size() - 3].end()), c.average);
  }
}

TEST(CodesComparison, AnEmptyResultHasNoWordsAndZeroFigures) {
  EncodeResult empty;
  std::string err;
  ASSERT_TRUE(EncodeText("", 3, &empty, &err)) << err;
  for (const ComparedCode& code : CompareCodes(empty)) {
    EXPECT_TRUE(code.words.empty());
    EXPECT_EQ(code.stats.average_fraction, "0");
    EXPECT_EQ(code.stats.efficiency_text, "0");
  }
}

}  // namespace
}  // namespace tarnelo
