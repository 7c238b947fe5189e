// The encode request without its window: the six coding form values and the
// request that fills the four results from the text and the order. The
// desktop form runs it between its two transfers; tarnelo-cli runs it too.
#pragma once

#include <cstdint>
#include <string>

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

enum class EncodeOutcome {
  kEncoded,
  // m_order is outside 2 to 10; the form values are left as they were.
  kOrderOutOfRange,
};

enum class EncodedTextDelivery {
  // m_encodedText receives the encoded text.
  kAppend,
  // The caller writes it with StreamEncodedText (listings.h); m_text is moved
  // into the workspace instead of copied, so a huge text is held once.
  kStream,
};

// Checks the order, empties the two output strings, resets the workspace,
// takes the text (up to its first 0 character), runs every step and fills
// m_entropy, m_averageLength, m_codeTable and, for kAppend, m_encodedText.
EncodeOutcome RunEncodeRequest(
    CodingFormValues& form,
    EncodedTextDelivery delivery = EncodedTextDelivery::kAppend);

}  // namespace tarnelo
