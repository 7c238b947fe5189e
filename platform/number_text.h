// Numbers as the data exchange shows and reads them: '.' as the decimal
// point whatever the locale, floats with six significant digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnelo {

std::string FormatFloat(float value);
std::string FormatInt(std::int32_t value);

// A whole box's text; spaces around the number are allowed, nothing else.
bool ParseInt(std::string_view text, std::int32_t& value);
bool ParseFloat(std::string_view text, float& value);

}  // namespace tarnelo
