#include "command/code_book.h"

#include <array>
#include <string>
#include <vector>

#include "command/order.h"

namespace tarnelo {

namespace {

std::string Quoted(const std::string& word) { return "«" + word + "»"; }

}  // namespace

CodeBook CodeBookOf(const EncodeResult& result) {
  CodeBook code;
  code.order = result.order;
  for (int r = 0; r < result.SymbolCount(); ++r)
    code.entries.push_back({result.Symbols()[r].label, result.code_words[r]});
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
  // A trie of the words: child[node][digit] is the next node, 0 for none
  // (the root is node 0 and never a child). end_of[node] is the entry whose
  // word ends there, or -1.
  std::vector<std::array<int, kMaxOrder>> child(1);
  std::vector<int> end_of(1, -1);
  int entry_of_byte[256];
  std::fill(std::begin(entry_of_byte), std::end(entry_of_byte), -1);

  for (std::size_t i = 0; i < code.entries.size(); ++i) {
    const CodeBook::Entry& e = code.entries[i];
    const std::string which = "la palabra " + Quoted(e.word) + " del byte " + std::to_string(e.symbol);
    if (e.symbol == 0) {
      *err = "el byte 0 no puede ser un símbolo";
      return false;
    }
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
    int node = 0;
    for (const char c : e.word) {
      const int digit = c - '0';
      if (digit < 0 || digit >= code.order) {
        *err = which + " tiene un carácter que no es un dígito de orden " + std::to_string(code.order);
        return false;
      }
      if (end_of[node] >= 0) break;  // reported below
      if (child[node][digit] == 0) {
        child[node][digit] = static_cast<int>(child.size());
        child.emplace_back();
        end_of.push_back(-1);
      }
      node = child[node][digit];
    }
    const bool extends_a_word = end_of[node] >= 0;
    bool starts_a_word = false;
    for (const int next : child[node]) starts_a_word = starts_a_word || next != 0;
    if (extends_a_word || starts_a_word) {
      std::string other;
      if (extends_a_word) {
        other = code.entries[static_cast<std::size_t>(end_of[node])].word;
      } else {
        // Any word below this node will do: follow the first branch down.
        int n = node;
        other = e.word;
        while (end_of[n] < 0) {
          int d = 0;
          while (child[n][d] == 0) ++d;
          other += static_cast<char>('0' + d);
          n = child[n][d];
        }
      }
      if (other == e.word) {
        *err = "la palabra " + Quoted(e.word) + " está dos veces en el código";
        return false;
      }
      const std::string& shorter = other.size() <= e.word.size() ? other : e.word;
      const std::string& longer = other.size() <= e.word.size() ? e.word : other;
      *err = "no es un código prefijo: " + Quoted(shorter) + " es el principio de " + Quoted(longer);
      return false;
    }
    end_of[node] = static_cast<int>(i);
  }
  return true;
}

}  // namespace tarnelo
