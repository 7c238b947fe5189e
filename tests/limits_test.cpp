// The tables hold every 8-bit text: 255 distinct symbols, 254 stages, long
// code words and texts far past 100000 characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "command/encode_request.h"
#include "command/listings.h"
#include "threads/parallel.h"
#include "tests/test_support.h"

namespace tarnelo {
namespace {

std::string AllBytes(int repeat_weight) {
  std::string text;
  for (int b = 1; b < 256; ++b) text.append(static_cast<std::size_t>(1 + (b % repeat_weight)), static_cast<char>(b));
  return text;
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
