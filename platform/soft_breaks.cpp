#include "platform/soft_breaks.h"

#include <algorithm>

namespace tarnelo {

bool InsertSoftBreaks(std::string& utf8, const LineMetrics& metrics) {
  if (metrics.line_width <= 0.0) return false;
  if (utf8.find('\n') != std::string::npos) return false;

  // Greedy fill, as the box's own word wrap does: a space that would carry
  // the next word past the edge ends the line. The width used so far counts
  // up to the end of the last word; the space after it hangs, as in Pango.
  double used = 0.0;
  std::size_t last_space = std::string::npos;  // the line's candidate break
  double width_at_space = 0.0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
    const double w = byte < 128 ? metrics.ascii_width[byte] : metrics.other_width;
    if (byte == ' ') {
      last_space = i;
      width_at_space = used + w;
      used += w;
      continue;
    }
    used += w;
    if (used > metrics.line_width && last_space != std::string::npos) {
      utf8[last_space] = '\n';
      used -= width_at_space;
      last_space = std::string::npos;
    }
  }
  return true;
}

void RemoveSoftBreaks(std::string& utf8) {
  std::replace(utf8.begin(), utf8.end(), '\n', ' ');
}

}  // namespace tarnelo
