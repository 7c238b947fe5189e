// What every fuzz target shares: a failure that names the input it came
// from and aborts, so that libFuzzer keeps the input.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tarnelo::fuzz {

// What the current input is, for the failure message.
inline char g_context[128];

[[noreturn]] __attribute__((format(printf, 1, 2))) inline void Fail(const char* format, ...) {
  std::fprintf(stderr, "\nfuzz: %s: ", g_context);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::abort();
}

// Whether the input is one of the `1 / every` that run a check too costly
// for each: decided by a hash of all its bytes, so that a saved input
// replays the same checks, and mutations of one input spread over both.
inline bool Sampled(const std::uint8_t* data, std::size_t size, std::uint32_t every) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return (h >> 8) % every == 0;
}
inline bool Sampled(std::string_view bytes, std::uint32_t every) {
  return Sampled(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), every);
}

// Well-formed UTF-8 (Unicode's table of well-formed sequences): every
// message the program shows must be.
inline bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  const auto in = [&](std::size_t at, unsigned lo, unsigned hi) {
    return at < s.size() && static_cast<unsigned char>(s[at]) >= lo && static_cast<unsigned char>(s[at]) <= hi;
  };
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n = 0;
    unsigned lo = 0x80, hi = 0xBF;
    if (b < 0x80) n = 1;
    else if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b == 0xE0) n = 3, lo = 0xA0;
    else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) n = 3;
    else if (b == 0xED) n = 3, hi = 0x9F;
    else if (b == 0xF0) n = 4, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3) n = 4;
    else if (b == 0xF4) n = 4, hi = 0x8F;
    else return false;
    if (n > 1 && !in(i + 1, lo, hi)) return false;
    for (int k = 2; k < n; ++k)
      if (!in(i + static_cast<std::size_t>(k), 0x80, 0xBF)) return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace tarnelo::fuzz

#define REQUIRE(condition, ...)                       \
  do {                                                \
    if (!(condition)) ::tarnelo::fuzz::Fail(__VA_ARGS__); \
  } while (false)

#define SET_CONTEXT(...) std::snprintf(::tarnelo::fuzz::g_context, sizeof ::tarnelo::fuzz::g_context, __VA_ARGS__)
