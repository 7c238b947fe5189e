/*
 * Turns character offsets into byte offsets and back by jumping to a stored mark and walking
 * forward from it; Build must have seen the same text, since the marks are only byte positions
 * within it.
 */
#include "platform/character_index.h"

#include <algorithm>

#include "text/utf8.h"

namespace tarnelo {

void CharacterIndex::Build(std::string_view utf8) {
  m_marks.clear();
  m_characters = 0;
  m_ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (m_ascii) {
    m_characters = utf8.size();
    return;
  }
  for (std::size_t byte = 0; byte < utf8.size(); ++byte) {
    if (IsUtf8Continuation(utf8[byte])) continue;
    if (m_characters % kStep == 0) m_marks.push_back(byte);
    ++m_characters;
  }
}

std::size_t CharacterIndex::ByteOf(std::string_view utf8, std::size_t character) const {
  if (character >= m_characters) return utf8.size();
  if (m_ascii) return character;
  // Character 2500 starts from mark 2, which is character 2048, and steps over the remaining 452.
  std::size_t byte = m_marks[character / kStep];
  for (std::size_t left = character % kStep; left > 0; --left) {
    do ++byte;
    while (byte < utf8.size() && IsUtf8Continuation(utf8[byte]));
  }
  return byte;
}

std::size_t CharacterIndex::CharacterOf(std::string_view utf8, std::size_t byte) const {
  byte = std::min(byte, utf8.size());
  if (m_ascii) return byte;
  if (m_marks.empty()) return 0;
  const auto after = std::upper_bound(m_marks.begin(), m_marks.end(), byte);
  const auto mark = static_cast<std::size_t>(after - m_marks.begin()) - 1;
  std::size_t character = mark * kStep;
  // Counts only bytes that start a character, so a byte inside one gives that character: both
  // bytes of a leading é give 0.
  for (std::size_t at = m_marks[mark] + 1; at <= byte && at < utf8.size(); ++at)
    if (!IsUtf8Continuation(utf8[at])) ++character;
  if (byte >= utf8.size()) return m_characters;
  return character;
}

}  // namespace tarnelo
