// The two result listings built from the finished workspace: the code table
// (one line per distinct character) and the encoded text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tarnelo {

struct CodingFormValues;

// Appends, for every row of column 0: CR LF, "` ", the symbol ("RC" for a
// carriage return, "SL" for a line feed), " ` => " and its code word.
void AppendCodeTable(CodingFormValues& form);

// Appends a space and the code word of every character of TextBuffer.
void AppendEncodedText(CodingFormValues& form);

// Exact length of the encoded text of TextBuffer.
std::size_t EncodedTextLength();

// Produces the same encoded text in pieces, each handed to `sink` as soon as
// it is made, so the whole never has to be held in memory.
void StreamEncodedText(const std::function<void(std::string_view)>& sink);

// The listing's text for one symbol: "RC", "SL" or the character itself.
std::string_view SymbolText(const unsigned char& symbol);

}  // namespace tarnelo
