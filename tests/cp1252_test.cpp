// UTF-8 to Windows-1252 and back, with the first bad character named.
#include <gtest/gtest.h>

#include "text/cp1252.h"

namespace tarnelo {
namespace {

TEST(Windows1252, ConvertsEveryCharacterOfTheCodePage) {
  struct Case {
    std::string utf8, bytes;
  };
  const Case cases[] = {
      {"abc\r\n", "abc\r\n"},
      {"año ó", "a\xF1o \xF3"},
      {"€ “x” …", "\x80 \x93x\x94 \x85"},
      {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "\x81\x8D\x8F\x90\x9D"},  // undefined bytes
      {"ÿŸ", "\xFF\x9F"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string text = c.utf8;
    EXPECT_FALSE(Utf8ToWindows1252InPlace(text).has_value());
    EXPECT_EQ(text, c.bytes);
    EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8);
  }
}

TEST(Windows1252, AllBytesRoundTrip) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  std::string text = Windows1252ToUtf8(bytes);
  EXPECT_TRUE(IsValidUtf8(text));
  ASSERT_FALSE(Utf8ToWindows1252InPlace(text).has_value());
  EXPECT_EQ(text, bytes);
}

TEST(Windows1252, LongTextsConvertAcrossChunks) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "ñ€a";
  ASSERT_FALSE(Utf8ToWindows1252InPlace(text).has_value());
  ASSERT_EQ(text.size(), 300000u);
  EXPECT_EQ(text.substr(299997), "\xF1\x80" "a");
}

TEST(Windows1252, NamesTheFirstCharacterWithoutAForm) {
  struct Case {
    std::string utf8;
    char32_t code_point;
    std::size_t byte_offset, position;
  };
  const Case cases[] = {
      {"hola 😀 adiós", 0x1F600, 5, 6},
      {"ñandú λ", 0x3BB, 8, 7},
      {"Привет", 0x41F, 0, 1},
      {"a\xF3\xA0\x80\xA0" "b", 0xE0020, 1, 2},  // a tag character, which iconv drops silently
      {"x€y\xF0\x9F\x98\x80", 0x1F600, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string text = c.utf8;
    const auto error = Utf8ToWindows1252InPlace(text);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, ConversionError::Kind::kNoWindows1252Form);
    EXPECT_EQ(error->code_point, c.code_point);
    EXPECT_EQ(error->byte_offset, c.byte_offset);
    EXPECT_EQ(error->char_position, c.position);
    const std::string message = DescribeConversionError(*error);
    EXPECT_NE(message.find(c.utf8.substr(c.byte_offset, error->character_utf8.size())), std::string::npos) << message;
    EXPECT_NE(message.find("posición " + std::to_string(c.position)), std::string::npos) << message;
  }
}

TEST(Windows1252, RefusesInvalidUtf8AtItsOffset) {
  struct Case {
    std::string bytes;
    std::size_t offset;
  };
  const Case cases[] = {
      {"ab\xFF", 2},
      {"abc\xC3", 3},              // cut short at the end
      {"a\xC0\x80", 1},            // overlong
      {"xx\xED\xA0\x80", 2},       // surrogate
      {"\xF4\x90\x80\x80", 0},     // past U+10FFFF
      {"ok\x80z", 2},              // stray continuation byte
      {"a\xE2\xF0\x9F\x98\x80", 1},  // cut short by a four-byte sequence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_FALSE(IsValidUtf8(c.bytes));
    std::string text = c.bytes;
    const auto error = Utf8ToWindows1252InPlace(text);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, ConversionError::Kind::kInvalidUtf8);
    EXPECT_EQ(error->byte_offset, c.offset);
    EXPECT_NE(DescribeConversionError(*error).find("byte " + std::to_string(c.offset)), std::string::npos);
  }
}

}  // namespace
}  // namespace tarnelo

namespace tarnelo {
namespace {

// iconv stops at each of the code page's undefined characters; a long run
// of them must still convert in one pass (it once took seconds).
TEST(Windows1252, LongRunOfUndefinedCharacters) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "\xC2\x81";
  ASSERT_FALSE(Utf8ToWindows1252InPlace(text).has_value());
  EXPECT_EQ(text, std::string(200000, '\x81'));
  std::string mixed;
  for (int i = 0; i < 100000; ++i) mixed += "€\xC2\x9D";
  ASSERT_FALSE(Utf8ToWindows1252InPlace(mixed).has_value());
  EXPECT_EQ(mixed.substr(0, 4), "\x80\x9D\x80\x9D");
}

}  // namespace
}  // namespace tarnelo
