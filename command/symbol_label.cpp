/*
 * Gives each symbol a visible name, trying fixed names first, then hex for control and undefined
 * bytes, then the character in UTF-8. Block names are joined from the names of their characters.
 */
#include "command/symbol_label.h"

#include "command/block_text.h"
#include "text/cp1252.h"

namespace tarnelo {

std::string SymbolLabel(unsigned char symbol) {
  switch (symbol) {
    case '\r': return "RC";
    case '\n': return "SL";
    case ' ': return "\u2423";
    case '\t': return "TAB";
    case 0xA0: return "NBSP";
    case 0xAD: return "SHY";
    default: break;
  }
  // Controls, and the five bytes the code page leaves undefined (which
  // stand for C1 controls).
  if (symbol < 0x20 || symbol == 0x7F || symbol == 0x81 || symbol == 0x8D ||
      symbol == 0x8F || symbol == 0x90 || symbol == 0x9D) {
    static const char kHex[] = "0123456789ABCDEF";
    // The high and low four bits each pick a digit: 0x1B gives 1 and B, hence "0x1B".
    return std::string("0x") + kHex[symbol >> 4] + kHex[symbol & 15];
  }
  std::string text;
  AppendWindows1252AsUtf8(symbol, text);
  return text;
}

std::string SymbolName(const EncodeResult& result, Symbol s) {
  if (result.blocks.empty()) return SymbolLabel(s);
  std::string name;
  for (const char c : SymbolCharacters(result, s)) name += SymbolLabel(static_cast<unsigned char>(c));
  return name;
}

}  // namespace tarnelo
