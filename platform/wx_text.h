// UTF-8 in and out of wxString. The program is built with
// wxNO_IMPLICIT_WXSTRING_ENCODING, so every text goes through here.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

namespace tarnelo {

inline wxString Utf8(std::string_view text) {
  return wxString::FromUTF8(text.data(), text.size());
}

inline std::string ToUtf8(const wxString& text) {
  const wxScopedCharBuffer buffer = text.utf8_str();
  return std::string(buffer.data(), buffer.length());
}

}  // namespace tarnelo
