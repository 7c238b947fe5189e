// How the method's views write a node's weight: the whole weight, as the
// table holds it, or its share of the total, as a decimal or a fraction. A
// source's probabilities are brought to whole numbers over their common
// denominator; the shares give back what the source said (0.35, 7/20).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnelo {

struct EncodeResult;

enum class WeightUnit {
  kCounts,         // the whole weight, with the probability column beside
  kProbabilities,  // weight / total in decimals: "0.35", "1" at the root
  kFractions,      // weight / total in lowest terms: "7/20", "1" at the root
};

// The unit a result is first shown in: a text's in counts, a source of
// decimals in probabilities, any other source in fractions.
WeightUnit DefaultUnit(const EncodeResult& result);

// `weight` out of `total` (weight <= total) in `unit`. A probability is
// exact when it ends within 18 decimals, which holds for every decimal a
// source can give (its denominator of at most 10^18 fits the 2^63 total);
// any other is its six significant digits, correctly rounded, as the
// figures are written. 0 is "0" in every unit, and so is every weight of a
// total of 0.
std::string WeightText(std::uint64_t weight, std::uint64_t total, WeightUnit unit);

// The most characters WeightText writes for a weight of `total`, to size a
// column without measuring each cell.
std::size_t WidestWeightText(std::uint64_t total, WeightUnit unit);

}  // namespace tarnelo
