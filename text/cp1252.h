// Conversion between UTF-8 and code page Windows-1252, whose 8-bit
// characters are the symbols the engine codes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/utf8.h"  // the UTF-8 rules the conversion follows, IsValidUtf8

namespace tarnelo {

// Where a conversion stopped, and why.
struct ConversionError {
  enum class Kind {
    kInvalidUtf8,       // a byte sequence that is not UTF-8
    kNoWindows1252Form, // valid UTF-8 for a character the code page lacks
  };
  Kind kind;
  std::size_t byte_offset;     // where the offending sequence starts
  std::size_t char_position;   // 1-based character position in the text
  char32_t code_point;         // kNoWindows1252Form only
  std::string character_utf8;  // kNoWindows1252Form only
};

// Converts UTF-8 to Windows-1252 in place (the result is never longer).
// The five bytes the code page leaves undefined stand for U+0081, U+008D,
// U+008F, U+0090 and U+009D, as on Windows. False at the first character
// that cannot be converted: *err names it and where it is, in Spanish, and
// *where (when given) describes it for a caller that selects it; the text is
// then left in an unspecified state.
[[nodiscard]] bool Utf8ToWindows1252InPlace(std::string& text, ConversionError* where, std::string* err);

// The same conversion for one stretch of a longer text, so that pieces can
// be converted apart (on several threads) and give what the whole would.
// `in` starts at a character (NextCharacterStart); the characters that start
// in in[0, end) are converted into `out`, the last of them read up to
// in[available) (at least `end`; 3 bytes more unless the text ends first).
// `out` may be `in`: the output never overtakes the input. *piece says what
// was written and where the first 0 is, whether or not the piece converts.
// False at the first character that cannot be converted (converting stops
// there), described in *where; offsets and positions count from `in`, so
// the caller, which knows where the piece lies, makes the message with
// DescribeConversionError.
constexpr std::size_t kNoNul = static_cast<std::size_t>(-1);
struct Utf8Piece {
  std::size_t written = 0;
  // The first 0 byte of in[0, end), found even past a conversion fault.
  std::size_t first_nul = kNoNul;
};
// `out_room`, when not 0, is how many bytes at `out` may be stored to, at
// least what the piece writes (a caller that counted its characters knows):
// runs of ASCII are then stored 16 bytes at a time, the excess overwritten
// by what follows. Never with `out` at `in`.
[[nodiscard]] bool ConvertUtf8Piece(const unsigned char* in, std::size_t end, std::size_t available,
                                    unsigned char* out, Utf8Piece* piece, ConversionError* where,
                                    std::size_t out_room = 0);

// Where the character that holds byte `at` of text[0, size) ends, for
// cutting a text into pieces: `at` moved past at most 4 continuation bytes
// (a longer run is never UTF-8, and the piece before it reports it).
std::size_t NextCharacterStart(const unsigned char* text, std::size_t at, std::size_t size);

// Appends the UTF-8 form of one Windows-1252 character.
void AppendWindows1252AsUtf8(unsigned char byte, std::string& out);
std::string Windows1252ToUtf8(std::string_view text);

// A Spanish reason (a phrase, see text/sentence.h) naming the character or
// byte and where it is: its 1-based position and, for a door that deals in
// bytes (tarnelo-cli), its byte offset too.
std::string DescribeConversionError(const ConversionError& error, bool with_byte_offset = true);

}  // namespace tarnelo
