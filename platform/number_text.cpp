/*
 * Converts between numbers and text. Both parsers trim spaces and tabs, drop one leading plus, and
 * write to the caller's value only after the whole text has been read as a number.
 */
#include "platform/number_text.h"

#include <charconv>
#include <cmath>

#include "text/six_digits.h"

namespace tarnelo {
namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// from_chars takes no leading '+', which people do type.
std::string_view SkipPlus(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return text;
}

}  // namespace

std::string FormatFloat(float value) { return FormatSixDigits(value); }

std::string FormatInt(std::int32_t value) {
  return std::to_string(value);
}

bool ParseInt(std::string_view text, std::int32_t& value) {
  text = SkipPlus(Trim(text));
  if (text.empty()) return false;
  std::int32_t parsed = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // from_chars stops at the first character it can't use, so "12a" gives 12 with the end pointer
  // at "a" and is refused here; "3000000000" fails with an out-of-range error.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

bool ParseFloat(std::string_view text, float& value) {
  text = SkipPlus(Trim(text));
  if (text.empty()) return false;
  float parsed = 0.0f;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  // from_chars also accepts "inf" and "nan".
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

}  // namespace tarnelo
