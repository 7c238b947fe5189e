#include "command/weight_unit.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "command/code_statistics.h"
#include "command/encode_result.h"

namespace tarnelo {

namespace {

__extension__ using Wide = unsigned __int128;

// The most decimals a probability is written exactly with: 10^18 is the
// largest power of ten below the 2^63 a table's total may reach.
constexpr int kMaxDecimals = 18;

// The decimals that 1 / denominator ends after, or -1 when it never ends
// (a prime factor but 2 and 5).
int DecimalsOf(std::uint64_t denominator) {
  int twos = 0, fives = 0;
  while (denominator % 2 == 0) denominator /= 2, ++twos;
  while (denominator % 5 == 0) denominator /= 5, ++fives;
  return denominator == 1 ? std::max(twos, fives) : -1;
}

std::uint64_t PowerOfTen(int exponent) {
  std::uint64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// 0 < numerator < denominator, its expansion endless or too long: six
// significant digits by long division, halves rounded up as the statistics'
// figures are, written as FormatFigure writes them.
std::string SixDigitsOf(std::uint64_t numerator, std::uint64_t denominator) {
  Wide rest = numerator;
  std::uint64_t digits = 0;
  int exponent = 0;  // the value is digits x 10^exponent
  int taken = 0;
  while (taken < 6) {
    rest *= 10;
    const auto digit = static_cast<std::uint64_t>(rest / denominator);
    rest %= denominator;
    --exponent;
    if (digit == 0 && taken == 0) continue;  // leading zeros
    digits = digits * 10 + digit;
    ++taken;
  }
  if (rest * 2 >= denominator) ++digits;  // 999999 may become 10^6: the same figure
  const std::string decimal = std::to_string(digits) + "e" + std::to_string(exponent);
  double value = 0;
  std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  // The double nearest a six-digit decimal is written back as those digits.
  return FormatFigure(value);
}

}  // namespace

WeightUnit DefaultUnit(const EncodeResult& result) {
  if (!result.from_source) return WeightUnit::kCounts;
  return result.weight_form == WeightForm::kDecimals ? WeightUnit::kProbabilities : WeightUnit::kFractions;
}

std::string WeightText(std::uint64_t weight, std::uint64_t total, WeightUnit unit) {
  if (unit == WeightUnit::kCounts) return std::to_string(weight);
  if (weight == 0 || total == 0) return "0";
  if (weight == total) return "1";
  const std::uint64_t divisor = std::gcd(weight, total);
  const std::uint64_t numerator = weight / divisor;
  const std::uint64_t denominator = total / divisor;
  if (unit == WeightUnit::kFractions) return std::to_string(numerator) + "/" + std::to_string(denominator);
  const int decimals = DecimalsOf(denominator);
  if (decimals < 0 || decimals > kMaxDecimals) return SixDigitsOf(numerator, denominator);
  // denominator divides 10^decimals, and numerator < denominator, so the
  // scaled value stays below 10^18.
  const std::string scaled = std::to_string(numerator * (PowerOfTen(decimals) / denominator));
  return "0." + std::string(static_cast<std::size_t>(decimals) - scaled.size(), '0') + scaled;
}

std::size_t WidestWeightText(std::uint64_t total, WeightUnit unit) {
  const std::size_t digits = std::to_string(total).size();
  switch (unit) {
    case WeightUnit::kCounts: return digits;
    case WeightUnit::kFractions: return 2 * digits + 1;
    case WeightUnit::kProbabilities: break;
  }
  // A share's denominator divides the total: its decimals are at most the
  // total's own powers of 2 and 5; a six-digit figure takes up to 11
  // ("1.23457e-05").
  int twos = 0, fives = 0;
  for (std::uint64_t t = total; t > 0 && t % 2 == 0; t /= 2) ++twos;
  for (std::uint64_t t = total; t > 0 && t % 5 == 0; t /= 5) ++fives;
  return std::max<std::size_t>(11, 2 + static_cast<std::size_t>(std::min(kMaxDecimals, std::max(twos, fives))));
}

}  // namespace tarnelo
