#include "command/listings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "command/encode_request.h"
#include "engine/workspace.h"

namespace tarnelo {

namespace {

// Output of one input character: a space and the code word, padded to a
// fixed stride so that short words are stored with one 16-byte copy.
struct CodeTableForEncoding {
  static constexpr int kShortStride = 16;
  int stride;                  // bytes per entry
  std::uint16_t length[256];   // bytes written per symbol
  std::unique_ptr<char[]> entries;

  CodeTableForEncoding() {
    const CodingWorkspace& w = Workspace();
    int longest = 0;
    for (int r = 0; r < kRows && w.StageSymbol[0][r] != 0; ++r)
      longest = std::max(longest, static_cast<int>(std::strlen(w.CodeWord[r])));
    stride = longest + 1 <= kShortStride ? kShortStride : kMaxCodeDigits + 1;
    entries = std::make_unique<char[]>(256 * static_cast<std::size_t>(stride));
    std::fill(std::begin(length), std::end(length), 0);
    for (int r = 0; r < kRows && w.StageSymbol[0][r] != 0; ++r) {
      const Symbol s = w.StageSymbol[0][r];
      char* entry = entries.get() + static_cast<std::size_t>(s) * stride;
      const auto digits = std::strlen(w.CodeWord[r]);
      entry[0] = ' ';
      std::memcpy(entry + 1, w.CodeWord[r], digits);
      length[s] = static_cast<std::uint16_t>(digits + 1);
    }
  }

  // Bytes of output space that Encode may touch per input byte.
  std::size_t MaxBytesPerSymbol() const { return static_cast<std::size_t>(stride); }

  // Encodes n bytes into out, which has room for n * MaxBytesPerSymbol();
  // returns the bytes of encoded text written.
  std::size_t Encode(const unsigned char* in, std::size_t n, char* out) const {
    char* const start = out;
    const char* table = entries.get();
    if (stride == kShortStride) {
      for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(out, table + static_cast<std::size_t>(in[i]) * kShortStride, kShortStride);
        out += length[in[i]];
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(out, table + static_cast<std::size_t>(in[i]) * stride, length[in[i]]);
        out += length[in[i]];
      }
    }
    return static_cast<std::size_t>(out - start);
  }
};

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

void AppendEncodedText(CodingFormValues& form) {
  const CodeTableForEncoding table;
  const std::size_t old_size = form.m_encodedText.size();
  const std::size_t length = EncodedTextLength();
  // Room for the last entry's full stride, trimmed afterwards.
  form.m_encodedText.resize(old_size + length + table.MaxBytesPerSymbol());
  const std::size_t written =
      table.Encode(TextBytes(), Workspace().TextBuffer.size(), form.m_encodedText.data() + old_size);
  form.m_encodedText.resize(old_size + written);
}

void StreamEncodedText(const std::function<void(std::string_view)>& sink) {
  const CodeTableForEncoding table;
  constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
  const std::size_t block = kBufferBytes / table.MaxBytesPerSymbol();
  const auto buffer = std::make_unique<char[]>(kBufferBytes);
  const unsigned char* text = TextBytes();
  const std::size_t size = Workspace().TextBuffer.size();
  for (std::size_t at = 0; at < size; at += block) {
    const std::size_t n = std::min(block, size - at);
    sink({buffer.get(), table.Encode(text + at, n, buffer.get())});
  }
}

}  // namespace tarnelo
