#include "command/listings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "command/encode_request.h"
#include "command/encoder.h"
#include "engine/workspace.h"

namespace tarnelo {

namespace {

// The encoded text is made in blocks that stay in cache and then handed on:
// the encoder's many overlapping 16-byte stores are fast into cache, slow
// into memory, and a copy of a block (or a write) moves it to memory in wide
// sequential stores. A block is delivered when the next step might not fit.
template <typename Deliver>
void EncodeInBlocks(Deliver&& deliver) {
  // Half of this machine's 512 KiB second-level cache: 256 KiB measured
  // faster than 128 KiB and 1 MiB.
  constexpr std::size_t kBufferBytes = std::size_t{256} << 10;
  const std::string& text = Workspace().TextBuffer;
  const CodeTableForEncoding table(text.size());
  // Characters per call of Encode: small enough that a block is filled to
  // within a few percent, large enough that the calls cost nothing.
  const std::size_t step = std::min<std::size_t>(
      4096, (kBufferBytes - CodeTableForEncoding::kSlack) / table.MaxBytesPerSymbol());
  const auto buffer = std::make_unique<char[]>(kBufferBytes);
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t used = 0;
  for (std::size_t at = 0; at < text.size(); at += step) {
    const std::size_t n = std::min(step, text.size() - at);
    if (used + n * table.MaxBytesPerSymbol() + CodeTableForEncoding::kSlack > kBufferBytes) {
      deliver(std::string_view(buffer.get(), used));
      used = 0;
    }
    used += table.Encode(in + at, n, buffer.get() + used);
  }
  if (used != 0) deliver(std::string_view(buffer.get(), used));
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

void AppendEncodedText(CodingFormValues& form) {
  form.m_encodedText.reserve(form.m_encodedText.size() + EncodedTextLength());
  EncodeInBlocks([&](std::string_view piece) { form.m_encodedText += piece; });
}

void StreamEncodedText(const std::function<void(std::string_view)>& sink) {
  EncodeInBlocks(sink);
}

}  // namespace tarnelo
