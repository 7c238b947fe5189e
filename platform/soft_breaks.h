// Display line breaks for one long paragraph. GTK lays a wrapped paragraph
// out whole: one of half a megabyte blocks the window for a second and past
// about 300 000 characters is not drawn at all. Replacing, at each place
// where the box would wrap anyway, the space by a line feed gives GTK short
// paragraphs that look the same; reading the text back turns those line
// feeds into spaces again.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tarnelo {

struct LineMetrics {
  // Width of each ASCII byte in pixels; other characters use `other_width`.
  std::array<double, 128> ascii_width{};
  double other_width = 0.0;
  double line_width = 0.0;  // the text area's width in pixels
  // For a word wider than the line, which the box breaks between characters:
  // the width of the last of its lines. Kerning moves those breaks, so the
  // box's own measure is better than the sum of widths above, which serves
  // when this is not set.
  std::function<double(std::string_view word)> last_line_of_word;
};

// Replaces with '\n' each space at which `metrics` wraps the text, by word
// and, for a word wider than the line, by character. Returns
// false, changing nothing, when the text already holds a line feed (its
// own breaks could not be told from ours) or no width is known.
bool InsertSoftBreaks(std::string& utf8, const LineMetrics& metrics);

// Whether a paragraph wraps by character alone, not by word and then by
// character: it holds a word (between spaces) of more than this many
// characters. Pango's time for the second grows with the square of a word's
// length (seconds for 50 000 characters without a space).
inline constexpr std::size_t kCharWrapWordLength = 1000;
[[nodiscard]] bool WrapsByCharacter(std::string_view paragraph);

// Undoes InsertSoftBreaks.
void RemoveSoftBreaks(std::string& utf8);

}  // namespace tarnelo
