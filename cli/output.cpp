#include "cli/output.h"

#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "command/encode_result.h"
#include "command/listings.h"
#include "text/cp1252.h"
#include "text/six_digits.h"

namespace tarnelo {

namespace {

void Write(std::string_view text, std::FILE* out) { std::fwrite(text.data(), 1, text.size(), out); }

void StreamEncoded(const EncodeResult& result, std::FILE* out) {
  StreamEncodedText(result, [out](std::string_view piece) { Write(piece, out); });
}

std::string CodeTable(const EncodeResult& result) {
  std::string table;
  AppendCodeTable(result, table);
  return Windows1252ToUtf8(table);
}

// Shortest text that reads back as the same float.
std::string FormatRoundTrip(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return {buffer, result.ptr};
}

}  // namespace

void WriteResults(const EncodeResult& result, std::FILE* out, bool with_encoded_text) {
  // The listing opens with a line break and separates entries by CR LF: on
  // a terminal each entry gets its own line, after the label.
  const std::string table = CodeTable(result);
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
  if (with_encoded_text) {
    Write("\nTexto codificado mediante algoritmo HUFFMANN\n", out);
    StreamEncoded(result, out);
    Write("\n", out);
  }
  Write("\nValor de entropía\n" + FormatSixDigits(result.entropy) + "\n", out);
  Write("\nLongitud media del código\n" + FormatSixDigits(result.average_length) + "\n", out);
}

void WriteJson(const EncodeResult& result, std::FILE* out, const std::string& more_members) {
  nlohmann::ordered_json symbols = nlohmann::ordered_json::array();
  // A symbol's probability is its share of the weights: of the text's
  // length for a text, of the source's total for a source.
  double total = 0;
  for (int r = 0; r < result.SymbolCount(); ++r) total += static_cast<double>(result.Symbols()[r].weight);
  for (int r = 0; r < result.SymbolCount(); ++r) {
    const ReductionNode& node = result.Symbols()[r];
    std::string symbol;
    AppendWindows1252AsUtf8(node.label, symbol);
    symbols.push_back({{"byte", node.label},
                       {"symbol", symbol},
                       {"count", node.weight},
                       {"code", result.code_words[r]},
                       {"probability", static_cast<double>(node.weight) / total},
                       {"length", result.code_words[r].size()}});
  }
  // The encoded text holds only digits and spaces, so it is streamed between
  // its quotes without escaping.
  Write("{\"order\":" + std::to_string(result.order), out);
  Write(",\"symbols\":" + symbols.dump(), out);
  Write(",\"entropy\":" + FormatRoundTrip(result.entropy), out);
  Write(",\"average_length\":" + FormatRoundTrip(result.average_length), out);
  Write(",\"encoded\":\"", out);
  StreamEncoded(result, out);
  Write("\",\"table\":" + nlohmann::json(CodeTable(result)).dump(), out);
  Write(more_members + "}\n", out);
}

}  // namespace tarnelo
