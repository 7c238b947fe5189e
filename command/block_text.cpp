/*
 * Converts between a text and symbols that each stand for a block of characters, all blocks of one
 * length. Cutting settles that length, walks each block through a trie and leaves one byte per
 * block. BlockTextResult pairs such a string with a copy of the code and recounts the weights from
 * it, while AppendBlocks turns symbols back into characters.
 */
#include "command/block_text.h"

#include <array>
#include <cstdint>
#include <utility>

#include "text/cp1252.h"
#include "text/sentence.h"

namespace tarnelo {

std::string SymbolCharacters(const EncodeResult& result, Symbol s) {
  if (result.blocks.size() > s) return result.blocks[s];
  return std::string(1, static_cast<char>(s));
}

// 0 means either no blocks at all or blocks of mixed lengths. Empty entries are skipped, so
// symbols without a block don't count as a mismatch.
int BlockLength(const std::vector<std::string>& blocks) {
  std::size_t k = 0;
  for (const std::string& block : blocks) {
    if (block.empty()) continue;
    if (k != 0 && block.size() != k) return 0;
    k = block.size();
  }
  return static_cast<int>(k);
}

bool CutIntoBlocks(std::string_view text, const std::vector<std::string>& blocks, std::string* symbols, std::size_t* at,
                   std::string* err) {
  const auto k = static_cast<std::size_t>(BlockLength(blocks));
  if (k == 0) {
    *err = "el código no nombra bloques de una misma longitud";
    return false;
  }
  // With 10 characters and blocks of 4, left is 2 and *at is 8, the first character outside a
  // whole block.
  if (const std::size_t left = text.size() % k; left != 0) {
    if (at != nullptr) *at = text.size() - left;
    *err = "el texto tiene " + CountOf(static_cast<long long>(text.size()), "carácter", "caracteres") +
           ", que no se cortan en bloques de " + std::to_string(k) + ": " +
           (left == 1 ? std::string("sobra 1 carácter") : "sobran " + std::to_string(left) + " caracteres");
    return false;
  }
  // A trie of the blocks' characters: next[node][c] > 0 the node after c,
  // and at a block's last character -s for its symbol s; 0 leads nowhere.
  // At most 255 blocks of 8 characters: under 2 000 nodes.
  std::vector<std::array<std::int16_t, 256>> next(1);
  next[0].fill(0);
  // Symbol 0 gets no path, because its leaf, -0, would read as leading nowhere. With "ab" as 1 and
  // "ac" as 2, next[0]['a'] is 1, next[1]['b'] is -1 and next[1]['c'] is -2.
  for (std::size_t s = 1; s < blocks.size() && s < 256; ++s) {
    const std::string& block = blocks[s];
    if (block.size() != k) continue;
    std::size_t node = 0;
    for (std::size_t i = 0; i + 1 < k; ++i) {
      std::int16_t& to = next[node][static_cast<unsigned char>(block[i])];
      if (to == 0) {
        to = static_cast<std::int16_t>(next.size());
        next.emplace_back().fill(0);
      }
      // Looked up again rather than read through `to`, which dangles if emplace_back moved the
      // nodes.
      node = static_cast<std::size_t>(next[node][static_cast<unsigned char>(block[i])]);
    }
    next[node][static_cast<unsigned char>(block[k - 1])] = static_cast<std::int16_t>(-static_cast<int>(s));
  }
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t count = text.size() / k;
  // In place when *symbols holds the text: block b is read before symbol b
  // is written over its first character.
  const bool in_place = !text.empty() && symbols->data() == text.data();
  std::string own;
  if (!in_place) own.resize(count);
  char* out = in_place ? symbols->data() : own.data();
  for (std::size_t b = 0; b < count; ++b, p += k) {
    // Node 0 is the root, and also where no block goes: the walk stops there.
    std::int16_t node = 0;
    bool lost = false;
    for (std::size_t i = 0; i + 1 < k && !lost; ++i) {
      node = next[static_cast<std::size_t>(node)][p[i]];
      lost = node <= 0;
    }
    const std::int16_t leaf = lost ? 0 : next[static_cast<std::size_t>(node)][p[k - 1]];
    if (leaf >= 0) {
      if (at != nullptr) *at = b * k;
      *err = "el bloque «" + Windows1252ToUtf8(text.substr(b * k, k)) + "» (carácter " + std::to_string(b * k + 1) +
             ") no es ninguno de los del código";
      return false;
    }
    // Index b never passes b * k, so the blocks still to be read stay intact. In place, a failure
    // at a later block leaves *symbols partly overwritten.
    out[b] = static_cast<char>(-leaf);
  }
  if (in_place)
    symbols->resize(count);
  else
    *symbols = std::move(own);
  return true;
}

void AppendBlocks(const unsigned char* symbols, std::size_t n, const std::vector<std::string>& blocks,
                  std::string& out) {
  // With 256 entries any byte is a valid index; a shorter table appends nothing.
  if (blocks.size() < 256) return;
  for (std::size_t i = 0; i < n; ++i) out += blocks[symbols[i]];
}

EncodeResult BlockTextResult(const EncodeResult& code, std::string block_symbols) {
  EncodeResult result = code;
  std::array<std::uint64_t, 256> counts{};
  for (const char c : block_symbols) ++counts[static_cast<unsigned char>(c)];
  // Only the first column is reweighted, so the code must have one; a label absent from the text
  // gets 0.
  for (ReductionNode& node : result.columns.front().nodes) node.weight = static_cast<Weight>(counts[node.label]);
  result.text = std::move(block_symbols);
  return result;
}

}  // namespace tarnelo
