// tarnelo-cli's --reduction, --tree, --all-orders and --compare-codes, end to end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/cli_support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tarnelo::testing::CliRun;

// Adds no state or helpers of its own. Its tests run the program through the base's Cli and check
// the exit status, out and err; text output is compared as literal strings and JSON is parsed
// first.
class CliMethod : public tarnelo::testing::CliFixture {};

TEST_F(CliMethod, ReductionFollowsTheUsualResultsWithTheTableAndTheFigures) {
  const CliRun usual = Cli("", "abracadabra");
  const CliRun run = Cli("--reduction", "abracadabra");
  ASSERT_EQ(run.status, 0) << run.err;
  // Must stay an ASSERT: the substr below starts at the usual output's length and throws if
  // run.out is shorter. The options may only append, so the plain output has to be an exact
  // prefix.
  ASSERT_EQ(run.out.compare(0, usual.out.size(), usual.out), 0);
  const std::string rest = run.out.substr(usual.out.size());
  // Each column is sorted by weight, so from Col. 1 on a row is a rank and no longer the symbol at
  // its left. "+" marks the node just merged, "*" those merged next, and the bracket holds the
  // digit given. Here c and d (1+1) give +2, r and that give +4, b's 2 and that give +6. Reading
  // back from the last column, r goes through 6(0), 4(0), 2(0) and gets 000.
  EXPECT_NE(rest.find("Símbolo  Probabilidad  Cuenta  Col. 1  Col. 2  Col. 3  Código\n"
                      "a        0.454545      5       5       5       +6(0)   1\n"
                      "b        0.181818      2       2       +4*(0)  5(1)    01\n"
                      "r        0.181818      2       2*(0)   2*(1)           000\n"
                      "c        0.0909091     1*(0)   +2*(1)                  0010\n"
                      "d        0.0909091     1*(1)                           0011\n"),
            std::string::npos)
      << rest;
  EXPECT_NE(rest.find("Suma de Kraft: 1\n"), std::string::npos);
  // The lengths 1 2 3 4 4 over the counts 5 2 2 1 1 give L = (5+4+6+4+4)/11 = 23/11, and H of
  // those counts divided by it is the figure.
  EXPECT_NE(rest.find("Eficiencia H / L: 0.975831\n"), std::string::npos);
}

TEST_F(CliMethod, ReductionInJsonAddsTheColumnsTheGroupsAndTheFigures) {
  const CliRun run = Cli("--reduction --json -n 3", "aaabbbcccddd");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["order"], 3);
  // Four symbols in base 3 leave one digit unused, so the first stage merges only two nodes, c and
  // d, into 6. Three nodes remain, and their merge into the root adds no column, hence two columns
  // and a single group of 2.
  ASSERT_EQ(json["reduction"].size(), 2u);
  EXPECT_EQ(json["reduction"][1],
            nlohmann::json::parse(R"([{"label":"c","weight":6,"probability":"1/2"},)"
                                  R"({"label":"a","weight":3,"probability":"1/4"},)"
                                  R"({"label":"b","weight":3,"probability":"1/4"}])"));
  EXPECT_EQ(json["reduction_groups"], nlohmann::json::parse("[2]"));
  const auto& stats = json["stats"];
  // The words of a and b have one digit and those of c and d two: 1/3 + 1/3 + 1/9 + 1/9 = 8/9. The
  // missing 1/9 is the digit left unused in the first stage.
  EXPECT_EQ(stats["kraft_fraction"], "8/9");
  // A fixed length of 1 would give only 3 words for 4 symbols, so it takes 2 digits, with 9 words.
  EXPECT_EQ(stats["fixed_length"], 2);
  // Three of each letter: 3·1 + 3·1 + 3·2 + 3·2 = 18 digits.
  EXPECT_EQ(stats["encoded_digits"], 18);
  EXPECT_EQ(stats["shortest"], 1);
  EXPECT_EQ(stats["longest"], 2);
  // The two figures can be compared this strictly because 18/12 = 1.5 is exact in a float as well
  // as in a double. A text whose average is not a binary fraction would need a tolerance, as in
  // the comparison of all the orders.
  EXPECT_DOUBLE_EQ(stats["average_length_digits"].get<double>(), json["average_length"].get<double>());
}

TEST_F(CliMethod, AllOrdersPrintsNineRowsAsTextOrJson) {
  const CliRun text = Cli("--all-orders", "abracadabra");
  ASSERT_EQ(text.status, 0) << text.err;
  // One header line and nine rows, for the orders 2 to 10.
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 10);
  // In base 3 the counts 2 1 1 merge first and leave 5 4 2, so the lengths are 1 1 2 2 2 and L =
  // (5+2+4+2+2)/11 = 15/11 = 1.36364.
  EXPECT_NE(text.out.find("    3   1.28733         1.36364"), std::string::npos) << text.out;
  const CliRun json = Cli("--all-orders --json", "abracadabra");
  ASSERT_EQ(json.status, 0) << json.err;
  const auto orders = nlohmann::json::parse(json.out)["orders"];
  ASSERT_EQ(orders.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i + 2);
    // Row i belongs to order i + 2. Each order is also run by itself, so a row that carried over
    // something from the order before would show up here.
    const auto alone = nlohmann::json::parse(Cli("--json -n " + std::to_string(i + 2), "abracadabra").out);
    EXPECT_EQ(orders[i]["order"], i + 2);
    // The comparison's figures are the exact ones of the statistics; the
    // usual results keep the form's floats, a few parts in 10^5 away.
    const auto stats =
        nlohmann::json::parse(Cli("--reduction --json -n " + std::to_string(i + 2), "abracadabra").out)["stats"];
    EXPECT_EQ(orders[i]["entropy"], stats["entropy_digits"]);
    EXPECT_EQ(orders[i]["average_length"], stats["average_length_digits"]);
    EXPECT_EQ(orders[i]["efficiency"], stats["efficiency"]);
    EXPECT_EQ(orders[i]["redundancy"], stats["redundancy"]);
    EXPECT_NEAR(orders[i]["entropy"].get<double>(), alone["entropy"].get<double>(), 3e-5);
    EXPECT_NEAR(orders[i]["average_length"].get<double>(), alone["average_length"].get<double>(), 3e-5);
  }
}

TEST_F(CliMethod, CompareCodesWritesAColumnOfWordsPerCodeThenTheFigures) {
  // Shannon's lengths are log2 of 11/weight rounded up: 2 for 5, 3 for 2 and 4 for 1, so L = 30/11
  // and the Kraft sum is 1/4 + 2/8 + 2/16 = 5/8. Its words are the leading binary digits of the
  // sum of the weights before: b starts at 5/11 = 0.0111… and gets 011.
  const std::string table = "Símbolo           Huffman   Shannon   Fano      Longitud fija\n"
                            "a                 1         00        0         000\n"
                            "b                 01        011       10        001\n"
                            "r                 000       101       110       010\n"
                            "c                 0010      1101      1110      011\n"
                            "d                 0011      1110      1111      100\n"
                            "Longitud media L  23/11     30/11     23/11     3\n"
                            "Eficiencia H / L  0.975831  0.748137  0.975831  0.680124\n"
                            "Suma de Kraft     1         5/8       1         5/8\n";
  // The three argument lists must give the same table: the letters are one byte each, so counting
  // bytes changes nothing, and the first and last runs must agree on order 2.
  for (const char* args : {"--compare-codes", "--compare-codes --bytes --threads 1", "--compare-codes -n 2"}) {
    SCOPED_TRACE(args);
    const CliRun run = Cli(args, "abracadabra");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, table);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(CliMethod, CompareCodesInJsonGivesEachCodesWordsAndExactFigures) {
  const CliRun run = Cli("--compare-codes --json -n 3", "abracadabra");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.out.back(), '\n');
  const auto codes = nlohmann::json::parse(run.out)["codes"];
  ASSERT_EQ(codes.size(), 4u);
  const auto usual = nlohmann::json::parse(Cli("--json -n 3", "abracadabra").out);
  const auto stats = nlohmann::json::parse(Cli("--reduction --json -n 3", "abracadabra").out)["stats"];
  // Glues each symbol to its word, so one vector comparison checks the names, the words and their
  // order. It stays unambiguous because the symbols here are single letters and the words are
  // digits.
  const auto words = [&](int c) {
    std::vector<std::string> out;
    for (const auto& s : codes[c]["symbols"]) out.push_back(s["symbol"].get<std::string>() + s["code"].get<std::string>());
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(codes[0]["name"], "huffman");
  V huffman;
  for (const auto& s : usual["symbols"]) huffman.push_back(s["symbol"].get<std::string>() + s["code"].get<std::string>());
  // The Huffman column is compared with a separate plain run instead of literals, so that the
  // comparison and the main output cannot drift apart.
  EXPECT_EQ(words(0), huffman);
  EXPECT_EQ(codes[0]["average_length"], stats["average_length_fraction"]);
  EXPECT_EQ(codes[0]["kraft_fraction"], stats["kraft_fraction"]);
  EXPECT_EQ(codes[0]["efficiency"], stats["efficiency"]);
  // 5 2 2 1 1 over 11: Shannon's lengths 1 2 2 3 3 from 0, 5/11, 7/11, 9/11, 10/11.
  EXPECT_EQ(codes[1]["name"], "shannon");
  // The words are the base 3 digits of those starting points, cut at each length. For c, 9/11
  // times 3 is 2.45, then 0.45 times 3 is 1.36, then 0.36 times 3 is 1.09: the digits are 2, 1, 1.
  EXPECT_EQ(words(1), (V{"a0", "b11", "r12", "c211", "d220"}));
  EXPECT_EQ(codes[1]["average_length"], "19/11");
  // One word of 1 digit, two of 2 and two of 3: 9/27 + 6/27 + 2/27 = 17/27.
  EXPECT_EQ(codes[1]["kraft_fraction"], "17/27");
  // Fano: 5 | 2 | 2 1 1 (sums 5 2 4, at most 6 off 11 in thirds).
  EXPECT_EQ(codes[2]["name"], "fano");
  EXPECT_EQ(words(2), (V{"a0", "b1", "r20", "c21", "d22"}));
  // a and b take one digit and the group 2 1 1 two: (5 + 2 + 8)/11 = 15/11.
  EXPECT_EQ(codes[2]["average_length"], "15/11");
  EXPECT_EQ(codes[3]["name"], "fixed");
  EXPECT_EQ(words(3), (V{"a00", "b01", "r02", "c10", "d11"}));
  // Whole fractions as "2/1", as every fraction of the JSON.
  EXPECT_EQ(codes[3]["average_length"], "2/1");
  EXPECT_EQ(codes[3]["kraft_fraction"], "5/9");
  for (const auto& code : codes) EXPECT_LE(code["efficiency"].get<double>(), 1.0);
  // Every code has the same source entropy, so the shorter L wins: 15/11 for Huffman's against
  // 19/11 for Shannon's.
  EXPECT_GT(codes[0]["efficiency"].get<double>(), codes[1]["efficiency"].get<double>());
}

// A symbol of weight 0 takes, in Shannon's code, a word of the space left
// after the others'; in Fano's the last split gives it its digit.
TEST_F(CliMethod, CompareCodesOfASourceGivesEveryWeightZeroAWord) {
  const std::string source = File("fuente.txt", "a 0.4\nb 0.2\nc 0.2\nd 0.1\ne 0.1\nf 0\n");
  const CliRun run = Cli("--source '" + source + "' --compare-codes");
  ASSERT_EQ(run.status, 0) << run.err;
  // The symbol of weight 0 still costs something. In Huffman's code it shares a node with e, whose
  // word grows to 5 digits, so L is 23/10 and not the 11/5 of the same source without f. In
  // Shannon's, L stays at 14/5 but the word 1111 adds 1/16 to the Kraft sum: 5/8 + 1/16 = 11/16.
  EXPECT_EQ(run.out,
            "Símbolo           Huffman   Shannon   Fano      Longitud fija\n"
            "a                 1         00        0         000\n"
            "b                 01        011       10        001\n"
            "c                 000       100       110       010\n"
            "d                 0010      1100      1110      011\n"
            "e                 00110     1110      11110     100\n"
            "f                 00111     1111      11111     101\n"
            "Longitud media L  23/10     14/5      23/10     3\n"
            "Eficiencia H / L  0.922577  0.757831  0.922577  0.707309\n"
            "Suma de Kraft     1         11/16     1         3/4\n");
  const CliRun json = Cli("--source '" + source + "' --compare-codes --json -n 3");
  ASSERT_EQ(json.status, 0) << json.err;
  const auto codes = nlohmann::json::parse(json.out)["codes"];
  for (const auto& code : codes) EXPECT_EQ(code["symbols"].size(), 6u);
}

// With --min-variance the Huffman column is that code: lengths 2 2 2 3 3
// for 1 2 3 4 4, the same L; the other codes do not depend on it.
TEST_F(CliMethod, CompareCodesWithMinVarianceShowsThatHuffmanCode) {
  const std::string source = File("fuente.txt", "a 0.4\nb 0.2\nc 0.2\nd 0.1\ne 0.1\n");
  const auto usual = nlohmann::json::parse(Cli("--source '" + source + "' --compare-codes --json").out)["codes"];
  const CliRun run = Cli("--source '" + source + "' --compare-codes --json --min-variance");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto codes = nlohmann::json::parse(run.out)["codes"];
  std::vector<std::size_t> lengths;
  for (const auto& s : codes[0]["symbols"]) lengths.push_back(s["code"].get<std::string>().size());
  EXPECT_EQ(lengths, (std::vector<std::size_t>{2, 2, 2, 3, 3}));
  EXPECT_EQ(codes[0]["average_length"], "11/5");
  EXPECT_EQ(codes[0]["average_length"], usual[0]["average_length"]);
  // The average length is equal in both codes, so only the words themselves prove that the option
  // took effect.
  EXPECT_NE(codes[0]["symbols"], usual[0]["symbols"]);
  for (int c = 1; c < 4; ++c) EXPECT_EQ(codes[c], usual[c]);
}

// The figures of the statistics come from the integer weights: the doubles
// nearest the exact values (2.2, not a float's 2.200000047683716), the
// fractions whole, however deep the code.
TEST_F(CliMethod, StatsInJsonAreExactFiguresAndWholeFractions) {
  // The process id keeps tests running at the same time in different processes from writing over
  // each other's source.
  const std::filesystem::path source =
      std::filesystem::temp_directory_path() / ("tarnelo_exact_" + std::to_string(getpid()) + ".txt");
  // The stream is a temporary: it is destroyed, and the file flushed and closed, at the end of
  // this statement, before the program reads it.
  std::ofstream(source) << "a 0.4\nb 0.2\nc 0.2\nd 0.1\ne 0.1\n";
  const CliRun run = Cli("--source " + source.string() + " --reduction --json");
  ASSERT_EQ(run.status, 0) << run.err;
  // Looks at the raw text because parsing would hide how the number was written. The comma after
  // 2.2 rules out further digits.
  EXPECT_NE(run.out.find("\"average_length_digits\":2.2,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"length_variance\":1.36,"), std::string::npos) << run.out;
  const auto json = nlohmann::json::parse(run.out);
  const auto& stats = json["stats"];
  EXPECT_EQ(stats["average_length_fraction"], "11/5");
  // The mean of the squared lengths is 0.4·1 + 0.2·4 + 0.2·9 + 0.2·16 = 6.2; less 2.2² = 4.84 it
  // is 1.36 = 34/25.
  EXPECT_EQ(stats["length_variance_fraction"], "34/25");
  EXPECT_EQ(stats["kraft_fraction"], "1/1");
  EXPECT_EQ(stats["dummies"], 0);
  EXPECT_EQ(stats["bounds_hold"], true);
  // Five symbols need 3 digits at a fixed length, and 3 − 2.2 = 0.8.
  EXPECT_DOUBLE_EQ(stats["saving_digits_per_character"].get<double>(), 0.8);
  EXPECT_LE(stats["efficiency"].get<double>(), 1.0);
  EXPECT_NEAR(stats["redundancy"].get<double>(), 1 - 2.1219280948873623 / 2.2, 1e-15);

  // A ternary chain 39 levels deep: K = 1 - 3^-39, past 64 bits.
  std::ofstream deep(source);
  // Each pair weighs what the node merged so far weighs. 1 + 1 and the dummy make 2, 2 + 2 + 2
  // make 6, 6 + 6 + 6 make 18, so every stage takes the chain and the next pair and adds one
  // level. After 38 pairs the total is 2·3^38, about 2.7·10^18, which still fits in 64 bits.
  std::uint64_t pair = 2;
  deep << "\\x01 1\n\\x02 1\n";
  // Writes the symbol as an escape because the bytes used run from 1 to 78: a raw line feed (10)
  // among them would break the source's line. The text is 4 characters and its terminator, within
  // the 8 of the buffer.
  const auto symbol = [](int byte) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    return std::string(text);
  };
  for (int level = 0; level < 38; ++level, pair *= 3)
    deep << symbol(3 + 2 * level) << " " << pair << "\n" << symbol(4 + 2 * level) << " " << pair << "\n";
  // Unlike the temporary above, this stream outlives the runs below, so it has to be closed for
  // the program to see the whole file.
  deep.close();
  const CliRun text = Cli("--source " + source.string() + " -n 3 --reduction");
  const CliRun deep_run = Cli("--source " + source.string() + " -n 3 --reduction --json");
  std::filesystem::remove(source);
  ASSERT_EQ(deep_run.status, 0) << deep_run.err;
  const auto deep_stats = nlohmann::json::parse(deep_run.out)["stats"];
  // The denominator is 3^39 and the numerator one less: the only gap in the tree is the dummy's
  // leaf at depth 39. A double would round this sum to 1, which is why the fraction is checked
  // digit by digit.
  EXPECT_EQ(deep_stats["kraft_fraction"], "4052555153018976266/4052555153018976267");
  // There are 2 + 2·38 = 78 symbols. Each base 3 merge removes two nodes, so reaching a single
  // root needs an odd count, and one dummy makes it 79.
  EXPECT_EQ(deep_stats["dummies"], 1);
  EXPECT_EQ(deep_stats["longest"], 39);
  EXPECT_NE(text.out.find("Suma de Kraft: 1 − 1/3^39 (1)\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Dígitos sin uso en la primera etapa: 1\n"), std::string::npos) << text.out;
}

TEST_F(CliMethod, TreeWritesOnlyTheTree) {
  const CliRun dot = Cli("--tree dot", "abracadabra");
  ASSERT_EQ(dot.status, 0) << dot.err;
  // rfind with position 0 can only match at the start, so this tests that the output begins with
  // the graph and nothing is printed before it.
  EXPECT_EQ(dot.out.rfind("digraph codigo {\n", 0), 0u);
  const CliRun svg = Cli("--tree svg", "abracadabra");
  ASSERT_EQ(svg.status, 0) << svg.err;
  EXPECT_EQ(svg.out.rfind("<?xml", 0), 0u);
  // The usual results open with a heading that contains this word; finding it would mean that they
  // had leaked into the drawing.
  EXPECT_EQ(svg.out.find("Huffmann"), std::string::npos);
}

// A source has no text: its views show the code of the weights, without
// the figures that count a text's characters.
TEST_F(CliMethod, SourceTakesTheReductionAndTheTree) {
  const std::filesystem::path source =
      std::filesystem::temp_directory_path() / ("tarnelo_source_" + std::to_string(getpid()) + ".txt");
  std::ofstream(source) << "a 0.4\nb 0.2\nc 0.2\nd 0.1\ne 0.1\n";
  const CliRun run = Cli("--source " + source.string() + " --reduction");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("Código óptimo para el texto aplicando Huffmann\n", 0), 0u) << run.out;
  // Given in decimals, its weights are shown as the probabilities they are,
  // without a second probability column.
  EXPECT_NE(run.out.find("Tabla de reducción\n"
                         "Símbolo  Probabilidad  Col. 1    Col. 2    Col. 3   Código\n"
                         "a        0.4           0.4       0.4       +0.6(0)  1\n"
                         "b        0.2           0.2       +0.4*(0)  0.4(1)   01\n"
                         "c        0.2           0.2*(0)   0.2*(1)            000\n"
                         "d        0.1*(0)       +0.2*(1)                     0010\n"
                         "e        0.1*(1)                                    0011\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Suma de Kraft: 1\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Caracteres del texto"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Texto codificado"), std::string::npos) << run.out;

  const CliRun json = Cli("--source " + source.string() + " --reduction --json");
  ASSERT_EQ(json.status, 0) << json.err;
  const auto stats = nlohmann::json::parse(json.out)["stats"];
  EXPECT_EQ(stats["kraft_fraction"], "1/1");
  EXPECT_FALSE(stats.contains("encoded_digits"));
  EXPECT_FALSE(stats.contains("characters"));

  const CliRun dot = Cli("--source " + source.string() + " --tree dot");
  std::filesystem::remove(source);
  ASSERT_EQ(dot.status, 0) << dot.err;
  EXPECT_EQ(dot.out.rfind("digraph codigo {\n", 0), 0u) << dot.out;
  // The doubled backslash is the two characters \n that DOT reads as a line break inside a label.
  // The closing quote pins the end of the word, so that a longer word starting with the same
  // digits does not match.
  for (const char* leaf : {"a\\n0.4\\n1\"", "b\\n0.2\\n01\"", "c\\n0.2\\n000\"", "d\\n0.1\\n0010\"",
                           "e\\n0.1\\n0011\""})
    EXPECT_NE(dot.out.find(leaf), std::string::npos) << leaf << "\n" << dot.out;
  // Counts the boxes as well, since the searches above would not notice an extra leaf, such as a
  // dummy's.
  std::size_t leaves = 0;
  for (std::size_t at = dot.out.find("shape=box"); at != std::string::npos; at = dot.out.find("shape=box", at + 1))
    ++leaves;
  EXPECT_EQ(leaves, 5u) << dot.out;
  EXPECT_NE(dot.out.find("[label=\"1\", shape=ellipse]"), std::string::npos) << "the root\n" << dot.out;
}

TEST_F(CliMethod, OptionsThatCannotGoTogetherAreWrongUsage) {
  // Wrong usage ends with status 2 and writes nothing to out. The empty format followed by -n 3 is
  // in the list because it must be refused too, not taken as if --tree were absent.
  for (const char* args : {"--tree png", "--tree dot --json", "--tree svg --reduction",
                           "--tree dot --all-orders", "--all-orders --reduction", "--all-orders -n 3",
                           "--tree '' -n 3", "--compare-codes --tree dot", "--compare-codes --all-orders",
                           "--compare-codes --reduction"}) {
    SCOPED_TRACE(args);
    const CliRun run = Cli(args, "abracadabra");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tarnelo-cli: ", 0), 0u) << run.err;
  }
}

// A fraction "p/q" (or "p") read from the JSON; the texts below are short,
// so 64 bits hold every sum.
struct Fraction {
  // The default is 0/1, which lets a sum start from an empty Fraction and leaves Parse a
  // denominator of 1 for a whole number.
  std::uint64_t num = 0;
  std::uint64_t den = 1;
};

// Without a slash, find returns npos and substr(0, npos) is the whole text, so "1" gives 1/1.
// stoull throws on text that does not start with a number.
Fraction Parse(const std::string& text) {
  const std::size_t slash = text.find('/');
  Fraction f;
  f.num = std::stoull(text.substr(0, slash));
  if (slash != std::string::npos) f.den = std::stoull(text.substr(slash + 1));
  return f;
}

// Reduces after every sum to keep the products small: 5/11 + 2/11 is 77/121, then 7/11. Both
// denominators must be nonzero.
Fraction Add(Fraction a, Fraction b) {
  const Fraction sum{a.num * b.den + b.num * a.den, a.den * b.den};
  const std::uint64_t g = std::gcd(sum.num, sum.den);
  return {sum.num / g, sum.den / g};
}

// Every node of the JSON's reduction has its weight over column 0's sum,
// exact and in lowest terms, and each column's sum to 1; the arrays hold no
// dummy node, whatever the first stage groups.
TEST_F(CliMethod, ReductionInJsonGivesEveryNodeItsExactProbability) {
  struct Case {
    std::string text;
    int order;
    std::vector<std::string> column0;
  };
  const Case cases[] = {
      {"aaaabbbccd", 3, {"2/5", "3/10", "1/5", "1/10"}},
      {"aaaaaabbbbbccccdddeef", 3, {"2/7", "5/21", "4/21", "1/7", "2/21", "1/21"}},
      {"aaaaabbbbcccdde", 4, {"1/3", "4/15", "1/5", "2/15", "1/15"}},
      {"abracadabra", 2, {"5/11", "2/11", "2/11", "1/11", "1/11"}},
      {"abab", 3, {"1/2", "1/2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " order " + std::to_string(c.order));
    const CliRun run = Cli("--reduction --json -n " + std::to_string(c.order), c.text);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    const auto& reduction = json["reduction"];
    // Also proves that dummies are left out: "aaaabbbccd" in base 3 needs one, yet column 0 has
    // exactly its four symbols.
    ASSERT_EQ(reduction[0].size(), c.column0.size());
    for (std::size_t r = 0; r < c.column0.size(); ++r) EXPECT_EQ(reduction[0][r]["probability"], c.column0[r]);
    ASSERT_EQ(reduction.size(), json["reduction_groups"].size() + 1);
    for (std::size_t col = 0; col < reduction.size(); ++col) {
      SCOPED_TRACE(col);
      Fraction sum;
      for (const auto& node : reduction[col]) {
        ASSERT_EQ(node.size(), 3u);
        const Fraction p = Parse(node["probability"].get<std::string>());
        EXPECT_EQ(std::gcd(p.num, p.den), 1u);
        EXPECT_GT(node["weight"].get<std::int64_t>(), 0);
        // The probability equals weight over text length, cross-multiplied to stay in integers:
        // for 2/5 in a text of 10 characters, 2·10 = 4·5.
        EXPECT_EQ(p.num * c.text.size(), node["weight"].get<std::uint64_t>() * p.den);
        sum = Add(sum, p);
      }
      EXPECT_TRUE(sum.num == 1 && sum.den == 1);
    }
    // Column 1 on: one node fewer than the column before for each merged
    // node but the one the group makes.
    for (std::size_t col = 0; col + 1 < reduction.size(); ++col)
      EXPECT_EQ(reduction[col + 1].size(),
                reduction[col].size() - json["reduction_groups"][col].get<std::size_t>() + 1);
  }
  const CliRun root = Cli("--reduction --json -n 3", "abab");
  // Two symbols in base 3 merge straight into the root, which here does get a column. Its
  // probability is written "1", while the Kraft sum and the average lengths write whole values as
  // "1/1".
  EXPECT_EQ(nlohmann::json::parse(root.out)["reduction"][1][0]["probability"], "1");
}

// Weights of a source near 64 bits: the fractions are reduced exactly.
TEST_F(CliMethod, ReductionProbabilitiesOfWeightsNear64Bits) {
  const std::filesystem::path source =
      std::filesystem::temp_directory_path() / ("tarnelo_big_source_" + std::to_string(getpid()) + ".txt");
  // The total is 6000000000000000003, and dividing by 3 gives the denominator 2000000000000000001.
  // A double has 53 bits of precision and would lose that final 1, so only integer arithmetic
  // passes.
  std::ofstream(source) << "a 3000000000000000000\nb 3000000000000000000\nc 3\n";
  const CliRun run = Cli("--source " + source.string() + " --reduction --json -n 3");
  std::filesystem::remove(source);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto reduction = nlohmann::json::parse(run.out)["reduction"];
  EXPECT_EQ(reduction[0][0]["probability"], "1000000000000000000/2000000000000000001");
  EXPECT_EQ(reduction[0][2]["probability"], "1/2000000000000000001");
  EXPECT_EQ(reduction[1][0]["probability"], "1");
}

// The aligned table of --reduction ends column 0 with the dummy rows.
TEST_F(CliMethod, ReductionTextShowsTheDummyRows) {
  const CliRun run = Cli("--reduction -n 4", "aaaaabbbbcccdde");
  ASSERT_EQ(run.status, 0) << run.err;
  // Each base 4 merge removes three nodes, so 5 symbols need two dummies to make 7 = 1 + 2·3. The
  // first stage then joins 2, 1, 0 and 0 into +3, and the digits 2 and 3 under that node go to the
  // dummies.
  EXPECT_NE(run.out.find("Tabla de reducción\n"
                         "Símbolo   Probabilidad  Cuenta  Col. 1  Código\n"
                         "a         0.333333      5       5(0)    0\n"
                         "b         0.266667      4       4(1)    1\n"
                         "c         0.2           3       3(2)    2\n"
                         "d         0.133333      2*(0)   +3(3)   30\n"
                         "e         0.0666667     1*(1)           31\n"
                         "ficticio  0             0*(2)           —\n"
                         "ficticio  0             0*(3)           —\n"),
            std::string::npos)
      << run.out;
  // In base 2 each merge removes one node, so any count of symbols reaches the root without
  // dummies.
  const CliRun full = Cli("--reduction -n 2", "abracadabra");
  ASSERT_EQ(full.status, 0) << full.err;
  EXPECT_EQ(full.out.find("ficticio"), std::string::npos) << full.out;
}

// The second extension of {3/4, 1/4}, the textbook's: words of 1, 2, 3
// and 3 digits, L_2 / 2 = 27/32 against H = 0.811278, and the table of
// the extensions that fit; every block named by its two symbols.
TEST_F(CliMethod, TheSecondExtensionOfASourceWithItsFiguresPerSymbol) {
  const std::string source = File("s.txt", "a 3/4\nb 1/4\n");
  const CliRun run = Cli("--source '" + source + "' --extension 2 --reduction");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("Código óptimo para el texto aplicando Huffmann\n"
                          "` aa ` => 0\n` ab ` => 11\n` ba ` => 100\n` bb ` => 101\n",
                          0),
            0u)
      << run.out;
  // A source of fractions shows its blocks' weights as fractions.
  EXPECT_NE(run.out.find("Símbolo  Fracción  Col. 1    Col. 2    Código\n"
                         "aa       9/16      9/16      9/16(0)   0\n"
                         "ab       3/16      +1/4*(0)  +7/16(1)  11\n"
                         "ba       3/16*(0)  3/16*(1)            100\n"
                         "bb       1/16*(1)                      101\n"),
            std::string::npos)
      << run.out;
  for (const char* line : {"Longitud media L (dígitos por bloque): 1.6875 (27/16)\n",
                           "Entropía H de la fuente (dígitos de orden 2 por símbolo): 0.811278\n",
                           "Longitud media por símbolo L_K / K: 0.84375 (27/32)\n",
                           "Eficiencia H / (L_K / K): 0.961515\n", "\nExtensiones\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  // The table: K = 1 to 7, the rows as their figures.
  const std::size_t table = run.out.find("\nExtensiones\n");
  ASSERT_NE(table, std::string::npos);
  // 13 is the length of the heading with its two line feeds, so the rows start right after it.
  std::istringstream rows(run.out.substr(table + 13));
  std::vector<std::string> lines;
  for (std::string line; std::getline(rows, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 8u) << run.out;
  // Drops leading spaces and shrinks each run to one, so the checks do not depend on column
  // widths. A space at the end of a line would survive and fail the comparison.
  const auto squeezed = [](const std::string& line) {
    std::string out;
    for (const char c : line)
      if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    return out;
  };
  EXPECT_EQ(squeezed(lines[0]), "K L_K L_K / K H Eficiencia H / (L_K / K)");
  EXPECT_EQ(squeezed(lines[1]), "1 1 1 0.811278 0.811278");
  EXPECT_EQ(squeezed(lines[2]), "2 1.6875 (27/16) 0.84375 (27/32) 0.811278 0.961515");
  // The blocks weigh 27 9 9 9 3 3 3 1 over 64. The merged weights, 4 6 10 18 19 37 64, add up to
  // 158, so L_3 = 158/64 = 79/32, and a third of it is 79/96.
  EXPECT_EQ(squeezed(lines[3]), "3 2.46875 (79/32) 0.822917 (79/96) 0.811278 0.985857");

  const CliRun json = Cli("--source '" + source + "' --extension 2 --reduction --json");
  ASSERT_EQ(json.status, 0) << json.err;
  const auto doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["extension"], 2);
  std::vector<std::string> symbols;
  for (const auto& symbol : doc["symbols"]) symbols.push_back(symbol["symbol"]);
  EXPECT_EQ(symbols, (std::vector<std::string>{"aa", "ab", "ba", "bb"}));
  // The fourth block has byte 4, one more than its index in the array, so the field does not hold
  // a character of the block here; the block's name is in "symbol".
  EXPECT_EQ(doc["symbols"][3]["byte"], 4);
  // The weight is the product of its symbols' weights: 1·1 for bb, against 3·3 = 9 for aa.
  EXPECT_EQ(doc["symbols"][3]["count"], 1);
  // The line break goes before each row, not after it, so the text starts with one and ends
  // without.
  EXPECT_EQ(doc["table"], "\r\n` aa ` => 0\r\n` ab ` => 11\r\n` ba ` => 100\r\n` bb ` => 101");
  // Column 1: aa 9, then ba and bb merged under the first of them, then ab.
  EXPECT_EQ(doc["reduction"][1][0]["label"], "aa");
  EXPECT_EQ(doc["reduction"][1][1]["label"], "ba");
  EXPECT_EQ(doc["reduction"][1][2]["label"], "ab");
  const auto& stats = doc["stats"];
  EXPECT_EQ(stats["average_length_fraction"], "27/16");
  EXPECT_EQ(stats["extension"], 2);
  EXPECT_EQ(stats["average_length_per_symbol_fraction"], "27/32");
  EXPECT_EQ(stats["average_length_per_symbol"], 0.84375);
  // Doubles between 0.5 and 1 are about 1.1·10^-16 apart, so this tolerance accepts only the
  // double nearest the literal.
  EXPECT_NEAR(stats["source_entropy_digits"].get<double>(), 0.8112781244591328, 1e-16);
  // The blocks' entropy is twice the source's, so 2H / (27/16) and H / (27/32) are the same ratio.
  EXPECT_EQ(stats["source_efficiency"], stats["efficiency"]);
  ASSERT_EQ(stats["extensions"].size(), 7u);
  EXPECT_EQ(stats["extensions"][0]["k"], 1);
  EXPECT_EQ(stats["extensions"][0]["average_length_fraction"], "1/1");
  EXPECT_EQ(stats["extensions"][2]["average_length_per_symbol_fraction"], "79/96");

  const CliRun dot = Cli("--source '" + source + "' --extension 2 --tree dot");
  ASSERT_EQ(dot.status, 0) << dot.err;
  for (const char* leaf : {"[label=\"aa\\n9/16\\n0\"", "[label=\"ab\\n3/16\\n11\"", "[label=\"bb\\n1/16\\n101\""})
    EXPECT_NE(dot.out.find(leaf), std::string::npos) << leaf << dot.out;
  const CliRun svg = Cli("--source '" + source + "' --extension 2 --tree svg");
  ASSERT_EQ(svg.status, 0) << svg.err;
  EXPECT_NE(svg.out.find(">ba</text>"), std::string::npos) << svg.out;

  // The codes compared name the blocks too.
  const CliRun codes = Cli("--source '" + source + "' --extension 2 --compare-codes");
  ASSERT_EQ(codes.status, 0) << codes.err;
  // Shannon's word for bb takes 4 digits, as its probability is 1/16, and starts at 15/16 =
  // 0.1111. The line feeds at both ends make the match cover the whole row.
  EXPECT_NE(codes.out.find("\nbb                101       1111      111       11\n"), std::string::npos) << codes.out;
  const CliRun codes_json = Cli("--source '" + source + "' --extension 2 --compare-codes --json");
  ASSERT_EQ(codes_json.status, 0) << codes_json.err;
  EXPECT_EQ(nlohmann::json::parse(codes_json.out)["codes"][1]["symbols"][3],
            nlohmann::json::parse(R"({"symbol":"bb","code":"1111"})"));
}

// With a text, the code is the extension of its tally as a memoryless
// source: the figures are that source's, without those that count the
// text, whose blocks are not the products.
TEST_F(CliMethod, TheExtensionOfATextsTallyShowsTheSourcesFigures) {
  const CliRun run = Cli("--extension 2 --reduction --json", "aaab");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto doc = nlohmann::json::parse(run.out);
  // The text's blocks are aa and ab; the code's weights, 9 3 3 1.
  EXPECT_EQ(doc["encoded"], " 0 11");
  EXPECT_EQ(doc["symbols"][0]["count"], 9);
  const auto& stats = doc["stats"];
  EXPECT_EQ(stats["average_length_per_symbol_fraction"], "27/32");
  EXPECT_FALSE(stats.contains("characters"));
  EXPECT_FALSE(stats.contains("encoded_digits"));
  const CliRun text = Cli("--extension 2 --reduction", "a\na\n");
  ASSERT_EQ(text.status, 0) << text.err;
  // The line feed is shown by name, SL, inside a block as well, in the list of words and in the
  // reduction table; printed raw it would split the row.
  EXPECT_NE(text.out.find("` aSL ` => "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\nSLa      "), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("Caracteres del texto"), std::string::npos) << text.out;
}

}  // namespace
