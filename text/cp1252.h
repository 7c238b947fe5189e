// Conversion between UTF-8 and code page Windows-1252, whose 8-bit
// characters are the symbols the engine codes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnelo {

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
// U+008F, U+0090 and U+009D, as on Windows. On failure the text is left in
// an unspecified state and the first offending character is described.
std::optional<ConversionError> Utf8ToWindows1252InPlace(std::string& text);

// The same conversion for one stretch of a longer text, so that pieces can
// be converted apart (on several threads) and give what the whole would.
// `in` starts at a character (NextCharacterStart); the characters that start
// in in[0, end) are converted into `out`, the last of them read up to
// in[available) (at least `end`; 3 bytes more unless the text ends first).
// `out` may be `in`: the output never overtakes the input. Offsets and
// positions in the result count from `in`.
constexpr std::size_t kNoNul = static_cast<std::size_t>(-1);
struct Utf8PieceResult {
  std::size_t written = 0;
  // The first 0 byte of in[0, end), found even past a conversion fault.
  std::size_t first_nul = kNoNul;
  // The first character that cannot be converted; converting stops there.
  std::optional<ConversionError> error;
};
Utf8PieceResult ConvertUtf8Piece(const unsigned char* in, std::size_t end, std::size_t available,
                                 unsigned char* out);

// Where the character that holds byte `at` of text[0, size) ends, for
// cutting a text into pieces: `at` moved past at most 4 continuation bytes
// (a longer run is never UTF-8, and the piece before it reports it).
std::size_t NextCharacterStart(const unsigned char* text, std::size_t at, std::size_t size);

// Appends the UTF-8 form of one Windows-1252 character.
void AppendWindows1252AsUtf8(unsigned char byte, std::string& out);
std::string Windows1252ToUtf8(std::string_view text);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// A Spanish sentence naming the character or byte and where it is.
std::string DescribeConversionError(const ConversionError& error);

}  // namespace tarnelo
