#include "platform/box_text.h"

#include <cstdint>
#include <cstring>

#include "text/cp1252.h"
#include "text/line_breaks.h"
#include "text/sentence.h"

namespace tarnelo {

BoxToFormResult BoxTextToForm(std::string_view box_utf8) {
  BoxToFormResult result;
  // Converted before the CR are added, so the error's position counts the
  // box's own characters.
  std::string text(box_utf8);
  ConversionError where;
  std::string reason;
  if (!Utf8ToWindows1252InPlace(text, &where, &reason)) {
    // The window names the character and its position, not a byte offset.
    result.message = Sentence(DescribeConversionError(where, false));
    result.char_index = where.char_position > 0 ? where.char_position - 1 : 0;
    return result;
  }
  result.ok = true;
  result.form_text = ToCrLf(text);
  return result;
}

bool IsSameInBox(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  constexpr std::uint64_t kCrs = kOnes * '\r';
  std::size_t i = 0;
  std::uint64_t seen = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t x = word ^ kCrs;  // a CR byte becomes 0
    seen |= (word | ((x - kOnes) & ~x)) & kHighs;
    if ((i & 4095) == 0 && seen != 0) return false;
  }
  if (seen != 0) return false;
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80 || text[i] == '\r') return false;
  }
  return true;
}

std::string FormTextToBox(std::string_view form_text) {
  if (IsSameInBox(form_text)) return std::string(form_text);
  return Windows1252ToUtf8(ToLf(form_text));
}

}  // namespace tarnelo
