// Paragraphs that GTK's text box must wrap by character alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnelo {

// Whether a paragraph wraps by character alone, not by word and then by
// character: it holds a word (between spaces) of more than this many
// characters. Pango's time for the second grows with the square of a word's
// length (seconds for 50 000 characters without a space).
inline constexpr std::size_t kCharWrapWordLength = 1000;
[[nodiscard]] bool WrapsByCharacter(std::string_view paragraph);

}  // namespace tarnelo
