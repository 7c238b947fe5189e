#include "command/cp1252.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

struct IconvCloser {
  void operator()(iconv_t* cd) const {
    iconv_close(*cd);
    delete cd;
  }
};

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
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t cp;
    const int n = DecodeUtf8(p + at, text.size() - at, cp);
    if (n == 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<ConversionError> Utf8ToWindows1252InPlace(std::string& text) {
  iconv_t raw = iconv_open("WINDOWS-1252", "UTF-8");
  if (raw == reinterpret_cast<iconv_t>(-1)) {
    // No converter installed: the table gives the same result.
    raw = nullptr;
  }
  std::unique_ptr<iconv_t, IconvCloser> cd(raw ? new iconv_t(raw) : nullptr);

  auto* data = reinterpret_cast<unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t read = 0;
  std::size_t written = 0;  // never past read: every character shrinks or stays
  constexpr std::size_t kIconvPiece = 256;
  char out[kIconvPiece];

  std::size_t end = 0;  // end of the run of non-ASCII bytes being converted
  while (read < size) {
    // ASCII is the same in both, and iconv costs several nanoseconds a byte:
    // runs of it are moved by hand, and iconv sees only what lies between.
    if (read >= end) {
      end = read;
      while (end < size && data[end] < 0x80) ++end;
      if (end > read) {
        if (written != read) std::memmove(data + written, data + read, end - read);
        written += end - read;
        read = end;
        continue;
      }
      while (end < size && data[end] >= 0x80) ++end;
    }
    // iconv refuses the five undefined characters; glibc's also converts its
    // whole input before it reports that, so it is handed short pieces and
    // never sees one of the five: a long run of them would cost its square.
    // Nor does it see four-byte sequences: none has a form in the code page,
    // and glibc drops the tag characters U+E0000 to U+E007F without a word.
    const bool undefined_next = end - read >= 2 && data[read] == 0xC2 && IsUndefinedByte(data[read + 1]);
    if (cd && !undefined_next && data[read] < 0xF0) {
      std::size_t piece_end = std::min(end, read + kIconvPiece);
      piece_end = static_cast<std::size_t>(
          std::find_if(data + read, data + piece_end, [](unsigned char b) { return b >= 0xF0; }) - data);
      char* in_ptr = reinterpret_cast<char*>(data + read);
      std::size_t in_left = piece_end - read;
      char* out_ptr = out;
      std::size_t out_left = sizeof out;
      const std::size_t result = iconv(*cd, &in_ptr, &in_left, &out_ptr, &out_left);
      const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
      const std::size_t produced = sizeof out - out_left;
      std::memmove(data + written, out, produced);
      written += produced;
      read = piece_end - in_left;
      // Otherwise iconv stopped at a character it refuses or that the piece
      // cuts short (or that is short): the hand path below settles it.
      if (error == 0) continue;
    }
    // iconv stopped (or is absent): take one character by hand. The code
    // page's undefined bytes and every Latin-1 character are mapped here.
    char32_t cp;
    const int n = DecodeUtf8(data + read, size - read, cp);
    if (n == 0)
      return ConversionError{ConversionError::Kind::kInvalidUtf8, read, written + 1, 0, {}};
    int byte = -1;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) || IsUndefinedByte(cp)) {
      byte = static_cast<int>(cp);
    } else {
      for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp) byte = 0x80 + i;
    }
    if (byte < 0) {
      return ConversionError{ConversionError::Kind::kNoWindows1252Form, read, written + 1, cp,
                             std::string(reinterpret_cast<char*>(data + read),
                                         static_cast<std::size_t>(n))};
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
