// The classic course exercises, set as sources of probabilities: the
// textbook codes, their average lengths and variances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "command/block_text.h"
#include "command/code_book.h"
#include "command/decoder.h"
#include "command/encode_request.h"
#include "command/extension.h"
#include "command/listings.h"
#include "command/source.h"

namespace tarnelo {
namespace {

struct Built {
  std::string words;           // "symbol word" per row of column 0
  std::vector<int> lengths;    // in the order the source names the symbols
  double average = 0, variance = 0;
  float shown_average = 0;
};

Built Build(const std::string& text, int order, MergedNodePlace place = MergedNodePlace::kBelowEqual) {
  Source source;
  std::string err;
  std::size_t line = 0;
  EXPECT_TRUE(ParseSource(text, SymbolSyntax::kText, &source, &line, &err)) << err;
  EncodeResult result;
  EXPECT_TRUE(EncodeSource(source, order, place, &result, &err)) << err;
  Built b;
  b.shown_average = result.average_length;
  double total = 0;
  for (const Source::Entry& e : source.entries) total += static_cast<double>(e.weight);
  for (int r = 0; r < result.SymbolCount(); ++r) {
    if (!b.words.empty()) b.words += ", ";
    b.words += std::string(1, static_cast<char>(result.Symbols()[r].label)) + " " + result.code_words[r];
  }
  for (const Source::Entry& e : source.entries) {
    const int length = static_cast<int>(result.code_words[result.row_of_symbol[e.symbol]].size());
    b.lengths.push_back(length);
    b.average += static_cast<double>(e.weight) / total * length;
  }
  for (std::size_t i = 0; i < source.entries.size(); ++i) {
    const double d = b.lengths[i] - b.average;
    b.variance += static_cast<double>(source.entries[i].weight) / total * d * d;
  }
  EXPECT_TRUE(result.text.empty());
  return b;
}

constexpr const char* kFive = "a 0.4\nb 0.2\nc 0.2\nd 0.1\ne 0.1\n";

TEST(ClassicExercises, FiveSymbolsBinary) {
  const Built b = Build(kFive, 2);
  EXPECT_EQ(b.words, "a 1, b 01, c 000, d 0010, e 0011");
  EXPECT_EQ(b.lengths, (std::vector<int>{1, 2, 3, 4, 4}));
  EXPECT_NEAR(b.average, 2.2, 1e-12);
  EXPECT_NEAR(b.variance, 1.36, 1e-12);
  EXPECT_FLOAT_EQ(b.shown_average, 2.2f);
}

// The textbook's minimum-variance code: the merged node above the nodes of
// equal weight gives the same average length and a far smaller variance.
TEST(ClassicExercises, FiveSymbolsBinaryMinimumVariance) {
  const Built b = Build(kFive, 2, MergedNodePlace::kAboveEqual);
  EXPECT_EQ(b.words, "a 00, b 10, c 11, d 010, e 011");
  EXPECT_EQ(b.lengths, (std::vector<int>{2, 2, 2, 3, 3}));
  EXPECT_NEAR(b.average, 2.2, 1e-12);
  EXPECT_NEAR(b.variance, 0.16, 1e-12);
}

TEST(ClassicExercises, FiveSymbolsTernary) {
  const Built b = Build(kFive, 3);
  EXPECT_EQ(b.words, "a 0, b 2, c 10, d 11, e 12");
  EXPECT_NEAR(b.average, 1.4, 1e-12);
}

// Equal probabilities: every word as long as the order's logarithm says,
// give or take one digit.
TEST(ClassicExercises, EqualProbabilities) {
  struct Case {
    int symbols, order;
    std::vector<int> lengths;  // sorted
  };
  const Case cases[] = {
      {4, 2, {2, 2, 2, 2}},
      {8, 2, {3, 3, 3, 3, 3, 3, 3, 3}},
      {5, 2, {2, 2, 2, 3, 3}},
      {9, 3, {2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {3, 3, {1, 1, 1}},
      {6, 4, {1, 1, 1, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.symbols) + " symbols, order " + std::to_string(c.order));
    std::string text;
    for (int i = 0; i < c.symbols; ++i)
      text += std::string(1, static_cast<char>('a' + i)) + " 1/" + std::to_string(c.symbols) + "\n";
    Built b = Build(text, c.order);
    std::sort(b.lengths.begin(), b.lengths.end());
    EXPECT_EQ(b.lengths, c.lengths);
  }
}

// The same source given as counts, as probabilities and as fractions is
// the same code.
TEST(ClassicExercises, CountsProbabilitiesAndFractionsAgree) {
  const Built counts = Build("a 4\nb 2\nc 2\nd 1\ne 1\n", 2);
  EXPECT_EQ(Build(kFive, 2).words, counts.words);
  EXPECT_EQ(Build("a 2/5\nb 1/5\nc 0.2\nd 1/10\ne 0.1\n", 2).words, counts.words);
}

// Counts past 32 bits, as a corpus of many gigabytes tallies them: every
// merged weight is the exact sum, and the code is the one the same counts
// scaled down give.
TEST(EncodeSource, CountsBeyond32Bits) {
  const std::uint64_t big = std::uint64_t{1} << 40;
  Source source{{{'a', 4 * big + 1}, {'b', 2 * big}, {'c', 2 * big}, {'d', big}, {'e', big}}, WeightForm::kCounts, {}};
  EncodeResult result;
  std::string err;
  ASSERT_TRUE(EncodeSource(source, 2, MergedNodePlace::kBelowEqual, &result, &err)) << err;
  Weight total = 0;
  for (const ReductionNode& node : result.Symbols()) total += node.weight;
  EXPECT_EQ(total, static_cast<Weight>(10 * big + 1));
  for (const ReductionColumn& column : result.columns) {
    Weight sum = 0;
    for (const ReductionNode& node : column.nodes) sum += node.weight;
    EXPECT_EQ(sum, total);
  }
  // The lengths of the scaled-down exercise.
  std::vector<int> lengths;
  for (const std::string& word : result.code_words) lengths.push_back(static_cast<int>(word.size()));
  EXPECT_EQ(lengths, (std::vector<int>{1, 2, 3, 4, 4}));
  EXPECT_FLOAT_EQ(result.average_length, 2.2f);

  Source too_much{{{'a', std::uint64_t{1} << 63}, {'b', 1}}, WeightForm::kCounts, {}};
  EXPECT_FALSE(EncodeSource(too_much, 2, MergedNodePlace::kBelowEqual, &result, &err));
  EXPECT_NE(err.find("los pesos suman"), std::string::npos);
}

// A weight of 0 is a symbol never emitted: it still gets a word, as
// Octave's communications package gives huffmandict (1:4, [1 0 0 0]) the
// lengths 1, 2, 3, 3; and it adds nothing to the entropy or the average.
TEST(EncodeSource, ZeroWeightsGetWordsAndAddNothingToTheEntropy) {
  struct Case {
    const char* text;
    int order;
    std::vector<int> lengths;  // in the source's order
    double entropy, average;   // in digits of the order
  };
  const Case cases[] = {
      {"a 1\nb 0\nc 0\nd 0\n", 2, {1, 2, 3, 3}, 0, 1},
      {"a 1\nb 0\nc 0\nd 0\n", 3, {1, 1, 2, 2}, 0, 1},
      // The zero merged first takes a digit from the symbol beside it.
      {"a 0.5\nb 0\nc 0.5\n", 2, {1, 2, 2}, 1, 1.5},
      // Ternary, four symbols: the first group is two, the two zeros.
      {"a 0.5\nb 0.5\nc 0\nd 0\n", 3, {1, 1, 2, 2}, std::log(2.0) / std::log(3.0), 1},
      // The textbook's five with a zero: the same entropy, e a digit longer.
      {"a 0.4\nz 0\nb 0.2\nc 0.2\nd 0.1\ne 0.1\n", 2, {1, 5, 2, 3, 4, 5}, 2.1219280948873623, 2.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " order " + std::to_string(c.order));
    Source source;
    std::string err;
    std::size_t line = 0;
    ASSERT_TRUE(ParseSource(c.text, SymbolSyntax::kText, &source, &line, &err)) << err;
    EncodeResult result;
    ASSERT_TRUE(EncodeSource(source, c.order, MergedNodePlace::kBelowEqual, &result, &err)) << err;
    std::vector<int> lengths;
    for (const Source::Entry& e : source.entries)
      lengths.push_back(static_cast<int>(result.code_words[result.row_of_symbol[e.symbol]].size()));
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_NEAR(result.entropy, c.entropy, 1e-6);
    EXPECT_NEAR(result.average_length, c.average, 1e-6);
    // The zeros are ranked last, after every symbol the source emits.
    for (int r = 1; r < result.SymbolCount(); ++r)
      EXPECT_LE(result.Symbols()[r].weight, result.Symbols()[r - 1].weight);
  }
  // The minimum-variance code puts the merged zeros above the other zero.
  Source octave{{{'a', 1}, {'b', 0}, {'c', 0}, {'d', 0}}, WeightForm::kCounts, {}};
  EncodeResult result;
  std::string err;
  ASSERT_TRUE(EncodeSource(octave, 2, MergedNodePlace::kAboveEqual, &result, &err)) << err;
  EXPECT_EQ(result.code_words[result.row_of_symbol['a']].size(), 1u);
}

// Nothing the source emits: refused, not a code of NaN. No symbols at all
// is the empty text's code.
TEST(EncodeSource, RefusesASourceWithOnlyZeros) {
  EncodeResult result;
  std::string err;
  ASSERT_TRUE(EncodeSource(Source{}, 2, MergedNodePlace::kBelowEqual, &result, &err)) << err;
  EXPECT_EQ(result.SymbolCount(), 0);
  EXPECT_EQ(result.entropy, 0.0f);
  EXPECT_FALSE(EncodeSource(Source{{{'a', 0}, {'b', 0}}, WeightForm::kCounts, {}}, 2, MergedNodePlace::kBelowEqual, &result, &err));
  EXPECT_EQ(err, "todos los pesos son 0: la fuente no emite ningún símbolo");
}

// Three lines of 0.333 normalized are 1/3 three times, and counts 1, 1, 1:
// the same code and the same figures, to the last bit.
TEST(EncodeSource, NormalizedProbabilitiesAreTheExactSource) {
  const auto build = [](const char* text, bool normalize) {
    Source source;
    std::string err;
    std::size_t line = 0;
    EXPECT_TRUE(ParseSource(text, SymbolSyntax::kText, normalize, &source, &line, &err)) << err;
    EncodeResult result;
    EXPECT_TRUE(EncodeSource(source, 2, MergedNodePlace::kBelowEqual, &result, &err)) << err;
    return result;
  };
  const EncodeResult thirds = build("a 1/3\nb 1/3\nc 1/3\n", false);
  for (const auto& [text, normalize] : {std::pair{"a 0.333\nb 0.333\nc 0.333\n", true},
                                        std::pair{"a 1\nb 1\nc 1\n", false},
                                        std::pair{"a 1/3\nb 1/3\nc 1/3\n", true}}) {
    SCOPED_TRACE(text);
    const EncodeResult other = build(text, normalize);
    EXPECT_EQ(other.code_words, thirds.code_words);
    EXPECT_EQ(other.entropy, thirds.entropy);
    EXPECT_EQ(other.average_length, thirds.average_length);
    ASSERT_EQ(other.columns.size(), thirds.columns.size());
    for (std::size_t c = 0; c < other.columns.size(); ++c)
      for (std::size_t r = 0; r < other.columns[c].nodes.size(); ++r)
        EXPECT_EQ(other.columns[c].nodes[r].weight, thirds.columns[c].nodes[r].weight);
  }
}

TEST(EncodeSource, RefusesAnOrderOutOfRange) {
  Source source{{{'a', 1}}, WeightForm::kCounts, {}};
  EncodeResult result;
  std::string err;
  EXPECT_FALSE(EncodeSource(source, 11, MergedNodePlace::kBelowEqual, &result, &err));
  EXPECT_NE(err.find("orden del código"), std::string::npos);
}

// The code of the K-th extension of a text's tally.
EncodeResult TallyExtension(const std::string& text, int k, int order) {
  Source extended;
  EncodeResult result;
  std::string err;
  EXPECT_TRUE(ExtendSource(TallyText(text), k, &extended, &err)) << err;
  EXPECT_TRUE(EncodeSource(extended, order, MergedNodePlace::kBelowEqual, &result, &err)) << err;
  return result;
}

// A text cut into blocks encodes with the extension's words, at the length
// its own blocks' counts give (the code's product weights would give
// another), and decodes back to the text.
TEST(BlockText, ATextCutIntoBlocksEncodesAndDecodesBack) {
  for (const auto& [text, k, order] : {std::tuple<std::string, int, int>{"abracadabra!", 2, 2},
                                       {"\xF1" "and\xFA\n\xF1" "and\xFA\n", 3, 3},
                                       {"aaaaaaab", 4, 2},
                                       {std::string(600, 'x') + "yz", 2, 5}}) {
    SCOPED_TRACE(::testing::Message() << text.size() << " characters, K = " << k);
    const EncodeResult code = TallyExtension(text, k, order);
    ASSERT_EQ(BlockLength(code.blocks), k);
    std::string blocks;
    std::string err;
    ASSERT_TRUE(CutIntoBlocks(text, code.blocks, &blocks, nullptr, &err)) << err;
    ASSERT_EQ(blocks.size(), text.size() / static_cast<std::size_t>(k));
    std::string in_place = text;
    ASSERT_TRUE(CutIntoBlocks(in_place, code.blocks, &in_place, nullptr, &err)) << err;
    EXPECT_EQ(in_place, blocks);
    std::string expected;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const auto s = static_cast<unsigned char>(blocks[b]);
      EXPECT_EQ(SymbolCharacters(code, s), text.substr(b * static_cast<std::size_t>(k), static_cast<std::size_t>(k)));
      expected += " " + code.code_words[static_cast<std::size_t>(code.row_of_symbol[s])];
    }
    const EncodeResult encoded = BlockTextResult(code, blocks);
    std::string out;
    AppendEncodedText(encoded, out);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(EncodedTextLength(encoded), expected.size());

    const CodeBook book = CodeBookOf(code);
    ASSERT_TRUE(CheckCodeBook(book, &err)) << err;
    Decoder decoder(book);
    std::vector<unsigned char> symbols(out.size());
    std::size_t written = 0;
    DecodeFault fault;
    ASSERT_TRUE(decoder.Feed(out, symbols.data(), &written, &fault, &err)) << err;
    ASSERT_TRUE(decoder.Finish(&fault, &err)) << err;
    std::string back;
    AppendBlocks(symbols.data(), written, book.blocks, back);
    EXPECT_EQ(back, text);
  }
}

TEST(BlockText, LeftOverCharactersAndUnknownBlocksAreNamed) {
  const EncodeResult code = TallyExtension("abab", 2, 2);
  std::string blocks, err;
  std::size_t at = 0;
  EXPECT_FALSE(CutIntoBlocks("abbab", code.blocks, &blocks, &at, &err));
  EXPECT_EQ(at, 4u);
  EXPECT_NE(err.find("sobra 1 carácter"), std::string::npos) << err;
  // "ac" is no block of this code; the walk stops at its second character.
  EXPECT_FALSE(CutIntoBlocks("abac", code.blocks, &blocks, &at, &err));
  EXPECT_EQ(at, 2u);
  EXPECT_NE(err.find("«ac»"), std::string::npos) << err;
  EXPECT_FALSE(CutIntoBlocks("abca", code.blocks, &blocks, &at, &err));
  EXPECT_EQ(at, 2u);
}

TEST(BlockText, ACodeOfBlocksNamesEachOnceAndAllOfOneLength) {
  CodeBook code = CodeBookOf(TallyExtension("abab", 2, 2));
  std::string err;
  ASSERT_TRUE(CheckCodeBook(code, &err)) << err;
  CodeBook twice = code;
  twice.blocks[code.entries[1].symbol] = twice.blocks[code.entries[0].symbol];
  EXPECT_FALSE(CheckCodeBook(twice, &err));
  EXPECT_NE(err.find("está dos veces"), std::string::npos) << err;
  CodeBook uneven = code;
  uneven.blocks[code.entries[2].symbol] = "abc";
  EXPECT_FALSE(CheckCodeBook(uneven, &err));
  CodeBook missing = code;
  missing.blocks[code.entries[3].symbol].clear();
  EXPECT_FALSE(CheckCodeBook(missing, &err));
}

// The code table names a block by its characters as the listing shows
// them; a code without blocks keeps its listing.
TEST(BlockText, TheCodeTableShowsEachBlock) {
  const EncodeResult code = TallyExtension("a\na\n", 2, 2);
  std::string table;
  AppendCodeTable(code, table);
  for (const char* block : {"` aa ` => ", "` aSL ` => ", "` SLa ` => ", "` SLSL ` => "})
    EXPECT_NE(table.find(block), std::string::npos) << block << table;
  Source extended;
  std::string err;
  ASSERT_TRUE(ExtendSource(TallyText("a a\n"), 2, &extended, &err)) << err;
  const std::string listed = FormatSource(extended, SymbolSyntax::kText);
  EXPECT_EQ(listed.substr(0, 14), "aa 4\na\\x20 2\na");
  EXPECT_NE(listed.find("\n\\n\\x20 1\n"), std::string::npos) << listed;
}

}  // namespace
}  // namespace tarnelo
