/*
 * Builds the words of a code into a trie and uses it to decide whether the code can be decoded.
 * CheckCodeBook validates the order, then takes the entries one by one, refusing a repeated byte,
 * an empty or overlong word and whatever CodeTrie::Add refuses, and last hands a code of blocks to
 * CheckBlocks. Add tests a new word against the stored ones in a single walk, so no pairwise
 * comparison is needed. The check stops at the first fault, with its message in *err.
 */
#include "command/code_book.h"

#include <algorithm>
#include <string>
#include <vector>

#include "command/extension.h"
#include "command/order.h"
#include "text/cp1252.h"
#include "text/shown.h"

namespace tarnelo {

namespace {

// A word as long as a code's longest shows whole; only a longer one is cut.
std::string Quoted(const std::string& word) { return "«" + ShownInput(word, kMaxCodeDigits) + "»"; }

// The blocks of a code of blocks: one for each symbol, all as long as the
// first, none twice, so that a text cuts into them one way only.
bool CheckBlocks(const CodeBook& code, std::string* err) {
  if (code.blocks.size() != 256) {
    *err = "la lista de bloques del código no tiene una entrada por byte";
    return false;
  }
  // Needs at least one entry, which CheckCodeBook has made sure of. The first block sets the
  // length for the rest: after "ab", a block "abc" is refused.
  const std::size_t k = code.blocks[code.entries.front().symbol].size();
  std::vector<std::string> seen;
  for (const CodeBook::Entry& e : code.entries) {
    const std::string& block = code.blocks[e.symbol];
    if (block.empty() || block.size() != k || k > static_cast<std::size_t>(kMaxExtension)) {
      const std::string wanted = k > static_cast<std::size_t>(kMaxExtension)
                                     ? "de 1 a " + std::to_string(kMaxExtension) + " caracteres"
                                     : "los " + std::to_string(k) + " caracteres de los demás";
      *err = "el bloque del byte " + std::to_string(e.symbol) + " no tiene " + wanted;
      return false;
    }
    seen.push_back(block);
  }
  std::sort(seen.begin(), seen.end());
  if (const auto twice = std::adjacent_find(seen.begin(), seen.end()); twice != seen.end()) {
    *err = "el bloque " + Quoted(Windows1252ToUtf8(*twice)) + " está dos veces en el código";
    return false;
  }
  return true;
}

}  // namespace

CodeTrie::CodeTrie(std::int32_t order) : m_order(order), m_next(kMaxOrder, 0), m_parent(1, 0), m_digit(1, 0) {}

// The word must not be empty: both loops would do nothing and the answer would be kAdded with no
// leaf stored. CheckCodeBook turns empty words away before calling.
CodeTrie::Added CodeTrie::Add(std::string_view word, unsigned char symbol, unsigned char* other) {
  // A character below '0' gives a negative difference that wraps to a huge unsigned value, so the
  // one comparison with the order catches it too.
  const auto digit_at = [&](std::size_t i) { return static_cast<unsigned>(word[i] - '0'); };
  const auto order = static_cast<unsigned>(m_order);
  // First the way down, changing nothing, so that a refused word leaves no
  // node behind (every node then leads to a word).
  std::int32_t node = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (digit_at(i) >= order) return Added::kBadDigit;
    const std::int32_t to = Next(node, digit_at(i));
    const bool last = i + 1 == word.size();
    if (to < 0) {
      // Another word ends here: this one is it, or starts with it.
      if (!last && digit_at(i + 1) >= order) return Added::kBadDigit;
      *other = LeafSymbol(to);
      return Added::kClash;
    }
    if (last && to > 0) {
      // Words go on below this one: the first branch down finds one.
      std::int32_t n = to;
      // Ends at a leaf, and the search for a branch finds one, because a node is made only on the
      // way to a word's leaf.
      while (n > 0) {
        unsigned d = 0;
        while (Next(n, d) == 0) ++d;
        n = Next(n, d);
      }
      *other = LeafSymbol(n);
      return Added::kClash;
    }
    if (to == 0) {
      // New from here on: only the digits are left to check.
      for (std::size_t j = i + 1; j < word.size(); ++j)
        if (digit_at(j) >= order) return Added::kBadDigit;
      break;
    }
    node = to;
  }
  node = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // An index and not a reference, since the resize below may move the array. With "01" for byte
    // 98 in an empty trie, the root's slot 0 gets node 1, and slot 1 of node 1 gets -99.
    const std::size_t at = static_cast<std::size_t>(node) * kMaxOrder + digit_at(i);
    if (i + 1 == word.size()) {
      m_next[at] = -static_cast<std::int32_t>(symbol) - 1;
      break;
    }
    if (m_next[at] == 0) {
      // The new node's number is the count of nodes so far, so m_parent, m_digit and the slots in
      // m_next must grow together.
      m_next[at] = static_cast<std::int32_t>(m_parent.size());
      m_parent.push_back(node);
      m_digit.push_back(word[i]);
      m_next.resize(m_next.size() + kMaxOrder, 0);
    }
    node = m_next[at];
  }
  return Added::kAdded;
}

std::string CodeTrie::Prefix(std::int32_t node) const {
  std::string word;
  for (; node != 0; node = m_parent[static_cast<std::size_t>(node)])
    word.insert(word.begin(), m_digit[static_cast<std::size_t>(node)]);
  return word;
}

CodeBook CodeBookOf(const EncodeResult& result) {
  CodeBook code;
  code.order = result.order;
  for (int r = 0; r < result.SymbolCount(); ++r)
    code.entries.push_back({result.Symbols()[r].label, result.code_words[r]});
  code.blocks = result.blocks;
  return code;
}

bool CheckCodeBook(const CodeBook& code, std::string* err) {
  if (std::string range; !CheckOrder(code.order, &range)) {
    *err = "orden del código no válido: " + std::to_string(code.order) + " (" + range + ")";
    return false;
  }
  if (code.entries.empty()) {
    *err = "el código no tiene ninguna palabra";
    return false;
  }
  CodeTrie trie(code.order);
  int entry_of_byte[256];
  std::fill(std::begin(entry_of_byte), std::end(entry_of_byte), -1);

  for (std::size_t i = 0; i < code.entries.size(); ++i) {
    const CodeBook::Entry& e = code.entries[i];
    const std::string which = "la palabra " + Quoted(e.word) + " del byte " + std::to_string(e.symbol);
    // Must come before Add: a clash gives back a symbol, and entry_of_byte has to lead from it to
    // a single word.
    if (entry_of_byte[e.symbol] >= 0) {
      *err = "el byte " + std::to_string(e.symbol) + " aparece dos veces en el código";
      return false;
    }
    entry_of_byte[e.symbol] = static_cast<int>(i);
    if (e.word.empty()) {
      *err = "el byte " + std::to_string(e.symbol) + " no tiene palabra";
      return false;
    }
    if (e.word.size() > static_cast<std::size_t>(kMaxCodeDigits)) {
      *err = "la palabra del byte " + std::to_string(e.symbol) + " tiene " +
             std::to_string(e.word.size()) + " dígitos (como mucho " + std::to_string(kMaxCodeDigits) + ")";
      return false;
    }
    unsigned char symbol = 0;
    const CodeTrie::Added added = trie.Add(e.word, e.symbol, &symbol);
    if (added == CodeTrie::Added::kBadDigit) {
      *err = which + " tiene un carácter que no es un dígito de orden " + std::to_string(code.order);
      return false;
    }
    if (added == CodeTrie::Added::kClash) {
      // The trie holds the words of earlier entries alone, so this finds one of those. Adding "01"
      // after "0" gives back the symbol of "0".
      const std::string& other = code.entries[static_cast<std::size_t>(entry_of_byte[symbol])].word;
      if (other == e.word) {
        *err = "la palabra " + Quoted(e.word) + " está dos veces en el código";
        return false;
      }
      // Two different words that clash cannot be equally long, so the shorter is the start of the
      // other, whichever came first.
      const std::string& shorter = other.size() <= e.word.size() ? other : e.word;
      const std::string& longer = other.size() <= e.word.size() ? e.word : other;
      *err = "no es un código prefijo: " + Quoted(shorter) + " es el principio de " + Quoted(longer);
      return false;
    }
  }
  // Runs last, since CheckBlocks counts on a first entry, and a byte named twice would show up
  // there as a repeated block.
  return code.blocks.empty() || CheckBlocks(code, err);
}

}  // namespace tarnelo
