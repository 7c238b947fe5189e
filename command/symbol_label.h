// How a symbol is named where it stands alone (a table cell, a tree leaf):
// the character itself in UTF-8, or a name when it would not show.
#pragma once

#include <string>

namespace tarnelo {

// "RC" and "SL" for the two characters of a line break, as the code table
// listing names them; "␣" for a space, "TAB" for a tab, "NBSP" for a
// no-break space, and "0xNN" for every other control or undefined byte.
std::string SymbolLabel(unsigned char symbol);

}  // namespace tarnelo
