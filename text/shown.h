// Input as a message quotes it: a message goes to a terminal or a dialog,
// where a control character would clear the screen, set a window title or
// break the line, and a long value would bury the message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnelo {

// The characters a quote keeps before it cuts.
inline constexpr std::size_t kShownCharacters = 40;

// `input` (UTF-8, or any bytes) as a message shows it, without quotes: C0
// controls, DEL, C1 controls (U+0080 to U+009F, so the bytes Windows-1252
// leaves undefined too) and bytes that are no well-formed UTF-8 as \xNN;
// invisible format characters (a byte-order mark, zero-width and bidi
// marks, line and paragraph separators) as \u{XXXX}; past `max_characters`
// characters, cut with "…".
std::string ShownInput(std::string_view input, std::size_t max_characters = kShownCharacters);

}  // namespace tarnelo
