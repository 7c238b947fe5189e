// The tables hold every 8-bit text: 255 distinct symbols, 254 stages, long
// code words and texts far past 100000 characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "command/encode_request.h"
#include "command/listings.h"
#include "engine/steps.h"
#include "engine/workspace.h"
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
    const CodingFormValues form = testing::Encode(AllBytes(7), order);
    const CodingWorkspace& w = Workspace();
    EXPECT_EQ(ColumnLengthOf(0), 255);
    EXPECT_EQ(w.StageSymbol[0][255], 0);  // the empty row that ends the run
    EXPECT_EQ(ColumnLengthOf(w.StageTotal), order);
    // Kraft: the code words fill the code tree exactly or leave room only
    // for the dummies the first group stands in for.
    double kraft = 0;
    for (int r = 0; r < 255; ++r) kraft += std::pow(order, -static_cast<double>(std::strlen(w.CodeWord[r])));
    EXPECT_LE(kraft, 1.0 + 1e-12);
    EXPECT_GT(kraft, 1.0 - 1.0 / order);
    EXPECT_EQ(form.m_encodedText.size(), EncodedTextLength());
  }
}

TEST(Limits, OrderTwoOn255SymbolsNeeds253Stages) {
  testing::Encode(AllBytes(1), 2);
  EXPECT_EQ(Workspace().StageTotal, 253);
  EXPECT_EQ(ColumnLengthOf(253), 2);
  EXPECT_EQ(ColumnLengthOf(254), 0);
}

TEST(Limits, DeepestCodeWordsFromFibonacciWeights) {
  // Fibonacci weights give a code tree of one branch: word lengths 1 to
  // N-1. Set column 0 directly, as ranking would leave it.
  ResetWorkspace();
  CodingWorkspace& w = Workspace();
  constexpr int kSymbols = 45;  // the longest chain whose total fits 32 bits
  std::int64_t a = 1, b = 1;
  std::int32_t weights[kSymbols];
  for (int i = 0; i < kSymbols; ++i) {
    weights[i] = static_cast<std::int32_t>(a);
    const std::int64_t next = a + b;
    a = b;
    b = next;
  }
  for (int r = 0; r < kSymbols; ++r) {
    const auto s = static_cast<Symbol>(r + 1);
    w.StageSymbol[0][r] = s;
    w.StageCount[0][r] = weights[kSymbols - 1 - r];
    w.RowOfSymbol[s] = static_cast<std::int16_t>(r);
  }
  w.Order = 2;
  BuildCode();
  EXPECT_EQ(std::strlen(w.CodeWord[0]), 1u);
  EXPECT_EQ(std::strlen(w.CodeWord[kSymbols - 1]), static_cast<std::size_t>(kSymbols - 1));
  EXPECT_EQ(std::strlen(w.CodeWord[kSymbols - 2]), static_cast<std::size_t>(kSymbols - 1));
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
  const CodingFormValues form = testing::Encode(text, 2);
  EXPECT_EQ(Workspace().TextBuffer.size(), text.size());
  EXPECT_EQ(ColumnLengthOf(0), 255);
  EXPECT_EQ(form.m_encodedText.size(), EncodedTextLength());
  // Every character's word follows one space: count the spaces.
  EXPECT_EQ(static_cast<std::size_t>(std::count(form.m_encodedText.begin(), form.m_encodedText.end(), ' ')),
            text.size());
  // Nearly uniform bytes: the entropy is close to log2(255).
  EXPECT_NEAR(form.m_entropy, 7.994, 0.01);
  EXPECT_GE(form.m_averageLength, form.m_entropy);
  EXPECT_LT(form.m_averageLength, form.m_entropy + 0.05f);
}

TEST(Limits, EmptyText) {
  const CodingFormValues form = testing::Encode("", 5);
  EXPECT_EQ(form.m_codeTable, "");
  EXPECT_EQ(form.m_encodedText, "");
  EXPECT_EQ(form.m_entropy, 0.0f);
  EXPECT_EQ(form.m_averageLength, 0.0f);
  for (float f : Workspace().Frequency) ASSERT_EQ(f, 0.0f);
}

}  // namespace
}  // namespace tarnelo

namespace tarnelo {
namespace {

// The encoder takes long texts two characters at a time and copies long
// code words apart: compare it with a plain character-by-character one.
std::string ReferenceEncoding(const std::string& text) {
  const CodingWorkspace& w = Workspace();
  std::string out;
  for (const char c : text) {
    out += ' ';
    out += w.CodeWord[w.RowOfSymbol[static_cast<unsigned char>(c)]];
  }
  return out;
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
      const CodingFormValues form = testing::Encode(*text, order);
      const std::string expected = ReferenceEncoding(*text);
      ASSERT_EQ(form.m_encodedText, expected);
      std::string streamed;
      StreamEncodedText([&](std::string_view piece) { streamed += piece; });
      ASSERT_EQ(streamed, expected);
    }
  }
  testing::Encode(fibonacci, 2);
  EXPECT_GT(std::strlen(Workspace().CodeWord[ColumnLengthOf(0) - 1]), 15u);
}

}  // namespace
}  // namespace tarnelo
