// Symbol tally and ranking: the text becomes column 0, the ranked alphabet.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/byte_counts.h"
#include "threads/parallel.h"
#include "engine/invariants.h"
#include "engine/steps.h"
#include "engine/workspace.h"

namespace tarnelo {

namespace {

// Histogram of the text, in four interleaved tables so that runs of the same
// byte do not serialise on one counter. Counts fit in 64 bits for any text.
void CountBytes(const unsigned char* text, std::size_t length,
                std::uint64_t counts[256]) {
  std::uint64_t lanes[4][256] = {};
  std::size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    ++lanes[0][text[i]];
    ++lanes[1][text[i + 1]];
    ++lanes[2][text[i + 2]];
    ++lanes[3][text[i + 3]];
  }
  for (; i < length; ++i) ++lanes[0][text[i]];
  for (int b = 0; b < 256; ++b)
    counts[b] = lanes[0][b] + lanes[1][b] + lanes[2][b] + lanes[3][b];
}

}  // namespace

// Counts are a sum: a long text is counted in pieces on the worker threads
// and their tables added.
void CountByteValues(const unsigned char* text, std::size_t length, std::uint64_t counts[256]) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::size_t pieces = (length + kPiece - 1) / kPiece;
  if (WorkerThreads() == 1 || length < kParallelMinText) {
    CountBytes(text, length, counts);
    return;
  }
  std::vector<std::array<std::uint64_t, 256>> partial(pieces);
  ParallelFor(pieces, [&](std::size_t p) {
    const std::size_t at = p * kPiece;
    CountBytes(text + at, std::min(kPiece, length - at), partial[p].data());
  });
  std::fill(counts, counts + 256, 0);
  for (const auto& piece : partial)
    for (int b = 0; b < 256; ++b) counts[b] += piece[b];
}

void TallySymbols() {
  CodingWorkspace& w = Workspace();
  const auto* text = reinterpret_cast<const unsigned char*>(w.TextBuffer.data());
  const std::size_t length = w.TextBuffer.size();

  std::uint64_t counts[256];
  CountByteValues(text, length, counts);
  // Byte 0 counts too: only a --bytes text still holds one here.
  int distinct = 0;
  for (int b = 0; b < 256; ++b) distinct += counts[b] != 0;

  // Alphabet is in order of first appearance: walk the text until every
  // distinct byte has been met, usually within its first few hundred bytes.
  bool seen[256] = {};
  int found = 0;
  for (std::size_t i = 0; found < distinct; ++i) {
    const unsigned char c = text[i];
    if (!seen[c]) {
      seen[c] = true;
      w.Alphabet[found] = c;
      w.Tally[found] = static_cast<Weight>(counts[c]);
      ++found;
    }
  }
  w.AlphabetLength = found;
}

void RankSymbols() {
  CodingWorkspace& w = Workspace();
  const int n = w.AlphabetLength;

  // A stable sort by descending count is the selection the ranking asks
  // for: the scan keeps the first of equal maxima, and Alphabet is in order
  // of first appearance.
  int order[kRows];
  for (int i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order, order + n,
                   [&](int a, int b) { return w.Tally[a] > w.Tally[b]; });
  for (int row = 0; row < n; ++row) {
    const int entry = order[row];
    w.StageSymbol[0][row] = w.Alphabet[entry];
    w.StageCount[0][row] = w.Tally[entry];
    w.RowOfSymbol[w.Alphabet[entry]] = static_cast<std::int16_t>(row);
    w.Tally[entry] = -1;
  }
  w.StageLength[0] = n;

  std::fill(std::begin(w.Frequency), std::end(w.Frequency), 0.0f);
  for (int row = 0; row < n && w.StageCount[0][row] != 0; ++row)
    w.Frequency[row] = static_cast<float>(w.StageCount[0][row]);
  AssertRanked();
}

}  // namespace tarnelo
