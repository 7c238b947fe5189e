// A statistic as the form and the CLI show it.
#pragma once

#include <string>

namespace tarnelo {

// Six significant digits and a '.', whatever the locale.
std::string FormatSixDigits(float value);

}  // namespace tarnelo
