// Character offsets of a long UTF-8 text, for a screen reader that counts
// in characters where the text is kept in bytes. It keeps the byte offset
// of every 1024th character and no copy of the text, so a reader's question
// about a few characters of megabytes costs a search and a short walk.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarnelo {

class CharacterIndex {
 public:
  // Indexes `utf8` (one pass over its bytes); the text is not kept, and the
  // offsets below take the same text again.
  void Build(std::string_view utf8);
  std::size_t Characters() const { return m_characters; }
  // The byte where character `character` starts (the text's size past its
  // end), and the character that holds byte `byte` (counted up to it).
  std::size_t ByteOf(std::string_view utf8, std::size_t character) const;
  std::size_t CharacterOf(std::string_view utf8, std::size_t byte) const;

 private:
  static constexpr std::size_t kStep = 1024;
  std::size_t m_characters = 0;
  bool m_ascii = true;                 // one byte a character: no walk at all
  std::vector<std::size_t> m_marks;    // byte offset of characters 0, kStep, 2 kStep...
};

}  // namespace tarnelo
