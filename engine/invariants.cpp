#include "engine/invariants.h"

#ifndef NDEBUG

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/workspace.h"

namespace tarnelo {

namespace {

// Descending weights, unique labels, and the total of the column's weights.
std::int64_t AssertColumn(int column, int length) {
  const CodingWorkspace& w = Workspace();
  assert(ColumnLengthOf(column) == length);
  bool seen[256] = {};
  std::int64_t total = 0;
  for (int r = 0; r < length; ++r) {
    assert(r == 0 || w.StageCount[column][r] <= w.StageCount[column][r - 1]);
    assert(w.StageCount[column][r] >= 0);  // 0: a source's symbol never emitted
    assert(!seen[w.StageSymbol[column][r]]);
    seen[w.StageSymbol[column][r]] = true;
    total += w.StageCount[column][r];
  }
  return total;
}

}  // namespace

void AssertRanked() {
  const CodingWorkspace& w = Workspace();
  const int n = ColumnLengthOf(0);
  const std::int64_t total = AssertColumn(0, n);
  assert(n == 0 || total > 0);
  (void)total;
  int first_seen[256];
  std::fill(std::begin(first_seen), std::end(first_seen), -1);
  for (int i = 0; i < w.AlphabetLength; ++i) {
    first_seen[w.Alphabet[i]] = i;
    assert(w.Tally[i] == -1);
  }
  for (int r = 0; r < n; ++r) {
    const Symbol s = w.StageSymbol[0][r];
    assert(w.RowOfSymbol[s] == r);
    assert(w.Frequency[r] == static_cast<float>(w.StageCount[0][r]));
    if (r > 0 && w.StageCount[0][r] == w.StageCount[0][r - 1])
      assert(first_seen[w.StageSymbol[0][r - 1]] < first_seen[s]);
  }
  assert(n == kRows || w.Frequency[n] == 0.0f);
}

void AssertPlanned() {
  const CodingWorkspace& w = Workspace();
  const int n = ColumnLengthOf(0);
  assert(w.Order >= kMinOrder && w.Order <= kMaxOrder);
  assert(w.StageTotal >= 1 && w.StageTotal <= kMaxStages);
  if (n <= w.Order) {
    assert(w.StageTotal == 1 && w.FirstGroup == n);
    return;
  }
  assert(w.FirstGroup >= 2 && w.FirstGroup <= w.Order);
  assert(n - w.FirstGroup + 1 - (w.StageTotal - 1) * (w.Order - 1) == w.Order);
}

void AssertReducedStage(int stage) {
  const CodingWorkspace& w = Workspace();
  const int before = ColumnLengthOf(stage);
  const int group = stage == 0 ? w.FirstGroup : w.Order;
  assert(group >= 1 && group <= before);
  const std::int64_t total_before = AssertColumn(stage, before);
  const std::int64_t total_after = AssertColumn(stage + 1, before - group + 1);
  assert(total_after == total_before);
  (void)total_before;
  (void)total_after;
}

void AssertCodeWords() {
  const CodingWorkspace& w = Workspace();
  const int n = ColumnLengthOf(0);
  if (n == 0) return;
  std::vector<std::string_view> words;
  // Words of each length, and where the first group's unused leaves hang.
  int at_depth[kMaxCodeDigits + 2] = {};
  int deepest = 0;
  for (int r = 0; r < n; ++r) {
    const std::string_view word(w.CodeWord[r], std::strlen(w.CodeWord[r]));
    assert(!word.empty() && word.size() <= static_cast<std::size_t>(kMaxCodeDigits));
    for (const char d : word) assert(d >= '0' && d < '0' + w.Order);
    words.push_back(word);
    ++at_depth[word.size()];
    deepest = std::max(deepest, static_cast<int>(word.size()));
  }
  // Sorted, a word that prefixes another comes right before one it prefixes.
  std::sort(words.begin(), words.end());
  for (std::size_t i = 1; i < words.size(); ++i) assert(words[i].substr(0, words[i - 1].size()) != words[i - 1]);

  // The first group (the last FirstGroup rows) shares one length.
  const std::size_t group_depth = std::strlen(w.CodeWord[n - 1]);
  for (int r = n - w.FirstGroup; r < n; ++r) assert(std::strlen(w.CodeWord[r]) == group_depth);
  at_depth[group_depth] += w.Order - w.FirstGroup;
  // Kraft's sum of a full tree is exactly 1: from the deepest level up,
  // every level's nodes come in whole groups of Order, and one node is left
  // at the root.
  std::int64_t nodes = 0;
  for (int d = deepest; d >= 1; --d) {
    nodes += at_depth[d];
    assert(nodes % w.Order == 0);
    nodes /= w.Order;
  }
  assert(nodes == 1);
}

}  // namespace tarnelo

#endif  // NDEBUG
