// Display lines of a long paragraph, for a box that draws its own text
// (long_text_view.h): where each line starts, found in one pass over the
// text's bytes.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarnelo {

// Greedy line breaking as a wrapped edit box does it: a line ends at the
// last space that keeps its words within `line_width` (a space hangs past
// the edge); a word wider than a whole line is broken between characters;
// a line feed ends a line. `width` holds each byte's advance in any fixed
// unit (UTF-8 continuation bytes 0). Returns the byte offset where each
// display line starts; the first is 0.
[[nodiscard]] std::vector<std::size_t> BreakLines(std::string_view text, const int (&width)[256],
                                                  long long line_width);

}  // namespace tarnelo
