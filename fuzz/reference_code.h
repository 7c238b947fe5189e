// A plain prefix code for the fuzz targets to hold the program's against:
// a trie of words, the rules of a sound code, and a decoder that goes byte
// by byte with none of the program's tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command/code_book.h"
#include "engine/limits.h"

namespace tarnelo::fuzz {

class ReferenceTrie {
 public:
  // Adds `word` for `symbol` unless it is empty, has a character that is
  // no digit below the order, or is another word's prefix or has one.
  bool Add(std::string_view word, unsigned char symbol, int order) {
    if (word.empty()) return false;
    for (const char c : word)
      if (c < '0' || c - '0' >= order) return false;
    // Checked before anything is added: a refused word leaves no nodes.
    int at = 0;
    std::size_t i = 0;
    for (; i < word.size(); ++i) {
      if (At(at).symbol >= 0) return false;  // a word is a prefix of this one
      const int next = At(at).child[word[i] - '0'];
      if (next < 0) break;
      at = next;
    }
    if (i == word.size()) return false;  // this word is another's or starts one
    if (At(at).symbol >= 0) return false;
    for (; i < word.size(); ++i) {
      const int next = static_cast<int>(m_nodes.size());
      const int depth = At(at).depth + 1;
      m_nodes[static_cast<std::size_t>(at)].child[word[i] - '0'] = next;
      m_nodes.emplace_back();
      m_nodes.back().depth = depth;
      at = next;
    }
    m_nodes[static_cast<std::size_t>(at)].symbol = symbol;
    return true;
  }

  struct Node {
    int child[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int symbol = -1;
    int depth = 0;
  };
  const Node& At(int node) const { return m_nodes[static_cast<std::size_t>(node)]; }

 private:
  std::vector<Node> m_nodes{1};
};

// Whether CheckCodeBook must take the code: order 2 to 10, at least one
// word, symbols (0 too) named once, words of 1 to kMaxCodeDigits digits
// below the order, none the start of another; a code of blocks names 256,
// and each symbol's is of one length from 1 to 8, none twice.
inline bool SoundCode(const CodeBook& code) {
  if (code.order < kMinOrder || code.order > kMaxOrder || code.entries.empty()) return false;
  ReferenceTrie trie;
  bool named[256] = {};
  for (const CodeBook::Entry& e : code.entries) {
    if (named[e.symbol]) return false;
    named[e.symbol] = true;
    if (e.word.size() > static_cast<std::size_t>(kMaxCodeDigits)) return false;
    if (!trie.Add(e.word, e.symbol, code.order)) return false;
  }
  if (code.blocks.empty()) return true;
  if (code.blocks.size() != 256) return false;
  const std::size_t k = code.blocks[code.entries.front().symbol].size();
  if (k < 1 || k > 8) return false;
  for (std::size_t i = 0; i < code.entries.size(); ++i) {
    const std::string& block = code.blocks[code.entries[i].symbol];
    if (block.size() != k) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (code.blocks[code.entries[j].symbol] == block) return false;
  }
  return true;
}

// The decoder's outcome: the symbols up to the fault, and the fault.
struct ReferenceDecoding {
  std::string text;
  bool ok = true;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// Words separated by spaces or bare, one line break only at the end; a fault
// names the offending word (from its start, up to the digit that leaves
// the code) or the one character.
inline ReferenceDecoding ReferenceDecode(const ReferenceTrie& trie, int order, std::string_view encoded) {
  ReferenceDecoding r;
  const auto fault = [&r](std::uint64_t offset, std::uint64_t length) {
    r.ok = false;
    r.offset = offset;
    r.length = length;
    return r;
  };
  int node = 0;
  std::uint64_t word_start = 0;
  std::int64_t break_at = -1;
  for (std::size_t pos = 0; pos < encoded.size(); ++pos) {
    const char c = encoded[pos];
    const bool line_break = c == '\n' || c == '\r';
    if (break_at >= 0 && !line_break) return fault(static_cast<std::uint64_t>(break_at), 1);
    // One line break ends the text (CR LF is one); a second is a fault.
    if (break_at >= 0 && !(encoded[static_cast<std::size_t>(break_at)] == '\r' && c == '\n' &&
                           pos == static_cast<std::size_t>(break_at) + 1))
      return fault(pos, 1);
    if (c >= '0' && c <= '9') {
      const int d = c - '0';
      if (d >= order) return fault(pos, 1);
      if (node == 0) word_start = pos;
      const int next = trie.At(node).child[d];
      if (next < 0) return fault(word_start, static_cast<std::uint64_t>(trie.At(node).depth) + 1);
      if (trie.At(next).symbol >= 0) {
        r.text += static_cast<char>(trie.At(next).symbol);
        node = 0;
      } else {
        node = next;
      }
    } else if (c == ' ' || line_break) {
      if (node != 0) return fault(word_start, static_cast<std::uint64_t>(trie.At(node).depth));
      if (line_break && break_at < 0) break_at = static_cast<std::int64_t>(pos);
    } else {
      return fault(pos, 1);
    }
  }
  if (node != 0) return fault(word_start, static_cast<std::uint64_t>(trie.At(node).depth));
  return r;
}

}  // namespace tarnelo::fuzz
