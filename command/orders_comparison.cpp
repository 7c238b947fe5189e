#include "command/orders_comparison.h"

#include <algorithm>

#include "command/encode_request.h"
#include "command/extension.h"
#include "command/order.h"
#include "text/aligned_table.h"
#include "text/utf8.h"

namespace tarnelo {

namespace {

ExtensionCode CodeOf(const EncodeResult& result, int k) {
  ExtensionCode code;
  code.k = k;
  for (int r = 0; r < result.SymbolCount(); ++r) {
    code.counts.push_back(static_cast<std::uint64_t>(result.Symbols()[r].weight));
    code.lengths.push_back(static_cast<int>(result.code_words[r].size()));
  }
  return code;
}

// The code of an extension against the codes of the source's other
// extensions, each built at the same order and place of the merged nodes.
void AddExtensions(const EncodeResult& result, CodeStatistics& stats) {
  Source source;
  int k = 0;
  if (!SourceOfExtension(result, &source, &k) || k < 2) return;
  std::vector<ExtensionCode> codes;
  const int largest = LargestExtension(source.entries.size());
  for (int j = 1; j <= largest; ++j) {
    if (j == k) {
      codes.push_back(CodeOf(result, k));
      continue;
    }
    Source extended;
    EncodeResult other;
    std::string err;
    // Past K the weights may stop fitting the table: the list ends there.
    if (!ExtendSource(source, j, &extended, &err) ||
        !EncodeSource(extended, result.order, result.merged_place, &other, &err))
      break;
    codes.push_back(CodeOf(other, j));
  }
  std::vector<std::uint64_t> counts;
  for (const Source::Entry& e : source.entries) counts.push_back(e.weight);
  AddExtensionFigures(k, counts, codes, &stats);
}

}  // namespace

CodeStatistics StatisticsOf(const EncodeResult& result) {
  const ExtensionCode code = CodeOf(result, 1);
  CodeStatistics stats = ComputeCodeStatistics(result.order, code.counts, code.lengths);
  // The first stage is the one that may group fewer than the order.
  if (result.columns.size() > 1) stats.dummies = result.order - result.columns[0].group_size;
  if (!result.blocks.empty()) AddExtensions(result, stats);
  return stats;
}

std::vector<OrderFigures> CompareOrders(const EncodeResult& result) {
  // The ranked symbols are the source: a tally in column 0's order, which
  // ranking keeps (equal counts stay in order of first appearance).
  Source tally;
  for (const ReductionNode& s : result.Symbols())
    tally.entries.push_back({s.label, static_cast<std::uint64_t>(s.weight)});
  std::vector<OrderFigures> rows;
  for (int order = kMinOrder; order <= kMaxOrder; ++order) {
    OrderFigures row;
    row.order = order;
    EncodeResult other;
    std::string err;  // every order here is one EncodeSource takes
    if (order == result.order)
      row.stats = StatisticsOf(result);
    else if (EncodeSource(tally, order, result.merged_place, &other, &err))
      row.stats = StatisticsOf(other);
    rows.push_back(row);
  }
  return rows;
}

std::string OrdersComparisonText(const std::vector<OrderFigures>& rows, bool of_text) {
  std::vector<std::vector<std::string>> table = {
      {"Orden", "Entropía", "Longitud media", "Eficiencia", "Redundancia", "Palabra más larga",
       "Dígitos", "Bits"}};
  for (const OrderFigures& row : rows) {
    const CodeStatistics& s = row.stats;
    table.push_back({std::to_string(row.order), s.entropy_digits_text, s.average_digits_text,
                     s.efficiency_text, s.redundancy_text, std::to_string(s.longest),
                     std::to_string(s.encoded_digits), s.encoded_bits_text});
  }
  if (!of_text)
    for (auto& line : table) line.resize(line.size() - 2);
  return AlignedTable(table, Alignment::kRight);
}

}  // namespace tarnelo
