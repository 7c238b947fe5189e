#include "cli/output.h"

#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "command/encode_request.h"
#include "command/listings.h"
#include "engine/workspace.h"
#include "text/cp1252.h"
#include "text/six_digits.h"

namespace tarnelo {

namespace {

void Write(std::string_view text, std::FILE* out) { std::fwrite(text.data(), 1, text.size(), out); }

void StreamEncoded(std::FILE* out) {
  StreamEncodedText([out](std::string_view piece) { Write(piece, out); });
}

// Shortest text that reads back as the same float.
std::string FormatRoundTrip(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return {buffer, result.ptr};
}

}  // namespace

void WriteResults(const CodingFormValues& form, std::FILE* out) {
  // The listing opens with a line break and separates entries by CR LF: on
  // a terminal each entry gets its own line, after the label.
  std::string table = Windows1252ToUtf8(form.m_codeTable);
  std::string lines;
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t end = table.find("\r\n", at);
    if (end != at) {
      lines.append(table, at, end == std::string::npos ? std::string::npos : end - at);
      lines += '\n';
    }
    if (end == std::string::npos) break;
    at = end + 2;
  }
  Write("Código óptimo para el texto aplicando Huffmann\n", out);
  Write(lines, out);
  Write("\nTexto codificado mediante algoritmo HUFFMANN\n", out);
  StreamEncoded(out);
  Write("\n\nValor de entropía\n" + FormatSixDigits(form.m_entropy) + "\n", out);
  Write("\nLongitud media del código\n" + FormatSixDigits(form.m_averageLength) + "\n", out);
}

void WriteJson(const CodingFormValues& form, std::FILE* out) {
  const CodingWorkspace& w = Workspace();
  nlohmann::ordered_json symbols = nlohmann::ordered_json::array();
  for (int r = 0; r < kRows && w.StageSymbol[0][r] != 0; ++r) {
    std::string symbol;
    AppendWindows1252AsUtf8(w.StageSymbol[0][r], symbol);
    symbols.push_back({{"byte", w.StageSymbol[0][r]},
                       {"symbol", symbol},
                       {"count", w.StageCount[0][r]},
                       {"code", std::string(w.CodeWord[r])}});
  }
  // The encoded text holds only digits and spaces, so it is streamed between
  // its quotes without escaping.
  Write("{\"order\":" + std::to_string(form.m_order), out);
  Write(",\"symbols\":" + symbols.dump(), out);
  Write(",\"entropy\":" + FormatRoundTrip(form.m_entropy), out);
  Write(",\"average_length\":" + FormatRoundTrip(form.m_averageLength), out);
  Write(",\"encoded\":\"", out);
  StreamEncoded(out);
  Write("\",\"table\":" + nlohmann::json(Windows1252ToUtf8(form.m_codeTable)).dump() + "}\n", out);
}

}  // namespace tarnelo
