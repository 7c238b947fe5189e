/*
 * Turns a file's bytes into the text box's UTF-8 and back again. Decoding chooses between UTF-16,
 * UTF-8 and Windows-1252 by the opening bytes and the validity of the rest. Each reading ends in
 * one local UTF-8 string, so line breaks are converted and characters counted in a single place. A
 * refusal returns early with its reason in *err.
 */
#include "app/document_text.h"

#include <cstdio>
#include <cstring>

#include "command/input_check.h"
#include "text/cp1252.h"
#include "text/line_breaks.h"
#include "text/utf8.h"

namespace tarnelo {
namespace {

// UTF-16 after its byte-order mark (`offset` bytes into the file).
bool DecodeUtf16(std::string_view units, bool big_endian, std::size_t offset, std::string* out,
                 std::string* err) {
  // `at` counts from after the mark, so offset and 1 are added to give a 1-based place in the
  // file: a bad first unit is reported as byte 3.
  const auto bad = [&](std::size_t at) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "el texto UTF-16 no es v\xC3\xA1lido en el byte %zu",
                  offset + at + 1);
    *err = buffer;
    return false;
  };
  if (units.size() % 2 != 0) return bad(units.size() - 1);
  const auto unit = [&](std::size_t at) -> char32_t {
    const auto a = static_cast<unsigned char>(units[at]);
    const auto b = static_cast<unsigned char>(units[at + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  // One and a half times the input is enough: a two-byte unit gives at most three UTF-8 bytes, and
  // a four-byte pair gives four.
  out->reserve(units.size() + units.size() / 2);
  for (std::size_t at = 0; at < units.size(); at += 2) {
    char32_t c = unit(at);
    if (c == 0) {
      *err = DescribeNulByte(offset + at);
      return false;
    }
    // A low surrogate seen here has no high one before it, because a valid pair is consumed whole
    // below.
    if (c >= 0xDC00 && c <= 0xDFFF) return bad(at);
    if (c >= 0xD800 && c <= 0xDBFF) {
      // Without this check a high surrogate in the last unit would make unit() read past the end.
      if (at + 4 > units.size()) return bad(at);
      const char32_t low = unit(at + 2);
      if (low < 0xDC00 || low > 0xDFFF) return bad(at);
      // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      at += 2;
    }
    AppendUtf8(c, *out);
  }
  return true;
}

}  // namespace

bool DecodeDocumentText(std::string_view file_bytes, DocumentText* text, std::string* err) {
  *text = DocumentText{};
  std::string utf8;
  if (file_bytes.size() >= 2 && (file_bytes.substr(0, 2) == "\xFF\xFE" ||
                                 file_bytes.substr(0, 2) == "\xFE\xFF")) {
    const bool big_endian = file_bytes[0] == '\xFE';
    if (!DecodeUtf16(file_bytes.substr(2), big_endian, 2, &utf8, err)) return false;
  } else {
    // Offsets below are relative to the bytes after the mark; `skipped` turns them back into file
    // offsets.
    std::size_t skipped = 0;
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (file_bytes.substr(0, kBom.size()) == kBom) {
      file_bytes.remove_prefix(kBom.size());
      skipped = kBom.size();
    }
    // Checked only outside UTF-16, where plain ASCII letters have a zero byte each.
    if (const void* nul = std::memchr(file_bytes.data(), 0, file_bytes.size())) {
      *err = DescribeNulByte(skipped + static_cast<std::size_t>(
                                            static_cast<const char*>(nul) - file_bytes.data()));
      return false;
    }
    // Valid UTF-8 as it is; otherwise Windows-1252, and a damaged UTF-8
    // file when it also holds well-formed multi-byte sequences.
    bool multi_byte = false;
    std::optional<std::size_t> first_invalid;
    for (std::size_t at = 0; at < file_bytes.size();) {
      const std::size_t length = Utf8CharacterLength(file_bytes.substr(at));
      if (length == 0) {
        if (!first_invalid) first_invalid = at;
        // Step a single byte so that a good sequence right after the bad one is still found.
        ++at;
      } else {
        multi_byte = multi_byte || length > 1;
        at += length;
      }
    }
    if (!first_invalid) {
      utf8.assign(file_bytes);
    } else {
      utf8 = Windows1252ToUtf8(file_bytes);
      // With C3 A9 20 E9, the first two bytes set multi_byte and the fault is at offset 3, so the
      // notice names byte 4 (0xE9). With E9 alone there is no notice.
      if (multi_byte) {
        text->damaged_utf8_at = skipped + *first_invalid;
        text->damaged_byte = static_cast<unsigned char>(file_bytes[*first_invalid]);
      }
    }
  }
  text->box_utf8 = ToLf(utf8);
  text->characters = CountCharacters(text->box_utf8);
  return true;
}

std::string DescribeDamagedUtf8(const std::string& name, const DocumentText& text) {
  char where[64];
  std::snprintf(where, sizeof where, "el byte %zu (0x%02X)", text.damaged_utf8_at.value_or(0) + 1,
                text.damaged_byte);
  // The literals are split before "cter" and "do" because a hex escape takes in every hex digit
  // that follows it.
  return "\xC2\xAB" + name + "\xC2\xBB no es un texto UTF-8 v\xC3\xA1lido: " + where +
         " no forma parte de ning\xC3\xBAn car\xC3\xA1" "cter UTF-8. Se ha le\xC3\xAD" "do como "
         "Windows-1252; compruebe el texto antes de guardarlo, porque se guardar\xC3\xA1 tal como "
         "se ve.";
}

std::string EncodeDocumentText(std::string_view box_utf8) {
  return ToCrLf(box_utf8);
}

}  // namespace tarnelo
