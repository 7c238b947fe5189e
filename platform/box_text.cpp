#include "platform/box_text.h"

#include "command/cp1252.h"

namespace tarnelo {

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string ToLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

BoxToFormResult BoxTextToForm(std::string_view box_utf8) {
  BoxToFormResult result;
  // Converted before the CR are added, so the error's position counts the
  // box's own characters.
  std::string text(box_utf8);
  if (const auto error = Utf8ToWindows1252InPlace(text)) {
    result.message = DescribeConversionError(*error);
    result.char_index = error->char_position > 0 ? error->char_position - 1 : 0;
    return result;
  }
  result.ok = true;
  result.form_text = ToCrLf(text);
  return result;
}

std::string FormTextToBox(std::string_view form_text) {
  return Windows1252ToUtf8(ToLf(form_text));
}

}  // namespace tarnelo
