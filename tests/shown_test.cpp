// Input quoted in a message: nothing that acts on a terminal, nothing
// invisible, and nothing long.
#include <gtest/gtest.h>

#include <string>

#include "text/shown.h"

namespace tarnelo {
namespace {

TEST(ShownInput, EscapesWhatATerminalWouldObey) {
  const struct {
    std::string input, shown;
  } cases[] = {
      {"abc", "abc"},
      {"\xC3\xB1" "and\xC3\xBA \xE2\x82\xAC", "\xC3\xB1" "and\xC3\xBA \xE2\x82\xAC"},
      {"\x1B[2J", "\\x1B[2J"},                                  // clears the screen
      {"\x1B]0;title\x07", "\\x1B]0;title\\x07"},               // sets a window title
      {"a\nb\r\tc\x7F", "a\\x0Ab\\x0D\\x09c\\x7F"},             // C0 and DEL
      {"\xC2\x9B" "2J", "\\x9B2J"},                             // C1 CSI in UTF-8
      {"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", "\\x81\\x8D\\x8F\\x90\\x9D"},  // Windows-1252's undefined bytes
      {"\x9B" "2J", "\\x9B2J"},                                 // a raw C1 byte: no UTF-8
      {"a\xFF\xC3", "a\\xFF\\xC3"},                             // invalid and cut UTF-8
      {"\xEF\xBB\xBF" "a", "\\u{FEFF}a"},                       // a byte-order mark
      {"a\xE2\x80\x8B" "b\xE2\x80\xAE" "c", "a\\u{200B}b\\u{202E}c"},  // zero width, right-to-left override
  };
  for (const auto& c : cases) EXPECT_EQ(ShownInput(c.input), c.shown) << c.input;
}

TEST(ShownInput, CutsALongValueAtItsCharacters) {
  EXPECT_EQ(ShownInput(std::string(kShownCharacters, '7')), std::string(kShownCharacters, '7'));
  EXPECT_EQ(ShownInput(std::string(10'000'000, '7')), std::string(kShownCharacters, '7') + "\xE2\x80\xA6");
  // Characters, not bytes: a cut never splits one.
  std::string enes;
  for (int i = 0; i < 50; ++i) enes += "\xC3\xB1";
  EXPECT_EQ(ShownInput(enes, 3), "\xC3\xB1\xC3\xB1\xC3\xB1\xE2\x80\xA6");
  // An escape counts as the one character it stands for.
  EXPECT_EQ(ShownInput("\x1B\x1B\x1B\x1B", 2), "\\x1B\\x1B\xE2\x80\xA6");
}

}  // namespace
}  // namespace tarnelo
