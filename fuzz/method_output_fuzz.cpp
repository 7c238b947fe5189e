// libFuzzer target for the views of a result that tarnelo-cli prints: the
// reduction table (aligned text, TSV, CSV), the code tree (its nodes, DOT,
// SVG), the statistics lines, the JSON members of --reduction and the modes
// of WriteMethodOutput, one view an input.
//
// Input: byte 0 is the order (2 + b % 9) and, bit 7, whether the rest is a
// text (its bytes, up to its 32nd distinct one) or a source of weights
// (ParseSource, text syntax, normalized); byte 1 the weight unit (b % 3)
// and the view (b / 3 % 9; from 0xE8 on, the JSON members and
// WriteMethodOutput's modes).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "cli/method_output.h"
#include "command/code_statistics.h"
#include "command/code_tree.h"
#include "command/encode_request.h"
#include "command/orders_comparison.h"
#include "command/reduction_table.h"
#include "command/source.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/gmp_memory.h"

namespace {

using tarnelo::EncodeResult;
using tarnelo::ReductionTable;

std::size_t Count(std::string_view s, char c) {
  std::size_t n = 0;
  for (const char x : s) n += x == c;
  return n;
}

// Each symbol's code word read off the table: the digits of the nodes it
// belongs to, from the last column back to column 0, its row followed
// through each stage as the result's columns place it.
void CheckTable(const EncodeResult& result, const ReductionTable& table) {
  const int rows = table.Rows();
  for (int row = 0; row < rows; ++row) {
    const unsigned char symbol = table.SymbolAt(row);
    std::string digits;
    int at = row;
    for (int c = 0; c < table.Columns(); ++c) {
      const tarnelo::ReductionCell cell = table.Cell(c, at);
      REQUIRE(cell.present && !cell.dummy, "column %d row %d (of symbol %d) is empty", c, at, symbol);
      if (cell.digit >= 0) digits.insert(digits.begin(), static_cast<char>('0' + cell.digit));
      if (c + 1 == table.Columns()) break;
      const tarnelo::ReductionColumn& column = result.columns[static_cast<std::size_t>(c)];
      const int top = table.ColumnLength(c) - column.group_size;
      REQUIRE(cell.merged == (at >= top), "column %d row %d: merged %d, the group starts at row %d", c, at,
              cell.merged, top);
      at = at >= top ? column.merged_row : at < column.merged_row ? at : at + 1;
    }
    REQUIRE(digits == result.code_words[static_cast<std::size_t>(row)],
            "row %d: the table's digits spell \"%s\", the code word is \"%s\"", row, digits.c_str(),
            result.code_words[static_cast<std::size_t>(row)].c_str());
  }
}

// One of the table's texts: TSV, CSV or aligned. Each has a line a row and
// the headers' fields on every line.
void CheckTableText(const ReductionTable& table, int which) {
  const std::size_t fields = tarnelo::ReductionHeaders(table).size();
  const std::size_t lines_expected = static_cast<std::size_t>(table.ShownRows()) + 1;
  if (which == 0) {
    const std::string tsv = tarnelo::ReductionTableTsv(table);
    REQUIRE(Count(tsv, '\n') == lines_expected, "TSV has %zu lines for %d rows", Count(tsv, '\n'),
            table.ShownRows());
    REQUIRE(Count(tsv, '\t') == (fields - 1) * lines_expected, "TSV has %zu tabs for %zu fields", Count(tsv, '\t'),
            fields);
    REQUIRE(tarnelo::fuzz::IsUtf8(tsv), "the TSV is not UTF-8");
    return;
  }
  if (which == 1) {
    // Every line has the headers' fields, quotes closed.
    const std::string csv = tarnelo::ReductionTableCsv(table);
    std::size_t lines = 0, commas = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
      const char c = csv[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && c == ',') {
        ++commas;
      } else if (!quoted && c == '\n') {
        REQUIRE(i > 0 && csv[i - 1] == '\r', "CSV line %zu does not end in CR LF", lines);
        REQUIRE(commas == fields - 1, "CSV line %zu has %zu commas for %zu fields", lines, commas, fields);
        commas = 0;
        ++lines;
      }
    }
    REQUIRE(!quoted && lines == lines_expected, "CSV has %zu lines, quote open %d", lines, quoted);
    REQUIRE(tarnelo::fuzz::IsUtf8(csv), "the CSV is not UTF-8");
    return;
  }
  REQUIRE(tarnelo::fuzz::IsUtf8(tarnelo::ReductionTableText(table)), "the aligned table is not UTF-8");
}

// Leaves are the symbols, each reached by its code word; unused leaves are
// the dummies; children in digit order.
void CheckTree(const EncodeResult& result, const tarnelo::CodeTree& tree, int dummies) {
  int leaves = 0, unused = 0;
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    const tarnelo::TreeNode& node = tree.nodes[i];
    for (std::size_t d = 0; d < node.children.size(); ++d)
      REQUIRE(tree.nodes[static_cast<std::size_t>(node.children[d])].digit == static_cast<int>(d) &&
                  tree.nodes[static_cast<std::size_t>(node.children[d])].parent == static_cast<int>(i),
              "node %zu's child %zu is not its digit %zu", i, d, d);
    if (node.kind == tarnelo::TreeNode::Kind::kUnused) ++unused;
    if (node.kind != tarnelo::TreeNode::Kind::kLeaf) continue;
    ++leaves;
    std::string word;
    for (int at = static_cast<int>(i); at != tree.root; at = tree.nodes[static_cast<std::size_t>(at)].parent)
      word.insert(word.begin(), static_cast<char>('0' + tree.nodes[static_cast<std::size_t>(at)].digit));
    REQUIRE(node.symbol_row >= 0 && word == result.code_words[static_cast<std::size_t>(node.symbol_row)],
            "leaf of row %d is reached by \"%s\"", node.symbol_row, word.c_str());
  }
  REQUIRE(leaves == result.SymbolCount() && unused == dummies, "tree: %d leaves, %d unused; %d symbols, %d dummies",
          leaves, unused, result.SymbolCount(), dummies);
}

// Well-formed enough for an XML parser: tags nested and closed, attributes
// quoted, no raw '<' or '&' outside a tag or an entity.
void CheckSvg(std::string_view svg) {
  REQUIRE(tarnelo::fuzz::IsUtf8(svg), "SVG is not UTF-8");
  std::vector<std::string_view> open;
  std::size_t at = 0;
  bool root_seen = false;
  while (at < svg.size()) {
    const char c = svg[at];
    if (c == '&') {
      const std::size_t end = svg.find(';', at);
      REQUIRE(end != std::string_view::npos && end - at <= 10, "SVG: a bare '&' at %zu", at);
      const std::string_view entity = svg.substr(at + 1, end - at - 1);
      REQUIRE(entity == "amp" || entity == "lt" || entity == "gt" || entity == "quot" || entity == "apos" ||
                  (entity.size() > 1 && entity[0] == '#'),
              "SVG: unknown entity at %zu", at);
      at = end + 1;
      continue;
    }
    if (c != '<') {
      REQUIRE(c != '>' || !open.empty(), "SVG: a stray '>' at %zu", at);
      ++at;
      continue;
    }
    if (svg.substr(at, 2) == "<?" || svg.substr(at, 2) == "<!") {
      const std::size_t end = svg.find('>', at);
      REQUIRE(end != std::string_view::npos, "SVG: a declaration is not closed");
      at = end + 1;
      continue;
    }
    const bool closing = svg.substr(at, 2) == "</";
    std::size_t i = at + (closing ? 2 : 1);
    const std::size_t name_start = i;
    while (i < svg.size() && (std::isalnum(static_cast<unsigned char>(svg[i])) || svg[i] == '-' || svg[i] == ':'))
      ++i;
    const std::string_view name = svg.substr(name_start, i - name_start);
    REQUIRE(!name.empty(), "SVG: a tag without a name at %zu", at);
    bool self_closing = false;
    for (;;) {
      while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
      REQUIRE(i < svg.size(), "SVG: tag <%.*s> is not closed", static_cast<int>(name.size()), name.data());
      if (svg[i] == '>') break;
      if (svg.substr(i, 2) == "/>") {
        self_closing = true;
        ++i;
        break;
      }
      REQUIRE(!closing, "SVG: attributes in a closing tag");
      const std::size_t attr = i;
      while (i < svg.size() && svg[i] != '=' && !std::isspace(static_cast<unsigned char>(svg[i])) && svg[i] != '>')
        ++i;
      REQUIRE(i > attr && i + 1 < svg.size() && svg[i] == '=' && (svg[i + 1] == '"' || svg[i + 1] == '\''),
              "SVG: an attribute without a quoted value at %zu", attr);
      const char quote = svg[i + 1];
      const std::size_t end = svg.find(quote, i + 2);
      REQUIRE(end != std::string_view::npos, "SVG: an attribute value is not closed");
      const std::string_view value = svg.substr(i + 2, end - i - 2);
      REQUIRE(value.find('<') == std::string_view::npos, "SVG: a '<' in an attribute value");
      i = end + 1;
    }
    if (closing) {
      REQUIRE(!open.empty() && open.back() == name, "SVG: </%.*s> closes another tag", static_cast<int>(name.size()),
              name.data());
      open.pop_back();
    } else if (!self_closing) {
      REQUIRE(!root_seen || !open.empty(), "SVG: a second root element");
      open.push_back(name);
      root_seen = true;
    }
    at = i + 1;
  }
  REQUIRE(open.empty() && root_seen, "SVG: %zu tags left open", open.size());
}

void CheckStatistics(const EncodeResult& result, const tarnelo::CodeStatistics& s, bool of_text) {
  REQUIRE(s.efficiency >= 0 && s.efficiency <= 1 && s.redundancy >= 0 && s.redundancy <= 1,
          "efficiency %g, redundancy %g", s.efficiency, s.redundancy);
  REQUIRE(s.average_digits + 1e-12 >= s.entropy_digits, "average %g below entropy %g", s.average_digits,
          s.entropy_digits);
  REQUIRE(s.kraft <= 1, "Kraft sum %g above 1", s.kraft);
  REQUIRE((s.dummies == 0) == (s.kraft_numerator == s.kraft_denominator), "Kraft sum %s/%s with %d dummies",
          s.kraft_numerator.c_str(), s.kraft_denominator.c_str(), s.dummies);
  int longest = 0;
  for (const std::string& w : result.code_words) longest = std::max(longest, static_cast<int>(w.size()));
  REQUIRE(s.longest == longest && s.symbols == result.SymbolCount(), "longest %d, expected %d", s.longest, longest);
  for (const auto& [name, value] : tarnelo::StatisticsLines(s, of_text))
    REQUIRE(!name.empty() && !value.empty() && tarnelo::fuzz::IsUtf8(name) && tarnelo::fuzz::IsUtf8(value),
            "a statistics line is empty or not UTF-8");
}

void CheckJson(const EncodeResult& result, bool of_text) {
  const std::string members = tarnelo::ReductionJsonMembers(result, of_text);
  REQUIRE(!members.empty() && members[0] == ',', "the members do not start with a comma");
  const nlohmann::json doc = nlohmann::json::parse("{" + members.substr(1) + "}", nullptr, false);
  REQUIRE(!doc.is_discarded(), "the JSON members do not parse");
  const nlohmann::json& columns = doc["reduction"];
  REQUIRE(columns.is_array() && columns.size() == result.columns.size(), "\"reduction\" has %zu columns, not %zu",
          columns.size(), result.columns.size());
  std::uint64_t total = 0;
  for (const auto& node : result.Symbols()) total += static_cast<std::uint64_t>(node.weight);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    REQUIRE(columns[c].size() == result.columns[c].nodes.size(), "column %zu has %zu nodes", c, columns[c].size());
    for (std::size_t r = 0; r < columns[c].size(); ++r) {
      const auto weight = static_cast<std::uint64_t>(result.columns[c].nodes[r].weight);
      REQUIRE(columns[c][r]["weight"].get<std::uint64_t>() == weight, "column %zu row %zu: another weight", c, r);
      const std::uint64_t g = std::gcd(weight, total);
      const std::string fraction =
          g == total ? std::to_string(weight / g) : std::to_string(weight / g) + "/" + std::to_string(total / g);
      REQUIRE(columns[c][r]["probability"] == fraction, "column %zu row %zu: probability is not %s", c, r,
              fraction.c_str());
    }
  }
  REQUIRE(doc["stats"].is_object(), "\"stats\" is not an object");
}

// One of WriteMethodOutput's modes, into memory: what it writes is UTF-8
// and, for JSON, one object.
void CheckWrite(const EncodeResult& result, int mode, bool of_text) {
  tarnelo::MethodOptions options;
  bool json = false;
  switch (mode) {
    case 0: options.tree = "dot"; break;
    case 1: options.tree = "svg"; break;
    case 2: options.all_orders = true; break;
    case 3: options.all_orders = true, json = true; break;
    case 4: options.compare_codes = true; break;
    case 5: options.compare_codes = true, json = true; break;
    default: options.reduction = true; break;
  }
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  REQUIRE(out != nullptr, "open_memstream failed");
  std::string err;
  const bool written = tarnelo::WriteMethodOutput(result, options, json, out, of_text, &err);
  std::fclose(out);
  const std::string text(buffer, size);
  std::free(buffer);
  REQUIRE(written, "mode %d not written: %s", mode, err.c_str());
  REQUIRE(tarnelo::fuzz::IsUtf8(text), "mode %d writes text that is not UTF-8", mode);
  if (json) REQUIRE(!nlohmann::json::parse(text, nullptr, false).is_discarded(), "mode %d writes no JSON", mode);
  if (mode == 1) CheckSvg(text);
}


// Symbols past this many are left out: the views grow with the square of
// the alphabet, and a few dozen symbols already give every shape of table.
constexpr std::size_t kMaxSymbols = 32;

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
  // The JSON members and WriteMethodOutput's modes cost ten views: 1 input
  // in 11 for them, the rest for the table, the tree and the statistics.
  const int view = data[1] >= 0xE8 ? 9 + (data[1] - 0xE8) % 8 : data[1] / 3 % 9;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  SET_CONTEXT("method output, order %d, %s, unit %d, view %d, %zu bytes", order, of_source ? "source" : "text",
              data[1] % 3, view, rest.size());

  EncodeResult result;
  if (!tarnelo::fuzz::EncodeInput(rest, of_source, order, kMaxSymbols, &result)) return 0;
  if (!of_source && result.SymbolCount() == 0) return 0;
  const bool of_text = !of_source;

  // One view an input: each costs about what the others do together.
  switch (view) {
    case 0:
    case 1:
    case 2: {
      const ReductionTable table(result, unit);
      if (view == 0) CheckTable(result, table);
      CheckTableText(table, view);
      break;
    }
    case 3:
    case 4: {
      const ReductionTable table(result, unit);
      const tarnelo::CodeTree tree = tarnelo::BuildCodeTree(result);
      CheckTree(result, tree, table.DummyRows());
      const std::string dot = tarnelo::CodeTreeToDot(result, tree, unit);
      REQUIRE(dot.starts_with("digraph") && Count(dot, '{') >= 1 && tarnelo::fuzz::IsUtf8(dot),
              "DOT is not a digraph");
      break;
    }
    case 5:
    case 6:
      CheckSvg(tarnelo::DrawingToSvg(tarnelo::DrawCodeTree(result, tarnelo::BuildCodeTree(result), unit)));
      break;
    case 7:
    case 8:
      CheckStatistics(result, tarnelo::StatisticsOf(result), of_text);
      break;
    case 9:
      CheckJson(result, of_text);
      break;
    default:
      // The comparisons of orders and of codes encode the symbols again at
      // every order, each encode zero-filling the engine's 600 KB of tables:
      // on a quarter of their inputs.
      if (view - 10 >= 2 && view - 10 <= 5 && !tarnelo::fuzz::Sampled(data, size, 4)) break;
      CheckWrite(result, view - 10, of_text);
      break;
  }
  return 0;
}
