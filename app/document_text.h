// A document file is the text box's text: UTF-8 with CR LF line breaks.
// Files in other encodings are read as Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace tarnelo {

// The file's bytes as the text box's UTF-8 text (LF line breaks).
std::string DecodeDocumentText(std::string_view file_bytes);
// The text box's UTF-8 text as the file's bytes.
std::string EncodeDocumentText(std::string_view box_utf8);

}  // namespace tarnelo
