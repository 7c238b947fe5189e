// The reduction table as it is taught, read from an encode result: column 0
// is the ranked alphabet, then one column per stage; in every column but the
// last the group merged at that stage is marked, the node it makes is marked
// where it lands in the next column, and each node shows the digit it gets
// in the walk from the last column back to column 0. When the first stage
// groups fewer than Order nodes, column 0 ends with the missing ones as
// dummy rows of weight 0 ("ficticio"), merged by that stage and carrying the
// digits no symbol uses; later columns never hold them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/encode_result.h"
#include "command/weight_unit.h"

namespace tarnelo {

struct ReductionCell {
  bool present = false;     // the column has this row
  bool dummy = false;       // a dummy row of column 0: no symbol, weight 0
  unsigned char label = 0;  // the node's leader
  Weight weight = 0;
  bool merged = false;      // one of the nodes this column's stage merges
  bool landed = false;      // the node the previous stage made
  int digit = -1;           // the digit it receives in this column, or -1
};

class ReductionTable {
 public:
  // `result` must outlive the table. Its weights are written in `unit`,
  // or in the result's default unit.
  ReductionTable(const EncodeResult& result, WeightUnit unit);
  explicit ReductionTable(const EncodeResult& result) : ReductionTable(result, DefaultUnit(result)) {}

  // Rows of symbols; the dummy rows follow them.
  int Rows() const { return m_result.SymbolCount(); }
  // Order minus the first stage's group, or 0 without a stage.
  int DummyRows() const;
  int ShownRows() const { return Rows() + DummyRows(); }
  bool IsDummy(int row) const { return row >= Rows(); }
  // Reduction columns, 0 to the last stage's; 0 for an empty text.
  int Columns() const { return Rows() == 0 ? 0 : static_cast<int>(m_result.columns.size()); }
  int ColumnLength(int column) const;
  int Order() const { return m_result.order; }
  // Nodes merged at the stage that reduces `column` (0 for the last).
  int GroupSize(int column) const;

  // Rows from 0 to ShownRows() - 1.
  ReductionCell Cell(int column, int row) const;
  // The symbol rows' own: row < Rows().
  Symbol SymbolAt(int row) const { return m_result.Symbols()[row].label; }
  Weight Count(int row) const { return m_result.Symbols()[row].weight; }
  const std::string& CodeWord(int row) const { return m_result.code_words[row]; }
  double Probability(int row) const;
  std::uint64_t Characters() const { return m_characters; }
  const EncodeResult& Result() const { return m_result; }

  WeightUnit Unit() const { return m_unit; }
  // A weight of any column in the table's unit.
  std::string WeightText(Weight weight) const;
  // The separate probability column: only beside counts, since in the other
  // units column 0 is the symbols' probabilities already.
  bool ProbabilityColumn() const { return m_unit == WeightUnit::kCounts; }
  // Column 0's header: "Cuenta" for a text's counts, "Peso" for a source's
  // whole weights (they count nothing), "Probabilidad" or "Fracción".
  std::string WeightHeader() const;

 private:
  const EncodeResult& m_result;
  std::uint64_t m_characters = 0;
  WeightUnit m_unit = WeightUnit::kCounts;
};

// The symbol field of a row ("ficticio" for a dummy one).
std::string ReductionRowLabel(const ReductionTable& table, int row);
// The probability field of a row: 0 for a dummy one.
std::string ReductionRowProbability(const ReductionTable& table, int row);
// The code word field of the grid and the aligned text: a dummy row has none
// and shows "—" (the tab-separated and CSV fields stay empty).
std::string ReductionRowCode(const ReductionTable& table, int row);

// The header of reduction column `column` > 0, in the grid and every copy.
std::string ReductionColumnHeader(int column);

// Headers and rows of the table with one field per cell: symbol,
// probability (beside counts only), then per column its weight and digit,
// then the code word.
std::vector<std::string> ReductionHeaders(const ReductionTable& table);

// Tab-separated lines (pastes into a spreadsheet), LF line ends.
std::string ReductionTableTsv(const ReductionTable& table);
// Comma-separated values as RFC 4180 has them: CR LF line ends, quotes
// doubled; the symbols, code words and fractions always quoted, so that a
// spreadsheet that takes quoted fields as text keeps "0010" as it is.
std::string ReductionTableCsv(const ReductionTable& table);
// The copy's fields as a Markdown pipe table; a dummy row's code word "—".
std::string ReductionTableMarkdown(const ReductionTable& table);
// The grid as a LaTeX tabular (booktabs), its marks kept: a fragment that
// names the packages it needs in a comment at its head.
std::string ReductionTableLatex(const ReductionTable& table);
// That fragment in a complete document that pdflatex compiles.
std::string ReductionTableLatexDocument(const ReductionTable& table);

// A cell as the aligned text shows it: "+" before the node the previous
// stage made, "*" after a node this stage merges, its digit in brackets;
// the weight in the table's unit, or as a count.
std::string ReductionCellText(const ReductionTable& table, const ReductionCell& cell);
std::string ReductionCellText(const ReductionCell& cell);
// The table in aligned columns, with a legend, for a terminal.
std::string ReductionTableText(const ReductionTable& table);

}  // namespace tarnelo
