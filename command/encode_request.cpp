#include "command/encode_request.h"

#include <cstdint>

#include "command/input_check.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "command/listings.h"
#include "threads/parallel.h"
#include "engine/steps.h"
#include "engine/workspace.h"

namespace tarnelo {

namespace {

// The length of `text` up to its first 0 character. A long text is searched
// in pieces on the worker threads: one scan of 107 MB took 8 to 9 ms on the
// calling thread, between the reading and the tally that run on them all.
std::size_t UpToFirstZero(const std::string& text) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::size_t pieces = (text.size() + kPiece - 1) / kPiece;
  if (WorkerThreads() == 1 || pieces < 4) return std::strlen(text.c_str());
  std::atomic<std::size_t> first{text.size()};
  ParallelFor(pieces, [&](std::size_t i) {
    const std::size_t at = i * kPiece;
    if (at >= first.load(std::memory_order_relaxed)) return;
    const std::size_t n = std::min(kPiece, text.size() - at);
    if (const void* zero = std::memchr(text.data() + at, 0, n)) {
      const std::size_t found = static_cast<std::size_t>(static_cast<const char*>(zero) - text.data());
      for (std::size_t seen = first.load(); found < seen && !first.compare_exchange_weak(seen, found);) {
      }
    }
  });
  return first;
}

// Copies the finished workspace into the result; the text is moved, since
// no step reads it after the tally.
void TakeResult(CodingWorkspace& w, EncodeResult& result) {
  result.from_source = false;
  result.weight_form = WeightForm::kCounts;
  result.blocks.clear();
  result.order = w.Order;
  result.merged_place = w.MergedPlace;
  const int symbols = ColumnLengthOf(0);
  const int stages = symbols == 0 ? 0 : w.StageTotal;
  result.columns.assign(static_cast<std::size_t>(stages) + 1, {});
  for (int c = 0; c <= stages; ++c) {
    ReductionColumn& column = result.columns[c];
    const int length = ColumnLengthOf(c);
    column.nodes.resize(static_cast<std::size_t>(length));
    for (int r = 0; r < length; ++r) column.nodes[r] = {w.StageSymbol[c][r], w.StageCount[c][r]};
    if (c == stages) break;
    column.group_size = c == 0 ? w.FirstGroup : w.Order;
    // Labels are unique in a column: the merged node is the one that keeps
    // its group's first label.
    const Symbol leader = w.StageSymbol[c][length - column.group_size];
    const Symbol* next = w.StageSymbol[c + 1];
    column.merged_row = 0;
    while (next[column.merged_row] != leader) ++column.merged_row;
  }
  result.code_words.assign(w.CodeWord, w.CodeWord + symbols);
  result.row_of_symbol.fill(-1);
  for (int r = 0; r < symbols; ++r) result.row_of_symbol[w.StageSymbol[0][r]] = static_cast<std::int16_t>(r);
  result.entropy = w.Entropy;
  result.average_length = w.AverageLength;
  result.text = std::move(w.TextBuffer);
  w.TextBuffer.clear();
}

// A text's code; `whole` takes every byte, 0 too, where a text ends at its
// first 0.
[[nodiscard]] bool Encode(std::string text, bool whole, std::int32_t order, MergedNodePlace place, EncodeResult* result,
                          std::string* err) {
  // Checked before anything changes, so a refused order leaves the
  // workspace and the result as the previous request left them.
  if (!CheckOrder(order, err)) return false;
  const WorkspaceUse use;
  ResetWorkspace();
  CodingWorkspace& w = Workspace();
  w.TextBuffer = std::move(text);
  if (!whole) w.TextBuffer.resize(UpToFirstZero(w.TextBuffer));
  w.Order = order;
  w.MergedPlace = place;

  TallySymbols();
  RankSymbols();
  BuildCode();
  ComputeStatistics();

  TakeResult(w, *result);
  return true;
}

}  // namespace

bool EncodeText(std::string text, std::int32_t order, MergedNodePlace place, EncodeResult* result,
                std::string* err) {
  return Encode(std::move(text), false, order, place, result, err);
}

bool EncodeText(std::string text, std::int32_t order, EncodeResult* result, std::string* err) {
  return EncodeText(std::move(text), order, MergedNodePlace::kBelowEqual, result, err);
}

bool EncodeBytes(std::string bytes, std::int32_t order, MergedNodePlace place, EncodeResult* result,
                 std::string* err) {
  return Encode(std::move(bytes), true, order, place, result, err);
}

bool EncodeSource(const Source& source, std::int32_t order, MergedNodePlace place, EncodeResult* result,
                  std::string* err) {
  if (!CheckOrder(order, err)) return false;
  // The source's sum fits 64 bits unsigned; the table's weights are
  // signed.
  std::uint64_t total = 0;
  for (const Source::Entry& e : source.entries) total += e.weight;
  // Weights of 0 are symbols never emitted; with nothing but them the
  // statistics would divide by 0. (No symbols at all is the empty text's
  // code, as the comparison of orders builds it.)
  if (total == 0 && !source.entries.empty()) {
    *err = "todos los pesos son 0: la fuente no emite ningún símbolo";
    return false;
  }
  if (total > static_cast<std::uint64_t>(INT64_MAX)) {
    *err = "los pesos suman " + std::to_string(total) + ", más de lo que admite la tabla (" +
           std::to_string(INT64_MAX) + ")";
    return false;
  }
  const WorkspaceUse use;
  ResetWorkspace();
  CodingWorkspace& w = Workspace();
  w.Order = order;
  w.MergedPlace = place;
  // The parser gives each symbol once, so the alphabet is what a tally of
  // a text with these counts, in this order of first appearance, leaves.
  int row = 0;
  for (const Source::Entry& e : source.entries) {
    w.Alphabet[row] = e.symbol;
    w.Tally[row] = static_cast<Weight>(e.weight);
    ++row;
  }
  w.AlphabetLength = row;
  RankSymbols();
  BuildCode();
  ComputeStatistics();
  TakeResult(w, *result);
  result->from_source = true;
  result->weight_form = source.form;
  result->blocks = source.blocks;
  return true;
}

bool RunEncodeRequest(CodingFormValues& form, EncodeResult* result, std::string* err) {
  return RunEncodeRequest(form, MergedNodePlace::kBelowEqual, result, err);
}

bool RunEncodeRequest(CodingFormValues& form, MergedNodePlace place, EncodeResult* result,
                      std::string* err) {
  if (!EncodeText(form.m_text, form.m_order, place, result, err)) return false;
  form.m_encodedText.clear();
  form.m_codeTable.clear();
  form.m_entropy = result->entropy;
  form.m_averageLength = result->average_length;
  AppendCodeTable(*result, form.m_codeTable);
  AppendEncodedText(*result, form.m_encodedText);
  return true;
}

}  // namespace tarnelo
