// The UTF-8 rules of text/utf8.h: well-formed characters, their writing,
// and the character count every door shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "text/utf8.h"

namespace tarnelo {
namespace {

// The well-formed byte sequences as the Unicode standard tables them (lead
// byte, then the range of the second byte), written apart from the decoder:
// the length of the character at p[0, available), or 0.
int ReferenceLength(const unsigned char* p, std::size_t available) {
  if (available == 0) return 0;
  const unsigned b = p[0];
  int n = 0;
  unsigned low = 0x80, high = 0xBF;
  if (b <= 0x7F) return 1;
  if (b >= 0xC2 && b <= 0xDF)
    n = 2;
  else if (b == 0xE0)
    n = 3, low = 0xA0;
  else if (b == 0xED)
    n = 3, high = 0x9F;
  else if (b >= 0xE1 && b <= 0xEF)
    n = 3;
  else if (b == 0xF0)
    n = 4, low = 0x90;
  else if (b == 0xF4)
    n = 4, high = 0x8F;
  else if (b >= 0xF1 && b <= 0xF3)
    n = 4;
  else
    return 0;
  if (available < static_cast<std::size_t>(n) || p[1] < low || p[1] > high) return 0;
  for (int i = 2; i < n; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  return n;
}

std::size_t ByteByByteCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) >> 6) != 2;
  return count;
}

TEST(Utf8, ContinuationBytesAreExactly10xxxxxx) {
  for (int b = 0; b < 256; ++b) {
    const bool continuation = b >= 0x80 && b <= 0xBF;
    EXPECT_EQ(IsUtf8Continuation(static_cast<unsigned char>(b)), continuation) << b;
    EXPECT_EQ(IsUtf8Continuation(static_cast<char>(b)), continuation) << b;
  }
}

TEST(Utf8, CharactersAndWhatIsNoCharacter) {
  struct Case {
    const char* name;
    std::string bytes;
    int length;  // of the first character; 0 when it is none
    char32_t cp;
  };
  const Case cases[] = {
      {"ASCII", "A", 1, 0x41},
      {"DEL", "\x7F", 1, 0x7F},
      {"two bytes, smallest", "\xC2\x80", 2, 0x80},
      {"two bytes", "\xC3\xB1", 2, 0xF1},
      {"two bytes, largest", "\xDF\xBF", 2, 0x7FF},
      {"three bytes, smallest", "\xE0\xA0\x80", 3, 0x800},
      {"three bytes, euro", "\xE2\x82\xAC", 3, 0x20AC},
      {"three bytes, below the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
      {"three bytes, above the surrogates", "\xEE\x80\x80", 3, 0xE000},
      {"three bytes, largest", "\xEF\xBF\xBF", 3, 0xFFFF},
      {"four bytes, smallest", "\xF0\x90\x80\x80", 4, 0x10000},
      {"four bytes, emoji", "\xF0\x9F\x98\x80", 4, 0x1F600},
      {"four bytes, largest", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"only the first character", "\xC3\xB1z", 2, 0xF1},
      {"overlong 2, C0", "\xC0\x80", 0, 0},
      {"overlong 2, C1", "\xC1\xBF", 0, 0},
      {"overlong 3", "\xE0\x80\x80", 0, 0},
      {"overlong 3, largest", "\xE0\x9F\xBF", 0, 0},
      {"overlong 4", "\xF0\x80\x80\x80", 0, 0},
      {"overlong 4, largest", "\xF0\x8F\xBF\xBF", 0, 0},
      {"surrogate, first", "\xED\xA0\x80", 0, 0},
      {"surrogate, last", "\xED\xBF\xBF", 0, 0},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"lead F5", "\xF5\x80\x80\x80", 0, 0},
      {"lead F7", "\xF7\xBF\xBF\xBF", 0, 0},
      {"five-byte form", "\xF8\x88\x80\x80\x80", 0, 0},
      {"lead FF", "\xFF", 0, 0},
      {"two bytes cut at the end", "\xC3", 0, 0},
      {"three bytes cut at the end", "\xE2\x82", 0, 0},
      {"four bytes cut at the end", "\xF0\x9F\x98", 0, 0},
      {"lone continuation, first", "\x80", 0, 0},
      {"lone continuation, last", "\xBF", 0, 0},
      {"continuation missing", "\xC3\x41", 0, 0},
      {"continuation missing inside", "\xE2\x28\xA1", 0, 0},
      {"cut by a new lead", "\xE2\x82\xC3\xB1", 0, 0},
      {"empty", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
    char32_t cp = 0;
    EXPECT_EQ(DecodeUtf8(p, c.bytes.size(), cp), c.length);
    if (c.length > 0) {
      EXPECT_EQ(cp, c.cp);
    }
    EXPECT_EQ(Utf8CharacterLength(c.bytes), static_cast<std::size_t>(c.length));
    const bool whole = c.length > 0 && static_cast<std::size_t>(c.length) == c.bytes.size();
    if (c.bytes.empty() || whole) {
      EXPECT_TRUE(IsValidUtf8(c.bytes));
    } else if (c.length == 0) {
      EXPECT_FALSE(IsValidUtf8(c.bytes));
    }
    // A character that `available` cuts short is none.
    if (c.length > 1) {
      EXPECT_EQ(DecodeUtf8(p, static_cast<std::size_t>(c.length) - 1, cp), 0);
    }
  }
}

// Every sequence of one to three bytes, and the four-byte leads with every
// second byte, against the standard's table.
TEST(Utf8, EverySequenceAgreesWithTheStandardsTable) {
  unsigned char p[4];
  char32_t cp;
  int mismatches = 0;
  for (unsigned a = 0; a < 256; ++a) {
    p[0] = static_cast<unsigned char>(a);
    mismatches += DecodeUtf8(p, 1, cp) != ReferenceLength(p, 1);
    for (unsigned b = 0; b < 256; ++b) {
      p[1] = static_cast<unsigned char>(b);
      mismatches += DecodeUtf8(p, 2, cp) != ReferenceLength(p, 2);
      if (a < 0xE0) continue;
      const unsigned thirds[] = {0x00, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
      for (unsigned c = 0; c < 256; ++c) {
        p[2] = static_cast<unsigned char>(c);
        if (a < 0xF0) {
          mismatches += DecodeUtf8(p, 3, cp) != ReferenceLength(p, 3);
          continue;
        }
        if (c != 0x80 && c != 0xBF && c != 0x7F && c != 0xC0) continue;
        for (const unsigned d : thirds) {
          p[3] = static_cast<unsigned char>(d);
          mismatches += DecodeUtf8(p, 4, cp) != ReferenceLength(p, 4);
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The code points at the edges of each length, and a stride through all of
// them: written, then read back as the same one character.
TEST(Utf8, AppendedCodePointsReadBack) {
  struct Case {
    char32_t cp;
    std::string bytes;
  };
  const Case cases[] = {
      {0x00, std::string(1, '\0')},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xF1, "\xC3\xB1"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xE000, "\xEE\x80\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    AppendUtf8(c.cp, out);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<unsigned>(c.cp);
  }
  for (char32_t cp = 0; cp <= 0x10FFFF; cp += cp < 0x1000 ? 1 : 97) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string out;
    AppendUtf8(cp, out);
    char32_t back = 0;
    ASSERT_EQ(DecodeUtf8(reinterpret_cast<const unsigned char*>(out.data()), out.size(), back),
              static_cast<int>(out.size()))
        << std::hex << static_cast<unsigned>(cp);
    ASSERT_EQ(back, cp);
  }
}

// The whole-text check skips ASCII eight bytes at a time: a fault is found
// wherever it lies against those words, and a character that straddles
// one is taken whole.
TEST(Utf8, ValidityAtEveryPlaceOfAWord) {
  const std::string pieces[] = {"\xC3\xB1", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  const std::string faults[] = {"\x80", "\xC3", "\xE2\x82", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
  for (std::size_t at = 0; at <= 24; ++at) {
    SCOPED_TRACE(at);
    for (const std::string& piece : pieces) {
      const std::string text = std::string(at, 'a') + piece + std::string(20, 'b');
      EXPECT_TRUE(IsValidUtf8(text));
    }
    for (const std::string& fault : faults) {
      EXPECT_FALSE(IsValidUtf8(std::string(at, 'a') + fault + std::string(20, 'b')));
      EXPECT_FALSE(IsValidUtf8(std::string(at, 'a') + fault));  // at the very end
    }
  }
}

TEST(Utf8, CountsEveryByteButContinuations) {
  struct Case {
    std::string text;
    std::size_t characters;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"ni\xC3\xB1o", 4},
      {"\xE2\x82\xAC 5", 3},
      {"\xF0\x9F\x98\x80!", 2},
      {"\x80\xBF", 0},              // lone continuations start nothing
      {"\xC3", 1},                  // a lead cut short still starts one
      {"\xC0\x80\xED\xA0\x80", 2},  // overlong and surrogate: one each
      {"a\r\nb", 4},                // a line break's two bytes are two
  };
  for (const Case& c : cases) EXPECT_EQ(CountCharacters(c.text), c.characters) << ::testing::PrintToString(c.text);
}

// The count by words of eight bytes against the count byte by byte: every
// length and start in the first words, the 255 words after which the
// count's byte sums are gathered, and long texts of every byte.
TEST(Utf8, CountAcrossWordsMatchesByteByByte) {
  std::mt19937 random(7);
  std::string bytes(1 << 20, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  const std::string_view all(bytes);
  for (std::size_t start = 0; start < 8; ++start)
    for (std::size_t length = 0; length <= 80; ++length)
      ASSERT_EQ(CountCharacters(all.substr(start, length)), ByteByByteCount(all.substr(start, length)))
          << start << " " << length;
  for (const std::size_t length : {8 * 255 - 1, 8 * 255, 8 * 255 + 1, 8 * 255 + 8, 8 * 255 * 2 + 3, 8 * 255 * 7 + 5})
    EXPECT_EQ(CountCharacters(all.substr(3, length)), ByteByByteCount(all.substr(3, length))) << length;
  EXPECT_EQ(CountCharacters(all), ByteByByteCount(all));
  // Only continuations: every byte sum reaches 255 before it is gathered.
  std::string continuations(8 * 255 * 3 + 11, '\0');
  for (std::size_t i = 0; i < continuations.size(); ++i) continuations[i] = static_cast<char>(0x80 + i % 64);
  EXPECT_EQ(CountCharacters(continuations), 0u);
  // Prose-like text: one two-byte character every few ASCII ones.
  std::string prose;
  for (int i = 0; prose.size() < 100000; ++i) prose += i % 5 == 0 ? "\xC3\xB1" : "ab";
  EXPECT_EQ(CountCharacters(prose), ByteByByteCount(prose));
  const auto* p = reinterpret_cast<const unsigned char*>(prose.data());
  EXPECT_EQ(CountCharacters(p + 1, prose.size() - 1), ByteByByteCount(std::string_view(prose).substr(1)));
}

}  // namespace
}  // namespace tarnelo
