/*
 * Computes each cell of the grid on request from the encode result and writes the whole grid in
 * five text formats. Cell decides which rows exist, which are marked and which digit each gets.
 * The tab-separated, CSV and Markdown copies take their rows from Fields, with weight and digit
 * apart and no marks, while LaTeX and the aligned text put both in one field with the marks around
 * them. The writers loop over ShownRows, so IsDummy must be asked before a symbol or a code word
 * is read.
 */
#include "command/reduction_table.h"

#include <algorithm>
#include <string_view>

#include "command/code_statistics.h"
#include "command/latex_text.h"
#include "command/symbol_label.h"
#include "text/aligned_table.h"
#include "text/utf8.h"

namespace tarnelo {

// The total is taken from column 0 alone; Probability divides by it and WeightText passes it on
// for any column.
ReductionTable::ReductionTable(const EncodeResult& result, WeightUnit unit) : m_result(result), m_unit(unit) {
  for (const ReductionNode& s : result.Symbols()) m_characters += static_cast<std::uint64_t>(s.weight);
}

int ReductionTable::ColumnLength(int column) const {
  return static_cast<int>(m_result.columns[column].nodes.size());
}

int ReductionTable::GroupSize(int column) const {
  return m_result.columns[column].group_size;
}

int ReductionTable::DummyRows() const {
  // A second column means there was a stage: at order 4 a first group of three then leaves one
  // dummy row.
  return Columns() > 1 ? Order() - GroupSize(0) : 0;
}

double ReductionTable::Probability(int row) const {
  // A total of 0 gives 0 instead of a division by zero.
  return m_characters == 0 ? 0.0
                           : static_cast<double>(Count(row)) /
                                 static_cast<double>(m_characters);
}

std::string ReductionTable::WeightText(Weight weight) const {
  // Qualified, because the member of the same name hides the free function.
  return tarnelo::WeightText(static_cast<std::uint64_t>(weight), m_characters, m_unit);
}

std::string ReductionTable::WeightHeader() const {
  switch (m_unit) {
    case WeightUnit::kCounts: return m_result.from_source ? "Peso" : "Cuenta";
    case WeightUnit::kProbabilities: return "Probabilidad";
    case WeightUnit::kFractions: break;
  }
  return "Fracción";
}

// The group is the tail of a column, and a node's digit is its place within the group. With six
// symbols at order 4 and a first group of three, rows 3 to 5 of column 0 get digits 0 to 2, and
// dummy row 6 gets 6 - (6 - 3) = 3.
ReductionCell ReductionTable::Cell(int column, int row) const {
  ReductionCell cell;
  const auto& nodes = m_result.columns[column].nodes;
  const int length = static_cast<int>(nodes.size());
  if (column == 0 && IsDummy(row) && row < ShownRows()) {
    // Merged with the first group, after its real nodes: the free digits.
    cell.present = true;
    cell.dummy = true;
    cell.merged = true;
    cell.digit = row - (length - GroupSize(0));
    return cell;
  }
  // Later columns are shorter, so a row can run out; the default cell means absent.
  if (row >= length) return cell;
  cell.present = true;
  cell.label = nodes[row].label;
  cell.weight = nodes[row].weight;
  cell.landed = column > 0 && row == m_result.columns[column - 1].merged_row;
  // GroupSize is 0 for the last column, so the rule for groups would give no digits there; its
  // nodes are joined together, each with its row as digit.
  const bool last = column + 1 == Columns();
  if (last) {
    // A last column of one node (Order or fewer symbols) gives no digit.
    if (length > 1) cell.digit = row;
  } else {
    const int first = length - GroupSize(column);
    cell.merged = row >= first;
    if (cell.merged) cell.digit = row - first;
  }
  return cell;
}

std::string ReductionRowLabel(const ReductionTable& table, int row) {
  return table.IsDummy(row) ? "ficticio" : SymbolName(table.Result(), table.SymbolAt(row));
}

std::string ReductionRowProbability(const ReductionTable& table, int row) {
  return table.IsDummy(row) ? "0" : FormatFigure(table.Probability(row));
}

std::string ReductionRowCode(const ReductionTable& table, int row) {
  return table.IsDummy(row) ? "—" : table.CodeWord(row);
}

std::string ReductionColumnHeader(int column) {
  return "Col. " + std::to_string(column);
}

// Two headers per column, in step with the fields of each row: four columns beside a probability
// give 1 + 1 + 8 + 1 = 11.
std::vector<std::string> ReductionHeaders(const ReductionTable& table) {
  std::vector<std::string> headers = {"Símbolo"};
  if (table.ProbabilityColumn()) headers.push_back("Probabilidad");
  for (int c = 0; c < table.Columns(); ++c) {
    headers.push_back(c == 0 ? table.WeightHeader() : ReductionColumnHeader(c));
    headers.push_back("Dígito");
  }
  headers.push_back("Código");
  return headers;
}

namespace {

// Every row of fields, the headers first.
std::vector<std::vector<std::string>> Fields(const ReductionTable& table) {
  std::vector<std::vector<std::string>> rows;
  rows.push_back(ReductionHeaders(table));
  for (int r = 0; r < table.ShownRows(); ++r) {
    std::vector<std::string> fields = {ReductionRowLabel(table, r)};
    if (table.ProbabilityColumn()) fields.push_back(ReductionRowProbability(table, r));
    for (int c = 0; c < table.Columns(); ++c) {
      const ReductionCell cell = table.Cell(c, r);
      // Absent cells still add two empty fields, so that the row keeps the headers' length. A
      // dummy cell is present and writes its weight of 0.
      fields.push_back(cell.present ? table.WeightText(cell.weight) : "");
      fields.push_back(cell.digit >= 0 ? std::to_string(cell.digit) : "");
    }
    // No word for a dummy row: an empty field, not the dash, for a spreadsheet.
    fields.push_back(table.IsDummy(r) ? "" : table.CodeWord(r));
    rows.push_back(std::move(fields));
  }
  return rows;
}

// A symbol, a code word or a fraction is quoted, whatever it holds, so that
// a spreadsheet that takes quoted fields as text keeps "0010" and "1/5" as
// they are; a count, a decimal and a digit stay numbers.
std::string CsvField(const std::string& field, bool text) {
  // An absent cell or a dummy row's missing word stays bare, without a pair of quotes.
  if (field.empty()) return field;
  // A field not marked as text is still quoted when a comma, a quote or a line end in it would
  // break the record; the slash test catches fractions.
  if (!text && field.find('/') == std::string::npos && field.find_first_of(",\"\r\n") == std::string::npos)
    return field;
  std::string quoted = "\"";
  for (const char ch : field) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + '"';
}

}  // namespace

std::string ReductionTableTsv(const ReductionTable& table) {
  std::string out;
  for (const auto& fields : Fields(table)) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) out += '\t';
      out += fields[i];
    }
    out += '\n';
  }
  return out;
}

std::string ReductionTableCsv(const ReductionTable& table) {
  std::string out;
  bool headers = true;
  for (const auto& fields : Fields(table)) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) out += ',';
      // The first and last fields, symbol and code word, count as text whatever they look like;
      // headers are quoted only where their characters need it.
      out += CsvField(fields[i], !headers && (i == 0 || i + 1 == fields.size()));
    }
    headers = false;
    out += "\r\n";
  }
  return out;
}

namespace {

// Every ASCII punctuation character may be escaped in Markdown: a symbol is
// then never emphasis, a link, a tag or the end of its cell.
std::string MarkdownEscaped(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    // The set is ASCII, so the bytes of a longer UTF-8 character pass unchanged and are never
    // split.
    if (std::string_view("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").find(ch) != std::string_view::npos) out += '\\';
    out += ch;
  }
  return out;
}

}  // namespace

// Takes the fields of the other copies and replaces the two ends: the symbol escaped, and the code
// word with the dash that Fields leaves out for a dummy row.
std::string ReductionTableMarkdown(const ReductionTable& table) {
  std::string out;
  const auto line = [&out](const std::vector<std::string>& cells) {
    out += '|';
    for (const std::string& cell : cells) out += ' ' + cell + " |";
    out += '\n';
  };
  const std::vector<std::string> headers = ReductionHeaders(table);
  line(headers);
  // The symbol and the code word to the left, the figures to the right.
  std::vector<std::string> rule(headers.size(), "---:");
  rule.front() = ":---";
  rule.back() = ":---";
  line(rule);
  const auto rows = Fields(table);
  for (int r = 0; r < table.ShownRows(); ++r) {
    // Row 0 of Fields is the headers, already written above, hence the + 1.
    std::vector<std::string> cells = rows[static_cast<std::size_t>(r) + 1];
    cells.front() = table.IsDummy(r) ? "ficticio" : MarkdownEscaped(cells.front());
    cells.back() = ReductionRowCode(table, r);
    line(cells);
  }
  return out;
}

namespace {

constexpr std::string_view kTablePackages = "\\usepackage{booktabs}\n\\usepackage{xcolor}\n";

// A node's cell: the merged group on the window's orange, the node the
// previous stage made in bold, the digit it receives after it in blue.
std::string LatexCell(const ReductionTable& table, const ReductionCell& cell) {
  if (!cell.present) return {};
  std::string weight = table.WeightText(cell.weight);
  // Wrapped from the inside out: a node both landed and merged is bold within the coloured box,
  // and its digit follows outside the box.
  if (cell.landed) weight = "\\textbf{" + weight + "}";
  if (cell.merged) weight = "\\tarneloAgrupado{" + weight + "}";
  if (cell.digit >= 0) weight += "\\,\\tarneloDigito{" + std::to_string(cell.digit) + "}";
  return weight;
}

}  // namespace

std::string ReductionTableLatex(const ReductionTable& table) {
  // A providecommand leaves an existing definition alone, so several of these tables can stand in
  // one document.
  std::string out =
      "% Tabla de reducción de tarnelo. Necesita en el preámbulo:\n"
      "%   \\usepackage[T1]{fontenc}\n"
      "%   \\usepackage{booktabs}\n"
      "%   \\usepackage{xcolor}\n"
      "% Fondo naranja: los nodos que agrupa la etapa de esa columna; en negrita: el\n"
      "% nodo que formó la etapa anterior; en azul, el dígito que recibe cada nodo.\n"
      "\\providecommand{\\tarneloAgrupado}[1]{{\\setlength{\\fboxsep}{1.5pt}\\colorbox[RGB]{255,226,184}{#1}}}\n"
      "\\providecommand{\\tarneloDigito}[1]{\\textcolor[RGB]{26,79,160}{\\textbf{#1}}}\n";
  // With a probability and four columns the format is one l, five r and one l: seven, as many as
  // the header line and each row below have fields.
  const int fixed = table.ProbabilityColumn() ? 2 : 1;
  out += "\\begin{tabular}{l" + std::string(static_cast<std::size_t>(fixed - 1 + table.Columns()), 'r') + "l}\n";
  out += "\\toprule\n";
  std::string headers = "Símbolo";
  if (table.ProbabilityColumn()) headers += " & Probabilidad";
  for (int c = 0; c < table.Columns(); ++c)
    headers += " & " + LatexEscaped(c == 0 ? table.WeightHeader() : ReductionColumnHeader(c));
  out += headers + " & Código \\\\\n\\midrule\n";
  for (int r = 0; r < table.ShownRows(); ++r) {
    std::string row = table.IsDummy(r) ? "\\textit{ficticio}" : LatexSymbolName(table.Result(), table.SymbolAt(r));
    if (table.ProbabilityColumn()) row += " & " + ReductionRowProbability(table, r);
    for (int c = 0; c < table.Columns(); ++c) row += " & " + LatexCell(table, table.Cell(c, r));
    row += " & " + (table.IsDummy(r) ? std::string("---") : "\\texttt{" + table.CodeWord(r) + "}");
    out += row + " \\\\\n";
  }
  out += "\\bottomrule\n\\end{tabular}\n";
  return out;
}

std::string ReductionTableLatexDocument(const ReductionTable& table) {
  return LatexDocument(ReductionTableLatex(table), std::string(kTablePackages));
}

namespace {

// A node of weight 7 that landed, is merged again and gets digit 0 reads +7*(0); a digit of -1
// leaves the brackets out.
std::string CellText(const ReductionCell& cell, const std::string& weight) {
  if (!cell.present) return {};
  std::string text = cell.landed ? "+" : "";
  text += weight;
  if (cell.merged) text += '*';
  if (cell.digit >= 0) {
    text += '(';
    text += std::to_string(cell.digit);
    text += ')';
  }
  return text;
}

}  // namespace

std::string ReductionCellText(const ReductionTable& table, const ReductionCell& cell) {
  return cell.present ? CellText(cell, table.WeightText(cell.weight)) : std::string();
}

// Without a table there is no total or unit to go by, so the weight is written as the whole number
// it is.
std::string ReductionCellText(const ReductionCell& cell) {
  return CellText(cell, std::to_string(cell.weight));
}

// Builds its own headers instead of using ReductionHeaders, since the digit stands within the
// weight's field and takes no column. An empty text gives the header line and the first legend
// alone.
std::string ReductionTableText(const ReductionTable& table) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> headers = {"Símbolo"};
  if (table.ProbabilityColumn()) headers.push_back("Probabilidad");
  for (int c = 0; c < table.Columns(); ++c)
    headers.push_back(c == 0 ? table.WeightHeader() : ReductionColumnHeader(c));
  headers.push_back("Código");
  rows.push_back(headers);
  for (int r = 0; r < table.ShownRows(); ++r) {
    std::vector<std::string> fields = {ReductionRowLabel(table, r)};
    if (table.ProbabilityColumn()) fields.push_back(ReductionRowProbability(table, r));
    for (int c = 0; c < table.Columns(); ++c) fields.push_back(ReductionCellText(table, table.Cell(c, r)));
    fields.push_back(ReductionRowCode(table, r));
    rows.push_back(std::move(fields));
  }
  std::string out = AlignedTable(rows, Alignment::kLeft);
  out +=
      "* nodo que la etapa de esa columna agrupa; + nodo que formó la etapa anterior; "
      "(d) dígito que recibe\n";
  if (table.DummyRows() > 0)
    out += "ficticio: nodo de probabilidad 0 que completa la primera etapa; su dígito queda sin uso\n";
  return out;
}

}  // namespace tarnelo
