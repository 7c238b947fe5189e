// The two result listings of an encode: the code table (one line per
// distinct character) and the encoded text, made from its result.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "command/encode_result.h"

namespace tarnelo {

// Appends, for every row of column 0: CR LF, "` ", the symbol ("RC" for a
// carriage return, "SL" for a line feed; a block, its characters so shown
// side by side), " ` => " and its code word.
void AppendCodeTable(const EncodeResult& result, std::string& out);

// Appends a space and the code word of every character of the result's text.
void AppendEncodedText(const EncodeResult& result, std::string& out);

// Exact length of the encoded text of the result's text.
std::size_t EncodedTextLength(const EncodeResult& result);

// Produces the same encoded text in pieces, each handed to `sink` as soon as
// it is made, so the whole never has to be held in memory. Returns false once
// `sink` has returned false, which stops the stream.
[[nodiscard]] bool StreamEncodedText(const EncodeResult& result, const std::function<bool(std::string_view)>& sink);

// The listing's text for one symbol: "RC", "SL" or the character itself, in
// storage of its own that lives as long as the program.
std::string_view SymbolText(Symbol symbol);

}  // namespace tarnelo
