#include "text/shown.h"

#include <cstdio>

#include "text/utf8.h"

namespace tarnelo {

namespace {

// Characters that take no room on screen and hide what stands beside them.
bool Invisible(char32_t cp) {
  return cp == 0xAD || cp == 0x061C || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF ||
         (cp >= 0xFFF9 && cp <= 0xFFFB);
}

}  // namespace

std::string ShownInput(std::string_view input, std::size_t max_characters) {
  std::string shown;
  const auto* p = reinterpret_cast<const unsigned char*>(input.data());
  std::size_t at = 0;
  for (std::size_t characters = 0; at < input.size(); ++characters) {
    if (characters == max_characters) return shown + "\xE2\x80\xA6";
    char32_t cp = 0;
    const int n = DecodeUtf8(p + at, input.size() - at, cp);
    char escaped[16];
    if (n == 0 || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
      // A C1 control's UTF-8 is two bytes: it shows as its code point,
      // the byte Windows-1252 gives it.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", n == 0 ? p[at] : static_cast<unsigned>(cp));
      shown += escaped;
    } else if (Invisible(cp)) {
      std::snprintf(escaped, sizeof escaped, "\\u{%04X}", static_cast<unsigned>(cp));
      shown += escaped;
    } else {
      shown.append(input.substr(at, static_cast<std::size_t>(n)));
    }
    at += n == 0 ? 1 : static_cast<std::size_t>(n);
  }
  return shown;
}

}  // namespace tarnelo
