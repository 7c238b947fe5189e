#include "command/listings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command/block_text.h"
#include "command/encoded_blocks.h"
#include "command/encoder.h"
#include "threads/parallel.h"

namespace tarnelo {

namespace {

const unsigned char* TextBytes(const EncodeResult& result) {
  return reinterpret_cast<const unsigned char*>(result.text.data());
}

// One character and its terminator for every byte, so a symbol's text never
// points into the caller's variable.
struct OneCharacterTexts {
  char text[256][2] = {};
  OneCharacterTexts() {
    for (int b = 0; b < 256; ++b) text[b][0] = static_cast<char>(b);
  }
};

}  // namespace

std::string_view SymbolText(Symbol symbol) {
  static const OneCharacterTexts kTexts;
  if (symbol == '\r') return "RC";
  if (symbol == '\n') return "SL";
  return {kTexts.text[symbol], 1};
}

void AppendCodeTable(const EncodeResult& result, std::string& out) {
  const std::vector<ReductionNode>& symbols = result.Symbols();
  for (std::size_t r = 0; r < symbols.size(); ++r) {
    out += "\r\n` ";
    if (result.blocks.empty()) {
      out += SymbolText(symbols[r].label);
    } else {
      // A block is its characters side by side, each as it shows alone.
      for (const char c : SymbolCharacters(result, symbols[r].label)) out += SymbolText(static_cast<Symbol>(c));
    }
    out += " ` => ";
    out += result.code_words[r];
  }
}

std::size_t EncodedTextLength(const EncodeResult& result) {
  const std::vector<ReductionNode>& symbols = result.Symbols();
  std::size_t total = 0;
  for (std::size_t r = 0; r < symbols.size(); ++r)
    total += static_cast<std::size_t>(symbols[r].weight) * (result.code_words[r].size() + 1);
  return total;
}

// The encoder writes straight into the string, which is faster than
// encoding into a block in cache and copying it over (85 against 140 ms for
// a 100 MiB text here). Growing the string zero-fills it first: that costs
// about 45 ms more, and growing it block by block, just ahead of the
// encoder, measured no better.
void AppendEncodedText(const EncodeResult& result, std::string& out) {
  const CodeTableForEncoding table(result, result.text.size());
  const std::size_t old_size = out.size();
  out.resize(old_size + EncodedTextLength(result) + CodeTableForEncoding::kSlack);
  const std::size_t written = table.Encode(TextBytes(result), result.text.size(), out.data() + old_size);
  out.resize(old_size + written);
}

// The stream reuses one block that stays in cache for the sink to read. A
// block is handed on when the next step might not fit: steps of a few
// thousand characters fill it to within a few percent and cost nothing to
// call; long code words take shorter steps, so that a step always fits.
bool StreamEncodedText(const EncodeResult& result, const std::function<bool(std::string_view)>& sink) {
  // Half of this machine's 512 KiB second-level cache: 256 KiB measured
  // faster than 128 KiB and 1 MiB.
  constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
  const std::string& text = result.text;
  const CodeTableForEncoding table(result, text.size());
  if (WorkerThreads() > 1 && text.size() >= kParallelMinText) {
    return StreamEncodedBlocks(table, TextBytes(result), text.size(), EncodedTextLength(result), sink);
  }
  const std::size_t step = std::min<std::size_t>(
      4096, (kBlockBytes - CodeTableForEncoding::kSlack) / table.MaxBytesPerSymbol());
  const auto room = [&](std::size_t n) { return n * table.MaxBytesPerSymbol() + CodeTableForEncoding::kSlack; };
  // A short text gets a block of its own size, left uninitialised.
  const std::size_t block_bytes = std::min(kBlockBytes, room(text.size()));
  const auto buffer = std::make_unique_for_overwrite<char[]>(block_bytes);
  std::size_t used = 0;
  for (std::size_t at = 0; at < text.size(); at += step) {
    const std::size_t n = std::min(step, text.size() - at);
    if (used + room(n) > block_bytes) {
      if (!sink(std::string_view(buffer.get(), used))) return false;
      used = 0;
    }
    used += table.Encode(TextBytes(result) + at, n, buffer.get() + used);
  }
  return used == 0 || sink(std::string_view(buffer.get(), used));
}

}  // namespace tarnelo
