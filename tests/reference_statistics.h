// The entropy and average code word length worked out step by step from the
// ranked counts and code word lengths, in the precisions the program keeps:
// single-precision sums and probabilities, double-precision logarithms and
// entropy terms. Written apart from the engine, so that the tests and the
// fuzz target can hold its floats against these bit for bit.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnelo::reference {

struct StepStatistics {
  float entropy = 0.0f;
  float average_length = 0.0f;
};

// counts[i] and lengths[i] belong to the i-th heaviest symbol (equal counts
// in order of first appearance): the float sums depend on that order.
inline StepStatistics StatisticsBySteps(const std::vector<std::uint64_t>& counts,
                                        const std::vector<std::size_t>& lengths, int order) {
  std::vector<float> frequency;
  for (const std::uint64_t c : counts) frequency.push_back(static_cast<float>(c));
  float total = 0.0f;
  for (const float f : frequency) total += f;

  StepStatistics s;
  const double log_order = std::log10(static_cast<double>(order));
  for (const float f : frequency) {
    const float p = f / total;
    const double ratio = static_cast<double>(total) / static_cast<double>(f);
    const float l = static_cast<float>(std::log10(ratio));
    const double term = static_cast<double>(p) * static_cast<double>(l);
    s.entropy = static_cast<float>(static_cast<double>(s.entropy) + term / log_order);
  }
  for (std::size_t i = 0; i < frequency.size(); ++i) {
    const float share = frequency[i] / total;
    s.average_length += share * static_cast<float>(lengths[i]);
  }
  return s;
}

}  // namespace tarnelo::reference
