// A document file's bytes as the text box's text: encodings, NUL bytes,
// damaged UTF-8, and the count that the window's limit is measured in.
#include <gtest/gtest.h>

#include "app/document_text.h"
#include "app/text_limit.h"

namespace tarnelo {
namespace {

TEST(DocumentText, EachFileIsReadAsWhatItIs) {
  struct Case {
    std::string name, bytes;
    bool ok;
    std::string shown_or_reason;
    std::optional<std::size_t> damaged_at;
  };
  const Case cases[] = {
      {"UTF-8", "ni\xC3\xB1o\r\n\xE2\x82\xAC", true, "ni\xC3\xB1o\n\xE2\x82\xAC", {}},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" "a", true, "a", {}},
      {"Windows-1252", "caf\xE9 \x80", true, "caf\xC3\xA9 \xE2\x82\xAC", {}},
      {"damaged UTF-8", "ni\xC3\xB1o caf\xE9", true, "ni\xC3\x83\xC2\xB1o caf\xC3\xA9", 9},
      {"damaged after a BOM", "\xEF\xBB\xBF\xC3\xB1\xFF", true, "\xC3\x83\xC2\xB1\xC3\xBF", 5},
      {"UTF-16 LE", std::string("\xFF\xFEh\0\r\0\n\0\xB1\x03", 10), true, "h\n\xCE\xB1", {}},
      {"UTF-16 BE, a pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), true, "\xF0\x9F\x98\x80", {}},
      {"NUL", std::string("abc\0def", 7), false,
       "hay un byte NUL en el byte 4, y un texto no puede contener el car\xC3\xA1" "cter 0", {}},
      {"NUL after a BOM", std::string("\xEF\xBB\xBFx\0", 5), false, "hay un byte NUL en el byte 5", {}},
      {"NUL in UTF-16", std::string("\xFF\xFE" "a\0\0\0", 6), false, "hay un byte NUL en el byte 5", {}},
      {"UTF-16, odd length", std::string("\xFF\xFE" "a\0b", 5), false,
       "el texto UTF-16 no es v\xC3\xA1lido en el byte 5", {}},
      {"UTF-16, lone surrogate", std::string("\xFF\xFE\x00\xDC", 4), false,
       "el texto UTF-16 no es v\xC3\xA1lido en el byte 3", {}},
      {"empty", "", true, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentText text;
    std::string err;
    ASSERT_EQ(DecodeDocumentText(c.bytes, &text, &err), c.ok) << err;
    if (c.ok) {
      EXPECT_EQ(text.box_utf8, c.shown_or_reason);
      EXPECT_EQ(text.damaged_utf8_at, c.damaged_at);
    } else {
      EXPECT_EQ(err.rfind(c.shown_or_reason, 0), 0u) << err;
    }
  }
}

// Every text the window holds is at most kMaxWindowText characters; saved,
// it takes up to four bytes a character, and it opens again.
TEST(DocumentText, EveryTextAtTheLimitOpensAgainAndOneMoreDoesNot) {
  struct Case {
    std::string name, character;  // the text is this character, repeated
  };
  const Case cases[] = {
      {"line breaks (CR LF on disk)", "\n"},
      {"ñ (two bytes)", "\xC3\xB1"},
      {"€ (three bytes)", "\xE2\x82\xAC"},
      {"an emoji (four bytes)", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string box;
    for (std::uint64_t i = 0; i < kMaxWindowText; ++i) box += c.character;
    const std::string file = EncodeDocumentText(box);
    EXPECT_LE(file.size(), kMaxWindowFileBytes);
    DocumentText text;
    std::string err;
    ASSERT_TRUE(DecodeDocumentText(file, &text, &err)) << err;
    EXPECT_EQ(text.characters, kMaxWindowText);
    EXPECT_TRUE(text.box_utf8 == box);
    ASSERT_TRUE(DecodeDocumentText(EncodeDocumentText(box + c.character), &text, &err));
    EXPECT_EQ(text.characters, kMaxWindowText + 1);
  }
  // UTF-16 line breaks take four bytes each too, after a two-byte mark.
  std::string utf16 = "\xFF\xFE";
  for (std::uint64_t i = 0; i < kMaxWindowText; ++i) utf16 += std::string("\r\0\n\0", 4);
  EXPECT_LE(utf16.size(), kMaxWindowFileBytes);
  DocumentText text;
  std::string err;
  ASSERT_TRUE(DecodeDocumentText(utf16, &text, &err)) << err;
  EXPECT_EQ(text.characters, kMaxWindowText);
}

}  // namespace
}  // namespace tarnelo
