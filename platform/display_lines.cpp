#include "platform/display_lines.h"

#include <algorithm>

namespace tarnelo {

std::vector<std::size_t> BreakLines(std::string_view text, const int (&width)[256], long long line_width) {
  std::vector<std::size_t> starts{0};
  const long long typical = std::max(1, width[static_cast<unsigned char>('0')]);
  if (line_width > 0) starts.reserve(text.size() / std::max(1LL, line_width / typical) + 16);
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t line_start = 0;
  std::size_t after_space = kNone;  // where the line may break: after its last space
  long long used = 0;               // the line's width so far, spaces included
  long long used_at_space = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = bytes[i];
    if (c == ' ') {
      // A space may hang past the edge; the next word decides.
      used += width[c];
      after_space = i + 1;
      used_at_space = used;
      continue;
    }
    if (c == '\n') {
      starts.push_back(i + 1);
      line_start = i + 1;
      after_space = kNone;
      used = 0;
      continue;
    }
    if ((c & 0xC0) == 0x80) continue;  // inside a character, which was measured by its first byte
    const long long w = width[c];
    if (used + w > line_width && i > line_start && line_width > 0) {
      if (after_space != kNone && after_space > line_start) {
        starts.push_back(after_space);
        line_start = after_space;
        used -= used_at_space;
        after_space = kNone;
      }
      // A word wider than a whole line: broken before this character.
      if (used + w > line_width && i > line_start) {
        starts.push_back(i);
        line_start = i;
        used = 0;
      }
    }
    used += w;
  }
  return starts;
}

}  // namespace tarnelo
