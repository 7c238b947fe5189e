// A long Spanish-like text for the long-text test and the GUI benchmark:
// words from a fixed list, lines of about 70 characters.
#pragma once

#include <cstddef>
#include <string>

namespace tarnelo::testing {

inline std::string LongSpanishText(std::size_t length) {
  static const char* const kWords[] = {
      "el", "código", "óptimo", "para", "texto", "según", "Huffman", "orden", "de", "la",
      "niño", "año", "señal", "cifra", "y", "que", "en", "un", "árbol", "rama", "letras",
      "¿por", "qué?", "¡sí!", "cuántos", "dígitos", "mensaje", "frecuencia", "símbolo"};
  std::string text;
  std::size_t chars = 0;  // characters, not bytes
  std::size_t line = 0;
  unsigned seed = 12345;
  while (chars < length) {
    seed = seed * 1103515245u + 12345u;
    const std::string word = kWords[(seed >> 16) % (sizeof kWords / sizeof kWords[0])];
    std::size_t word_chars = 0;
    for (unsigned char c : word) word_chars += (c & 0xC0) != 0x80;
    if (chars + word_chars + 1 > length) break;
    const bool new_line = line + word_chars > 70;
    text += new_line ? "\n" : (text.empty() ? "" : " ");
    if (!text.empty() || new_line) ++chars;
    line = new_line ? 0 : line + 1;
    text += word;
    chars += word_chars;
    line += word_chars;
  }
  while (chars < length) {
    text += '.';
    ++chars;
  }
  return text;
}

// `length` characters of `c` in lines of 70 (line feeds counted): a long
// text that the text box lays out quickly, as it does prose. One word of
// millions of characters takes it seconds a million.
inline std::string RepeatedLines(std::size_t length, char c) {
  std::string text;
  text.reserve(length);
  while (text.size() < length) text += text.size() % 71 == 70 ? '\n' : c;
  return text;
}

}  // namespace tarnelo::testing
