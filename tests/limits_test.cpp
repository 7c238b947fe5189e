// The tables hold every 8-bit text and every byte: 255 distinct symbols in a
// text, 256 with --bytes (byte 0 too), 254 stages, code words of up to 255
// digits and texts far past 100000 characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "command/code_book.h"
#include "command/decoder.h"
#include "command/encode_request.h"
#include "command/encoder.h"
#include "command/listings.h"
#include "threads/parallel.h"
#include "tests/test_support.h"

namespace tarnelo {
namespace {

// Every byte from `first` (0 for --bytes, 1 for a text), byte b 1 + b %
// repeat_weight times.
std::string AllBytes(int repeat_weight, int first = 1) {
  std::string text;
  for (int b = first; b < 256; ++b)
    text.append(static_cast<std::size_t>(1 + (b % repeat_weight)), static_cast<char>(b));
  return text;
}

// The encoder takes long texts two characters at a time and copies long
// code words apart: compare it with a plain character-by-character one.
std::string ReferenceEncoding(const EncodeResult& result, const std::string& text) {
  std::string out;
  for (const char c : text) {
    out += ' ';
    out += result.code_words.at(static_cast<std::size_t>(result.row_of_symbol[static_cast<unsigned char>(c)]));
  }
  return out;
}

EncodeResult EncodeAllBytes(const std::string& bytes, int order) {
  EncodeResult result;
  std::string err;
  EXPECT_TRUE(EncodeBytes(bytes, order, MergedNodePlace::kBelowEqual, &result, &err)) << err;
  return result;
}

TEST(Limits, AllDistinctBytesAtEveryOrder) {
  for (int order = 2; order <= 10; ++order) {
    SCOPED_TRACE(order);
    EncodeResult result;
    const CodingFormValues form = testing::Encode(AllBytes(7), order, &result);
    EXPECT_EQ(result.SymbolCount(), 255);
    EXPECT_EQ(result.code_words.size(), 255u);  // one word a row, none past the last
    EXPECT_EQ(static_cast<int>(result.columns.back().nodes.size()), order);
    // Kraft: the code words fill the code tree exactly or leave room only
    // for the dummies the first group stands in for.
    double kraft = 0;
    for (int r = 0; r < 255; ++r) kraft += std::pow(order, -static_cast<double>(result.code_words[r].size()));
    EXPECT_LE(kraft, 1.0 + 1e-12);
    EXPECT_GT(kraft, 1.0 - 1.0 / order);
    EXPECT_EQ(form.m_encodedText.size(), EncodedTextLength(result));
  }
}

TEST(Limits, OrderTwoOn255SymbolsNeeds253Stages) {
  EncodeResult result;
  testing::Encode(AllBytes(1), 2, &result);
  EXPECT_EQ(result.StageCount(), 253);
  EXPECT_EQ(result.columns[253].nodes.size(), 2u);
  EXPECT_EQ(result.columns.size(), 254u);  // no column 254
}

// --bytes: byte 0 is the 256th symbol, at every order, and order 2 on the
// 256 takes the largest table, 254 stages.
TEST(Limits, EveryByteAtEveryOrder) {
  for (int order = 2; order <= 10; ++order) {
    SCOPED_TRACE(order);
    const EncodeResult result = EncodeAllBytes(AllBytes(7, 0), order);
    ASSERT_EQ(result.SymbolCount(), 256);
    ASSERT_EQ(result.code_words.size(), 256u);
    EXPECT_GE(result.row_of_symbol[0], 0);
    EXPECT_EQ(static_cast<int>(result.columns.back().nodes.size()), order);
    double kraft = 0;
    for (int r = 0; r < 256; ++r) kraft += std::pow(order, -static_cast<double>(result.code_words[r].size()));
    EXPECT_LE(kraft, 1.0 + 1e-12);
    EXPECT_GT(kraft, 1.0 - 1.0 / order);
    std::string err;
    EXPECT_TRUE(CheckCodeBook(CodeBookOf(result), &err)) << err;
  }
  const EncodeResult two = EncodeAllBytes(AllBytes(1, 0), 2);
  EXPECT_EQ(two.StageCount(), 254);
  EXPECT_EQ(two.columns[254].nodes.size(), 2u);
  EXPECT_EQ(two.columns.size(), 255u);  // no column 255
  for (int c = 0; c < two.StageCount(); ++c) EXPECT_EQ(two.columns[c].nodes.size(), 256u - c) << c;
}

// Weights of 0 merge again at every stage: a source of one emitted symbol
// and 255 never emitted, byte 0 among them, gives words of 1 to 255 digits,
// the longest any table holds. Encoded and decoded back through the
// encoder's long entries and the decoder's trie.
TEST(Limits, WordsOf255Digits) {
  Source source;
  source.entries.push_back({'a', 1});
  for (int b = 0; b < 256; ++b)
    if (b != 'a') source.entries.push_back({static_cast<unsigned char>(b), 0});
  EncodeResult result;
  std::string err;
  ASSERT_TRUE(EncodeSource(source, 2, MergedNodePlace::kBelowEqual, &result, &err)) << err;
  ASSERT_EQ(result.SymbolCount(), 256);
  EXPECT_EQ(result.StageCount(), 254);
  std::size_t longest = 0;
  for (const std::string& word : result.code_words) longest = std::max(longest, word.size());
  EXPECT_EQ(longest, 255u);
  const CodeBook code = CodeBookOf(result);
  ASSERT_TRUE(CheckCodeBook(code, &err)) << err;

  // Every symbol once, byte 0 first and last.
  std::string text(1, '\0');
  for (const ReductionNode& node : result.Symbols()) text += static_cast<char>(node.label);
  text += '\0';
  const CodeTableForEncoding table(code, text.size());
  EXPECT_EQ(table.MaxBytesPerSymbol(), 256u);
  std::string encoded(text.size() * table.MaxBytesPerSymbol() + CodeTableForEncoding::kSlack, '\0');
  encoded.resize(table.Encode(reinterpret_cast<const unsigned char*>(text.data()), text.size(), encoded.data()));
  EXPECT_EQ(encoded, ReferenceEncoding(result, text));
  std::string decoded;
  DecodeFault fault;
  ASSERT_TRUE(DecodeText(code, encoded, &decoded, &fault, &err)) << err;
  EXPECT_EQ(decoded, text);
}

TEST(Limits, OneCharacterRepeated) {
  const CodingFormValues form = testing::Encode(std::string(1'000'000, 'k'), 2);
  EXPECT_EQ(form.m_codeTable, "\r\n` k ` => 0");
  EXPECT_EQ(form.m_encodedText.size(), 2'000'000u);
  EXPECT_EQ(form.m_entropy, 0.0f);
  EXPECT_EQ(form.m_averageLength, 1.0f);
}

TEST(Limits, TwoMegabyteText) {
  std::mt19937 rng(7);
  std::string text(2 << 20, 'a');
  for (char& c : text) c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
  EncodeResult result;
  const CodingFormValues form = testing::Encode(text, 2, &result);
  EXPECT_EQ(result.text.size(), text.size());
  EXPECT_EQ(result.SymbolCount(), 255);
  EXPECT_EQ(form.m_encodedText.size(), EncodedTextLength(result));
  // Every character's word follows one space: count the spaces.
  EXPECT_EQ(static_cast<std::size_t>(std::count(form.m_encodedText.begin(), form.m_encodedText.end(), ' ')),
            text.size());
  // Nearly uniform bytes: the entropy is close to log2(255).
  EXPECT_NEAR(form.m_entropy, 7.994, 0.01);
  EXPECT_GE(form.m_averageLength, form.m_entropy);
  EXPECT_LT(form.m_averageLength, form.m_entropy + 0.05f);
}

// The text modes keep their rule: a text ends at its first 0, where --bytes
// takes it and every byte after it.
TEST(Limits, ATextEndsAtItsFirstZeroAndBytesGoOn) {
  const std::string bytes("ab\0ba\0\0c", 8);
  EncodeResult text, all;
  std::string err;
  ASSERT_TRUE(EncodeText(bytes, 2, &text, &err));
  EXPECT_EQ(text.text, "ab");
  EXPECT_EQ(text.row_of_symbol[0], -1);
  ASSERT_TRUE(EncodeBytes(bytes, 2, MergedNodePlace::kBelowEqual, &all, &err));
  EXPECT_EQ(all.text, bytes);
  ASSERT_EQ(all.SymbolCount(), 4);
  // 0 three times, the heaviest; a and b in order of first appearance.
  EXPECT_EQ(all.Symbols()[0], (ReductionNode{0, 3}));
  EXPECT_EQ(all.Symbols()[1], (ReductionNode{'a', 2}));
  EXPECT_EQ(all.Symbols()[2], (ReductionNode{'b', 2}));
  EXPECT_EQ(all.Symbols()[3], (ReductionNode{'c', 1}));
}

TEST(Limits, EmptyText) {
  EncodeResult result;
  const CodingFormValues form = testing::Encode("", 5, &result);
  EXPECT_EQ(form.m_codeTable, "");
  EXPECT_EQ(form.m_encodedText, "");
  EXPECT_EQ(form.m_entropy, 0.0f);
  EXPECT_EQ(form.m_averageLength, 0.0f);
  // The float weights are all 0 too: checked on the steps (steps_test).
  EXPECT_TRUE(result.Symbols().empty());
  EXPECT_TRUE(result.code_words.empty());
}

}  // namespace
}  // namespace tarnelo

namespace tarnelo {
namespace {


// A long text ends at its first 0 character on the threads as on one,
// wherever the pieces it is searched in fall.
TEST(Limits, LongTextEndsAtItsFirstZeroOnEveryThreadCount) {
  std::string text;
  for (std::size_t i = 0; text.size() < (std::size_t{6} << 20); ++i) text += static_cast<char>('a' + i * 7919 % 23);
  const std::size_t first = (std::size_t{2} << 20) + 7;
  text[(std::size_t{5} << 20) - 1] = '\0';
  text[first] = '\0';
  for (const int threads : {1, 4, 15}) {
    SCOPED_TRACE(threads);
    SetWorkerThreads(threads);
    EncodeResult result;
    std::string err;
    ASSERT_TRUE(EncodeText(text, 2, &result, &err)) << err;
    EXPECT_EQ(result.text.size(), first);
  }
  SetWorkerThreads(1);
}

TEST(Limits, LongTextsEncodeAsCharacterByCharacter) {
  std::mt19937 rng(11);
  // Fibonacci counts give code words past 15 digits.
  std::string fibonacci;
  std::int64_t a = 1, b = 1;
  for (int s = 0; s < 21; ++s) {
    fibonacci.append(static_cast<std::size_t>(a * 20), static_cast<char>('A' + s));
    const std::int64_t next = a + b;
    a = b;
    b = next;
  }
  std::shuffle(fibonacci.begin(), fibonacci.end(), rng);
  std::string prose;
  const char* words[] = {"el ", "caballero ", "de ", "la ", "triste ", "figura\r\n", "año, ", "¿qué? "};
  while (prose.size() < (300 << 10) + 5) prose += words[rng() % 8];

  for (const std::string* text : {&fibonacci, &prose}) {
    SCOPED_TRACE(text->size());
    for (int order : {2, 3, 10}) {
      SCOPED_TRACE(order);
      EncodeResult result;
      const CodingFormValues form = testing::Encode(*text, order, &result);
      const std::string expected = ReferenceEncoding(result, *text);
      ASSERT_EQ(form.m_encodedText, expected);
      std::string streamed;
      ASSERT_TRUE(StreamEncodedText(result, [&](std::string_view piece) {
        streamed += piece;
        return true;
      }));
      ASSERT_EQ(streamed, expected);
    }
  }
  EncodeResult result;
  testing::Encode(fibonacci, 2, &result);
  EXPECT_GT(result.code_words.back().size(), 15u);
}

}  // namespace
}  // namespace tarnelo
