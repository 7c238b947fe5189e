#include "app/document_text.h"

#include "text/cp1252.h"
#include "text/line_breaks.h"

namespace tarnelo {

std::string DecodeDocumentText(std::string_view file_bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (file_bytes.substr(0, kBom.size()) == kBom) file_bytes.remove_prefix(kBom.size());
  if (IsValidUtf8(file_bytes)) return ToLf(file_bytes);
  return ToLf(Windows1252ToUtf8(file_bytes));
}

std::string EncodeDocumentText(std::string_view box_utf8) {
  return ToCrLf(box_utf8);
}

}  // namespace tarnelo
