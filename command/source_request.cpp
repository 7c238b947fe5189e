/*
 * Computes a code table and statistics from given weights by loading them into the shared
 * workspace and running the ranking, coding and statistics steps on it. Both checks come before
 * any change, so a refused request leaves the form and workspace as they were.
 */
#include "command/source_request.h"

#include <cstdint>

#include "command/listings.h"
#include "engine/steps.h"
#include "engine/workspace.h"

namespace tarnelo {

bool RunSourceRequest(const Source& source, CodingFormValues& form, std::string* err) {
  if (form.m_order < kMinOrder || form.m_order > kMaxOrder) {
    *err = "orden no válido: " + std::to_string(form.m_order) + " (debe ser de 2 a 10)";
    return false;
  }
  std::uint64_t total = 0;
  for (const Source::Entry& e : source.entries) total += e.weight;
  // Bounding the total also bounds each weight, which the narrowing to 32 bits below relies on.
  if (total > static_cast<std::uint64_t>(INT32_MAX)) {
    *err = "los pesos suman " + std::to_string(total) + ", más de lo que cabe en la tabla (" +
           std::to_string(INT32_MAX) + ")";
    return false;
  }
  form.m_text.clear();
  form.m_encodedText.clear();
  form.m_codeTable.clear();
  ResetWorkspace();
  CodingWorkspace& w = Workspace();
  w.Order = form.m_order;
  int row = 0;
  // Rows are filled from 0 without gaps, in the source's order.
  for (const Source::Entry& e : source.entries) {
    w.Alphabet[row] = e.symbol;
    w.Tally[row] = static_cast<std::int32_t>(e.weight);
    ++row;
  }
  RankSymbols();
  BuildCode();
  ComputeStatistics();
  form.m_entropy = w.Entropy;
  form.m_averageLength = w.AverageLength;
  AppendCodeTable(form);
  return true;
}

}  // namespace tarnelo
