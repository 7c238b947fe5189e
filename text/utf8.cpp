#include "text/utf8.h"

#include <cstring>

namespace tarnelo {

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t at = 0;
  while (at < size) {
    // Eight ASCII bytes at once.
    std::uint64_t word;
    if (size - at >= 8) {
      std::memcpy(&word, p + at, sizeof word);
      if ((word & 0x8080808080808080u) == 0) {
        at += 8;
        continue;
      }
    }
    char32_t cp;
    const int n = DecodeUtf8(p + at, size - at, cp);
    if (n == 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// Each byte of `flags` adds up its own word's continuations (at most 255
// rounds), then they are summed by shifts and a multiply: the baseline
// x86-64 has no popcount instruction.
std::size_t CountCharacters(const unsigned char* bytes, std::size_t n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  std::size_t continuations = 0;
  std::size_t b = 0;
  while (n - b >= 8) {
    std::uint64_t flags = 0;
    for (int round = 0; round < 255 && n - b >= 8; ++round, b += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + b, sizeof word);
      // Bit 7 set and bit 6 clear, moved to each byte's lowest bit.
      flags += (word & ~(word << 1)) >> 7 & kOnes;
    }
    // Eight byte sums of up to 255 in pairs, then four of up to 510.
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFu;
    const std::uint64_t pairs = (flags & kEvenBytes) + (flags >> 8 & kEvenBytes);
    continuations += static_cast<std::size_t>((pairs * 0x0001000100010001u) >> 48);
  }
  for (; b < n; ++b) continuations += IsUtf8Continuation(bytes[b]);
  return n - continuations;
}

}  // namespace tarnelo
