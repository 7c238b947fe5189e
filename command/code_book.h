// A code on its own, apart from the text it was built for: the order and
// each symbol's code word. What decoding and encoding with a code built
// before (a code file, the last result) need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command/encode_result.h"
#include "engine/limits.h"

namespace tarnelo {

struct CodeBook {
  struct Entry {
    unsigned char symbol = 0;
    std::string word;  // digits '0' to '0' + order - 1
  };
  std::int32_t order = 2;
  std::vector<Entry> entries;
  // Empty, or for a code of blocks (an extension's) 256 entries: blocks[s]
  // is the characters symbol s stands for, as EncodeResult::blocks.
  std::vector<std::string> blocks;
};

// The code of an encode: its order and each symbol's word, in the order of
// column 0.
CodeBook CodeBookOf(const EncodeResult& result);

// The code words as a trie, the one the code's check and the decoder share:
// kMaxOrder children a node, Next(node, d) the node digit d leads to: > 0
// another node, < 0 the leaf of a word, whose symbol LeafSymbol gives (-1
// for byte 0, -s - 1 for byte s), 0 nothing (no word goes that way; the
// root, node 0, is no child). Leaves hold symbols, not nodes, so a word's
// end is one load, as the decoder wants it.
class CodeTrie {
 public:
  explicit CodeTrie(std::int32_t order);

  enum class Added {
    kAdded,
    kBadDigit,  // a character that is no digit below the order
    kClash,     // the word is another's, starts one or starts with one
  };
  // Adds the word of `symbol`, one digit after another. On a clash
  // *other is the symbol of a word it clashes with: the word it starts with,
  // or else (the first at each branch) one below it. The digits are checked
  // up to the one after the clash. A refused word leaves the trie as it was.
  Added Add(std::string_view word, unsigned char symbol, unsigned char* other);

  std::int32_t Next(std::int32_t node, unsigned digit) const {
    return m_next[static_cast<std::size_t>(node) * kMaxOrder + digit];
  }
  // The symbol of a leaf, a negative Next.
  static unsigned char LeafSymbol(std::int32_t leaf) { return static_cast<unsigned char>(-leaf - 1); }
  // The digits that lead from the root to `node`.
  std::string Prefix(std::int32_t node) const;

 private:
  std::int32_t m_order;
  std::vector<std::int32_t> m_next;
  // Each node's parent and the digit that leads to it, for Prefix.
  std::vector<std::int32_t> m_parent;
  std::vector<char> m_digit;
};

// A code that decodes: order 2 to 10, every symbol a byte (0 included)
// named once, every word a non-empty run of digits below the order, and no
// word the start of another (a prefix code). A code of one symbol is sound. A
// code of blocks also names every symbol's block, all of one length from 1
// to 8, no two the same.
[[nodiscard]] bool CheckCodeBook(const CodeBook& code, std::string* err);

}  // namespace tarnelo
