#include "platform/soft_breaks.h"

#include <algorithm>

namespace tarnelo {
namespace {

double CharacterWidth(unsigned char byte, const LineMetrics& metrics) {
  return byte < 128 ? metrics.ascii_width[byte] : metrics.other_width;
}

double LastLineOfWord(std::string_view word, const LineMetrics& metrics) {
  if (metrics.last_line_of_word) return metrics.last_line_of_word(word);
  double used = 0.0;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) == 0x80) continue;
    const double w = CharacterWidth(byte, metrics);
    used += w;
    if (used > metrics.line_width) used = w;
  }
  return used;
}

}  // namespace

bool WrapsByCharacter(std::string_view paragraph) {
  std::size_t run = 0;
  for (const char c : paragraph) {
    if (c == ' ') {
      run = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++run > kCharWrapWordLength) {
      return true;
    }
  }
  return false;
}

bool InsertSoftBreaks(std::string& utf8, const LineMetrics& metrics) {
  if (metrics.line_width <= 0.0) return false;
  if (utf8.find('\n') != std::string::npos) return false;

  // Greedy fill, as the box's own wrap does: a space that would carry the
  // next word past the edge ends the line. The width used so far counts up
  // to the end of the last word; the space after it hangs, as in Pango. A
  // word wider than a whole line goes to a line of its own and is broken by
  // the box itself, between characters; the line it ends on goes on.
  double used = 0.0;
  std::size_t last_space = std::string::npos;  // the line's candidate break
  double width_at_space = 0.0;
  std::size_t word_start = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
    const double w = CharacterWidth(byte, metrics);
    if (byte == ' ') {
      last_space = i;
      width_at_space = used + w;
      used += w;
      word_start = i + 1;
      continue;
    }
    used += w;
    if (used <= metrics.line_width) continue;
    if (last_space != std::string::npos) {
      utf8[last_space] = '\n';
      used -= width_at_space;
      last_space = std::string::npos;
    }
    if (used > metrics.line_width) {
      const std::size_t word_end = std::min(utf8.find(' ', i), utf8.size());
      used = LastLineOfWord(std::string_view(utf8).substr(word_start, word_end - word_start), metrics);
      i = word_end - 1;
    }
  }
  return true;
}

void RemoveSoftBreaks(std::string& utf8) {
  std::replace(utf8.begin(), utf8.end(), '\n', ' ');
}

}  // namespace tarnelo
