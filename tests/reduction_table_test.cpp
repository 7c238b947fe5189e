// The reduction table's dummy rows: the nodes of weight 0 that complete the
// first stage's group, as the text, the tab-separated copy and the CSV show
// them, held against the tree's unused leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "command/code_tree.h"
#include "command/encode_request.h"
#include "command/reduction_table.h"
#include "tests/test_support.h"

namespace tarnelo {
namespace {

using testing::Result;

// The lines of the aligned text's table: the headers and one per row.
std::vector<std::string> TableLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (line.rfind("* nodo", 0) == 0) break;
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

TEST(ReductionDummies, TheFirstStageGroupsOrderRowsWithTheDummiesAtTheBottomOfColumn0) {
  struct Case {
    std::string text;
    int order;
    int dummies;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // Four symbols, ternary: (4 - 1) mod 2 = 1, so the first stage merges
      // two symbols and one dummy.
      {"aaaabbbccd", 3, 1,
       {"Símbolo   Probabilidad  Cuenta  Col. 1  Código",
        "a         0.4           4       4(0)    0",
        "b         0.3           3       3(1)    1",
        "c         0.2           2*(0)   +3(2)   20",
        "d         0.1           1*(1)           21",
        "ficticio  0             0*(2)           —"}},
      // Six symbols, ternary: one dummy; the later columns hold none.
      {"aaaaaabbbbbccccdddeef", 3, 1,
       {"Símbolo   Probabilidad  Cuenta  Col. 1  Col. 2  Código",
        "a         0.285714      6       6       +10(0)  1",
        "b         0.238095      5       5       6(1)    2",
        "c         0.190476      4       4*(0)   5(2)    00",
        "d         0.142857      3       3*(1)           01",
        "e         0.0952381     2*(0)   +3*(2)          020",
        "f         0.047619      1*(1)                   021",
        "ficticio  0             0*(2)                   —"}},
      // Five symbols, order 4: (5 - 1) mod 3 = 1, two dummies.
      {"aaaaabbbbcccdde", 4, 2,
       {"Símbolo   Probabilidad  Cuenta  Col. 1  Código",
        "a         0.333333      5       5(0)    0",
        "b         0.266667      4       4(1)    1",
        "c         0.2           3       3(2)    2",
        "d         0.133333      2*(0)   +3(3)   30",
        "e         0.0666667     1*(1)           31",
        "ficticio  0             0*(2)           —",
        "ficticio  0             0*(3)           —"}},
      // Binary: every group is full, no dummy.
      {"abracadabra", 2, 0,
       {"Símbolo  Probabilidad  Cuenta  Col. 1  Col. 2  Col. 3  Código",
        "a        0.454545      5       5       5       +6(0)   1",
        "b        0.181818      2       2       +4*(0)  5(1)    01",
        "r        0.181818      2       2*(0)   2*(1)           000",
        "c        0.0909091     1*(0)   +2*(1)                  0010",
        "d        0.0909091     1*(1)                           0011"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " order " + std::to_string(c.order));
    const EncodeResult result = Result(c.text, c.order);
    const ReductionTable table(result);
    EXPECT_EQ(table.DummyRows(), c.dummies);
    EXPECT_EQ(table.ShownRows(), result.SymbolCount() + c.dummies);
    const std::string text = ReductionTableText(table);
    EXPECT_EQ(TableLines(text), c.lines) << text;
    EXPECT_EQ(text.find("ficticio: ") != std::string::npos, c.dummies > 0) << text;

    // The tab-separated copy and the CSV: the same rows, the dummy ones
    // with weight 0, their digit and no code word.
    const std::string tsv = ReductionTableTsv(table);
    const std::string csv = ReductionTableCsv(table);
    for (int d = 0; d < c.dummies; ++d) {
      const int digit = table.GroupSize(0) + d;
      std::string tsv_row = "\nficticio\t0\t0\t" + std::to_string(digit);
      std::string csv_row = "\r\n\"ficticio\",0,0," + std::to_string(digit);
      for (int col = 1; col < table.Columns(); ++col) {
        tsv_row += "\t\t";
        csv_row += ",,";
      }
      EXPECT_NE(tsv.find(tsv_row + "\t\n"), std::string::npos) << tsv;
      EXPECT_NE(csv.find(csv_row + ",\r\n"), std::string::npos) << csv;
    }
    EXPECT_EQ(tsv.find("ficticio") != std::string::npos, c.dummies > 0);
    EXPECT_EQ(static_cast<int>(std::count(tsv.begin(), tsv.end(), '\n')), 1 + table.ShownRows());
    EXPECT_EQ(static_cast<int>(std::count(csv.begin(), csv.end(), '\n')), 1 + table.ShownRows());
  }
}

// Each leaf's path from the root, digit by digit.
std::string PathOf(const CodeTree& tree, int node) {
  std::string reversed;
  for (int n = node; tree.nodes[n].parent >= 0; n = tree.nodes[n].parent)
    reversed += static_cast<char>('0' + tree.nodes[n].digit);
  return {reversed.rbegin(), reversed.rend()};
}

// Texts of every size of alphabet and order, a single symbol and a code of
// one digit per symbol among them.
std::vector<std::pair<std::string, int>> Texts() {
  std::vector<std::pair<std::string, int>> texts = {{"z", 2}, {"z", 7}, {"abab", 3}, {"abcdefghij", 10}};
  std::mt19937 random(11);
  for (int i = 0; i < 60; ++i) {
    std::string text;
    const int alphabet = 1 + static_cast<int>(random() % 255);
    std::geometric_distribution<int> draw(4.0 / alphabet);
    for (int k = 0; k < 2000; ++k) text += static_cast<char>(1 + draw(random) % alphabet);
    texts.emplace_back(text, 2 + static_cast<int>(random() % 9));
  }
  return texts;
}

// The dummies are the tree's unused leaves: as many, with the same digits,
// under the node the first stage makes; the later columns never hold them.
TEST(ReductionDummies, AreTheTreesUnusedLeavesAndNoLaterColumnHoldsThem) {
  for (const auto& [text, order] : Texts()) {
    const EncodeResult result = Result(text, order);
    const ReductionTable table(result);
    const int symbols = result.SymbolCount();
    SCOPED_TRACE(::testing::Message() << symbols << " symbols, order " << order);
    ASSERT_GT(table.Columns(), 1);
    EXPECT_EQ(table.DummyRows(), (order - 1 - (symbols - 1) % (order - 1)) % (order - 1) +
                                     (symbols == 1 ? order - 1 : 0));
    EXPECT_EQ(table.GroupSize(0) + table.DummyRows(), order);

    std::set<std::string> unused;
    const CodeTree tree = BuildCodeTree(result);
    for (std::size_t n = 0; n < tree.nodes.size(); ++n)
      if (tree.nodes[n].kind == TreeNode::Kind::kUnused) unused.insert(PathOf(tree, static_cast<int>(n)));
    // The last symbol row is in the first group: its word less its last
    // digit is the way to the group's node.
    const std::string& last = table.CodeWord(symbols - 1);
    const std::string parent = last.substr(0, last.size() - 1);
    std::set<std::string> dummies;
    for (int r = symbols; r < table.ShownRows(); ++r) {
      const ReductionCell cell = table.Cell(0, r);
      EXPECT_TRUE(cell.present && cell.dummy && cell.merged && !cell.landed);
      EXPECT_EQ(cell.weight, 0);
      dummies.insert(parent + static_cast<char>('0' + cell.digit));
      for (int c = 1; c < table.Columns(); ++c) EXPECT_FALSE(table.Cell(c, r).present);
    }
    EXPECT_EQ(dummies, unused);
    for (int r = 0; r < symbols; ++r) EXPECT_FALSE(table.Cell(0, r).dummy);
    EXPECT_FALSE(table.Cell(0, table.ShownRows()).present);
  }
}

}  // namespace
}  // namespace tarnelo
