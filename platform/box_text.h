// The conversion between what a text box holds (UTF-8, lines ended by LF)
// and a coding form string (Windows-1252, lines ended by CR LF).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnelo {

struct BoxToFormResult {
  bool ok = false;
  std::string form_text;      // Windows-1252 with CR LF, when ok
  std::string message;        // Spanish, naming the character, when not ok
  std::size_t char_index = 0; // 0-based character of the box to select
};

BoxToFormResult BoxTextToForm(std::string_view box_utf8);
std::string FormTextToBox(std::string_view form_text);
// Whether a form text is the same in a box: ASCII without a CR, as an
// encoded text of megabytes is. Checked eight bytes at a time.
[[nodiscard]] bool IsSameInBox(std::string_view form_text);

}  // namespace tarnelo
