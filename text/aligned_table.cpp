/*
 * Works in two passes over the same rows: the first settles the column widths, the second writes
 * the padded fields.
 */
#include "text/aligned_table.h"

#include <algorithm>
#include <cstddef>

#include "text/utf8.h"

namespace tarnelo {

std::string AlignedTable(const std::vector<std::vector<std::string>>& rows, Alignment alignment) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Grows to the longest row seen, so the second pass has a width for each field.
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], CountCharacters(row[i]));
  }
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) out += "  ";
      // Cannot go below zero: the first pass measured this same field.
      const std::size_t padding = widths[i] - CountCharacters(row[i]);
      if (alignment == Alignment::kRight) out.append(padding, ' ');
      out += row[i];
      if (alignment == Alignment::kLeft && i + 1 < row.size()) out.append(padding, ' ');
    }
    out += '\n';
  }
  return out;
}

}  // namespace tarnelo
