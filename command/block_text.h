// A text coded by blocks: the code of an extension (ExtendSource) has one
// symbol of its table for each block of K characters, so a text is cut into
// blocks to be encoded, and each decoded symbol stands again for its K
// characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "command/encode_result.h"

namespace tarnelo {

// The characters that symbol `s` of a result stands for: its block, or for
// a code of single symbols the symbol itself.
std::string SymbolCharacters(const EncodeResult& result, Symbol s);

// K: how many characters each named block of `blocks` (empty, or 256
// entries, as EncodeResult::blocks) has; 0 when it names none or when its
// blocks differ in length.
int BlockLength(const std::vector<std::string>& blocks);

// Cuts `text` into blocks of BlockLength(blocks) characters and sets
// *symbols to the symbol that names each, in order. Fails when the length
// is no multiple of K, or at a block that no symbol names; *at (when not
// nullptr) is then the offset of the characters left over, or of that
// block. `symbols` may hold `text` itself, which is then cut in place (and
// on a fault left in an unspecified state).
[[nodiscard]] bool CutIntoBlocks(std::string_view text, const std::vector<std::string>& blocks, std::string* symbols,
                                 std::size_t* at, std::string* err);

// Appends the block of each of n symbols; a symbol without a block adds
// nothing.
void AppendBlocks(const unsigned char* symbols, std::size_t n, const std::vector<std::string>& blocks,
                  std::string& out);

// A result to encode the cut text `block_symbols` with the code of `code`:
// the same table and words, the text, and in column 0 each block's count
// in that text instead of the code's weights (the product weights of an
// extension are not the text's counts, and the encoded text's length is
// reckoned from the counts).
EncodeResult BlockTextResult(const EncodeResult& code, std::string block_symbols);

}  // namespace tarnelo
