// The reduction table, the code tree, the statistics and the orders compared,
// read from encode results: held against the worked examples, against the
// code words themselves, and against figures worked out here apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "command/code_statistics.h"
#include "command/code_tree.h"
#include "command/encode_request.h"
#include "command/orders_comparison.h"
#include "command/reduction_table.h"

namespace tarnelo {
namespace {

EncodeResult Result(const std::string& text, int order) {
  EncodeResult result;
  std::string err;
  EXPECT_TRUE(EncodeText(text, order, &result, &err)) << err;
  return result;
}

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
            "Símbolo\tProbabilidad\tCuenta\tDígito\tColumna 1\tDígito\tColumna 2\tDígito\tCódigo");
  EXPECT_NE(tsv.find("\na\t0.4\t2\t\t"), std::string::npos);
  // The comma and the quote are symbols: quoted in CSV.
  const std::string csv = ReductionTableCsv(table);
  EXPECT_NE(csv.find("\r\n\",\",0.2,1,"), std::string::npos);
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
    // H and L are the form's own single-precision figures, whose sums of up
    // to 255 float terms drift from the exact ones by a few parts in 10^5.
    EXPECT_EQ(s.entropy_digits, static_cast<double>(result.entropy));
    EXPECT_EQ(s.average_digits, static_cast<double>(result.average_length));
    const auto near = [](double got, double want) {
      EXPECT_NEAR(got, want, 3e-5 * std::max(1.0, std::fabs(want)));
    };
    const double h = x.entropy_bits / log2n;
    near(s.entropy_digits, h);
    near(s.average_digits, x.average);
    near(s.entropy_bits, x.entropy_bits);
    near(s.average_bits, x.average * log2n);
    near(s.efficiency, h / x.average);
    near(s.redundancy, 1 - h / x.average);
    EXPECT_NEAR(s.kraft, x.kraft, 1e-12);
    if (s.kraft_exact) {
      EXPECT_NEAR(static_cast<double>(s.kraft_numerator) / static_cast<double>(s.kraft_denominator),
                  x.kraft, 1e-12);
    }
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

}  // namespace
}  // namespace tarnelo
