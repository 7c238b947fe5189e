// A node's weight in the unit a view shows it in: counts, exact decimals,
// fractions in lowest terms; the same source given as counts, decimals and
// fractions shows the same shares, and a text shows what it always did.
#include <gtest/gtest.h>
#include <gmpxx.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "command/code_tree.h"
#include "command/encode_request.h"
#include "command/reduction_table.h"
#include "command/source.h"
#include "command/weight_unit.h"
#include "tests/test_support.h"

namespace tarnelo {
namespace {

using U = WeightUnit;

TEST(WeightUnit, WritesAWeightAsACountADecimalOrAFraction) {
  struct Case {
    std::uint64_t weight, total;
    U unit;
    std::string text;
  };
  constexpr std::uint64_t k2To63 = std::uint64_t{1} << 63;
  const Case cases[] = {
      {7, 20, U::kCounts, "7"},
      {7, 20, U::kProbabilities, "0.35"},
      {12, 20, U::kProbabilities, "0.6"},  // 0.35 + 0.25, exactly
      {20, 20, U::kProbabilities, "1"},
      {0, 20, U::kProbabilities, "0"},
      {0, 0, U::kProbabilities, "0"},
      {1, 1024, U::kProbabilities, "0.0009765625"},
      {1, 1000000000000000000, U::kProbabilities, "0.000000000000000001"},
      {k2To63 / 2, k2To63, U::kProbabilities, "0.5"},
      // Endless, or more than 18 decimals: six significant digits.
      {1, 3, U::kProbabilities, "0.333333"},
      {2, 3, U::kProbabilities, "0.666667"},
      {5, 11, U::kProbabilities, "0.454545"},
      {1, 1 << 20, U::kProbabilities, "9.53674e-07"},
      {1, k2To63, U::kProbabilities, "1.0842e-19"},
      {k2To63 - 1, k2To63, U::kProbabilities, "1"},
      {3000000000000000000, 6000000000000000003, U::kProbabilities, "0.5"},
      {14, 40, U::kFractions, "7/20"},
      {1, 3, U::kFractions, "1/3"},
      {40, 40, U::kFractions, "1"},
      {0, 40, U::kFractions, "0"},
      {0, 0, U::kFractions, "0"},
      {3000000000000000000, 6000000000000000003, U::kFractions, "1000000000000000000/2000000000000000001"},
      {k2To63 - 1, k2To63, U::kFractions, "9223372036854775807/9223372036854775808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.weight) + "/" + std::to_string(c.total) + " unit " +
                 std::to_string(static_cast<int>(c.unit)));
    EXPECT_EQ(WeightText(c.weight, c.total, c.unit), c.text);
    EXPECT_LE(WeightText(c.weight, c.total, c.unit).size(), WidestWeightText(c.total, c.unit));
  }
}

// The six digits of a share that does not end soon, against the share's
// own rounding worked out here in whole numbers: the decimal of the text
// is the nearest six-digit one, halves up, with no double's rounding in
// between.
TEST(WeightUnit, SixDigitsAreTheShareCorrectlyRounded) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t total = 3 + random() % (i % 2 ? (std::uint64_t{1} << 63) - 3 : 1000000);
    const std::uint64_t weight = 1 + random() % (total - 1);
    const std::string text = WeightText(weight, total, U::kProbabilities);
    const mpq_class share(mpz_class(std::to_string(weight)), mpz_class(std::to_string(total)));
    mpq_class exact = share;
    exact.canonicalize();
    // Ends within 18 decimals: the text is the share itself.
    mpz_class rest = exact.get_den();
    unsigned twos = 0, fives = 0;
    while (mpz_divisible_ui_p(rest.get_mpz_t(), 2)) rest /= 2, ++twos;
    while (mpz_divisible_ui_p(rest.get_mpz_t(), 5)) rest /= 5, ++fives;
    if (rest == 1 && std::max(twos, fives) <= 18) {
      ASSERT_EQ(text.rfind("0.", 0), 0u) << text;
      const std::string digits = text.substr(2);
      mpz_class scale;
      mpz_ui_pow_ui(scale.get_mpz_t(), 10, digits.size());
      mpq_class written(mpz_class(digits), scale);
      written.canonicalize();
      EXPECT_EQ(written, exact) << text;
      continue;
    }
    int shift = 0;  // share x 10^shift in [10^5, 10^6)
    mpq_class scaled = exact;
    while (scaled < 100000) scaled *= 10, ++shift;
    while (scaled >= 1000000) scaled /= 10, --shift;
    mpz_class rounded;
    const mpq_class up = scaled + mpq_class(1, 2);
    mpz_fdiv_q(rounded.get_mpz_t(), up.get_num_mpz_t(), up.get_den_mpz_t());
    const std::string expected = rounded.get_str() + "e" + std::to_string(-shift);
    double want = 0, got = 0;
    std::from_chars(expected.data(), expected.data() + expected.size(), want);
    std::from_chars(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(got, want) << weight << "/" << total << ": " << text << " against " << expected;
    EXPECT_LE(text.size(), WidestWeightText(total, U::kProbabilities));
  }
}

TEST(WeightUnit, TheWidestTextBoundsEveryWeightOfATotal) {
  for (std::uint64_t total = 1; total <= 2100; ++total) {
    for (const U unit : {U::kCounts, U::kProbabilities, U::kFractions}) {
      std::size_t widest = 0;
      for (std::uint64_t w = 0; w <= total; ++w) widest = std::max(widest, WeightText(w, total, unit).size());
      EXPECT_LE(widest, WidestWeightText(total, unit)) << total;
    }
  }
}

EncodeResult FromSource(const std::string& text, int order) {
  Source source;
  std::string err;
  std::size_t line = 0;
  EXPECT_TRUE(ParseSource(text, SymbolSyntax::kText, &source, &line, &err)) << err;
  EncodeResult result;
  EXPECT_TRUE(EncodeSource(source, order, MergedNodePlace::kBelowEqual, &result, &err)) << err;
  return result;
}

// Every text the drawing writes, in order.
std::vector<std::string> Texts(const Drawing& drawing) {
  std::vector<std::string> texts;
  for (const Shape& s : drawing.shapes)
    if (s.kind == Shape::Kind::kText) texts.push_back(s.text);
  return texts;
}

// The textbook source three ways: its whole weights differ (7, 35 or 70 for
// a's), its shares do not.
TEST(WeightUnit, ASourceAsCountsDecimalsOrFractionsShowsTheSameShares) {
  struct Case {
    std::string source;
    U unit;
  };
  const Case cases[] = {
      {"a 7\nb 5\nc 4\nd 2\ne 2\n", U::kFractions},
      {"a 0.35\nb 0.25\nc 0.2\nd 0.1\ne 0.1\n", U::kProbabilities},
      {"a 7/20\nb 1/4\nc 1/5\nd 1/10\ne 1/10\n", U::kFractions},
  };
  std::vector<std::string> fractions, decimals, trees, words;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const EncodeResult result = FromSource(c.source, 3);
    EXPECT_EQ(DefaultUnit(result), c.unit);
    EXPECT_EQ(ReductionTable(result).Unit(), c.unit);
    words.push_back(testing::CodeWords(result));
    fractions.push_back(ReductionTableTsv(ReductionTable(result, U::kFractions)));
    decimals.push_back(ReductionTableText(ReductionTable(result, U::kProbabilities)));
    const CodeTree tree = BuildCodeTree(result);
    trees.push_back(CodeTreeToDot(result, tree, U::kFractions));
    EXPECT_EQ(Texts(DrawCodeTree(result, tree)), Texts(DrawCodeTree(result, tree, c.unit)));
  }
  for (std::size_t i = 1; i < std::size(cases); ++i) {
    EXPECT_EQ(words[i], words[0]);
    EXPECT_EQ(fractions[i], fractions[0]);
    EXPECT_EQ(decimals[i], decimals[0]);
    EXPECT_EQ(trees[i], trees[0]);
  }
  // Ternary, five symbols: one stage of three and a root of three.
  EXPECT_EQ(fractions[0],
            "Símbolo\tFracción\tDígito\tCol. 1\tDígito\tCódigo\n"
            "a\t7/20\t\t2/5\t0\t1\n"
            "b\t1/4\t\t7/20\t1\t2\n"
            "c\t1/5\t0\t1/4\t2\t00\n"
            "d\t1/10\t1\t\t\t01\n"
            "e\t1/10\t2\t\t\t02\n");
  EXPECT_EQ(decimals[0].substr(0, decimals[0].find("* nodo")),
            "Símbolo  Probabilidad  Col. 1   Código\n"
            "a        0.35          +0.4(0)  1\n"
            "b        0.25          0.35(1)  2\n"
            "c        0.2*(0)       0.25(2)  00\n"
            "d        0.1*(1)                01\n"
            "e        0.1*(2)                02\n");
  for (const char* label : {"label=\"1\", shape=ellipse", "label=\"2/5\", shape=ellipse", "label=\"a\\n7/20\\n1\"",
                            "label=\"e\\n1/10\\n02\""})
    EXPECT_NE(trees[0].find(label), std::string::npos) << label << "\n" << trees[0];
}

// Decimals stay exact as they add up: 0.1 + 0.2 is 0.3, and the root 1.
TEST(WeightUnit, DecimalsAddUpExactly) {
  const EncodeResult result = FromSource("a 0.1\nb 0.2\nc 0.3\nd 0.4\n", 2);
  const ReductionTable table(result);
  ASSERT_EQ(table.Unit(), U::kProbabilities);
  std::vector<std::string> weights;
  for (int c = 0; c < table.Columns(); ++c)
    for (int r = 0; r < table.ColumnLength(c); ++r) weights.push_back(table.WeightText(table.Cell(c, r).weight));
  EXPECT_EQ(weights, (std::vector<std::string>{"0.4", "0.3", "0.2", "0.1", "0.4", "0.3", "0.3", "0.6", "0.4"}));
  const CodeTree tree = BuildCodeTree(result);
  const std::vector<std::string> texts = Texts(DrawCodeTree(result, tree));
  // The root's box comes first, after no edge.
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "1");
}

// The dummy rows weigh 0 in every unit; the probability column goes with
// the counts.
TEST(WeightUnit, DummyRowsAreZeroAndTheProbabilityColumnIsOnlyBesideCounts) {
  const EncodeResult result = FromSource("a 0.4\nb 0.3\nc 0.2\nd 0.1\n", 3);
  EXPECT_EQ(ReductionTableTsv(ReductionTable(result, U::kProbabilities)),
            "Símbolo\tProbabilidad\tDígito\tCol. 1\tDígito\tCódigo\n"
            "a\t0.4\t\t0.4\t0\t0\n"
            "b\t0.3\t\t0.3\t1\t1\n"
            "c\t0.2\t0\t0.3\t2\t20\n"
            "d\t0.1\t1\t\t\t21\n"
            "ficticio\t0\t2\t\t\t\n");
  EXPECT_EQ(ReductionTableCsv(ReductionTable(result, U::kFractions)),
            "Símbolo,Fracción,Dígito,Col. 1,Dígito,Código\r\n"
            "\"a\",\"2/5\",,\"2/5\",0,\"0\"\r\n"
            "\"b\",\"3/10\",,\"3/10\",1,\"1\"\r\n"
            "\"c\",\"1/5\",0,\"3/10\",2,\"20\"\r\n"
            "\"d\",\"1/10\",1,,,\"21\"\r\n"
            "\"ficticio\",0,2,,,\r\n");
  // In counts a source's whole weights are a weight, not a count.
  const std::string counts = ReductionTableText(ReductionTable(result, U::kCounts));
  EXPECT_EQ(counts.substr(0, counts.find('\n')), "Símbolo   Probabilidad  Peso   Col. 1  Código");
  EXPECT_NE(counts.find("\nficticio  0             0*(2)          —\n"), std::string::npos) << counts;
}

// A text's views are as they were: counts with the probability column.
TEST(WeightUnit, ATextIsShownInCountsAsBefore) {
  const EncodeResult result = testing::Result("abracadabra", 2);
  EXPECT_EQ(DefaultUnit(result), U::kCounts);
  const ReductionTable table(result);
  EXPECT_TRUE(table.ProbabilityColumn());
  EXPECT_EQ(ReductionTableTsv(table), ReductionTableTsv(ReductionTable(result, U::kCounts)));
  const std::string tsv = ReductionTableTsv(table);
  EXPECT_EQ(tsv.substr(0, tsv.find("\tCol. ")), "Símbolo\tProbabilidad\tCuenta\tDígito");
  const CodeTree tree = BuildCodeTree(result);
  EXPECT_EQ(Texts(DrawCodeTree(result, tree)), Texts(DrawCodeTree(result, tree, U::kCounts)));
  EXPECT_EQ(Texts(DrawCodeTree(result, tree))[0], "11");
  // Switched, a text shows its shares too.
  const std::string shares = ReductionTableTsv(ReductionTable(result, U::kFractions));
  EXPECT_NE(shares.find("\na\t5/11\t\t5/11\t\t5/11\t\t6/11\t0\t1\n"), std::string::npos) << shares;
  EXPECT_EQ(Texts(DrawCodeTree(result, tree, U::kProbabilities))[0], "1");
}

}  // namespace
}  // namespace tarnelo
