#include "command/extension.h"

#include <cstdint>
#include <numeric>
#include <vector>

#include "command/block_text.h"

namespace tarnelo {

namespace {

__extension__ using Wide = unsigned __int128;
// The reduction table's weights are signed 64-bit.
constexpr Wide kMaxTotal = INT64_MAX;

}  // namespace

int LargestExtension(std::size_t symbols) {
  if (symbols == 0 || symbols > kMaxBlocks) return 0;
  int k = 1;
  std::size_t blocks = symbols;
  while (k < kMaxExtension && blocks * symbols <= kMaxBlocks) {
    blocks *= symbols;
    ++k;
  }
  return k;
}

bool ExtendSource(const Source& source, int k, Source* extended, std::string* err) {
  const std::size_t n = source.entries.size();
  if (k < 1 || k > kMaxExtension) {
    *err = "la extensión debe ir de 1 a " + std::to_string(kMaxExtension) + ", no " + std::to_string(k);
    return false;
  }
  if (n == 0) {
    *err = "la fuente no tiene símbolos";
    return false;
  }
  const int largest = LargestExtension(n);
  if (k > largest) {
    *err = "la extensión " + std::to_string(k) + " de " + std::to_string(n) + " símbolos tendría más de " +
           std::to_string(kMaxBlocks) + " bloques; ";
    *err += largest == 0 ? std::string("la fuente ya tiene demasiados símbolos")
                         : "la mayor que cabe es " + std::to_string(largest);
    return false;
  }
  // Dividing by the common divisor keeps every probability and lets longer
  // blocks fit.
  std::uint64_t g = 0;
  for (const Source::Entry& e : source.entries) g = std::gcd(g, e.weight);
  if (g == 0) g = 1;
  Wide sum = 0;
  for (const Source::Entry& e : source.entries) sum += e.weight / g;
  Wide total = 1;
  for (int i = 0; i < k; ++i) {
    total *= sum;
    if (total > kMaxTotal) {
      *err = "los pesos de la extensión " + std::to_string(k) +
             " no caben en la tabla (su suma pasa de 2^63 - 1); pruebe con pesos más cortos o una extensión menor";
      return false;
    }
  }

  Source out;
  out.form = source.form;
  out.blocks.assign(256, std::string());
  std::size_t blocks = 1;
  for (int i = 0; i < k; ++i) blocks *= n;
  // digits[i] is the entry of the block's i-th symbol: a counter in base n.
  std::vector<std::size_t> digits(static_cast<std::size_t>(k), 0);
  for (std::size_t b = 0; b < blocks; ++b) {
    std::string name;
    std::uint64_t weight = 1;
    for (const std::size_t d : digits) {
      const Source::Entry& e = source.entries[d];
      // Named by the symbols it stands for, even those of an extension.
      if (source.blocks.empty())
        name += static_cast<char>(e.symbol);
      else
        name += source.blocks[e.symbol];
      weight *= e.weight / g;  // the total fits, so every product does
    }
    const auto symbol = static_cast<unsigned char>(b + 1);
    out.entries.push_back({symbol, weight});
    out.blocks[symbol] = std::move(name);
    for (std::size_t i = digits.size(); i-- > 0;) {
      if (++digits[i] < n) break;
      digits[i] = 0;
    }
  }
  *extended = std::move(out);
  return true;
}

bool SourceOfExtension(const EncodeResult& result, Source* source, int* k) {
  const int length = BlockLength(result.blocks);
  if (length == 0 || result.SymbolCount() == 0) return false;
  // The first characters of the blocks, in the order of the blocks'
  // symbols, which is the order ExtendSource numbers them in.
  std::uint64_t weight[256] = {};
  bool named[256] = {};
  std::vector<unsigned char> characters;
  int blocks = 0;
  for (int s = 1; s < 256; ++s) {
    const std::string& block = result.blocks[static_cast<std::size_t>(s)];
    const std::int16_t row = result.row_of_symbol[static_cast<std::size_t>(s)];
    if (block.empty() || row < 0) continue;
    ++blocks;
    const auto first = static_cast<unsigned char>(block[0]);
    if (!named[first]) characters.push_back(first);
    named[first] = true;
    weight[first] += static_cast<std::uint64_t>(result.Symbols()[static_cast<std::size_t>(row)].weight);
  }
  // Every block of `length` of these characters, and no other.
  Wide expected = 1;
  for (int i = 0; i < length; ++i) expected *= characters.size();
  if (blocks != result.SymbolCount() || expected != static_cast<Wide>(blocks)) return false;
  std::uint64_t g = 0;
  for (const unsigned char c : characters) g = std::gcd(g, weight[c]);
  if (g == 0) return false;
  for (int s = 1; s < 256; ++s) {
    const std::string& block = result.blocks[static_cast<std::size_t>(s)];
    const std::int16_t row = result.row_of_symbol[static_cast<std::size_t>(s)];
    if (block.empty() || row < 0) continue;
    // Each factor is at most the total, which fits 63 bits: the product is
    // checked against the block's weight before it can pass 128 bits.
    const auto want = static_cast<Wide>(result.Symbols()[static_cast<std::size_t>(row)].weight);
    Wide product = 1;
    for (const char c : block) {
      if (!named[static_cast<unsigned char>(c)]) return false;
      if (weight[static_cast<unsigned char>(c)] == 0) product = 0;
    }
    for (const char c : block) {
      if (product == 0 || product > want) break;
      product *= weight[static_cast<unsigned char>(c)] / g;
    }
    if (product != want) return false;
  }
  Source out;
  out.form = result.weight_form;
  for (const unsigned char c : characters) out.entries.push_back({c, weight[c] / g});
  *source = std::move(out);
  *k = length;
  return true;
}

}  // namespace tarnelo
