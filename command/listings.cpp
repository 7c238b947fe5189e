#include "command/listings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "command/encode_request.h"
#include "command/encoded_blocks.h"
#include "command/encoder.h"
#include "engine/parallel.h"
#include "engine/workspace.h"

namespace tarnelo {

namespace {

const unsigned char* TextBytes() {
  return reinterpret_cast<const unsigned char*>(Workspace().TextBuffer.data());
}

}  // namespace

std::string_view SymbolText(const unsigned char& symbol) {
  if (symbol == '\r') return "RC";
  if (symbol == '\n') return "SL";
  return {reinterpret_cast<const char*>(&symbol), 1};
}

void AppendCodeTable(CodingFormValues& form) {
  const CodingWorkspace& w = Workspace();
  for (int r = 0; r < kRows && w.StageSymbol[0][r] != 0; ++r) {
    form.m_codeTable += "\r\n` ";
    form.m_codeTable += SymbolText(w.StageSymbol[0][r]);
    form.m_codeTable += " ` => ";
    form.m_codeTable += w.CodeWord[r];
  }
}

std::size_t EncodedTextLength() {
  const CodingWorkspace& w = Workspace();
  std::size_t total = 0;
  for (int r = 0; r < kRows && w.StageSymbol[0][r] != 0; ++r)
    total += static_cast<std::size_t>(w.StageCount[0][r]) * (std::strlen(w.CodeWord[r]) + 1);
  return total;
}

// The encoder writes straight into the string, which is faster than
// encoding into a block in cache and copying it over (85 against 140 ms for
// a 100 MiB text here). Growing the string zero-fills it first: that costs
// about 45 ms more, and growing it block by block, just ahead of the
// encoder, measured no better.
void AppendEncodedText(CodingFormValues& form) {
  const CodeTableForEncoding table(Workspace().TextBuffer.size());
  const std::size_t old_size = form.m_encodedText.size();
  form.m_encodedText.resize(old_size + EncodedTextLength() + CodeTableForEncoding::kSlack);
  const std::size_t written =
      table.Encode(TextBytes(), Workspace().TextBuffer.size(), form.m_encodedText.data() + old_size);
  form.m_encodedText.resize(old_size + written);
}

// The stream reuses one block that stays in cache for the sink to read. A
// block is handed on when the next step might not fit: steps of a few
// thousand characters fill it to within a few percent and cost nothing to
// call; long code words take shorter steps, so that a step always fits.
void StreamEncodedText(const std::function<void(std::string_view)>& sink) {
  // Half of this machine's 512 KiB second-level cache: 256 KiB measured
  // faster than 128 KiB and 1 MiB.
  constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
  const std::string& text = Workspace().TextBuffer;
  const CodeTableForEncoding table(text.size());
  if (WorkerThreads() > 1 && text.size() >= kParallelEncodeMinText) {
    StreamEncodedBlocks(table, TextBytes(), text.size(), EncodedTextLength(), sink);
    return;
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
      sink(std::string_view(buffer.get(), used));
      used = 0;
    }
    used += table.Encode(TextBytes() + at, n, buffer.get() + used);
  }
  if (used != 0) sink(std::string_view(buffer.get(), used));
}

}  // namespace tarnelo
