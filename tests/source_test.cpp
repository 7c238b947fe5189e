// Sources given by weights: exact parsing of counts, decimals and fractions,
// every refused line named, tallies that read back, and merging in order of
// first mention.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/extension.h"
#include "command/source.h"
#include "threads/parallel.h"

namespace tarnelo {
namespace {

std::string Weights(const Source& s) {
  std::string out;
  for (const Source::Entry& e : s.entries) {
    if (!out.empty()) out += ' ';
    out += std::string(1, static_cast<char>(e.symbol)) + "=" + std::to_string(e.weight);
  }
  return out;
}

TEST(ParseSource, WeightsAreExactOverTheirCommonDenominator) {
  struct Case {
    const char* text;
    const char* weights;
    WeightForm form;
  };
  constexpr WeightForm kCounts = WeightForm::kCounts, kDecimals = WeightForm::kDecimals,
                       kFractions = WeightForm::kFractions;
  const Case cases[] = {
      {"a 0.4\nb 0.2\nc 0.2\nd 0.1\ne 0.1\n", "a=4 b=2 c=2 d=1 e=1", kDecimals},
      {"a 1/3\nb 1/3\nc 1/3", "a=1 b=1 c=1", kFractions},
      // Ties stay ties: 0.1 and 1/10 are the same weight.
      {"x 1/2\ny 0.1\nz 0.25\nw 3/20", "x=10 y=2 z=5 w=3", kFractions},
      {"a 5\r\nb 2\r\n\r\nr 2\nc 1\nd 1\n", "a=5 b=2 r=2 c=1 d=1", kCounts},
      {"a 18446744073709551615", "a=18446744073709551615", kCounts},
      {"a  \t 7  ", "a=7", kCounts},
      {"a .5\nb 0.50", "a=1 b=1", kDecimals},
      // A weight of 0 is a symbol never emitted, as a count or a probability.
      {"a 1\nb 0\n", "a=1 b=0", kCounts},
      {"a 0.5\nb 0/3\nc 1/2\nd 0.0\n", "a=1 b=0 c=1 d=0", kFractions},
      // A whole number beside decimals is one more decimal.
      {"a 0.5\nb 0\nc 0.5\n", "a=1 b=0 c=1", kDecimals},
      // A byte-order mark before the first line is not its symbol.
      {"\xEF\xBB\xBF" "a 2\nb 1\n", "a=2 b=1", kCounts},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Source source;
    std::string err;
    std::size_t line = 99;
    ASSERT_TRUE(ParseSource(c.text, SymbolSyntax::kText, &source, &line, &err)) << err;
    EXPECT_EQ(Weights(source), c.weights);
    EXPECT_EQ(source.form, c.form);
  }
}

TEST(ParseSource, SymbolsAndEscapes) {
  Source source;
  std::string err;
  std::size_t line = 0;
  ASSERT_TRUE(ParseSource("\\n 1\n\\r 2\n\\t 3\n\\\\ 4\n  6\n\xc3\xb1 7\n\xe2\x82\xac 8\n\\xff 9\n",
                          SymbolSyntax::kText, &source, &line, &err))
      << err;
  ASSERT_EQ(source.entries.size(), 8u);
  const unsigned char expected[] = {10, 13, 9, 92, 32, 0xf1, 0x80, 0xff};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(source.entries[i].symbol, expected[i]);
}

TEST(ParseSource, BadLinesAreNamed) {
  struct Case {
    const char* text;
    std::size_t line;
    const char* message;
  };
  const Case cases[] = {
      {"a 1\nb x\n", 2, "línea 2: peso no válido «x»"},
      {"a 1\nb -1\n", 2, "peso no válido «-1»"},
      {"a 1\nb 1e3\n", 2, "peso no válido «1e3»"},
      {"", 0, "la fuente no tiene símbolos"},
      {"\n\r\n\n", 0, "la fuente no tiene símbolos"},
      {"\xEF\xBB\xBF", 0, "la fuente no tiene símbolos"},
      {"\xEF\xBB\xBF\n\n", 0, "la fuente no tiene símbolos"},
      {"a 0\nb 0\n", 0, "todos los pesos son 0: la fuente no emite ningún símbolo"},
      {"a 0.0\nb 0/7\n", 0, "todos los pesos son 0"},
      {"a 0.5\nb 0/3\n", 0, "las probabilidades suman 1/2 (0.5), no 1"},
      {"a 1\nb 1\na 2\n", 3, "línea 3: símbolo repetido, ya en la línea 1"},
      {"a 1\nb\n", 2, "tras el símbolo va un espacio"},
      {"a 1\nbb 1\n", 2, "tras el símbolo va un espacio"},
      {"a 1\n\\q 1\n", 2, "símbolo no válido «\\q 1»"},
      {"a 1\n\\x00 1\n", 2, "el byte 0"},
      // What the message quotes stays UTF-8: a cut character whole, a
      // stray byte as \xHH.
      {"a 1\n\\\xF0\x9F\x98\x80 1\n", 2, "símbolo no válido «\\\xF0\x9F\x98\x80»"},
      {"a 1/18\xA9" "3\n", 1, "peso no válido «1/18\\xA93»"},
      {"a 1\n\xe4\xb8\xad 1\n", 2, "sin forma en Windows-1252"},
      {"a 1/0\n", 1, "denominador 0"},
      {"a 18446744073709551616\n", 1, "demasiado grande"},
      {"a 0.4\nb 0.5\n", 0, "las probabilidades suman 9/10 (0.9), no 1; con --normalize se toman relativos a su suma"},
      {"a 1/3\nb 1/3\nc 0.3333\n", 0, "las probabilidades suman 29999/30000"},
      {"a 1\nb 0.5\n", 0, "las probabilidades suman 3/2 (1.5), no 1"},
      {"a 18446744073709551615\nb 1\n", 2, "no caben en 64 bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Source source;
    std::string err;
    std::size_t line = 99;
    EXPECT_FALSE(ParseSource(c.text, SymbolSyntax::kText, &source, &line, &err));
    EXPECT_EQ(line, c.line);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    std::string unplaced;
    EXPECT_FALSE(ParseSource(c.text, SymbolSyntax::kText, &source, nullptr, &unplaced));
    EXPECT_EQ(unplaced, err);
  }
}

// A 0 byte written as itself is no symbol either, in both syntaxes, and no
// line of rows.
TEST(ParseSource, ARawZeroByteIsNoSymbol) {
  const std::string text("a 1\n\0 1\n", 8);
  for (const SymbolSyntax syntax : {SymbolSyntax::kText, SymbolSyntax::kBytes}) {
    Source source;
    std::vector<SourceRow> rows;
    std::string err;
    std::size_t line = 0;
    EXPECT_FALSE(ParseSource(text, syntax, &source, &line, &err));
    EXPECT_EQ(line, 2u);
    EXPECT_EQ(err, "línea 2: el byte 0 no puede ser un símbolo");
    EXPECT_FALSE(SplitSourceRows(text, syntax, &rows, &line, &err));
  }
}

// Only the BOM's three bytes together, at the very start, are skipped.
TEST(ParseSource, AByteOrderMarkIsSkippedOnlyAtTheStart) {
  Source source;
  std::string err;
  std::size_t line = 0;
  ASSERT_TRUE(ParseSource("\xEF\xBB\xBF" "a 1\n", SymbolSyntax::kBytes, &source, &line, &err)) << err;
  ASSERT_EQ(source.entries.size(), 1u);
  EXPECT_EQ(source.entries[0].symbol, 'a');
  // Further on, or in part, the bytes are the line's own.
  EXPECT_FALSE(ParseSource("a 1\n\xEF\xBB\xBF" "b 1\n", SymbolSyntax::kText, &source, &line, &err));
  EXPECT_EQ(line, 2u);
  EXPECT_FALSE(ParseSource("\xEF\xBB" "a 1\n", SymbolSyntax::kBytes, &source, &line, &err));
  EXPECT_EQ(line, 1u);
}

// With normalize, probabilities that do not sum to 1 are each taken over
// their exact sum, in least terms; sources that sum to 1, and counts, are
// as without it.
TEST(ParseSource, NormalizeTakesWeightsOverTheirExactSum) {
  struct Case {
    const char* text;
    const char* weights;
  };
  const Case cases[] = {
      {"a 0.333\nb 0.333\nc 0.333\n", "a=1 b=1 c=1"},
      {"a 1/3\nb 1/3\nc 1/3\n", "a=1 b=1 c=1"},
      {"a 0.4\nb 0.5\n", "a=4 b=5"},
      {"a 0.2\nb 0.4\nc 0.2\n", "a=1 b=2 c=1"},
      {"a 1/3\nb 1/3\nc 0.3333\n", "a=10000 b=10000 c=9999"},
      {"a 1\nb 0.5\n", "a=2 b=1"},
      {"a 0.5\nb 0\nc 0.25\n", "a=2 b=0 c=1"},
      {"a 0.4\nb 0.2\nc 0.2\nd 0.1\ne 0.1\n", "a=4 b=2 c=2 d=1 e=1"},
      {"a 6\nb 4\n", "a=6 b=4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Source source;
    std::string err;
    std::size_t line = 99;
    ASSERT_TRUE(ParseSource(c.text, SymbolSyntax::kText, true, &source, &line, &err)) << err;
    EXPECT_EQ(Weights(source), c.weights);
  }
  // Still refused with it: no symbols, or nothing but zeros.
  for (const char* text : {"", "a 0.0\nb 0\n"}) {
    Source source;
    std::string err;
    std::size_t line = 0;
    EXPECT_FALSE(ParseSource(text, SymbolSyntax::kText, true, &source, &line, &err)) << text;
  }
}

// The rows as written, for the window's grid: what a line says, not what it
// means, so that 1/3 is saved again as 1/3 and \x41 as \x41.
TEST(SplitSourceRows, KeepsEachLineAsWritten) {
  struct Case {
    const char* text;
    std::vector<SourceRow> rows;
  };
  const Case cases[] = {
      {"a 1/3\nb 0.50\nc 7\n", {{"a", "1/3"}, {"b", "0.50"}, {"c", "7"}}},
      {"\xEF\xBB\xBF" "\\n 2\r\n\r\n\\x41  \t 3/4 \t\n\\\\ .5", {{"\\n", "2"}, {"\\x41", "3/4"}, {"\\\\", ".5"}}},
      // The space as a symbol, and characters beyond ASCII as their UTF-8.
      {"  6\n\xc3\xb1 1\n\xe2\x82\xac 0\n", {{" ", "6"}, {"\xc3\xb1", "1"}, {"\xe2\x82\xac", "0"}}},
      // Repeats and a wrong sum are the source's faults, not a line's.
      {"a 0.4\na 0.4\n", {{"a", "0.4"}, {"a", "0.4"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<SourceRow> rows = {{"z", "9"}};
    std::string err;
    std::size_t line = 99;
    ASSERT_TRUE(SplitSourceRows(c.text, SymbolSyntax::kText, &rows, &line, &err)) << err;
    EXPECT_EQ(rows, c.rows);
    // Joined again, the rows read as the text does.
    std::string joined;
    for (const SourceRow& row : rows) joined += row.symbol + " " + row.weight + "\n";
    Source from_text, from_rows;
    std::string text_err, rows_err;
    EXPECT_EQ(ParseSource(c.text, SymbolSyntax::kText, &from_text, nullptr, &text_err),
              ParseSource(joined, SymbolSyntax::kText, &from_rows, nullptr, &rows_err));
    EXPECT_EQ(Weights(from_rows), Weights(from_text));
  }
}

TEST(SplitSourceRows, ABadLineIsNamedAndTheRowsAreLeft) {
  struct Case {
    const char* text;
    std::size_t line;
    const char* message;
  };
  const Case cases[] = {
      {"a 1\n\nb medio\n", 3, "línea 3: peso no válido «medio»"},
      {"a 1\nb\n", 2, "línea 2: tras el símbolo va un espacio"},
      {"a 1\nb  \n", 2, "línea 2: falta el peso"},
      {"\\q 1\n", 1, "línea 1: símbolo no válido"},
      {"a 1\nb 1/0\n", 2, "línea 2: fracción con denominador 0"},
      {"a 1\n\xe4\xb8\xad 1\n", 2, "sin forma en Windows-1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<SourceRow> before = {{"z", "9"}};
    std::vector<SourceRow> rows = before;
    std::string err;
    std::size_t line = 99;
    EXPECT_FALSE(SplitSourceRows(c.text, SymbolSyntax::kText, &rows, &line, &err));
    EXPECT_EQ(line, c.line);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(rows, before);
    // ParseSource names the same line with the same words.
    Source source;
    std::string parse_err;
    std::size_t parse_line = 0;
    EXPECT_FALSE(ParseSource(c.text, SymbolSyntax::kText, &source, &parse_line, &parse_err));
    EXPECT_EQ(parse_line, c.line);
    EXPECT_EQ(parse_err, err);
  }
}

TEST(Tally, ReadsBackAsTheSameSource) {
  std::string text = "abracadabra \r\n\t\\\x81\xe9\xff";
  for (const SymbolSyntax syntax : {SymbolSyntax::kText, SymbolSyntax::kBytes}) {
    const Source tally = TallyText(text);
    EXPECT_EQ(tally.entries.size(), 13u);
    EXPECT_EQ(tally.entries[0].symbol, 'a');
    EXPECT_EQ(tally.entries[0].weight, 5u);
    Source back;
    std::string err;
    std::size_t line = 0;
    ASSERT_TRUE(ParseSource(FormatSource(tally, syntax), syntax, &back, &line, &err)) << err;
    ASSERT_EQ(back.entries.size(), tally.entries.size());
    for (std::size_t i = 0; i < back.entries.size(); ++i) {
      EXPECT_EQ(back.entries[i].symbol, tally.entries[i].symbol);
      EXPECT_EQ(back.entries[i].weight, tally.entries[i].weight);
    }
  }
  EXPECT_EQ(FormatSource(TallyText("a a\n"), SymbolSyntax::kText), "a 2\n\\x20 1\n\\n 1\n");
}

// A long text is counted on the threads: the same tally as on one.
TEST(Tally, ThreadsCountALongTextAsOneDoes) {
  std::string text;
  for (std::size_t i = 0; text.size() < (std::size_t{6} << 20) + 3; ++i)
    text += static_cast<char>("aaaabbc \xF1"[i * 7919 % 9]);
  text += "\x01z";  // met only at the end
  SetWorkerThreads(1);
  const std::string one = FormatSource(TallyText(text), SymbolSyntax::kBytes);
  SetWorkerThreads(4);
  const std::string four = FormatSource(TallyText(text), SymbolSyntax::kBytes);
  SetWorkerThreads(1);
  EXPECT_EQ(four, one);
  EXPECT_NE(one.find("z 1\n"), std::string::npos) << one;
  EXPECT_NE(one.find("\\x01 1\n"), std::string::npos) << one;
}

// The tallies of a text's pieces, added in order, are the tally of the text.
TEST(Tally, PiecesAddUpToTheWhole) {
  const std::string text = "el perro de san roque no tiene rabo porque ramon ramirez se lo ha cortado";
  for (std::size_t cut : {1, 10, 30, 60}) {
    SCOPED_TRACE(cut);
    Source merged;
    std::string err;
    for (std::size_t at = 0; at < text.size(); at += cut)
      ASSERT_TRUE(AddSource(TallyText(std::string_view(text).substr(at, cut)), &merged, &err));
    EXPECT_EQ(FormatSource(merged, SymbolSyntax::kText), FormatSource(TallyText(text), SymbolSyntax::kText));
  }
  Source big{{{'a', UINT64_MAX}}, WeightForm::kCounts, {}};
  std::string err;
  EXPECT_FALSE(AddSource(Source{{{'b', 1}}, WeightForm::kCounts, {}}, &big, &err));
  EXPECT_NE(err.find("64 bits"), std::string::npos);
}

// The second extension of {3/4, 1/4}: the blocks in order of first mention,
// the last symbol fastest, each weighing the product of its symbols'.
TEST(ExtendSource, BlocksWeighTheProductOfTheirSymbols) {
  Source source;
  std::string err;
  ASSERT_TRUE(ParseSource("a 3/4\nb 1/4\n", SymbolSyntax::kText, &source, nullptr, &err)) << err;
  Source second;
  ASSERT_TRUE(ExtendSource(source, 2, &second, &err)) << err;
  EXPECT_EQ(Weights(second), "\x01=9 \x02=3 \x03=3 \x04=1");
  ASSERT_EQ(second.blocks.size(), 256u);
  EXPECT_EQ(second.blocks[1], "aa");
  EXPECT_EQ(second.blocks[2], "ab");
  EXPECT_EQ(second.blocks[3], "ba");
  EXPECT_EQ(second.blocks[4], "bb");
  EXPECT_EQ(second.form, WeightForm::kFractions);

  // Counts are divided by their common divisor first: 4 and 2 are 2 and 1.
  Source counts{{{'x', 4}, {'y', 2}, {'z', 0}}, WeightForm::kCounts, {}};
  Source third;
  ASSERT_TRUE(ExtendSource(counts, 3, &third, &err)) << err;
  ASSERT_EQ(third.entries.size(), 27u);
  EXPECT_EQ(third.entries[0].weight, 8u);   // xxx
  EXPECT_EQ(third.entries[1].weight, 4u);   // xxy
  EXPECT_EQ(third.entries[2].weight, 0u);   // xxz: never emitted
  EXPECT_EQ(third.blocks[27], "zzz");
}

TEST(ExtendSource, RefusesMoreThan255BlocksNamingTheLargestThatFits) {
  const struct {
    std::size_t symbols;
    int largest;
  } cases[] = {{1, 8}, {2, 7}, {3, 5}, {6, 3}, {15, 2}, {16, 1}, {255, 1}, {256, 0}};
  for (const auto& c : cases) EXPECT_EQ(LargestExtension(c.symbols), c.largest) << c.symbols;

  Source sixteen;
  for (int s = 0; s < 16; ++s) sixteen.entries.push_back({static_cast<unsigned char>('a' + s), 1});
  Source out;
  std::string err;
  EXPECT_FALSE(ExtendSource(sixteen, 2, &out, &err));
  EXPECT_NE(err.find("la mayor que cabe es 1"), std::string::npos) << err;
  EXPECT_FALSE(ExtendSource(sixteen, 0, &out, &err));
  // Weights whose product passes the table's 63 bits.
  Source heavy{{{'a', 3'000'000'000}, {'b', 1}}, WeightForm::kCounts, {}};
  EXPECT_TRUE(ExtendSource(heavy, 2, &out, &err)) << err;
  EXPECT_FALSE(ExtendSource(heavy, 3, &out, &err));
  EXPECT_NE(err.find("2^63"), std::string::npos) << err;
}

}  // namespace
}  // namespace tarnelo
