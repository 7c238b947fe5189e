// The reduction table, the code tree, the statistics and the orders compared,
// read from encode results: held against the worked examples, against the
// code words themselves, and against figures worked out here apart.
#include <gtest/gtest.h>
#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "command/code_statistics.h"
#include "command/code_tree.h"
#include "command/encode_request.h"
#include "command/extension.h"
#include "command/orders_comparison.h"
#include "command/reduction_table.h"
#include "command/symbol_label.h"
#include "tests/reference_huffman.h"
#include "tests/test_support.h"

namespace tarnelo {
namespace {

using testing::Result;

// A column as "label weight" pairs with the marks the text shows.
std::vector<std::string> ColumnCells(const ReductionTable& table, int c) {
  std::vector<std::string> cells;
  for (int r = 0; r < table.ColumnLength(c); ++r) {
    const ReductionCell cell = table.Cell(c, r);
    cells.push_back(std::string(1, static_cast<char>(cell.label)) + " " + ReductionCellText(cell));
  }
  return cells;
}

using Cells = std::vector<std::string>;

TEST(ReductionTable, WorkedExamplesWithTheirMarksAndDigits) {
  struct Case {
    std::string text;
    int order;
    std::vector<Cells> columns;
  };
  const Case cases[] = {
      {"abracadabra", 2,
       {{"a 5", "b 2", "r 2", "c 1*(0)", "d 1*(1)"},
        {"a 5", "b 2", "r 2*(0)", "c +2*(1)"},
        {"a 5", "r +4*(0)", "b 2*(1)"},
        {"r +6(0)", "a 5(1)"}}},
      {"abracadabra", 3,
       {{"a 5", "b 2", "r 2*(0)", "c 1*(1)", "d 1*(2)"}, {"a 5(0)", "r +4(1)", "b 2(2)"}}},
      // The merged node a 4 goes below the node c 4 of equal weight.
      {"aabbccdd", 2,
       {{"a 2", "b 2", "c 2*(0)", "d 2*(1)"},
        {"c +4", "a 2*(0)", "b 2*(1)"},
        {"c 4(0)", "a +4(1)"}}},
      {"mississippi", 2,
       {{"i 4", "s 4", "p 2*(0)", "m 1*(1)"}, {"i 4", "s 4*(0)", "p +3*(1)"}, {"s +7(0)", "i 4(1)"}}},
      // Order or fewer symbols: one stage, and the single node of the last
      // column gets no digit.
      {"abab", 3, {{"a 2*(0)", "b 2*(1)"}, {"a +4"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " order " + std::to_string(c.order));
    const EncodeResult result = Result(c.text, c.order);
    const ReductionTable table(result);
    ASSERT_EQ(table.Columns(), static_cast<int>(c.columns.size()));
    for (int col = 0; col < table.Columns(); ++col) EXPECT_EQ(ColumnCells(table, col), c.columns[col]);
  }
}

// The digits shown, read along each symbol's way through the columns from
// the last back to column 0, spell its code word.
std::string SpellFromTable(const ReductionTable& table, const EncodeResult& result, int row) {
  std::string reversed;
  Symbol label = table.SymbolAt(row);
  int at = row;
  for (int c = 0; c < table.Columns(); ++c) {
    const ReductionCell cell = table.Cell(c, at);
    if (cell.digit >= 0) reversed += static_cast<char>('0' + cell.digit);
    if (c + 1 == table.Columns()) break;
    if (cell.merged) {
      at = result.columns[c].merged_row;
      label = table.Cell(c + 1, at).label;
    } else {
      for (int r = 0; r < table.ColumnLength(c + 1); ++r) {
        if (table.Cell(c + 1, r).label == label) at = r;
      }
    }
  }
  return {reversed.rbegin(), reversed.rend()};
}

std::vector<std::pair<std::string, int>> Texts() {
  std::vector<std::pair<std::string, int>> texts = {
      {"abracadabra", 2}, {"abracadabra", 3}, {"mississippi", 2}, {"aabbccdd", 2},
      {"aaabbbcccddd", 3}, {"AAAAABBBBCCCDDE", 2}, {"abcde", 4}, {"z", 2}, {"zzzz", 5}};
  std::mt19937 random(7);
  for (int i = 0; i < 40; ++i) {
    std::string text;
    const int alphabet = 1 + static_cast<int>(random() % 255);
    const int length = 1 + static_cast<int>(random() % 3000);
    // Skewed draws, so that lengths spread.
    std::geometric_distribution<int> draw(5.0 / alphabet);
    for (int k = 0; k < length; ++k) text += static_cast<char>(1 + draw(random) % alphabet);
    texts.emplace_back(text, 2 + static_cast<int>(random() % 9));
  }
  return texts;
}

TEST(ReductionTable, TheDigitsShownSpellEveryCodeWord) {
  for (const auto& [text, order] : Texts()) {
    SCOPED_TRACE(::testing::Message() << text.size() << " characters, order " << order);
    const EncodeResult result = Result(text, order);
    const ReductionTable table(result);
    for (int r = 0; r < table.Rows(); ++r) ASSERT_EQ(SpellFromTable(table, result, r), table.CodeWord(r));
  }
}

TEST(ReductionTable, TabSeparatedAndCsvHoldEveryCell) {
  const EncodeResult result = Result("a,b\"a", 2);
  const ReductionTable table(result);
  const std::string tsv = ReductionTableTsv(table);
  EXPECT_EQ(tsv.substr(0, tsv.find('\n')),
            "Símbolo\tProbabilidad\tCuenta\tDígito\tCol. 1\tDígito\tCol. 2\tDígito\tCódigo");
  EXPECT_NE(tsv.find("\na\t0.4\t2\t\t"), std::string::npos);
  // The comma and the quote are symbols: quoted in CSV.
  const std::string csv = ReductionTableCsv(table);
  EXPECT_NE(csv.find("\r\n\",\",0.2,1,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n\"\"\"\",0.2,1,"), std::string::npos);
}

// Each leaf's path from the root, digit by digit.
std::string PathOf(const CodeTree& tree, int node) {
  std::string reversed;
  for (int n = node; tree.nodes[n].parent >= 0; n = tree.nodes[n].parent)
    reversed += static_cast<char>('0' + tree.nodes[n].digit);
  return {reversed.rbegin(), reversed.rend()};
}

TEST(CodeTree, OneLeafPerSymbolOnTheWayOfItsCodeWordAndTheUnusedDigits) {
  for (const auto& [text, order] : Texts()) {
    SCOPED_TRACE(::testing::Message() << text.size() << " characters, order " << order);
    const EncodeResult result = Result(text, order);
    const CodeTree tree = BuildCodeTree(result);
    int leaves = 0;
    int unused = 0;
    for (std::size_t n = 0; n < tree.nodes.size(); ++n) {
      const TreeNode& node = tree.nodes[n];
      if (node.kind == TreeNode::Kind::kLeaf) {
        ++leaves;
        EXPECT_EQ(PathOf(tree, static_cast<int>(n)), result.code_words[node.symbol_row]);
      } else if (node.kind == TreeNode::Kind::kUnused) {
        ++unused;
      } else {
        EXPECT_EQ(static_cast<int>(node.children.size()), order);
      }
    }
    EXPECT_EQ(leaves, result.SymbolCount());
    // The first stage leaves Order minus its group unused (a code of one
    // digit per symbol leaves the rest of the root's digits).
    EXPECT_EQ(unused, order - result.columns[0].group_size);
    EXPECT_EQ(tree.nodes[tree.root].weight, static_cast<std::int64_t>(text.size()));
  }
}

TEST(CodeTree, DotNamesEveryLeafWithItsCodeWord) {
  const EncodeResult result = Result("aaabbbcccddd", 3);
  const std::string dot = CodeTreeToDot(result, BuildCodeTree(result));
  for (const char* leaf : {"label=\"a\\n3\\n1\"", "label=\"b\\n3\\n2\"", "label=\"c\\n3\\n00\"",
                           "label=\"d\\n3\\n01\"", "label=\"sin uso\""})
    EXPECT_NE(dot.find(leaf), std::string::npos) << leaf;
  EXPECT_EQ(dot.rfind("}\n"), dot.size() - 2);
}

// The figures worked out here from the counts and the code words alone.
struct Independent {
  double entropy_bits = 0, average = 0, kraft = 0, variance = 0;
  int fixed = 0;
};

Independent WorkOut(const EncodeResult& result) {
  Independent x;
  double total = 0;
  for (const ReductionNode& s : result.Symbols()) total += static_cast<double>(s.weight);
  for (int r = 0; r < result.SymbolCount(); ++r) {
    const double p = static_cast<double>(result.Symbols()[r].weight) / total;
    const double l = static_cast<double>(result.code_words[r].size());
    x.entropy_bits -= p * std::log2(p);
    x.average += p * l;
    x.kraft += std::pow(static_cast<double>(result.order), -l);
  }
  for (int r = 0; r < result.SymbolCount(); ++r) {
    const double p = static_cast<double>(result.Symbols()[r].weight) / total;
    const double d = static_cast<double>(result.code_words[r].size()) - x.average;
    x.variance += p * d * d;
  }
  x.fixed = static_cast<int>(std::ceil(std::log(static_cast<double>(result.SymbolCount())) /
                                       std::log(static_cast<double>(result.order)) - 1e-9));
  x.fixed = std::max(x.fixed, 1);
  return x;
}

TEST(CodeStatistics, AgreeWithTheFiguresWorkedOutApart) {
  for (const auto& [text, order] : Texts()) {
    SCOPED_TRACE(::testing::Message() << text.size() << " characters, order " << order);
    const EncodeResult result = Result(text, order);
    const CodeStatistics s = StatisticsOf(result);
    const Independent x = WorkOut(result);
    const double log2n = std::log2(static_cast<double>(order));
    // The form keeps its single-precision H and L, a few parts in 10^5
    // from the exact ones that the statistics show.
    EXPECT_NEAR(s.entropy_digits, static_cast<double>(result.entropy), 3e-5 * std::max(1.0, s.entropy_digits));
    EXPECT_NEAR(s.average_digits, static_cast<double>(result.average_length), 3e-5 * s.average_digits);
    const auto near = [](double got, double want) {
      EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want)));
    };
    const double h = x.entropy_bits / log2n;
    near(s.entropy_digits, h);
    near(s.average_digits, x.average);
    near(s.entropy_bits, x.entropy_bits);
    near(s.average_bits, x.average * log2n);
    near(s.efficiency, h / x.average);
    near(s.redundancy, 1 - h / x.average);
    EXPECT_NEAR(s.kraft, x.kraft, 1e-12);
    EXPECT_NEAR(s.length_variance, x.variance, 1e-9);
    EXPECT_EQ(s.fixed_length, x.fixed);
    std::uint64_t digits = 0;
    for (int r = 0; r < result.SymbolCount(); ++r)
      digits += static_cast<std::uint64_t>(result.Symbols()[r].weight) * result.code_words[r].size();
    EXPECT_EQ(s.encoded_digits, digits);
    EXPECT_NEAR(s.encoded_bits, static_cast<double>(digits) * log2n, 1e-6 * static_cast<double>(digits));
    EXPECT_EQ(s.plain_bits, 8 * text.size());
  }
}

EncodeResult SourceResult(const std::vector<std::uint64_t>& weights, int order) {
  Source source;
  for (std::size_t i = 0; i < weights.size(); ++i)
    source.entries.push_back({static_cast<unsigned char>(i + 1), weights[i]});
  EncodeResult result;
  std::string err;
  EXPECT_TRUE(EncodeSource(source, order, MergedNodePlace::kBelowEqual, &result, &err)) << err;
  return result;
}

// The figure a six-digit text stands for.
double ValueOf(const std::string& text) { return std::stod(text); }

// Half a unit in the sixth significant digit of x.
double HalfUnit(double x) { return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 5); }

// The exact figures worked out again here, with GMP's rationals, from the
// counts and the code words; and the others from long-double logarithms,
// which the six digits must round.
void CheckAgainstRationals(const EncodeResult& result, const CodeStatistics& s) {
  const int n = result.order;
  mpz_class total = 0, digits = 0;
  for (int r = 0; r < result.SymbolCount(); ++r) {
    total += static_cast<unsigned long>(result.Symbols()[r].weight);
    digits += static_cast<unsigned long>(result.Symbols()[r].weight) * result.code_words[r].size();
  }
  mpq_class average(digits, total);
  average.canonicalize();
  mpq_class variance = 0, kraft = 0;
  long double entropy_bits = 0;
  bool reached = true;
  for (int r = 0; r < result.SymbolCount(); ++r) {
    mpq_class p(static_cast<unsigned long>(result.Symbols()[r].weight), total);
    p.canonicalize();
    const auto l = static_cast<long>(result.code_words[r].size());
    variance += p * (l - average) * (l - average);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(l));
    kraft += mpq_class(1, power);
    reached = reached && p == mpq_class(1, power);
    const long double pl = static_cast<long double>(result.Symbols()[r].weight) /
                           static_cast<long double>(total.get_d());
    entropy_bits -= pl * std::log2(pl);
  }
  mpq_class canonical_average = average;
  canonical_average.canonicalize();
  EXPECT_EQ(s.average_fraction, canonical_average.get_str());
  EXPECT_EQ(s.variance_fraction, variance.get_str());
  EXPECT_EQ(s.saving_fraction, mpq_class(s.fixed_length - canonical_average).get_str());
  EXPECT_EQ(KraftFraction(s), kraft.get_num().get_str() + "/" + kraft.get_den().get_str());
  EXPECT_NEAR(s.average_digits, average.get_d(), 1e-15 * average.get_d());
  EXPECT_EQ(s.entropy_reached, reached);
  // Every unused digit is a leaf of the deepest level: K = 1 - dummies / n^longest.
  mpz_class deepest;
  mpz_ui_pow_ui(deepest.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(s.longest));
  mpq_class unused(s.dummies, deepest);
  unused.canonicalize();
  EXPECT_EQ(kraft, 1 - unused) << s.dummies;

  EXPECT_LE(s.efficiency, 1.0);
  EXPECT_GE(s.redundancy, 0.0);
  EXPECT_LE(ValueOf(s.efficiency_text), 1.0);
  EXPECT_GE(ValueOf(s.redundancy_text), 0.0);
  EXPECT_NE(s.redundancy_text[0], '-');
  if (reached) {
    EXPECT_EQ(s.redundancy_text, "0");
    EXPECT_EQ(s.efficiency_text, "1");
    EXPECT_EQ(s.length_over_entropy, 0.0);
  } else {
    EXPECT_GT(s.redundancy, 0.0);
  }
  EXPECT_EQ(s.bounds_hold, result.SymbolCount() > 1);

  const long double h = entropy_bits / std::log2(static_cast<long double>(n));
  const long double l = static_cast<long double>(average.get_d());
  const auto rounds = [](const std::string& text, long double exact) {
    // The six digits are within half a unit of the long-double figure (and
    // a hair for its own error).
    if (exact == 0) return ValueOf(text) == 0;
    const double x = static_cast<double>(exact);
    return std::fabs(ValueOf(text) - x) <= HalfUnit(x) * (1 + 1e-9) + 1e-15 * std::fabs(x);
  };
  EXPECT_TRUE(rounds(s.entropy_digits_text, h)) << s.entropy_digits_text << " " << static_cast<double>(h);
  EXPECT_TRUE(rounds(s.entropy_bits_text, entropy_bits)) << s.entropy_bits_text;
  EXPECT_NEAR(s.entropy_digits, static_cast<double>(h), 1e-13 * std::max(1.0, static_cast<double>(h)));
  if (!reached) {
    // 1 - H / L in long double loses digits where H is near L; (L - H) / L
    // does not gain them back, so hold it only where it is well away.
    const long double redundancy = (l - h) / l;
    if (redundancy > 1e-6L) {
      EXPECT_TRUE(rounds(s.redundancy_text, redundancy)) << s.redundancy_text;
    }
    EXPECT_TRUE(rounds(s.efficiency_text, h / l)) << s.efficiency_text;
  }
}

TEST(CodeStatistics, RandomSourcesAgreeWithRationalsWorkedOutHere) {
  std::mt19937_64 random(20261221);
  for (int round = 0; round < 300; ++round) {
    const int order = 2 + static_cast<int>(random() % 9);
    const int symbols = 1 + static_cast<int>(random() % 60);
    std::vector<std::uint64_t> weights;
    const std::uint64_t base = 1 + random() % 1000000;
    for (int i = 0; i < symbols; ++i) {
      // Near-uniform sources (where 1 - H / L in floats went below 0), wide
      // ones and small ones.
      switch (round % 3) {
        case 0: weights.push_back(base + random() % 3); break;
        case 1: weights.push_back(1 + random() % (std::uint64_t{1} << (random() % 40))); break;
        default: weights.push_back(1 + random() % 10); break;
      }
    }
    SCOPED_TRACE(::testing::Message() << "round " << round << ", order " << order << ", " << symbols << " symbols");
    const EncodeResult result = SourceResult(weights, order);
    const CodeStatistics s = StatisticsOf(result);
    CheckAgainstRationals(result, s);
    if (result.columns.size() > 1) {
      EXPECT_EQ(s.dummies, order - result.columns[0].group_size);
    }
  }
}

TEST(CodeStatistics, TextbookSources) {
  struct Case {
    std::vector<std::uint64_t> weights;
    int order;
    std::string average, variance, entropy, efficiency, redundancy, kraft;
    int dummies;
  };
  const Case cases[] = {
      // 0.4 0.2 0.2 0.1 0.1: L = 2.2, H = 2.12193 bits.
      {{4, 2, 2, 1, 1}, 2, "11/5", "34/25", "2.12193", "0.964513", "0.0354872", "1", 0},
      // Dyadic: every probability 2^-l, so L = H and nothing is redundant.
      {{4, 2, 1, 1}, 2, "7/4", "11/16", "1.75", "1", "0", "1", 0},
      {{3, 3, 3}, 3, "1", "0", "1", "1", "0", "1", 0},
      {{3, 3, 1, 1, 1}, 3, "4/3", "2/9", "1.33333", "1", "0", "1", 0},
      // Four symbols at order 3: the first stage groups two, one digit unused.
      {{3, 3, 3, 3}, 3, "3/2", "1/4", "1.26186", "0.84124", "0.15876", "8/9", 1},
      {{1}, 5, "1", "0", "0", "0", "1", "1/5", 4},
      {{1, 1}, 10, "1", "0", "0.30103", "0.30103", "0.69897", "1/5", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.weights.size() << " symbols, order " << c.order);
    const EncodeResult result = SourceResult(c.weights, c.order);
    const CodeStatistics s = StatisticsOf(result);
    EXPECT_EQ(s.average_fraction, c.average);
    EXPECT_EQ(s.variance_fraction, c.variance);
    EXPECT_EQ(s.entropy_digits_text, c.entropy);
    EXPECT_EQ(s.efficiency_text, c.efficiency);
    EXPECT_EQ(s.redundancy_text, c.redundancy);
    EXPECT_EQ(KraftText(s), c.kraft);
    EXPECT_EQ(s.dummies, c.dummies);
    CheckAgainstRationals(result, s);
  }
}

// A chain of a ternary tree 39 levels deep: 1 1, then pairs 2 2, 6 6, 18 18,
// each stage merging the node before with the next pair; the first stage
// groups two, so one leaf at the bottom is unused and K = 1 - 3^-39.
TEST(CodeStatistics, ADeepTernaryCodeHasItsKraftSumWhole) {
  std::vector<std::uint64_t> weights = {1, 1};
  std::uint64_t pair = 2;
  for (int level = 0; level < 38; ++level, pair *= 3) weights.insert(weights.begin(), 2, pair);
  const EncodeResult result = SourceResult(weights, 3);
  const CodeStatistics s = StatisticsOf(result);
  ASSERT_EQ(s.longest, 39);
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 3, 39);
  EXPECT_EQ(KraftFraction(s), mpz_class(power - 1).get_str() + "/" + power.get_str());
  EXPECT_EQ(KraftText(s), "1 − 1/3^39");
  EXPECT_EQ(s.kraft_text, "1");
  EXPECT_EQ(s.dummies, 1);
  EXPECT_NE(StatisticsText(s, false).find("Suma de Kraft: 1 − 1/3^39 (1)\n"), std::string::npos);
  CheckAgainstRationals(result, s);
}

// Past 24 characters the text gives 1 − a/N^j, or each number's ends; the
// fraction itself stays whole. Any lengths will do for the sum.
TEST(CodeStatistics, LongKraftSumsAreShortenedOnlyInTheText) {
  const std::uint64_t counts[] = {1, 1};
  const int deep[] = {1, 253};
  const CodeStatistics s = ComputeCodeStatistics(3, counts, deep);
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 3, 253);
  mpq_class kraft = mpq_class(1, 3) + mpq_class(1, power);
  EXPECT_EQ(KraftFraction(s), kraft.get_num().get_str() + "/" + kraft.get_den().get_str());
  const std::string text = KraftText(s);
  EXPECT_EQ(text, kraft.get_num().get_str().substr(0, 10) + "…" + kraft.get_num().get_str().substr(111) + "/" +
                      power.get_str().substr(0, 10) + "…" + power.get_str().substr(111));
  const int wide[] = {1, 41};
  const std::uint64_t many[] = {1, 1, 1};
  const int filled[] = {1, 1, 41};
  EXPECT_EQ(KraftText(ComputeCodeStatistics(3, many, filled)), "1 − 12157665459056928800/3^41");
  EXPECT_EQ(KraftText(ComputeCodeStatistics(2, counts, wide)), "1 − 1099511627775/2^41");
}

TEST(CodeStatistics, LinesShowTheFractionsTheBoundsAndTheUnusedDigits) {
  const CodeStatistics s = StatisticsOf(SourceResult({4, 2, 2, 1, 1}, 2));
  EXPECT_EQ(s.average_digits, 2.2);  // the double nearest 11/5, not a float's
  const std::string text = StatisticsText(s, false);
  for (const char* line : {"Longitud media L (dígitos por símbolo): 2.2 (11/5)\n",
                           "Varianza de las longitudes: 1.36 (34/25)\n",
                           "Cotas H ≤ L < H + 1: se cumplen (L − H = 0.0780719)\n",
                           "Redundancia 1 − H / L: 0.0354872\n",
                           "Dígitos sin uso en la primera etapa: 0\n",
                           "Ahorro frente al código fijo (por símbolo): 0.8 (4/5) dígitos (26.6667 %)\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  // One symbol: L = 1 and H = 0, the one code that misses L < H + 1.
  const std::string alone = StatisticsText(StatisticsOf(Result("zzzz", 2)));
  EXPECT_NE(alone.find("Cotas H ≤ L < H + 1: no se cumplen (L − H = 1)\n"), std::string::npos) << alone;
  EXPECT_NE(alone.find("Longitud media L (dígitos por carácter): 1\n"), std::string::npos) << alone;
}

TEST(CodeStatistics, KraftSumAsAnExactFraction) {
  struct Case {
    std::string text;
    int order;
    std::string kraft;
  };
  const Case cases[] = {
      {"abracadabra", 2, "1"},
      {"aaabbbcccddd", 3, "8/9"},  // 1/3 + 1/3 + 1/9 + 1/9: one leaf unused
      {"abcde", 4, "7/8"},         // three one-digit words and two of two
      {"zzzz", 2, "1/2"},          // the one word "0"
      {"ab", 10, "1/5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KraftText(StatisticsOf(Result(c.text, c.order))), c.kraft);
  }
}

TEST(CodeStatistics, AnEmptyTextHasNoFigures) {
  const CodeStatistics s = StatisticsOf(Result("", 2));
  EXPECT_EQ(s.symbols, 0);
  EXPECT_EQ(s.efficiency, 0);
  EXPECT_EQ(s.encoded_digits, 0u);
}

TEST(OrdersComparison, EachOrderIsWhatASeparateRequestGives) {
  for (const auto& [text, order] : Texts()) {
    SCOPED_TRACE(::testing::Message() << text.size() << " characters, order " << order);
    const std::vector<OrderFigures> rows = CompareOrders(Result(text, order));
    ASSERT_EQ(rows.size(), 9u);
    for (const OrderFigures& row : rows) {
      const EncodeResult alone = Result(text, row.order);
      const CodeStatistics expected = StatisticsOf(alone);
      EXPECT_EQ(row.stats.entropy_digits, expected.entropy_digits) << row.order;
      EXPECT_EQ(row.stats.average_digits, expected.average_digits) << row.order;
      EXPECT_EQ(row.stats.encoded_digits, expected.encoded_digits) << row.order;
      EXPECT_EQ(row.stats.longest, expected.longest) << row.order;
    }
  }
}

// The code of the K-th extension of a source written as a teacher writes it.
EncodeResult ExtensionResult(const std::string& text, int k, int order) {
  Source source, extended;
  std::size_t line = 0;
  std::string err;
  EXPECT_TRUE(ParseSource(text, SymbolSyntax::kText, &source, &line, &err)) << err;
  EXPECT_TRUE(ExtendSource(source, k, &extended, &err)) << err;
  EncodeResult result;
  EXPECT_TRUE(EncodeSource(extended, order, MergedNodePlace::kBelowEqual, &result, &err)) << err;
  return result;
}

// The textbook example: the second extension of {3/4, 1/4} has the words
// 1, 2, 3 and 3 digits long, L_2 / 2 = 27/32 against H = 0.811278.
TEST(Extension, SecondExtensionOfThreeQuartersAndAQuarter) {
  const EncodeResult result = ExtensionResult("a 3/4\nb 1/4\n", 2, 2);
  std::vector<std::string> names;
  std::vector<std::size_t> lengths;
  for (int r = 0; r < result.SymbolCount(); ++r) {
    names.push_back(SymbolName(result, result.Symbols()[r].label));
    lengths.push_back(result.code_words[r].size());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"aa", "ab", "ba", "bb"}));
  EXPECT_EQ(lengths, (std::vector<std::size_t>{1, 2, 3, 3}));

  const CodeStatistics s = StatisticsOf(result);
  EXPECT_EQ(s.extension, 2);
  // Per block: L_2 = 27/16 and the entropy 2 H.
  EXPECT_EQ(s.average_fraction, "27/16");
  EXPECT_EQ(s.entropy_digits_text, "1.62256");
  // H = 2 - (3/4) log2 3.
  EXPECT_NEAR(s.source_entropy_digits, 2 - 0.75 * std::log2(3.0), 1e-15);
  EXPECT_EQ(s.source_entropy_text, "0.811278");
  // Two symbols: blocks of up to 7 fit 255 symbols.
  ASSERT_EQ(s.extensions.size(), 7u);
  const ExtensionFigures& one = s.extensions[0];
  EXPECT_EQ(one.k, 1);
  EXPECT_EQ(one.average_fraction, "1");
  EXPECT_EQ(one.efficiency_text, "0.811278");
  const ExtensionFigures& two = s.extensions[1];
  EXPECT_EQ(two.per_symbol_fraction, "27/32");
  EXPECT_EQ(two.per_symbol_text, "0.84375");
  EXPECT_EQ(two.per_symbol_digits, 0.84375);
  // H / (L_2 / 2) is the block code's own H / L.
  EXPECT_EQ(two.efficiency_text, s.efficiency_text);
  EXPECT_EQ(two.efficiency_text, "0.961515");
  // The third extension: L_3 = 158/64 digits a block.
  EXPECT_EQ(s.extensions[2].average_fraction, "79/32");
  EXPECT_EQ(s.extensions[2].per_symbol_text, "0.822917");

  const auto lines = StatisticsLines(s, false);
  const auto has = [&](const std::string& name, const std::string& value) {
    return std::find(lines.begin(), lines.end(), std::make_pair(name, value)) != lines.end();
  };
  EXPECT_TRUE(has("Longitud media por símbolo L_K / K", "0.84375 (27/32)"));
  EXPECT_TRUE(has("Entropía H de la fuente (dígitos de orden 2 por símbolo)", "0.811278"));
  EXPECT_TRUE(has("Longitud media L (dígitos por bloque)", "1.6875 (27/16)"));
  EXPECT_TRUE(has("Extensiones: K = 2", "L_2 = 1.6875 (27/16); L_2 / 2 = 0.84375 (27/32); eficiencia 0.961515"));
  const std::string text = StatisticsText(s, false);
  EXPECT_EQ(text.find("Extensiones: K"), std::string::npos);
  EXPECT_NE(text.find("\nExtensiones\n"), std::string::npos);
  EXPECT_NE(text.find("\n2        1.6875 (27/16)        0.84375 (27/32)  0.811278                  0.961515\n"),
            std::string::npos)
      << text;
}

// Every row of the table is the optimal code of its extension (held
// against a Huffman written apart), and L_K / K never rises above L_1 and
// stays at or above H.
TEST(Extension, EveryRowIsTheOptimalCodeOfItsExtension) {
  const struct {
    const char* source;
    int k, order;
  } cases[] = {
      {"a 0.7\nb 0.2\nc 0.1\n", 2, 2},
      {"a 0.7\nb 0.2\nc 0.1\n", 3, 3},
      {"x 5\ny 3\nz 1\nw 1\n", 2, 4},
      {"a 1/3\nb 2/3\n", 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.source << "K = " << c.k << ", order " << c.order);
    const CodeStatistics s = StatisticsOf(ExtensionResult(c.source, c.k, c.order));
    ASSERT_EQ(s.extension, c.k);
    Source source;
    std::size_t line = 0;
    std::string err;
    ASSERT_TRUE(ParseSource(c.source, SymbolSyntax::kText, &source, &line, &err));
    ASSERT_EQ(s.extensions.size(), static_cast<std::size_t>(LargestExtension(source.entries.size())));
    for (const ExtensionFigures& e : s.extensions) {
      SCOPED_TRACE(e.k);
      Source extended;
      ASSERT_TRUE(ExtendSource(source, e.k, &extended, &err));
      std::vector<std::uint64_t> weights;
      mpz_class total = 0;
      for (const Source::Entry& x : extended.entries) {
        weights.push_back(x.weight);
        total += static_cast<unsigned long>(x.weight);
      }
      mpq_class average(mpz_class(static_cast<unsigned long>(reference::OptimalWeightedLength(weights, c.order))),
                        total);
      average.canonicalize();
      EXPECT_EQ(e.average_fraction, average.get_str());
      mpq_class share = average / e.k;
      EXPECT_EQ(e.per_symbol_fraction, share.get_str());
      EXPECT_LE(e.per_symbol_digits, s.extensions[0].per_symbol_digits);
      EXPECT_GE(e.per_symbol_digits, s.source_entropy_digits);
      EXPECT_NEAR(e.efficiency, s.source_entropy_digits / e.per_symbol_digits, 1e-15);
    }
  }
}

// Probabilities that are powers of the order: H is rational, and every
// extension's code reaches it exactly.
TEST(Extension, ADyadicSourceIsCodedAtItsEntropyByEveryExtension) {
  const CodeStatistics s = StatisticsOf(ExtensionResult("a 1/2\nb 1/4\nc 1/4\n", 2, 2));
  EXPECT_EQ(s.source_entropy_text, "1.5");
  ASSERT_EQ(s.extensions.size(), 5u);  // 3^5 = 243 blocks
  for (const ExtensionFigures& e : s.extensions) {
    EXPECT_EQ(e.per_symbol_fraction, "3/2") << e.k;
    EXPECT_EQ(e.efficiency, 1.0) << e.k;
    EXPECT_EQ(e.efficiency_text, "1") << e.k;
  }
}

TEST(Extension, TheSourceIsReadBackFromTheBlocks) {
  Source source, extended, back;
  source.entries = {{'x', 6}, {'y', 0}, {'z', 3}};
  std::string err;
  ASSERT_TRUE(ExtendSource(source, 3, &extended, &err)) << err;
  EncodeResult result;
  ASSERT_TRUE(EncodeSource(extended, 3, MergedNodePlace::kBelowEqual, &result, &err)) << err;
  int k = 0;
  ASSERT_TRUE(SourceOfExtension(result, &back, &k));
  EXPECT_EQ(k, 3);
  ASSERT_EQ(back.entries.size(), 3u);
  // In the order of the source, reduced by the common divisor 3.
  EXPECT_EQ(back.entries[0].symbol, 'x');
  EXPECT_EQ(back.entries[0].weight, 2u);
  EXPECT_EQ(back.entries[1].symbol, 'y');
  EXPECT_EQ(back.entries[1].weight, 0u);
  EXPECT_EQ(back.entries[2].symbol, 'z');
  EXPECT_EQ(back.entries[2].weight, 1u);

  // Weights that are not the products of a source's are no extension, and
  // the statistics then show none.
  EncodeResult changed = result;
  changed.columns[0].nodes[0].weight += 1;
  EXPECT_FALSE(SourceOfExtension(changed, &back, &k));
  EXPECT_EQ(StatisticsOf(changed).extension, 0);
  EXPECT_FALSE(SourceOfExtension(Result("abc", 2), &back, &k));
  EXPECT_EQ(StatisticsOf(Result("abc", 2)).extensions.size(), 0u);
}

// A block is named by its characters, each as it is named alone: in the
// reduction table, the tree's leaves and DOT.
TEST(Extension, BlocksAreNamedByTheirCharactersInTheTableAndTheTree) {
  const EncodeResult result = ExtensionResult("a 1/2\n\\x20 1/4\n\\n 1/4\n", 2, 2);
  const ReductionTable table(result);
  std::vector<std::string> labels;
  for (int r = 0; r < table.Rows(); ++r) labels.push_back(ReductionRowLabel(table, r));
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"SLSL", "SLa", "SL\u2423", "aSL", "aa", "a\u2423", "\u2423SL",
                                              "\u2423a", "\u2423\u2423"}));
  const std::string dot = CodeTreeToDot(result, BuildCodeTree(result));
  EXPECT_NE(dot.find("[label=\"aa\\n1/4\\n"), std::string::npos) << dot;
  EXPECT_NE(dot.find("[label=\"a\u2423\\n1/8\\n"), std::string::npos) << dot;
  const std::string svg = DrawingToSvg(DrawCodeTree(result, BuildCodeTree(result)));
  EXPECT_NE(svg.find(">SLa</text>"), std::string::npos);
  // Without blocks a symbol keeps its own label.
  EXPECT_EQ(SymbolName(Result("a b", 2), ' '), "\u2423");
}

}  // namespace
}  // namespace tarnelo
