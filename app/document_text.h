// A document file is the text box's text: UTF-8 with CR LF line breaks.
// Opening also takes UTF-16 with a byte-order mark, and a file that is not
// UTF-8 is read as Windows-1252; a file that holds a NUL byte is no text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnelo {

struct DocumentText {
  std::string box_utf8;          // LF line breaks
  std::uint64_t characters = 0;  // as the text box counts them: a line break is one
  // Set when the file was read as Windows-1252 although it holds UTF-8
  // sequences (a damaged UTF-8 file): the offset of its first byte that is
  // not UTF-8, and that byte.
  std::optional<std::size_t> damaged_utf8_at;
  unsigned char damaged_byte = 0;
};

// The file's bytes as the text box's text; false, with the reason (Spanish,
// no file name), when they are no text.
[[nodiscard]] bool DecodeDocumentText(std::string_view file_bytes, DocumentText* text,
                                      std::string* err);
// The text box's UTF-8 text as the file's bytes.
std::string EncodeDocumentText(std::string_view box_utf8);

// The notice for a damaged UTF-8 file (`name` as a message shows it).
std::string DescribeDamagedUtf8(const std::string& name, const DocumentText& text);

}  // namespace tarnelo
