#include "text/cp1252.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "text/shown.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr bool IsUndefinedByte(char32_t cp) {
  return cp == 0x81 || cp == 0x8D || cp == 0x8F || cp == 0x90 || cp == 0x9D;
}

// The byte of a code point in the code page, or -1 when it has none.
constexpr int Windows1252ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) || IsUndefinedByte(cp)) return static_cast<int>(cp);
  // The 27 characters of 0x80 to 0x9F that are not Latin-1 all lie between
  // U+0152 and U+2122: anything else is refused without the search.
  if (cp < 0x152 || cp > 0x2122) return -1;
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == cp) return 0x80 + i;
  return -1;
}

// The code page's byte for every code point of a two-byte sequence
// (U+0080 to U+07FF), and for the three-byte ones that start with E2
// (U+2000 to U+2FFF, where the dashes, quotes, euro and trade mark are); 0
// for a character without a form. Built by the compiler: nothing to set up.
struct FormTables {
  unsigned char two[0x800];
  unsigned char e2[0x1000];
};

constexpr FormTables MakeFormTables() {
  FormTables t{};
  for (char32_t cp = 0x80; cp < 0x800; ++cp) {
    const int byte = Windows1252ByteOf(cp);
    t.two[cp] = static_cast<unsigned char>(byte < 0 ? 0 : byte);
  }
  for (char32_t cp = 0x2000; cp < 0x3000; ++cp) {
    const int byte = Windows1252ByteOf(cp);
    t.e2[cp - 0x2000] = static_cast<unsigned char>(byte < 0 ? 0 : byte);
  }
  return t;
}

constexpr FormTables kForms = MakeFormTables();

// Copies 16 bytes into `bytes`; bit i of `high` is the high bit of byte i,
// bit i of `zero` says that byte i is 0.
inline void LoadSixteen(const unsigned char* p, std::uint8_t bytes[16], std::uint32_t& high, std::uint32_t& zero) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), v);
  high = static_cast<std::uint32_t>(_mm_movemask_epi8(v));
  zero = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
#else
  std::memcpy(bytes, p, 16);
  high = 0;
  zero = 0;
  for (int i = 0; i < 16; ++i) {
    high |= static_cast<std::uint32_t>(bytes[i] >> 7) << i;
    zero |= static_cast<std::uint32_t>(bytes[i] == 0) << i;
  }
#endif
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

std::size_t NextCharacterStart(const unsigned char* text, std::size_t at, std::size_t size) {
  for (int i = 0; i < 4 && at < size && IsUtf8Continuation(text[at]); ++i) ++at;
  return at;
}

bool ConvertUtf8Piece(const unsigned char* in, std::size_t end, std::size_t available, unsigned char* out,
                      Utf8Piece* piece, ConversionError* where, std::size_t out_room) {
  Utf8Piece result;
  bool converted = true;
  std::size_t read = 0;
  std::size_t written = 0;
  const auto note_nul = [&](std::size_t at) {
    if (result.first_nul == kNoNul) result.first_nul = at;
  };
  while (read < end) {
    // Runs of ASCII, 16 bytes at a time: the bytes up to the first one with
    // its high bit set are copied, and the next character taken below.
    // Nothing is stored past `out_room`: pieces write side by side.
    while (end - read >= 16) {
      std::uint32_t high;
      std::uint32_t zero;
      std::uint8_t bytes[16];
      LoadSixteen(in + read, bytes, high, zero);
      const std::uint32_t ascii = high == 0 ? 16 : static_cast<std::uint32_t>(std::countr_zero(high));
      if (zero != 0 && static_cast<std::uint32_t>(std::countr_zero(zero)) < ascii)
        note_nul(read + static_cast<std::size_t>(std::countr_zero(zero)));
      // A copy of fixed length is one store; one of `ascii` bytes a call.
      if (written + 16 <= out_room)
        std::memcpy(out + written, bytes, 16);
      else
        std::memcpy(out + written, bytes, ascii);
      read += ascii;
      written += ascii;
      if (ascii != 16) break;
    }
    if (read == end) break;
    const unsigned char lead = in[read];
    if (lead < 0x80) {
      if (lead == 0) note_nul(read);
      out[written++] = lead;
      ++read;
      continue;
    }
    // Two-byte forms (C2 to DF: C0 and C1 would be overlong) and the
    // three-byte forms after E2 by table; anything else, and a form the
    // table lacks, is decoded below, which also says what is wrong.
    if (lead >= 0xC2 && lead <= 0xDF && available - read >= 2 && IsUtf8Continuation(in[read + 1])) {
      const unsigned char byte = kForms.two[(lead & 0x1Fu) << 6 | (in[read + 1] & 0x3Fu)];
      if (byte != 0) {
        out[written++] = byte;
        read += 2;
        continue;
      }
    } else if (lead == 0xE2 && available - read >= 3 && IsUtf8Continuation(in[read + 1]) &&
               IsUtf8Continuation(in[read + 2])) {
      const unsigned char byte = kForms.e2[(in[read + 1] & 0x3Fu) << 6 | (in[read + 2] & 0x3Fu)];
      if (byte != 0) {
        out[written++] = byte;
        read += 3;
        continue;
      }
    }
    char32_t cp;
    const int n = DecodeUtf8(in + read, available - read, cp);
    const int byte = n == 0 ? -1 : Windows1252ByteOf(cp);
    if (byte < 0) {
      converted = false;
      if (n == 0)
        *where = ConversionError{ConversionError::Kind::kInvalidUtf8, read, written + 1, 0, {}};
      else
        *where = ConversionError{ConversionError::Kind::kNoWindows1252Form, read, written + 1, cp,
                                 std::string(reinterpret_cast<const char*>(in + read), static_cast<std::size_t>(n))};
      // The piece's first 0 is still wanted: a 0 anywhere outranks the
      // conversion fault.
      if (result.first_nul == kNoNul) {
        if (const void* nul = std::memchr(in + read, 0, end - read))
          result.first_nul = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - in);
      }
      break;
    }
    out[written++] = static_cast<unsigned char>(byte);
    read += static_cast<std::size_t>(n);
  }
  result.written = written;
  *piece = result;
  return converted;
}

bool Utf8ToWindows1252InPlace(std::string& text, ConversionError* where, std::string* err) {
  auto* data = reinterpret_cast<unsigned char*>(text.data());
  Utf8Piece piece;
  ConversionError fault;
  if (!ConvertUtf8Piece(data, text.size(), text.size(), data, &piece, &fault)) {
    *err = DescribeConversionError(fault);
    if (where) *where = std::move(fault);
    return false;
  }
  text.resize(piece.written);
  return true;
}

std::string DescribeConversionError(const ConversionError& error, bool with_byte_offset) {
  char buffer[160];
  if (error.kind == ConversionError::Kind::kInvalidUtf8) {
    if (with_byte_offset)
      std::snprintf(buffer, sizeof buffer, "secuencia UTF-8 no válida en el byte %zu (carácter %zu)",
                    error.byte_offset + 1, error.char_position);
    else
      std::snprintf(buffer, sizeof buffer, "secuencia UTF-8 no válida en el carácter %zu", error.char_position);
    return buffer;
  }
  char byte[48] = "";
  if (with_byte_offset) std::snprintf(byte, sizeof byte, " (byte %zu)", error.byte_offset + 1);
  std::snprintf(buffer, sizeof buffer, " (U+%04X), en la posición %zu%s, no tiene forma en Windows-1252",
                static_cast<unsigned>(error.code_point), error.char_position, byte);
  return "el carácter «" + ShownInput(error.character_utf8) + "»" + buffer;
}

}  // namespace tarnelo
