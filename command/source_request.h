// The encode request for a source given by its weights instead of a text:
// the same code table and statistics, and no encoded text.
#pragma once

#include <string>

#include "command/encode_request.h"
#include "command/source.h"

namespace tarnelo {

// Checks the order, empties the two output strings, resets the workspace,
// puts the source's symbols and weights where the tally leaves a text's, and
// runs the rest of the steps: m_entropy, m_averageLength and m_codeTable
// are filled, m_encodedText and m_text stay empty.
[[nodiscard]] bool RunSourceRequest(const Source& source, CodingFormValues& form, std::string* err);

}  // namespace tarnelo
