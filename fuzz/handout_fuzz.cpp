// libFuzzer target for the handouts tarnelo-cli writes: the reduction table
// of --table (text, CSV, TSV, Markdown, LaTeX, alone or as a document) and
// the tree of --tree tikz, of texts and sources in every unit.
//
// Every symbol is read back out of what was written and must be its name:
// from the CSV by RFC 4180, which must give the TSV's cells; from the
// Markdown's cells, unescaped; from the LaTeX, whose every special character
// must be one of the writer's escapes, its braces balanced on each line, and
// its rows of as many cells as the table; and from the forest tree, one leaf
// a symbol with its weight and code word, brackets balanced.
//
// Input: byte 0 is the order (2 + b % 9) and, bit 7, whether the rest is a
// text (its bytes, up to its 32nd distinct one) or a source of weights
// (ParseSource, text syntax, normalized); byte 1 the weight unit (b % 3) and
// the handout (b / 3 % 8).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "command/code_tree.h"
#include "command/encode_request.h"
#include "command/latex_text.h"
#include "command/reduction_table.h"
#include "command/source.h"
#include "command/symbol_label.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/gmp_memory.h"

namespace {

using tarnelo::EncodeResult;
using tarnelo::ReductionTable;
using Rows = std::vector<std::vector<std::string>>;

// Symbols past this many are left out: the handouts grow with the square
// of the alphabet, and a few dozen already give every shape of table.
constexpr std::size_t kMaxSymbols = 32;

std::vector<std::string_view> Lines(std::string_view text, std::string_view end) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t at = text.find(end);
    REQUIRE(at != std::string_view::npos, "the last line does not end in a line break");
    lines.push_back(text.substr(0, at));
    text.remove_prefix(at + end.size());
  }
  return lines;
}

// What the table's every copy shows in its symbol field, and in its code
// word field.
std::string Label(const ReductionTable& table, int row) {
  return table.IsDummy(row) ? "ficticio" : tarnelo::SymbolName(table.Result(), table.SymbolAt(row));
}

// ---------------------------------------------------------------------------
// CSV and TSV

// RFC 4180, strictly: fields split by commas, records ended by CR LF, a
// quoted field with its quotes doubled, no quote in an unquoted field.
Rows ParseCsv(std::string_view csv) {
  Rows rows;
  std::vector<std::string> record;
  std::size_t at = 0;
  while (at < csv.size()) {
    std::string field;
    if (csv[at] == '"') {
      for (++at;; ++at) {
        REQUIRE(at < csv.size(), "CSV: a quoted field is not closed");
        if (csv[at] != '"') {
          field += csv[at];
        } else if (at + 1 < csv.size() && csv[at + 1] == '"') {
          field += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
    } else {
      while (at < csv.size() && csv[at] != ',' && csv[at] != '\r') {
        REQUIRE(csv[at] != '"' && csv[at] != '\n', "CSV: a quote or a bare LF in an unquoted field, byte %zu", at);
        field += csv[at++];
      }
    }
    record.push_back(std::move(field));
    REQUIRE(at < csv.size(), "CSV: the last record does not end in CR LF");
    if (csv[at] == ',') {
      ++at;
      continue;
    }
    REQUIRE(csv.substr(at, 2) == "\r\n", "CSV: byte %zu ends a field with neither a comma nor CR LF", at);
    at += 2;
    rows.push_back(std::move(record));
    record.clear();
  }
  return rows;
}

Rows ParseTsv(std::string_view tsv) {
  Rows rows;
  for (const std::string_view line : Lines(tsv, "\n")) {
    REQUIRE(line.find('\r') == std::string_view::npos, "TSV: a CR in a line");
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      fields.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

// The cells of a spreadsheet copy: the headers, then a row a shown row with
// its label first and its code word last (none for a dummy row).
void CheckCells(const ReductionTable& table, const Rows& rows, const char* what) {
  const std::vector<std::string> headers = tarnelo::ReductionHeaders(table);
  REQUIRE(rows.size() == static_cast<std::size_t>(table.ShownRows()) + 1, "%s: %zu records for %d rows", what,
          rows.size(), table.ShownRows());
  REQUIRE(rows[0] == headers, "%s: the first record is not the headers", what);
  for (int r = 0; r < table.ShownRows(); ++r) {
    const std::vector<std::string>& row = rows[static_cast<std::size_t>(r) + 1];
    REQUIRE(row.size() == headers.size(), "%s: row %d has %zu fields for %zu headers", what, r, row.size(),
            headers.size());
    REQUIRE(row.front() == Label(table, r), "%s: row %d names \"%s\", not \"%s\"", what, r, row.front().c_str(),
            Label(table, r).c_str());
    const std::string code = table.IsDummy(r) ? "" : table.CodeWord(r);
    REQUIRE(row.back() == code, "%s: row %d has the code word \"%s\", not \"%s\"", what, r, row.back().c_str(),
            code.c_str());
  }
}

void CheckSpreadsheet(const ReductionTable& table) {
  const std::string csv = tarnelo::ReductionTableCsv(table);
  const std::string tsv = tarnelo::ReductionTableTsv(table);
  REQUIRE(tarnelo::fuzz::IsUtf8(csv) && tarnelo::fuzz::IsUtf8(tsv), "CSV or TSV is not UTF-8");
  const Rows from_csv = ParseCsv(csv);
  const Rows from_tsv = ParseTsv(tsv);
  CheckCells(table, from_tsv, "TSV");
  REQUIRE(from_csv == from_tsv, "the CSV's cells are not the TSV's");
}

// ---------------------------------------------------------------------------
// Markdown

// A pipe table: a line a row, the rule second; a '|' that is not escaped
// ends a cell, and a symbol's every punctuation character is escaped.
void CheckMarkdown(const ReductionTable& table) {
  const std::string md = tarnelo::ReductionTableMarkdown(table);
  REQUIRE(tarnelo::fuzz::IsUtf8(md), "Markdown is not UTF-8");
  const std::vector<std::string_view> lines = Lines(md, "\n");
  const std::size_t fields = tarnelo::ReductionHeaders(table).size();
  REQUIRE(lines.size() == static_cast<std::size_t>(table.ShownRows()) + 2, "Markdown: %zu lines for %d rows",
          lines.size(), table.ShownRows());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    REQUIRE(line.size() >= 2 && line.front() == '|' && line.back() == '|', "Markdown: line %zu is no table row", i);
    std::vector<std::string> cells;
    std::string cell;
    bool escaped_cell = true;  // every punctuation character of the cell escaped
    for (std::size_t k = 1; k < line.size(); ++k) {
      const char c = line[k];
      if (c == '\\') {
        REQUIRE(k + 1 < line.size() && std::ispunct(static_cast<unsigned char>(line[k + 1])),
                "Markdown: line %zu escapes no punctuation at %zu", i, k);
        cell += line[++k];
        continue;
      }
      if (c == '|') {
        REQUIRE(cell.size() >= 2 && cell.front() == ' ' && cell.back() == ' ', "Markdown: line %zu, a cell unpadded",
                i);
        cells.push_back(cell.substr(1, cell.size() - 2));
        if (cells.size() == 1 && i >= 2 && !table.IsDummy(static_cast<int>(i) - 2))
          REQUIRE(escaped_cell, "Markdown: row %zu's symbol has punctuation unescaped", i - 2);
        cell.clear();
        escaped_cell = true;
        continue;
      }
      if (std::ispunct(static_cast<unsigned char>(c))) escaped_cell = false;
      cell += c;
    }
    REQUIRE(cell.empty() && cells.size() == fields, "Markdown: line %zu has %zu cells for %zu headers", i,
            cells.size(), fields);
    if (i < 2) continue;
    const int r = static_cast<int>(i) - 2;
    REQUIRE(cells.front() == Label(table, r), "Markdown: row %d names \"%s\", not \"%s\"", r, cells.front().c_str(),
            Label(table, r).c_str());
    REQUIRE(cells.back() == tarnelo::ReductionRowCode(table, r), "Markdown: row %d has another code word", r);
  }
}

// ---------------------------------------------------------------------------
// LaTeX

// The commands the writers use, and the characters they escape with a
// backslash; any other backslash is a symbol's character left raw.
constexpr std::string_view kCommands[] = {
    "textbackslash", "textasciicircum", "textasciitilde", "textless",  "textgreater",     "textbar",
    "textquotedbl",  "textquotesingle", "textasciigrave", "textvisiblespace", "textit", "texttt",
    "textbf",        "tarneloAgrupado", "tarneloDigito", "begin",     "end",             "toprule",
    "midrule",       "bottomrule",      "providecommand", "setlength", "fboxsep",        "colorbox",
    "textcolor",     "definecolor",     "tikzset",       "scriptsize", "bfseries",       "small",
    "mbox",          "documentclass",   "usepackage"};
constexpr std::string_view kEscapedByBackslash = "{}$&#_%\\,";

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One line of a fragment: every backslash a known command or escape, none of
// $ ^ _ ~ % # raw, no brace closing what is not open; *depth carries the
// braces open from line to line.
void CheckLatexLine(std::string_view line, std::size_t number, int* depth) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\') {
      REQUIRE(i + 1 < line.size(), "LaTeX line %zu ends in a backslash", number);
      if (!IsLetter(line[i + 1])) {
        REQUIRE(kEscapedByBackslash.find(line[i + 1]) != std::string_view::npos,
                "LaTeX line %zu: \"\\%c\" is no escape", number, line[i + 1]);
        ++i;
        continue;
      }
      std::size_t end = i + 1;
      while (end < line.size() && IsLetter(line[end])) ++end;
      const std::string_view name = line.substr(i + 1, end - i - 1);
      bool known = false;
      for (const std::string_view k : kCommands) known = known || k == name;
      REQUIRE(known, "LaTeX line %zu: unknown command \\%.*s", number, static_cast<int>(name.size()), name.data());
      i = end - 1;
      continue;
    }
    REQUIRE(std::string_view("$^_~%#").find(c) == std::string_view::npos, "LaTeX line %zu: a raw '%c' at %zu",
            number, c, i);
    if (c == '{') ++*depth;
    if (c == '}') REQUIRE(--*depth >= 0, "LaTeX line %zu: a '}' closes nothing at %zu", number, i);
  }
}

// A row of the table, a node of the tree: its braces closed on its line.
void CheckBalancedLine(std::string_view line, std::size_t number) {
  int depth = 0;
  CheckLatexLine(line, number, &depth);
  REQUIRE(depth == 0, "LaTeX line %zu: %d braces left open", number, depth);
}

// A symbol's name as the writers escape it, read back as SymbolName has it.
// A raw character T1 would join or change is a fault.
std::string LatexUnescaped(std::string_view latex) {
  static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
      {"\\textbackslash{}", "\\"}, {"\\textasciicircum{}", "^"},  {"\\textasciitilde{}", "~"},
      {"\\textless{}", "<"},       {"\\textgreater{}", ">"},      {"\\textbar{}", "|"},
      {"\\textquotedbl{}", "\""},  {"\\textquotesingle{}", "'"},  {"\\textasciigrave{}", "`"},
      {"\\textvisiblespace{}", "␣"}, {"-{}", "-"},                  {",{}", ","}};
  std::string out;
  for (std::size_t i = 0; i < latex.size();) {
    bool named = false;
    for (const auto& [escape, plain] : kNamed)
      if (latex.substr(i, escape.size()) == escape) {
        out += plain;
        i += escape.size();
        named = true;
        break;
      }
    if (named) continue;
    const char c = latex[i];
    if (c == '\\') {
      REQUIRE(i + 1 < latex.size() && std::string_view("{}$&#_%").find(latex[i + 1]) != std::string_view::npos,
              "LaTeX symbol \"%.*s\": a backslash that is no escape", static_cast<int>(latex.size()), latex.data());
      out += latex[i + 1];
      i += 2;
      continue;
    }
    REQUIRE(std::string_view("{}$&#_%^~<>|\"'`\\").find(c) == std::string_view::npos,
            "LaTeX symbol \"%.*s\": a raw '%c'", static_cast<int>(latex.size()), latex.data(), c);
    // "--" and ",," would be one dash, one low quote: a '-' or ',' is kept
    // apart by "{}" unless it is the last character.
    REQUIRE((c != '-' && c != ',') || i + 1 == latex.size(), "LaTeX symbol \"%.*s\": a '%c' that T1 may join",
            static_cast<int>(latex.size()), latex.data(), c);
    out += c;
    ++i;
  }
  return out;
}

// The lines of a fragment past the comment at its head, each checked.
std::vector<std::string_view> LatexBody(std::string_view fragment, const char* what) {
  REQUIRE(tarnelo::fuzz::IsUtf8(fragment), "%s is not UTF-8", what);
  std::vector<std::string_view> lines = Lines(fragment, "\n");
  std::size_t first = 0;
  while (first < lines.size() && lines[first].starts_with("%")) ++first;
  REQUIRE(first > 0, "%s: no comment naming its packages", what);
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
  int depth = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The macro definitions name their argument "#1"; nothing else may.
    if (lines[i].starts_with("\\providecommand")) continue;
    CheckLatexLine(lines[i], first + i, &depth);
  }
  REQUIRE(depth == 0, "%s leaves %d braces open", what, depth);
  return lines;
}

// Splits a row at its raw '&' (the line passed CheckLatexLine).
std::vector<std::string_view> LatexCells(std::string_view row) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\\') {
      ++i;
      continue;
    }
    if (row[i] == '&') {
      cells.push_back(row.substr(start, i - start));
      start = i + 1;
    }
  }
  cells.push_back(row.substr(start));
  for (std::string_view& cell : cells) {
    while (!cell.empty() && cell.front() == ' ') cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == ' ') cell.remove_suffix(1);
  }
  return cells;
}

void CheckLatexTable(const ReductionTable& table, bool document) {
  const std::string fragment = tarnelo::ReductionTableLatex(table);
  if (document) {
    const std::string doc = tarnelo::ReductionTableLatexDocument(table);
    REQUIRE(doc.starts_with("\\documentclass") && doc.ends_with(fragment + "\\end{document}\n") &&
                doc.find("\\begin{document}\n" + fragment) != std::string::npos,
            "the LaTeX document does not wrap the fragment");
  }
  const std::vector<std::string_view> lines = LatexBody(fragment, "the LaTeX table");
  const std::size_t cells = (table.ProbabilityColumn() ? 2 : 1) + static_cast<std::size_t>(table.Columns()) + 1;
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != "\\midrule") ++at;
  REQUIRE(at < lines.size(), "the LaTeX table has no \\midrule");
  REQUIRE(at + 1 + static_cast<std::size_t>(table.ShownRows()) + 2 == lines.size() &&
              lines[lines.size() - 2] == "\\bottomrule" && lines.back() == "\\end{tabular}",
          "the LaTeX table has %zu lines for %d rows", lines.size(), table.ShownRows());
  for (int r = 0; r < table.ShownRows(); ++r) {
    std::string_view row = lines[at + 1 + static_cast<std::size_t>(r)];
    CheckBalancedLine(row, at + 1 + static_cast<std::size_t>(r));
    REQUIRE(row.ends_with(" \\\\"), "LaTeX row %d does not end in \\\\", r);
    row.remove_suffix(3);
    const std::vector<std::string_view> parts = LatexCells(row);
    REQUIRE(parts.size() == cells, "LaTeX row %d has %zu cells, the table %zu", r, parts.size(), cells);
    if (table.IsDummy(r)) {
      REQUIRE(parts.front() == "\\textit{ficticio}" && parts.back() == "---", "LaTeX dummy row %d", r);
      continue;
    }
    const std::string name = LatexUnescaped(parts.front());
    REQUIRE(name == Label(table, r), "LaTeX row %d names \"%s\", not \"%s\"", r, name.c_str(),
            Label(table, r).c_str());
    REQUIRE(parts.back() == "\\texttt{" + table.CodeWord(r) + "}", "LaTeX row %d has another code word", r);
  }
}

// The forest tree: at brace depth 0 only its brackets, balanced, one node a
// line; a leaf a symbol with its weight and its code word, an unused digit
// a dashed node, as the tree has them in depth-first order.
void CheckTikz(const EncodeResult& result, const tarnelo::CodeTree& tree, tarnelo::WeightUnit unit, bool document) {
  const std::string fragment = tarnelo::CodeTreeToTikz(result, tree, unit);
  if (document) {
    const std::string doc = tarnelo::CodeTreeToTikzDocument(result, tree, unit);
    REQUIRE(doc.starts_with("\\documentclass") && doc.ends_with(fragment + "\\end{document}\n"),
            "the TikZ document does not wrap the fragment");
  }
  const std::vector<std::string_view> lines = LatexBody(fragment, "the TikZ tree");
  if (tree.root < 0) {
    REQUIRE(fragment.find("\\begin{forest}") == std::string::npos && lines.back() == "\\mbox{}",
            "the empty tree is drawn");
    return;
  }
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != "\\begin{forest}") ++at;
  REQUIRE(at + 2 < lines.size() && lines.back() == "\\end{forest}", "the TikZ tree has no forest");
  // Depth-first order of the tree's nodes, as the writer walks them.
  std::vector<int> order;
  std::vector<int> stack = {tree.root};
  while (!stack.empty()) {
    const int n = stack.back();
    stack.pop_back();
    order.push_back(n);
    const auto& children = tree.nodes[static_cast<std::size_t>(n)].children;
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(*c);
  }
  int depth = 0;
  std::size_t node = 0, leaves = 0;
  for (std::size_t i = at + 2; i + 1 < lines.size(); ++i) {
    const std::string_view line = lines[i];
    int braces = 0;
    bool opens = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
      const char c = line[k];
      if (c == '\\') {
        ++k;
        continue;
      }
      if (c == '{') ++braces;
      if (c == '}') --braces;
      if (braces > 0) continue;
      if (c == '[') {
        ++depth;
        opens = true;
      }
      if (c == ']') REQUIRE(--depth >= 0, "TikZ line %zu: a ']' closes nothing", i);
    }
    if (!opens) continue;
    CheckBalancedLine(line, i);
    REQUIRE(node < order.size(), "the TikZ tree has more nodes than the tree");
    const tarnelo::TreeNode& t = tree.nodes[static_cast<std::size_t>(order[node++])];
    const std::size_t open = line.find("[{");
    REQUIRE(open != std::string_view::npos, "TikZ line %zu: a node without its text", i);
    if (t.kind == tarnelo::TreeNode::Kind::kUnused) {
      REQUIRE(line.substr(open).starts_with("[{sin uso}, dashed"), "TikZ line %zu: an unused digit not dashed", i);
      continue;
    }
    if (t.kind != tarnelo::TreeNode::Kind::kLeaf) {
      REQUIRE(line.find("tarnelo hoja") == std::string_view::npos, "TikZ line %zu: an inner node drawn as a leaf", i);
      continue;
    }
    ++leaves;
    // [{NAME\\WEIGHT\\\texttt{CODE}}, tarnelo hoja
    const std::string& word = result.code_words[static_cast<std::size_t>(t.symbol_row)];
    const std::string code = word.empty() ? "-" : word;
    const std::string tail = "\\\\\\texttt{" + code + "}}, tarnelo hoja";
    const std::size_t end = line.find(tail, open);
    REQUIRE(end != std::string_view::npos, "TikZ line %zu: a leaf without the code word \"%s\"", i, code.c_str());
    std::string_view text = line.substr(open + 2, end - open - 2);
    // The weight is the last field: a count, a fraction or a decimal, which
    // may take an exponent ("1.7e-06").
    const std::size_t split = text.rfind("\\\\");
    REQUIRE(split != std::string_view::npos && text.substr(split + 2).find_first_not_of("0123456789./e+-") ==
                                                   std::string_view::npos,
            "TikZ line %zu: a leaf without its weight: %.*s", i, static_cast<int>(line.size()), line.data());
    const std::string name = LatexUnescaped(text.substr(0, split));
    const std::string expected = tarnelo::SymbolName(result, result.Symbols()[t.symbol_row].label);
    REQUIRE(name == expected, "TikZ line %zu names \"%s\", not \"%s\"", i, name.c_str(), expected.c_str());
  }
  REQUIRE(depth == 0, "the TikZ tree leaves %d brackets open", depth);
  REQUIRE(node == order.size() && leaves == static_cast<std::size_t>(result.SymbolCount()),
          "the TikZ tree has %zu nodes and %zu leaves; the tree %zu and %d symbols", node, leaves, order.size(),
          result.SymbolCount());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarnelo::fuzz::UseLibcForGmp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int order = 2 + data[0] % 9;
  const bool of_source = data[0] & 0x80;
  const auto unit = static_cast<tarnelo::WeightUnit>(data[1] % 3);
  const int handout = data[1] / 3 % 8;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  SET_CONTEXT("handout %d, order %d, %s, unit %d, %zu bytes", handout, order, of_source ? "source" : "text",
              data[1] % 3, rest.size());

  EncodeResult result;
  if (!tarnelo::fuzz::EncodeInput(rest, of_source, order, kMaxSymbols, &result)) return 0;

  const ReductionTable table(result, unit);
  switch (handout) {
    case 0:
      REQUIRE(tarnelo::fuzz::IsUtf8(tarnelo::ReductionTableText(table)), "the aligned table is not UTF-8");
      break;
    case 1:
    case 2:
      CheckSpreadsheet(table);
      break;
    case 3:
      CheckMarkdown(table);
      break;
    case 4:
    case 5:
      CheckLatexTable(table, handout == 5);
      break;
    default:
      CheckTikz(result, tarnelo::BuildCodeTree(result), unit, handout == 7);
      break;
  }
  return 0;
}
