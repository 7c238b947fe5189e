// The worked examples of the code construction, one table per step.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "command/encode_request.h"
#include "command/listings.h"
#include "tests/reference_statistics.h"
#include "tests/test_support.h"
#include "text/six_digits.h"

namespace tarnelo {
namespace {

using testing::Column;
using testing::CodeWords;
using testing::Encode;
using Nodes = std::vector<std::pair<char, int>>;

// Column 0 is the ranked list before any merging, so the expected columns start at 1. A merged
// node carries the symbol of its topmost member and goes below nodes of equal weight. For
// "abracadabra" in order 2 the ranking is a 5, b 2, r 2, c 1, d 1: c and d merge into c 2, which
// lands under b and r; then r 2 and c 2 give r 4, and r 4 with b 2 gives r 6 above a 5.
TEST(Reduction, ColumnsMergeBelowEqualWeights) {
  struct Case {
    std::string text;
    int order;
    std::vector<Nodes> columns;  // from column 1
  };
  // Reduction stops once no more nodes than the order remain, as in "abracadabra" with order 3,
  // which ends on three nodes. "banana" starts with three symbols in order 3 and still goes
  // through one stage, giving the single node a 6.
  const Case cases[] = {
      {"abracadabra", 2,
       {{{'a', 5}, {'b', 2}, {'r', 2}, {'c', 2}},
        {{'a', 5}, {'r', 4}, {'b', 2}},
        {{'r', 6}, {'a', 5}}}},
      {"abracadabra", 3, {{{'a', 5}, {'r', 4}, {'b', 2}}}},
      {"aabbccdd", 2, {{{'c', 4}, {'a', 2}, {'b', 2}}, {{'c', 4}, {'a', 4}}}},
      {"mississippi", 2, {{{'i', 4}, {'s', 4}, {'p', 3}}, {{'s', 7}, {'i', 4}}}},
      {"banana", 3, {{{'a', 6}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << ", order " << c.order);
    EncodeResult result;
    Encode(c.text, c.order, &result);
    // Fatal on a mismatch, because the loop below asks for one column per expected entry and must
    // not go past the last stage.
    ASSERT_EQ(result.StageCount(), static_cast<int>(c.columns.size()));
    for (std::size_t i = 0; i < c.columns.size(); ++i)
      EXPECT_EQ(Column(result, static_cast<int>(i + 1)), c.columns[i]) << "column " << i + 1;
  }
}

// Words are built by walking the columns backwards, a node's members adding one digit each in row
// order. For "abracadabra" in order 2 the last column gives r 0 and a 1; r 6 splits into r 00 and
// b 01, r 4 into r 000 and c 001, and c 2 into c 0010 and d 0011. The rows list symbols by rank,
// not alphabetically, hence r before c.
TEST(CodeWords, WorkedExamples) {
  struct Case {
    std::string text;
    int order;
    std::string words;
  };
  // In the 20-symbol case i and j merge first, leaving 19 nodes; the ten lowest, 8 to h, then
  // merge, leaving exactly ten. The heaviest of those, 8, takes digit 0, i takes 1 and the
  // characters 0 to 7 take 2 to 9, so 8 becomes 00 and j becomes 11.
  const Case cases[] = {
      {"abracadabra", 2, "a 1, b 01, r 000, c 0010, d 0011"},
      {"abracadabra", 3, "a 0, b 2, r 10, c 11, d 12"},
      {"mississippi", 2, "i 1, s 00, p 010, m 011"},
      {"aabbccdd", 2, "a 10, b 11, c 00, d 01"},
      {"aaabbbcccddd", 3, "a 1, b 2, c 00, d 01"},
      {"AAAAABBBBCCCDDE", 2, "A 00, B 01, C 10, D 110, E 111"},
      {"abcde", 4, "a 1, b 2, c 3, d 00, e 01"},
      // Order or fewer distinct characters: one digit each, none wasted.
      {"aaaa", 2, "a 0"},
      {"x", 10, "x 0"},
      {"ab", 2, "a 0, b 1"},
      {"abcabc", 3, "a 0, b 1, c 2"},
      {"abbccc", 5, "c 0, b 1, a 2"},
      // Order 10 uses all ten digits.
      {"0123456789abcdefghij", 10, "0 2, 1 3, 2 4, 3 5, 4 6, 5 7, 6 8, 7 9, 8 00, 9 01, a 02, "
                                   "b 03, c 04, d 05, e 06, f 07, g 08, h 09, i 10, j 11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << ", order " << c.order);
    EncodeResult result;
    Encode(c.text, c.order, &result);
    EXPECT_EQ(CodeWords(result), c.words);
  }
}

// Entropy is measured in digits of the code's order, so it can be compared with the average
// length: 2.04037 for "abracadabra" in order 2 becomes 2.04037 / log2(3) = 1.28733 in order 3. The
// average weighs word lengths by count: (5·1 + 2·2 + 2·3 + 1·4 + 1·4) / 11 = 23 / 11 = 2.09091.
TEST(Statistics, SixSignificantDigits) {
  struct Case {
    std::string text;
    int order;
    std::string entropy, average;
  };
  // A text of one distinct symbol has entropy 0 but average 1, since its word is still one digit
  // long; the empty text has no words and gives 0 for both. Whole values print without decimals.
  const Case cases[] = {
      {"abracadabra", 2, "2.04037", "2.09091"},
      {"abracadabra", 3, "1.28733", "1.36364"},
      {"mississippi", 2, "1.82307", "1.90909"},
      {"aabbccdd", 2, "2", "2"},
      {"AAAAABBBBCCCDDE", 2, "2.14926", "2.2"},
      {"a", 2, "0", "1"},
      {"aaaaaaa", 7, "0", "1"},
      {"", 2, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << ", order " << c.order);
    const CodingFormValues form = Encode(c.text, c.order);
    EXPECT_EQ(FormatSixDigits(form.m_entropy), c.entropy);
    EXPECT_EQ(FormatSixDigits(form.m_averageLength), c.average);
  }
}

// Texts of few symbols with lopsided counts, where a single-precision step
// inside the logarithm moves the sixth digit shown; both floats must also
// match the steps worked out apart from the engine, bit for bit.
TEST(Statistics, SkewedTextsShowTheExactSixthDigit) {
  struct Run {
    char symbol;
    std::uint64_t count;
  };
  struct Case {
    std::vector<Run> runs;  // heaviest first, so the text's ranking is the runs' order
    int order;
    std::string entropy;
  };
  // The order is at least the number of symbols in each case, so the words are one digit long and
  // the average is 1; the entropy is what varies. For 5 and 1 in order 2 it is 5/6·log2(6/5) +
  // 1/6·log2(6) = 0.650022.
  const Case cases[] = {
      {{{'a', 7}, {'b', 5}}, 5, "0.422006"},
      {{{'a', 5}, {'b', 1}}, 2, "0.650022"},
      {{{'a', 7}, {'b', 1}}, 9, "0.171475"},
      {{{'a', 10}, {'b', 3}}, 9, "0.245858"},
      {{{'a', 12}, {'b', 7}}, 3, "0.599038"},
      {{{'a', 11}, {'b', 9}}, 2, "0.992774"},
      {{{'a', 22}, {'b', 1}}, 10, "0.0776714"},
      {{{'a', 6}, {'b', 4}, {'c', 3}}, 10, "0.459442"},
      {{{'a', 11}, {'b', 1}, {'c', 1}}, 7, "0.27543"},
      {{{'a', 11}, {'b', 8}, {'c', 4}}, 3, "0.932355"},
      {{{'a', 1000}, {'b', 1}}, 7, "0.00405998"},
      {{{'a', 99999}, {'b', 1}}, 2, "0.000180523"},
      {{{'a', 99999}, {'b', 1}}, 10, "5.43429e-05"},
      {{{'a', 999999}, {'b', 1}}, 2, "2.13743e-05"},
  };
  for (const Case& c : cases) {
    std::string text;
    std::vector<std::uint64_t> counts;
    for (const Run& r : c.runs) {
      text.append(r.count, r.symbol);
      counts.push_back(r.count);
    }
    // The trace shows just the first 24 characters because the longest text here has a million.
    SCOPED_TRACE(::testing::Message() << text.substr(0, 24) << "... (" << text.size() << " characters), order "
                                      << c.order);
    EncodeResult result;
    const CodingFormValues form = Encode(text, c.order, &result);
    std::vector<std::size_t> lengths;
    // The code words are in rank order, as the runs are, so lengths[i] belongs to counts[i]. A tie
    // or a lighter run placed first could break that pairing.
    for (const std::string& word : result.code_words) lengths.push_back(word.size());
    ASSERT_EQ(lengths.size(), counts.size());
    const reference::StepStatistics steps = reference::StatisticsBySteps(counts, lengths, c.order);

    EXPECT_EQ(FormatSixDigits(form.m_entropy), c.entropy);
    // Comparing bit patterns catches a difference in the last place, which six printed digits can
    // hide.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(form.m_entropy), std::bit_cast<std::uint32_t>(steps.entropy))
        << form.m_entropy << " against " << steps.entropy;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(form.m_averageLength),
              std::bit_cast<std::uint32_t>(steps.average_length))
        << form.m_averageLength << " against " << steps.average_length;
  }
}

// Both listings put their separator in front of each item, a line break before a row and a space
// before a word, so nonempty output starts with one and the empty text gives empty strings.
TEST(Listings, CodeTableAndEncodedText) {
  struct Case {
    std::string text;
    int order;
    std::string table, encoded;
  };
  // Symbols of equal count rank by first appearance, not by byte value: in "aa\r\nb" the carriage
  // return (13) comes before the line feed (10). The line feed then merges with b, which gives
  // them 000 and 001 while the carriage return gets 01.
  const Case cases[] = {
      {"abracadabra", 2,
       "\r\n` a ` => 1\r\n` b ` => 01\r\n` r ` => 000\r\n` c ` => 0010\r\n` d ` => 0011",
       " 1 01 000 1 0010 1 0011 1 01 000 1"},
      {"aa\r\nb", 2, "\r\n` a ` => 1\r\n` RC ` => 01\r\n` SL ` => 000\r\n` b ` => 001",
       " 1 1 01 000 001"},
      {"q", 2, "\r\n` q ` => 0", " 0"},
      {"", 2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CodingFormValues form = Encode(c.text, c.order);
    EXPECT_EQ(form.m_codeTable, c.table);
    EXPECT_EQ(form.m_encodedText, c.encoded);
  }
}

// A symbol's text outlives the variable it was read from (the sanitizer
// build catches a view into a dead temporary).
TEST(Listings, SymbolTextOutlivesItsArgument) {
  std::vector<std::string_view> texts;
  // The views are collected in full before the first is read, so a buffer reused between calls
  // would also show up, as earlier entries changing to a later symbol.
  for (int b = 1; b < 256; ++b) texts.push_back(SymbolText(static_cast<Symbol>(b)));
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    if (b == '\r') {
      EXPECT_EQ(texts[b - 1], "RC");
    } else if (b == '\n') {
      EXPECT_EQ(texts[b - 1], "SL");
    } else {
      EXPECT_EQ(texts[b - 1], std::string(1, static_cast<char>(b)));
    }
  }
}

TEST(EncodeRequest, RefusedOrderChangesNothing) {
  EncodeResult result;
  CodingFormValues form = Encode("abracadabra", 2, &result);
  const CodingFormValues before = form;
  // 1 and 11 lie just outside the accepted range of 2 to 10.
  for (int order : {-1, 0, 1, 11, 99999}) {
    SCOPED_TRACE(order);
    form.m_order = order;
    form.m_text = "zzz";
    std::string err;
    EXPECT_FALSE(RunEncodeRequest(form, &result, &err));
    EXPECT_EQ(err, "el orden del código debe ser un número entero de 2 a 10");
    EXPECT_EQ(form.m_codeTable, before.m_codeTable);
    EXPECT_EQ(form.m_encodedText, before.m_encodedText);
    EXPECT_EQ(form.m_entropy, before.m_entropy);
    EXPECT_EQ(result.text, "abracadabra");
  }
  // The form still holds "zzz" from the loop, so correcting the order alone makes the request
  // succeed, and the table now has the single symbol z.
  form.m_order = 10;
  std::string err;
  EXPECT_TRUE(RunEncodeRequest(form, &result, &err));
  EXPECT_EQ(form.m_codeTable, "\r\n` z ` => 0");
}

TEST(EncodeRequest, NothingCarriesOverFromTheLastRequest) {
  // The result of this long request is dropped; the next one uses a fresh result, so leftovers
  // could reach it only through state kept between calls.
  Encode(std::string(5000, 'x') + "yzw", 2);
  EncodeResult result;
  const CodingFormValues form = Encode("ab", 2, &result);
  EXPECT_EQ(result.text, "ab");
  EXPECT_EQ(form.m_codeTable, "\r\n` a ` => 0\r\n` b ` => 1");
  EXPECT_EQ(form.m_encodedText, " 0 1");
  EXPECT_EQ(Column(result, 0), (Nodes{{'a', 1}, {'b', 1}}));
  EXPECT_EQ(result.SymbolCount(), 2);
}

TEST(EncodeRequest, TextEndsAtItsFirstZero) {
  // The explicit length 5 matters: built from the literal alone, the string would itself end at
  // the 0 and the request would never receive "cd".
  const CodingFormValues form = Encode(std::string("ab\0cd", 5), 2);
  EXPECT_EQ(form.m_encodedText, " 0 1");
}

// With --bytes a 0 is a symbol like any other: the worked examples with
// one of their characters turned into byte 0 give the same table, words and
// figures, the 0 standing where that character stood. The reduction's
// columns, the code word walk and the statistics once ended a run at a 0.
TEST(EncodeRequest, BytesTakeByteZeroAsAnyOtherSymbol) {
  struct Case {
    std::string text;
    char zeroed;
    int order;
  };
  const Case cases[] = {
      {"abracadabra", 'a', 2},  // the heaviest: the leader of the last node
      {"abracadabra", 'd', 2},  // the lightest: a leaf of the first group
      {"abracadabra", 'r', 3},  {"mississippi", 'm', 2}, {"aabbccdd", 'c', 2},
      {"banana", 'n', 3},       {"zzzz", 'z', 2},
  };
  // Takes the nodes by value, so the relabelling works on a copy of the plain text's column.
  const auto zero = [](std::vector<std::pair<char, int>> nodes, char zeroed) {
    for (auto& node : nodes)
      if (node.first == zeroed) node.first = '\0';
    return nodes;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << " with " << c.zeroed << " as 0, order " << c.order);
    EncodeResult text;
    Encode(c.text, c.order, &text);
    std::string bytes = c.text;
    // Replacing in place keeps counts and first appearances as they were, so ranking and ties
    // cannot change.
    std::replace(bytes.begin(), bytes.end(), c.zeroed, '\0');
    EncodeResult zeroed;
    std::string err;
    // The placement must be the one Encode uses, below equal weights; another rule could give
    // different columns for reasons unrelated to the 0.
    ASSERT_TRUE(EncodeBytes(bytes, c.order, MergedNodePlace::kBelowEqual, &zeroed, &err)) << err;
    EXPECT_EQ(zeroed.text, bytes);
    ASSERT_EQ(zeroed.StageCount(), text.StageCount());
    // The bound is inclusive because there is one more column than there are stages.
    for (int col = 0; col <= text.StageCount(); ++col) {
      EXPECT_EQ(Column(zeroed, col), zero(Column(text, col), c.zeroed)) << "column " << col;
      EXPECT_EQ(zeroed.columns[col].merged_row, text.columns[col].merged_row) << "column " << col;
    }
    EXPECT_EQ(zeroed.code_words, text.code_words);
    // The table is indexed by byte value, and the cast keeps a char that may be signed from
    // becoming a negative index.
    EXPECT_EQ(zeroed.row_of_symbol[0], text.row_of_symbol[static_cast<unsigned char>(c.zeroed)]);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(zeroed.entropy), std::bit_cast<std::uint32_t>(text.entropy));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(zeroed.average_length), std::bit_cast<std::uint32_t>(text.average_length));
    std::string a, b;
    AppendEncodedText(text, a);
    AppendEncodedText(zeroed, b);
    // The encoded text holds digits and spaces but no symbols, so the two must match without
    // relabelling.
    EXPECT_EQ(b, a);
  }
}

// tarnelo-cli hands its text over to the result instead of copying it; the
// form's request copies, and the form keeps its text.
TEST(EncodeRequest, HandedOverTextGivesTheSameResultAndTheFormKeepsItsText) {
  const std::string text = "en un lugar de la mancha\r\nde cuyo nombre";
  EncodeResult appended;
  const CodingFormValues form = Encode(text, 3, &appended);
  EXPECT_EQ(form.m_text, text);
  // A separate copy is moved from, since a moved-from string has no specified content and `text`
  // is compared again below.
  std::string buffer = text;
  EncodeResult handed;
  std::string err;
  ASSERT_TRUE(EncodeText(std::move(buffer), 3, &handed, &err)) << err;
  std::string table;
  AppendCodeTable(handed, table);
  EXPECT_EQ(table, form.m_codeTable);
  EXPECT_EQ(handed.text, text);
  std::string streamed;
  // Each piece is appended at once, and the comparison covers their concatenation, not where the
  // pieces are cut.
  ASSERT_TRUE(StreamEncodedText(handed, [&](std::string_view piece) {
    streamed += piece;
    return true;
  }));
  EXPECT_EQ(streamed, form.m_encodedText);
}

// The result is a value: a later request leaves an earlier result whole.
TEST(EncodeResult, OutlivesLaterRequests) {
  EncodeResult first;
  const CodingFormValues form = Encode("abracadabra", 2, &first);
  Encode(std::string(300, 'q') + "xyz", 5);
  EXPECT_EQ(CodeWords(first), "a 1, b 01, r 000, c 0010, d 0011");
  std::string encoded;
  // The listing is produced after the later request, so it depends on the text and words still
  // held in `first`.
  AppendEncodedText(first, encoded);
  EXPECT_EQ(encoded, form.m_encodedText);
  EXPECT_EQ(first.entropy, form.m_entropy);
}

// What a reduction-table view shows: each stage's group and where its
// merged node went.
TEST(EncodeResult, StagesNameTheirGroupAndMergedNode) {
  struct Case {
    std::string text;
    int order;
    std::vector<std::pair<int, int>> stages;  // group size, merged row
  };
  // The first group is sized so that later ones can be full: five symbols in order 4 merge two
  // first, leaving exactly four nodes, whereas merging four would leave two and waste short words.
  // The merged row counts from 0 in the next column, so c 2 of "abracadabra" sits in row 3, below
  // a, b and r.
  const Case cases[] = {
      {"abracadabra", 2, {{2, 3}, {2, 1}, {2, 0}}},
      {"abracadabra", 3, {{3, 1}}},
      {"mississippi", 2, {{2, 2}, {2, 0}}},
      {"banana", 3, {{3, 0}}},
      {"abcde", 4, {{2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text << ", order " << c.order);
    EncodeResult result;
    Encode(c.text, c.order, &result);
    ASSERT_EQ(result.StageCount(), static_cast<int>(c.stages.size()));
    for (std::size_t s = 0; s < c.stages.size(); ++s) {
      EXPECT_EQ(result.columns[s].group_size, c.stages[s].first) << "stage " << s;
      EXPECT_EQ(result.columns[s].merged_row, c.stages[s].second) << "stage " << s;
    }
    // The last column has no merge after it, which is marked by group size 0 and row -1; row 0
    // could not serve as the mark because it is a valid place.
    EXPECT_EQ(result.columns.back().group_size, 0);
    EXPECT_EQ(result.columns.back().merged_row, -1);
  }
  EncodeResult empty;
  Encode("", 2, &empty);
  // Even the empty text has its column 0, so back() is valid on the result.
  EXPECT_EQ(empty.columns.size(), 1u);
  EXPECT_EQ(empty.SymbolCount(), 0);
}

}  // namespace
}  // namespace tarnelo
