// UTF-8 to Windows-1252 and back, with the first bad character named.
#include <gtest/gtest.h>

#include <optional>

#include "text/cp1252.h"

namespace tarnelo {
namespace {

// The conversion's outcome as the fault it reports, or none; a refusal must
// come with the message that describes that fault.
std::optional<ConversionError> Convert(std::string& text) {
  ConversionError where;
  std::string err;
  if (Utf8ToWindows1252InPlace(text, &where, &err)) return std::nullopt;
  EXPECT_EQ(err, DescribeConversionError(where));
  return where;
}

// One piece's outcome in the same form.
struct PieceOutcome {
  std::size_t written = 0;
  std::size_t first_nul = kNoNul;
  std::optional<ConversionError> error;
};
PieceOutcome ConvertPiece(const unsigned char* in, std::size_t end, std::size_t available, unsigned char* out) {
  PieceOutcome outcome;
  Utf8Piece piece;
  ConversionError where;
  if (!ConvertUtf8Piece(in, end, available, out, &piece, &where)) outcome.error = where;
  outcome.written = piece.written;
  outcome.first_nul = piece.first_nul;
  return outcome;
}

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
    EXPECT_FALSE(Convert(text).has_value());
    EXPECT_EQ(text, c.bytes);
    EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8);
  }
}

TEST(Windows1252, AllBytesRoundTrip) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  std::string text = Windows1252ToUtf8(bytes);
  EXPECT_TRUE(IsValidUtf8(text));
  ASSERT_FALSE(Convert(text).has_value());
  EXPECT_EQ(text, bytes);
}

TEST(Windows1252, LongTextsConvertAcrossChunks) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "ñ€a";
  ASSERT_FALSE(Convert(text).has_value());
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
    const auto error = Convert(text);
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
    const auto error = Convert(text);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, ConversionError::Kind::kInvalidUtf8);
    EXPECT_EQ(error->byte_offset, c.offset);
    EXPECT_NE(DescribeConversionError(*error).find("byte " + std::to_string(c.offset + 1) + " "), std::string::npos);
  }
}

}  // namespace
}  // namespace tarnelo

namespace tarnelo {
namespace {

// A long run of the code page's undefined characters converts in one pass
// (a converter that stopped at each of them once took seconds).
TEST(Windows1252, LongRunOfUndefinedCharacters) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "\xC2\x81";
  ASSERT_FALSE(Convert(text).has_value());
  EXPECT_EQ(text, std::string(200000, '\x81'));
  std::string mixed;
  for (int i = 0; i < 100000; ++i) mixed += "€\xC2\x9D";
  ASSERT_FALSE(Convert(mixed).has_value());
  EXPECT_EQ(mixed.substr(0, 4), "\x80\x9D\x80\x9D");
}

// Converting piece by piece, each piece from its first character start, as
// the CLI does on several threads: what the whole gives, for every cut.
TEST(Windows1252, PiecesConvertAsTheWhole) {
  const std::string texts[] = {
      "año “ñandú” — 5 € ™ ÿ Œ œ Š ž Ÿ ƒ ˆ ˜ ‰ ‹ › • … \xC2\x81\xC2\x9D abcdefghijklmnopqrstuvwxyz",
      std::string("ab\0cd ñ\0", 9) + "€",
      "abc ñ \xE2\x80 x",             // cut-short three-byte form
      "abc\x80\x80\x80\x80\x80 ñ",    // a run of continuation bytes
      "ñ\xBF\xBF" "abc",               // lone continuation bytes after a character
      "ab 😀 cd",                       // four bytes: no form
      "ab \xED\xA0\x80 \xC0\xAF \xF4\x90\x80\x80",  // surrogate, overlong, past U+10FFFF
      std::string("\xE2\x82\xAC\xC3\xB1\0\xFF", 8),
  };
  for (const std::string& source : texts) {
    std::string whole = source;
    const std::optional<ConversionError> expected = Convert(whole);
    const std::size_t nul = source.find('\0');
    const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
    for (std::size_t step = 1; step <= source.size() + 1; ++step) {
      SCOPED_TRACE(testing::Message() << source << ", pieces of " << step);
      std::string converted;
      std::size_t first_nul = kNoNul;
      std::optional<ConversionError> error;
      for (std::size_t start = 0; start < source.size();) {
        const std::size_t next = NextCharacterStart(bytes, std::min(source.size(), start + step), source.size());
        std::string out(next - start + 1, '\0');
        const PieceOutcome piece = ConvertPiece(bytes + start, next - start, source.size() - start,
                                                       reinterpret_cast<unsigned char*>(out.data()));
        if (first_nul == kNoNul && piece.first_nul != kNoNul) first_nul = start + piece.first_nul;
        if (!error && piece.error) {
          error = piece.error;
          error->byte_offset += start;
          error->char_position += converted.size();
        }
        if (!error) converted.append(out, 0, piece.written);
        start = next;
      }
      EXPECT_EQ(first_nul, nul == std::string::npos ? kNoNul : nul);
      ASSERT_EQ(error.has_value(), expected.has_value());
      if (expected) {
        EXPECT_EQ(error->kind, expected->kind);
        EXPECT_EQ(error->byte_offset, expected->byte_offset);
        EXPECT_EQ(error->char_position, expected->char_position);
        EXPECT_EQ(error->character_utf8, expected->character_utf8);
      } else {
        EXPECT_EQ(converted, whole);
      }
    }
  }
}

// With room given, runs of ASCII are stored 16 bytes at a time: the output
// is the same, and nothing lands past the room, even when the room is
// exactly what the piece writes.
TEST(Windows1252, PieceWithRoomStoresNothingPastIt) {
  std::string source;
  for (int run = 0; run < 40; ++run) {
    source.append(static_cast<std::size_t>(run), static_cast<char>('a' + run % 26));
    source += run % 3 == 0 ? "ñ" : run % 3 == 1 ? "€" : "";
  }
  std::string whole = source;
  ASSERT_FALSE(Convert(whole).has_value());
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
  for (std::size_t start = 0; start < source.size(); start = NextCharacterStart(bytes, start + 1, source.size())) {
    SCOPED_TRACE(start);
    std::size_t expected = 0;
    for (std::size_t b = start; b < source.size(); ++b) expected += !IsUtf8Continuation(bytes[b]);
    std::string out(expected + 32, '#');
    Utf8Piece piece;
    ConversionError where;
    ASSERT_TRUE(ConvertUtf8Piece(bytes + start, source.size() - start, source.size() - start,
                                 reinterpret_cast<unsigned char*>(out.data()), &piece, &where, expected));
    ASSERT_EQ(piece.written, expected);
    EXPECT_EQ(out.substr(0, expected), whole.substr(whole.size() - expected));
    EXPECT_EQ(out.substr(expected), std::string(32, '#'));
  }
}

}  // namespace
}  // namespace tarnelo
