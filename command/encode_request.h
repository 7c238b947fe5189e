// The encode request without its window: the six coding form values and the
// request that builds the code of a text and fills the four results. The
// desktop form runs it between its two transfers; tarnelo-cli runs it too.
#pragma once

#include <cstdint>
#include <string>

#include "command/encode_result.h"
#include "command/source.h"

namespace tarnelo {

// The values bound to the coding form's controls. Strings hold 8-bit
// characters of code page Windows-1252, lines separated by CR LF.
struct CodingFormValues {
  float m_entropy = 0.0f;
  float m_averageLength = 0.0f;
  std::int32_t m_order = 2;
  std::string m_text;
  std::string m_encodedText;
  std::string m_codeTable;
};

// Builds the code of `text` (up to its first 0 character) at `order` and
// leaves it in *result, which then owns the text. The text is taken by
// value: a caller that no longer needs a big text hands it over with
// std::move, and it is never copied. An order outside 2 to 10 is refused
// with a Spanish message in *err, and *result is left as it was.
[[nodiscard]] bool EncodeText(std::string text, std::int32_t order, EncodeResult* result,
                              std::string* err);
// The same, with the merged nodes placed as `place` says: kAboveEqual gives
// the minimum-variance code.
[[nodiscard]] bool EncodeText(std::string text, std::int32_t order, MergedNodePlace place,
                              EncodeResult* result, std::string* err);

// The same for tarnelo-cli --bytes: every byte of `bytes` is a symbol, 0
// included, so the text does not end at a 0.
[[nodiscard]] bool EncodeBytes(std::string bytes, std::int32_t order, MergedNodePlace place, EncodeResult* result,
                               std::string* err);

// Builds the code of a source given by its weights instead of a text: the
// weights stand where the tally would leave a text's counts, and the result
// has an empty text. Refuses an order outside 2 to 10, and weights that sum
// past what the reduction table holds.
[[nodiscard]] bool EncodeSource(const Source& source, std::int32_t order, MergedNodePlace place,
                                EncodeResult* result, std::string* err);

// The form's request: checks m_order, then empties the three outputs,
// encodes a copy of m_text and fills m_entropy, m_averageLength,
// m_codeTable and m_encodedText from the result, which it leaves in
// *result. A refused order changes neither the form nor *result.
[[nodiscard]] bool RunEncodeRequest(CodingFormValues& form, EncodeResult* result, std::string* err);
[[nodiscard]] bool RunEncodeRequest(CodingFormValues& form, MergedNodePlace place, EncodeResult* result,
                                    std::string* err);

}  // namespace tarnelo
