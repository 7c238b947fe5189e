// Code statistics. The single- and double-precision steps are kept as they
// are: the six significant digits the user sees depend on them.
#include <cmath>
#include <cstring>

#include "engine/steps.h"
#include "engine/workspace.h"

namespace tarnelo {

void ComputeStatistics() {
  CodingWorkspace& w = Workspace();
  // Weights of 0 (a source's symbols never emitted) come last and add
  // nothing: the sums stop at the first.
  const int n = ColumnLengthOf(0);
  float total = 0.0f;
  for (int i = 0; i < n && w.Frequency[i] != 0.0f; ++i) total += w.Frequency[i];

  w.Entropy = 0.0f;
  const double log_order = std::log10(static_cast<double>(w.Order));
  for (int i = 0; i < n && w.Frequency[i] != 0.0f; ++i) {
    const float p = w.Frequency[i] / total;
    // The quotient too is double: in single precision it is off by one step
    // in about 3% of texts, enough to change the sixth digit shown.
    const float l = static_cast<float>(std::log10(static_cast<double>(total) / w.Frequency[i]));
    w.Entropy = static_cast<float>(w.Entropy + (static_cast<double>(p) * l) / log_order);
  }

  w.AverageLength = 0.0f;
  for (int i = 0; i < n; ++i)
    w.AverageLength += (w.Frequency[i] / total) *
                       static_cast<float>(std::strlen(w.CodeWord[i]));
}

}  // namespace tarnelo
