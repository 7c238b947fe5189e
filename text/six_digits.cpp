/*
 * Formats with std::to_chars, which writes no terminating 0: the text ends at result.ptr.
 */
#include "text/six_digits.h"

#include <charconv>

namespace tarnelo {

std::string FormatSixDigits(float value) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return {buffer, result.ptr};
}

}  // namespace tarnelo
