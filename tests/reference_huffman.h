// A plain heap-based n-ary Huffman, written apart from the engine, that the
// tests and the fuzz target hold the engine's codes against.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

namespace tarnelo::reference {

// Minimum weighted code length of an n-ary prefix code for `weights`, with
// zero-weight dummy leaves so that every merge takes `order` nodes. With
// `order` or fewer symbols every symbol takes one digit.
inline std::uint64_t OptimalWeightedLength(std::vector<std::uint64_t> weights, int order) {
  std::uint64_t total = 0;
  for (const std::uint64_t w : weights) total += w;
  if (weights.size() <= static_cast<std::size_t>(order)) return total;
  while ((weights.size() - 1) % static_cast<std::size_t>(order - 1) != 0) weights.push_back(0);
  std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> heap(
      weights.begin(), weights.end());
  std::uint64_t cost = 0;
  while (heap.size() > 1) {
    std::uint64_t merged = 0;
    for (int i = 0; i < order; ++i) {
      merged += heap.top();
      heap.pop();
    }
    cost += merged;
    heap.push(merged);
  }
  return cost;
}

}  // namespace tarnelo::reference
