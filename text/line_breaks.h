// Line breaks between the form strings (CR LF, as the coding form holds
// them) and text boxes and files read on this system (LF).
#pragma once

#include <string>
#include <string_view>

namespace tarnelo {

// LF to CR LF and back; a CR LF already there is kept as one line break.
std::string ToCrLf(std::string_view text);
std::string ToLf(std::string_view text);

}  // namespace tarnelo
