/*
 * Turns a finished code into what the method's options ask for: JSON, plain text, tables or
 * drawings. WriteMethodOutput tries the views in a fixed order and writes the first one asked for,
 * while ReductionJsonMembers only returns a fragment for an object that its caller writes. The
 * JSON builders share three helpers: one for figures that may be undefined, one for exact
 * fractions and one for the names of symbols. The Json type keeps the order of insertion, so
 * moving a member in an initializer changes the order in the output. No state is kept between
 * calls.
 */
#include "cli/method_output.h"

#include <cmath>
#include <cstdint>
#include <numeric>
#include <nlohmann/json.hpp>

#include "cli/write_check.h"
#include "command/block_text.h"
#include "command/code_statistics.h"
#include "command/code_tree.h"
#include "command/codes_comparison.h"
#include "command/orders_comparison.h"
#include "command/reduction_table.h"
#include "text/cp1252.h"

namespace tarnelo {

namespace {

using Json = nlohmann::ordered_json;

// A figure that may be undefined: null in place of NaN or infinity.
Json Number(double value) {
  return std::isfinite(value) ? Json(value) : Json(nullptr);
}

// An exact fraction as "11/5", also "2/1", as the Kraft sum always was.
std::string Fraction(const std::string& fraction) {
  // Nothing is reduced here: a string without a slash is taken for a whole number and gains "/1",
  // and one with a slash passes through.
  return fraction.find('/') == std::string::npos ? fraction + "/1" : fraction;
}

// Builds the full object first and then removes or appends members, so the ones common to a text
// and a source keep the same order in both.
Json StatsJson(const CodeStatistics& s, bool of_text) {
  Json stats{{"order", s.order},
              {"symbols", s.symbols},
              {"characters", s.characters},
              {"entropy_digits", Number(s.entropy_digits)},
              {"entropy_bits", Number(s.entropy_bits)},
              {"average_length_digits", Number(s.average_digits)},
              {"average_length_fraction", Fraction(s.average_fraction)},
              {"average_length_bits", Number(s.average_bits)},
              {"efficiency", Number(s.efficiency)},
              {"redundancy", Number(s.redundancy)},
              {"length_minus_entropy", Number(s.length_over_entropy)},
              {"bounds_hold", s.bounds_hold},
              {"kraft_sum", Number(s.kraft)},
              {"kraft_fraction", KraftFraction(s)},
              {"length_variance", Number(s.length_variance)},
              {"length_variance_fraction", Fraction(s.variance_fraction)},
              {"shortest", s.shortest},
              {"longest", s.longest},
              {"dummies", s.dummies},
              {"fixed_length", s.fixed_length},
              {"saving_digits_per_character", Number(s.saving_digits)},
              {"saving_share", Number(s.saving_share)},
              {"saving_total_digits", s.saving_total_digits},
              {"encoded_digits", s.encoded_digits},
              {"encoded_bits", Number(s.encoded_bits)},
              {"plain_bits", s.plain_bits},
              {"encoded_share_of_plain_bits", Number(s.bits_share)}};
  // These names must match the keys above: erasing an absent key does nothing, so a member renamed
  // only there would stay in a source's output unnoticed.
  if (!of_text)
    for (const char* key : {"characters", "saving_total_digits", "encoded_digits", "encoded_bits", "plain_bits",
                            "encoded_share_of_plain_bits"})
      stats.erase(key);
  // The members below exist only for an extension of 2 or more, so readers of the JSON must treat
  // them as optional.
  if (s.extension > 1) {
    // The figures above are per block; these, per symbol of the source.
    Json extensions = Json::array();
    for (const ExtensionFigures& e : s.extensions) {
      extensions.push_back({{"k", e.k},
                            {"average_length_digits", Number(e.average_digits)},
                            {"average_length_fraction", Fraction(e.average_fraction)},
                            {"average_length_per_symbol", Number(e.per_symbol_digits)},
                            {"average_length_per_symbol_fraction", Fraction(e.per_symbol_fraction)},
                            {"efficiency", Number(e.efficiency)}});
      // Every row goes into the list, but only the row of the extension in use is also lifted to
      // the top level: with extension 2, the row whose k is 2 gives the next three members.
      if (e.k != s.extension) continue;
      stats["average_length_per_symbol"] = Number(e.per_symbol_digits);
      stats["average_length_per_symbol_fraction"] = Fraction(e.per_symbol_fraction);
      stats["source_efficiency"] = Number(e.efficiency);
    }
    // Set after the loop, so in the output "extension" follows the three per-symbol members and
    // the long list comes last.
    stats["extension"] = s.extension;
    stats["source_entropy_digits"] = Number(s.source_entropy_digits);
    stats["extensions"] = std::move(extensions);
  }
  return stats;
}

// A symbol as the JSON names it: its character's UTF-8, or its block's.
std::string Utf8Of(const EncodeResult& result, unsigned char symbol) {
  // With blocks, the byte is only a label for a whole block, so the block's characters are
  // converted and not the byte itself. Without them the byte is the character: 0xF1 gives "ñ", two
  // bytes in UTF-8.
  if (!result.blocks.empty()) return Windows1252ToUtf8(SymbolCharacters(result, symbol));
  std::string text;
  AppendWindows1252AsUtf8(symbol, text);
  return text;
}

// {"codes":[...]}: each code's words, L and Kraft sum as exact fractions,
// its efficiency.
Json CodesJson(const EncodeResult& result, const std::vector<ComparedCode>& codes) {
  Json list = Json::array();
  for (const ComparedCode& code : codes) {
    Json symbols = Json::array();
    // Words are matched to symbols by position alone, so `code.words` must hold one word per
    // symbol in the order of result.Symbols().
    for (int r = 0; r < result.SymbolCount(); ++r)
      symbols.push_back(Json{{"symbol", Utf8Of(result, result.Symbols()[r].label)}, {"code", code.words[r]}});
    list.push_back(Json{{"name", CodeKey(code.kind)},
                        {"symbols", std::move(symbols)},
                        {"average_length", Fraction(code.stats.average_fraction)},
                        {"kraft_fraction", KraftFraction(code.stats)},
                        {"efficiency", Number(code.stats.efficiency)}});
  }
  return Json{{"codes", std::move(list)}};
}

}  // namespace

// `reduction` is deliberately absent from the test: its figures accompany the usual results and do
// not replace them. With JSON they even depend on this being true, since they travel inside the
// usual object.
bool WritesUsualResults(const MethodOptions& options) {
  return options.tree.empty() && options.table.empty() && !options.all_orders && !options.compare_codes;
}

// The text returned is not JSON by itself: it has no braces and starts with a comma, so it fits
// only after a member of an object that is still open.
std::string ReductionJsonMembers(const EncodeResult& result, bool of_text) {
  // Every node's weight over column 0's sum, exact and in lowest terms.
  std::uint64_t total = 0;
  for (const ReductionNode& node : result.Symbols()) total += static_cast<std::uint64_t>(node.weight);
  const auto probability = [total](Weight weight) {
    const auto part = static_cast<std::uint64_t>(weight);
    // For a total of 12, weight 3 has divisor 3 and gives "1/4". Weight 12 has divisor 12 and
    // gives "1", and weight 0 also has divisor 12, because gcd(0, 12) is 12, and gives "0" with no
    // denominator.
    const std::uint64_t divisor = std::gcd(part, total);
    if (divisor == total) return std::to_string(part / divisor);  // "1" at the root
    return std::to_string(part / divisor) + "/" + std::to_string(total / divisor);
  };
  Json columns = Json::array();
  Json groups = Json::array();
  for (const ReductionColumn& column : result.columns) {
    // A column that merges nothing adds no entry, so this array can be shorter than the array of
    // columns.
    if (column.group_size > 0) groups.push_back(column.group_size);
    Json nodes = Json::array();
    for (const ReductionNode& node : column.nodes)
      nodes.push_back(
          {{"label", Utf8Of(result, node.label)}, {"weight", node.weight}, {"probability", probability(node.weight)}});
    columns.push_back(std::move(nodes));
  }
  return ",\"reduction\":" + columns.dump() +
         ",\"reduction_groups\":" + groups.dump() +
         ",\"stats\":" + StatsJson(StatisticsOf(result), of_text).dump();
}

// The first view that applies wins: tree, table, orders, codes, then the reduction after the usual
// results. With nothing to print it returns true, and that includes `reduction` with `json`, whose
// figures ReductionJsonMembers supplies. Format names are compared literally and an unknown one
// raises no error here, so they have to be valid on entry.
bool WriteMethodOutput(const EncodeResult& result, const MethodOptions& options, bool json, std::FILE* out,
                       bool of_text, std::string* err) {
  if (options.tree == "dot") return WriteText(CodeTreeToDot(result, BuildCodeTree(result)), out, err);
  if (options.tree == "svg")
    return WriteText(DrawingToSvg(DrawCodeTree(result, BuildCodeTree(result))), out, err);
  if (options.tree == "tikz") {
    const CodeTree tree = BuildCodeTree(result);
    return WriteText(options.standalone ? CodeTreeToTikzDocument(result, tree, DefaultUnit(result))
                                        : CodeTreeToTikz(result, tree),
                     out, err);
  }
  if (!options.table.empty()) {
    const ReductionTable table(result);
    // One of the tests below fills this in; a new format needs its own test, or an empty text
    // would be written for it.
    std::string text;
    if (options.table == "text") text = ReductionTableText(table);
    if (options.table == "csv") text = ReductionTableCsv(table);
    if (options.table == "tsv") text = ReductionTableTsv(table);
    if (options.table == "markdown") text = ReductionTableMarkdown(table);
    if (options.table == "latex")
      text = options.standalone ? ReductionTableLatexDocument(table) : ReductionTableLatex(table);
    return WriteText(text, out, err);
  }
  if (options.all_orders) {
    const std::vector<OrderFigures> rows = CompareOrders(result);
    if (!json) return WriteText(OrdersComparisonText(rows, of_text), out, err);
    Json orders = Json::array();
    for (const OrderFigures& row : rows) {
      const CodeStatistics& s = row.stats;
      Json figures{{"order", row.order},
                        {"entropy", Number(s.entropy_digits)},
                        {"average_length", Number(s.average_digits)},
                        {"efficiency", Number(s.efficiency)},
                        {"redundancy", Number(s.redundancy)},
                        {"longest", s.longest},
                        {"encoded_digits", s.encoded_digits},
                        {"encoded_bits", Number(s.encoded_bits)}};
      // Both members measure an encoded text, which a source given by its weights does not have.
      if (!of_text) {
        figures.erase("encoded_digits");
        figures.erase("encoded_bits");
      }
      orders.push_back(std::move(figures));
    }
    // dump() without an indent returns a single line with no line end, so the newline is added
    // here.
    return WriteText(Json{{"orders", orders}}.dump() + "\n", out, err);
  }
  if (options.compare_codes) {
    const std::vector<ComparedCode> codes = CompareCodes(result);
    return WriteText(json ? CodesJson(result, codes).dump() + "\n" : CodesComparisonText(result, codes), out, err);
  }
  // Reached only when none of the views that stand alone was chosen. The leading line break
  // separates the table from the usual results, which the caller has written before this call.
  if (options.reduction && !json) {
    const ReductionTable table(result);
    return WriteText("\nTabla de reducción\n" + ReductionTableText(table) +
                         "\nEstadísticas del código\n" + StatisticsText(StatisticsOf(result), of_text),
                     out, err);
  }
  return true;
}

}  // namespace tarnelo
