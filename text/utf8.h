// The UTF-8 rules every layer uses: what a continuation byte is, what a
// well-formed character is, how one is written, and how characters are
// counted. One copy of each, so the window, tarnelo-cli and the file store
// agree on what a character is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnelo {

// A byte that continues a character (10xxxxxx): it starts none.
constexpr bool IsUtf8Continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}
constexpr bool IsUtf8Continuation(char byte) {
  return IsUtf8Continuation(static_cast<unsigned char>(byte));
}

// Decodes the well-formed character that starts p[0, available) into `cp`
// and returns its length, 1 to 4; 0 when there is none there: a lone
// continuation byte, a lead byte without all its continuations (or cut by
// `available`), an overlong form, a surrogate or a code point past
// U+10FFFF. Inline: the conversions call it for every character that is
// not ASCII.
inline int DecodeUtf8(const unsigned char* p, std::size_t available, char32_t& cp) {
  if (available == 0) return 0;
  const unsigned char b = p[0];
  int length;
  char32_t min;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    length = 2, cp = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3, cp = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, cp = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (available < static_cast<std::size_t>(length)) return 0;
  for (int i = 1; i < length; ++i) {
    if (!IsUtf8Continuation(p[i])) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// The length of the well-formed character that starts `text`, or 0 (for
// an empty text too).
inline std::size_t Utf8CharacterLength(std::string_view text) {
  char32_t cp;
  return static_cast<std::size_t>(DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), cp));
}

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
inline void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The characters that start in bytes[0, n): every byte but a continuation,
// whether or not the text is well-formed (a text box and a terminal count
// so). Eight bytes at a time: texts of millions of characters are counted
// before they are converted.
std::size_t CountCharacters(const unsigned char* bytes, std::size_t n);
inline std::size_t CountCharacters(std::string_view utf8) {
  return CountCharacters(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
}

}  // namespace tarnelo
