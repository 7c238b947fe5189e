// Display line breaks for one long paragraph. GTK lays a wrapped paragraph
// out whole: one of half a megabyte blocks the window for a second and past
// about 300 000 characters is not drawn at all. Replacing, at each place
// where the box would wrap anyway, the space by a line feed gives GTK short
// paragraphs that look the same; reading the text back turns those line
// feeds into spaces again.
#pragma once

#include <array>
#include <string>

namespace tarnelo {

struct LineMetrics {
  // Width of each ASCII byte in pixels; other characters use `other_width`.
  std::array<double, 128> ascii_width{};
  double other_width = 0.0;
  double line_width = 0.0;  // the text area's width in pixels
};

// Replaces with '\n' each space at which `metrics` wraps the text. Returns
// false, changing nothing, when the text already holds a line feed (its
// own breaks could not be told from ours) or no width is known.
bool InsertSoftBreaks(std::string& utf8, const LineMetrics& metrics);

// Undoes InsertSoftBreaks.
void RemoveSoftBreaks(std::string& utf8);

}  // namespace tarnelo
