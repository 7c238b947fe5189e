#include "text/cp1252.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tarnelo {

namespace {

// Unicode of bytes 0x80 to 0x9F; the rest of the code page is Latin-1. The
// five undefined bytes map to the C1 controls of the same value, as Windows
// maps them.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsUndefinedByte(char32_t cp) {
  return cp == 0x81 || cp == 0x8D || cp == 0x8F || cp == 0x90 || cp == 0x9D;
}

// The byte of a code point in the code page, or -1 when it has none.
int Windows1252ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) || IsUndefinedByte(cp)) return static_cast<int>(cp);
  // The 27 characters of 0x80 to 0x9F that are not Latin-1 all lie between
  // U+0152 and U+2122: anything else is refused without the search.
  if (cp < 0x152 || cp > 0x2122) return -1;
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == cp) return 0x80 + i;
  return -1;
}

void AppendUtf8(char32_t cp, std::string& out) {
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

// Decodes one well-formed UTF-8 sequence (no overlongs, surrogates or code
// points past U+10FFFF); returns its length, or 0 when it is not one.
int DecodeUtf8(const unsigned char* p, std::size_t available, char32_t& cp) {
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
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Eight bytes at once; true when none has its high bit set.
bool EightAscii(const unsigned char* p, std::uint64_t& word) {
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

}  // namespace

void AppendWindows1252AsUtf8(unsigned char byte, std::string& out) {
  const char32_t cp = byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
  AppendUtf8(cp, out);
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) AppendWindows1252AsUtf8(static_cast<unsigned char>(c), out);
  return out;
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t at = 0;
  while (at < size) {
    std::uint64_t word;
    if (size - at >= 8 && EightAscii(p + at, word)) {
      at += 8;
      continue;
    }
    char32_t cp;
    const int n = DecodeUtf8(p + at, size - at, cp);
    if (n == 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// One pass, writing behind the reading position (no character grows): runs
// of ASCII go eight bytes at a time, the two-byte forms of Latin-1 (most of
// Spanish) are mapped without decoding, and the rest is decoded and looked
// up one character at a time.
std::optional<ConversionError> Utf8ToWindows1252InPlace(std::string& text) {
  auto* data = reinterpret_cast<unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t read = 0;
  std::size_t written = 0;
  while (read < size) {
    std::uint64_t word;
    if (size - read >= 8 && EightAscii(data + read, word)) {
      std::memcpy(data + written, &word, sizeof word);
      read += 8;
      written += 8;
      continue;
    }
    const unsigned char lead = data[read];
    if (lead < 0x80) {
      data[written++] = lead;
      ++read;
      continue;
    }
    // U+00A0 to U+00FF, the Latin-1 letters and signs: C2 A0..BF, C3 80..BF.
    if ((lead == 0xC2 || lead == 0xC3) && read + 1 < size) {
      const unsigned char next = data[read + 1];
      if ((next & 0xC0) == 0x80 && (lead == 0xC3 || next >= 0xA0)) {
        data[written++] = static_cast<unsigned char>(lead == 0xC3 ? next + 0x40 : next);
        read += 2;
        continue;
      }
    }
    char32_t cp;
    const int n = DecodeUtf8(data + read, size - read, cp);
    if (n == 0) return ConversionError{ConversionError::Kind::kInvalidUtf8, read, written + 1, 0, {}};
    const int byte = Windows1252ByteOf(cp);
    if (byte < 0) {
      return ConversionError{ConversionError::Kind::kNoWindows1252Form, read, written + 1, cp,
                             std::string(reinterpret_cast<char*>(data + read), static_cast<std::size_t>(n))};
    }
    data[written++] = static_cast<unsigned char>(byte);
    read += static_cast<std::size_t>(n);
  }
  text.resize(written);
  return std::nullopt;
}

std::string DescribeConversionError(const ConversionError& error) {
  char buffer[160];
  if (error.kind == ConversionError::Kind::kInvalidUtf8) {
    std::snprintf(buffer, sizeof buffer,
                  "secuencia UTF-8 no válida en el byte %zu (carácter %zu)",
                  error.byte_offset, error.char_position);
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, " (U+%04X), en la posición %zu (byte %zu), no tiene forma en Windows-1252",
                static_cast<unsigned>(error.code_point), error.char_position, error.byte_offset);
  return "el carácter «" + error.character_utf8 + "»" + buffer;
}

}  // namespace tarnelo
