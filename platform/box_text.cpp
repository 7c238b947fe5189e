#include "platform/box_text.h"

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

std::string FormTextToBox(std::string_view form_text) {
  return Windows1252ToUtf8(ToLf(form_text));
}

}  // namespace tarnelo
