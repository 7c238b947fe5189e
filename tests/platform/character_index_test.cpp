// Character offsets of a UTF-8 text against a byte-by-byte count, on texts
// that cross the index's marks.
#include <string>

#include <gtest/gtest.h>

#include "platform/character_index.h"
#include "text/utf8.h"

namespace tarnelo {
namespace {

TEST(CharacterIndex, EveryOffsetMatchesACountFromTheStart) {
  const std::string kTexts[] = {
      "",
      std::string(5000, '1') + " 0",
      [] {
        std::string text;
        for (int i = 0; i < 900; ++i) text += "año ñu €𝄞 ";  // 1 to 4 bytes a character
        return text;
      }(),
  };
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.size());
    CharacterIndex index;
    index.Build(text);
    ASSERT_EQ(index.Characters(), CountCharacters(text));
    std::size_t character = 0;
    for (std::size_t byte = 0; byte < text.size(); ++byte) {
      if (!IsUtf8Continuation(text[byte])) {
        ASSERT_EQ(index.ByteOf(text, character), byte) << character;
        ++character;
      }
      ASSERT_EQ(index.CharacterOf(text, byte), character - 1) << byte;
    }
    EXPECT_EQ(index.ByteOf(text, character), text.size());
    EXPECT_EQ(index.ByteOf(text, character + 7), text.size());
    EXPECT_EQ(index.CharacterOf(text, text.size()), character);
  }
}

}  // namespace
}  // namespace tarnelo
