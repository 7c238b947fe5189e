// A code made by hand checked against a text's or a source's symbols: its
// prefix faults with their reasons, its Kraft sum and its average length
// against Huffman's, held against worked examples and against the reference
// Huffman on codes made from the engine's by moving its words around.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "command/code_check.h"
#include "command/encode_request.h"
#include "tests/reference_huffman.h"
#include "tests/test_support.h"

namespace tarnelo {
namespace {

using testing::Result;

// A code of `order` from "symbol word" pairs; the symbol is one byte.
CodeBook Code(int order, const std::vector<std::pair<char, std::string>>& words) {
  CodeBook code;
  code.order = order;
  for (const auto& [symbol, word] : words) code.entries.push_back({static_cast<unsigned char>(symbol), word});
  return code;
}

CodeCheck Check(const CodeBook& code, const EncodeResult& optimal) {
  CodeCheck check;
  std::string err;
  EXPECT_TRUE(CheckCode(code, optimal, &check, &err)) << err;
  return check;
}

// abracadabra: a 5, b 2, r 2, c 1, d 1; Huffman's L is 23/11.
const EncodeResult& Abracadabra() {
  static const EncodeResult result = Result("abracadabra", 2);
  return result;
}

TEST(CodeCheck, PrefixFaultsNameBothWordsAndTheirSymbols) {
  struct Case {
    std::vector<std::pair<char, std::string>> words;
    std::vector<std::string> faults;
  };
  const Case cases[] = {
      {{{'a', "0"}, {'b', "01"}, {'r', "10"}, {'c', "110"}, {'d', "111"}},
       {"«01», la palabra de «b», empieza por «0», la palabra de «a»"}},
      // The longer word first, whichever comes first in the code.
      {{{'a', "01"}, {'b', "0"}, {'r', "10"}, {'c', "110"}, {'d', "111"}},
       {"«01», la palabra de «a», empieza por «0», la palabra de «b»"}},
      {{{'a', "0"}, {'b', "0"}, {'r', "10"}, {'c', "110"}, {'d', "111"}},
       {"«0», la palabra de «b», es también la de «a»"}},
      // Each word against the first before it that it clashes with.
      {{{'a', "0"}, {'b', "01"}, {'r', "011"}, {'c', "10"}, {'d', "11"}},
       {"«01», la palabra de «b», empieza por «0», la palabra de «a»",
        "«011», la palabra de «r», empieza por «0», la palabra de «a»"}},
      {{{'a', "0"}, {'b', "12"}, {'r', "10"}, {'c', "110"}, {'d', "1é"}},
       {"«12», la palabra de «b», tiene «2», que no es un dígito de orden 2",
        "«1é», la palabra de «d», tiene «é», que no es un dígito de orden 2"}},
      {{{'a', ""}, {'b', "01"}, {'r', "10"}, {'c', "110"}, {'d', "111"}}, {"la palabra de «a» está vacía"}},
      {{{'a', "0"}, {'b', "10"}, {'r', "110"}, {'c', "111"}},
       {"«d», del texto, no tiene palabra"}},
      {{{'a', "0"}, {'b', "100"}, {'r', "101"}, {'c', "110"}, {'d', "1110"}, {'z', "1111"}},
       {"«z» tiene la palabra «1111», pero no está en el texto"}},
      {{{'a', "0"}, {'b', "10"}, {'a', "11"}, {'r', "1100"}, {'c', "1101"}, {'d', "111"}},
       {"«a» tiene dos palabras, «0» y «11»"}},
      {{}, {"«a», del texto, no tiene palabra", "«b», del texto, no tiene palabra", "«r», del texto, no tiene palabra",
            "«c», del texto, no tiene palabra", "«d», del texto, no tiene palabra"}},
  };
  for (const Case& c : cases) {
    const CodeCheck check = Check(Code(2, c.words), Abracadabra());
    SCOPED_TRACE(c.faults.front());
    EXPECT_FALSE(check.prefix_free);
    EXPECT_FALSE(check.optimal);
    EXPECT_FALSE(check.Passed());
    EXPECT_EQ(check.prefix_faults, c.faults);
  }
}

TEST(CodeCheck, SymbolsAreNamedAsTheTablesNameThem) {
  // A space, a line break and a Windows-1252 letter.
  const EncodeResult result = Result("a \n\xF1", 2);
  const CodeCheck check = Check(Code(2, {{'a', "0"}, {' ', "01"}, {'\n', "10"}}), result);
  EXPECT_EQ(check.prefix_faults, (std::vector<std::string>{"«01», la palabra de «␣», empieza por «0», la palabra de «a»",
                                                           "«ñ», del texto, no tiene palabra"}));

  // A source's symbols are the source's; an extension's are its blocks.
  Source source;
  source.entries = {{'x', 3}, {'y', 1}};
  EncodeResult of_source;
  std::string err;
  ASSERT_TRUE(EncodeSource(source, 2, MergedNodePlace::kBelowEqual, &of_source, &err)) << err;
  EXPECT_EQ(Check(Code(2, {{'x', "0"}}), of_source).prefix_faults,
            std::vector<std::string>{"«y», de la fuente, no tiene palabra"});
  EXPECT_EQ(Check(Code(2, {{'x', "0"}, {'y', "1"}, {'q', "11"}}), of_source).prefix_faults,
            (std::vector<std::string>{"«q» tiene la palabra «11», pero no está en la fuente",
                                      "«11», la palabra de «q», empieza por «1», la palabra de «y»"}));
  of_source.blocks.assign(256, "");
  of_source.blocks['y'] = "ab";
  EXPECT_EQ(Check(Code(2, {{'x', "0"}}), of_source).prefix_faults,
            std::vector<std::string>{"«ab», de la fuente, no tiene palabra"});
}

TEST(CodeCheck, KraftSumAndAverageLengthAreExact) {
  struct Case {
    std::string text;
    int order;
    std::vector<std::pair<char, std::string>> words;
    std::string kraft;
    bool complete;
    std::string average, optimal_average;
    bool optimal;
  };
  const Case cases[] = {
      // Incomplete, and longer than Huffman's 3/2.
      {"aaabbc", 2, {{'a', "0"}, {'b', "10"}, {'c', "110"}}, "7/8", false, "5/3", "3/2", false},
      // Complete but not optimal: every word but one of two digits.
      {"abracadabra", 2, {{'a', "00"}, {'b', "01"}, {'r', "10"}, {'c', "110"}, {'d', "111"}}, "1", true, "24/11",
       "23/11", false},
      // Huffman's own lengths, 1 2 3 4 4.
      {"abracadabra", 2, {{'a', "1"}, {'b', "01"}, {'r', "000"}, {'c', "0010"}, {'d', "0011"}}, "1", true, "23/11",
       "23/11", true},
      // Other lengths, 1 3 3 3 3, and the same total: still optimal.
      {"abracadabra", 2, {{'a', "0"}, {'b', "100"}, {'r', "101"}, {'c', "110"}, {'d', "111"}}, "1", true, "23/11",
       "23/11", true},
      // Ternary of four symbols: one leaf left over, so an optimal code is
      // never complete.
      {"aaabbcd", 3, {{'a', "0"}, {'b', "1"}, {'c', "20"}, {'d', "21"}}, "8/9", false, "9/7", "9/7", true},
      // Too many short words: over 1, and no prefix code.
      {"aab", 2, {{'a', "0"}, {'b', "0"}}, "1", true, "1", "1", false},
      {"aabc", 2, {{'a', "0"}, {'b', "1"}, {'c', "1"}}, "3/2", false, "1", "3/2", false},
      // One symbol: a word of one digit, half of the tree unused.
      {"aaaa", 2, {{'a', "1"}}, "1/2", false, "1", "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + c.kraft);
    const CodeCheck check = Check(Code(c.order, c.words), Result(c.text, c.order));
    EXPECT_EQ(check.kraft_fraction, c.kraft);
    EXPECT_EQ(check.complete, c.complete);
    EXPECT_EQ(check.average_length, c.average);
    EXPECT_EQ(check.optimal_average_length, c.optimal_average);
    EXPECT_EQ(check.optimal, c.optimal);
    EXPECT_EQ(check.Passed(), c.optimal);
  }
  // Without a word for every symbol there is no average length.
  const CodeCheck missing = Check(Code(2, {{'a', "0"}}), Abracadabra());
  EXPECT_EQ(missing.average_length, "");
  EXPECT_EQ(missing.optimal_average_length, "23/11");
  EXPECT_FALSE(missing.optimal);
}

TEST(CodeCheck, TheVerdictSaysEachPropertyWithItsReason) {
  struct Case {
    std::vector<std::pair<char, std::string>> words;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{{'a', "0"}, {'b', "100"}, {'r', "101"}, {'c', "110"}, {'d', "111"}},
       {"Código prefijo de orden 2: sí.", "Completo: sí: la suma de Kraft es 1.",
        "Óptimo: sí: su longitud media, 23/11, es la del código de Huffman."}},
      {{{'a', "0"}, {'b', "10"}, {'r', "110"}, {'c', "1110"}, {'d', "11110"}},
       {"Código prefijo de orden 2: sí.", "Completo: no: la suma de Kraft es 31/32, menor que 1.",
        "Óptimo: no: su longitud media es 24/11, y la del código de Huffman, 23/11."}},
      {{{'a', "0"}, {'b', "01"}, {'r', "1"}, {'c', "10"}, {'d', "11"}},
       {"Código prefijo de orden 2: no: «01», la palabra de «b», empieza por «0», la palabra de «a»; «10», la "
        "palabra de «c», empieza por «1», la palabra de «r»; «11», la palabra de «d», empieza por «1», la palabra "
        "de «r».",
        "Completo: no: la suma de Kraft es 7/4, mayor que 1: ningún código prefijo tiene esas longitudes.",
        "Óptimo: no: no es un código prefijo; su longitud media es 15/11, y la del código de Huffman, 23/11."}},
      {{{'a', "0"}},
       {"Código prefijo de orden 2: no: «b», del texto, no tiene palabra; «r», del texto, no tiene palabra; «c», "
        "del texto, no tiene palabra; «d», del texto, no tiene palabra.",
        "Completo: no: la suma de Kraft es 1/2, menor que 1.",
        "Óptimo: no: sin una palabra para cada símbolo del texto, no tiene longitud media; la del código de "
        "Huffman es 23/11."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    const CodeCheck check = Check(Code(2, c.words), Abracadabra());
    EXPECT_EQ(CheckLines(check), c.lines);
    // The reasons are the faults and the lines' reasons where a property fails.
    std::vector<std::string> reasons = check.prefix_faults;
    if (!check.complete) reasons.push_back(c.lines[1].substr(c.lines[1].find("no: ") + 4, std::string::npos));
    if (!check.optimal) reasons.push_back(c.lines[2].substr(c.lines[2].find("no: ") + 4, std::string::npos));
    for (std::string& r : reasons)
      if (r.ends_with(".")) r.pop_back();
    EXPECT_EQ(CheckReasons(check), reasons);
  }
}

TEST(CodeCheck, RefusesWhatCannotBeChecked) {
  CodeCheck check;
  std::string err;
  EXPECT_FALSE(CheckCode(Code(11, {{'a', "0"}}), Abracadabra(), &check, &err));
  EXPECT_NE(err.find("orden del código no válido: 11"), std::string::npos) << err;
  EXPECT_FALSE(CheckCode(Code(3, {{'a', "0"}}), Abracadabra(), &check, &err));
  EXPECT_EQ(err, "el código es de orden 3 y el de Huffman, de orden 2");
  EXPECT_FALSE(CheckCode(Code(2, {{'a', "0"}}), Result("", 2), &check, &err));
  EXPECT_NE(err.find("el texto está vacío"), std::string::npos) << err;
}

// The engine's own codes pass, both placements; with their words moved
// between symbols they stay prefix codes with the same Kraft sum, and are
// optimal exactly when the reference Huffman's total length says so;
// lengthening the word of a symbol the source never emits keeps a code
// optimal, and of any other symbol makes it not.
TEST(CodeCheck, HuffmanCodesPassAndMovedWordsAreJudgedAsTheReferenceSays) {
  std::mt19937 random(20261221);
  for (int round = 0; round < 300; ++round) {
    const int order = 2 + round % 9;
    const int symbols = 1 + static_cast<int>(random() % 40);
    Source source;
    for (int s = 0; s < symbols; ++s)
      source.entries.push_back({static_cast<unsigned char>('A' + s), random() % 4 == 0 ? 0u : 1 + random() % 50});
    if (std::all_of(source.entries.begin(), source.entries.end(), [](const Source::Entry& e) { return e.weight == 0; }))
      source.entries[0].weight = 1;
    SCOPED_TRACE("order " + std::to_string(order) + ", " + std::to_string(symbols) + " symbols, round " +
                 std::to_string(round));
    std::vector<std::uint64_t> weights;
    for (const Source::Entry& e : source.entries) weights.push_back(e.weight);
    const std::uint64_t best = reference::OptimalWeightedLength(weights, order);

    std::string err;
    for (const MergedNodePlace place : {MergedNodePlace::kBelowEqual, MergedNodePlace::kAboveEqual}) {
      EncodeResult result;
      ASSERT_TRUE(EncodeSource(source, order, place, &result, &err)) << err;
      const CodeCheck own = Check(CodeBookOf(result), result);
      EXPECT_TRUE(own.Passed()) << CheckLines(own)[0];
      EXPECT_EQ(own.average_length, own.optimal_average_length);
    }
    EncodeResult result;
    ASSERT_TRUE(EncodeSource(source, order, MergedNodePlace::kBelowEqual, &result, &err)) << err;
    const CodeCheck own = Check(CodeBookOf(result), result);

    CodeBook moved = CodeBookOf(result);
    std::vector<std::string> words;
    for (const CodeBook::Entry& e : moved.entries) words.push_back(e.word);
    std::shuffle(words.begin(), words.end(), random);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      moved.entries[i].word = words[i];
      total += result.Symbols()[i].weight * words[i].size();
    }
    const CodeCheck check = Check(moved, result);
    EXPECT_TRUE(check.prefix_free);
    EXPECT_EQ(check.kraft_fraction, own.kraft_fraction);
    EXPECT_EQ(check.optimal, total == best);

    CodeBook longer = CodeBookOf(result);
    const std::size_t i = random() % longer.entries.size();
    longer.entries[i].word += '0';
    const CodeCheck lengthened = Check(longer, result);
    EXPECT_TRUE(lengthened.prefix_free);
    EXPECT_EQ(lengthened.optimal, result.Symbols()[i].weight == 0);
  }
}

}  // namespace
}  // namespace tarnelo
