// Rows of fields set in columns for a terminal: two spaces between columns,
// each as wide as its widest field in characters (not bytes).
#pragma once

#include <string>
#include <vector>

namespace tarnelo {

enum class Alignment {
  kLeft,   // words: padded on the right, with no blanks at a line's end
  kRight,  // figures: padded on the left, as a column of numbers reads
};

// One line per row, each ended by a line feed. Rows may differ in length.
std::string AlignedTable(const std::vector<std::vector<std::string>>& rows, Alignment alignment);

}  // namespace tarnelo
