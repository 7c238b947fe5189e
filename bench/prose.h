// Deterministic Spanish-like prose for the benchmarks: words drawn with a
// Zipf-like law from a fixed list, sentences, hard-wrapped CR LF lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnelo::bench {

// `bytes` characters of Windows-1252 prose; the same seed gives the same text
// on every machine (the generator draws from mt19937_64 only).
std::string GenerateProse(std::size_t bytes, std::uint64_t seed = 1952);

}  // namespace tarnelo::bench
