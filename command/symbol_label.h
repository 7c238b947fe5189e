// How a symbol is named where it stands alone (a table cell, a tree leaf):
// the character itself in UTF-8, or a name when it would not show.
#pragma once

#include <string>

#include "command/encode_result.h"

namespace tarnelo {

// "RC" and "SL" for the two characters of a line break, as the code table
// listing names them; "␣" for a space, "TAB" for a tab, "NBSP" for a
// no-break space, and "0xNN" for every other control or undefined byte.
std::string SymbolLabel(unsigned char symbol);

// Symbol `s` of a result as SymbolLabel names it; for a code of blocks (the
// result's `blocks`), its block: each of its characters so named, side by
// side ("ab", "a␣").
std::string SymbolName(const EncodeResult& result, Symbol s);

}  // namespace tarnelo
