// tarnelo-cli's views of the method: the reduction table with every figure
// of the code, or alone in a format to hand out, the code tree (Graphviz,
// SVG or LaTeX), the orders compared and the
// other codes of the course beside Huffman's.
#pragma once

#include <cstdio>
#include <string>

namespace tarnelo {

struct CodingFormValues;
struct EncodeResult;

struct MethodOptions {
  bool reduction = false;   // --reduction
  std::string tree;         // --tree: "", "dot", "svg" or "tikz"
  bool all_orders = false;  // --all-orders
  bool compare_codes = false;  // --compare-codes
  std::string table{};      // --table: "", "text", "csv", "tsv", "markdown" or "latex"
  bool standalone = false;  // --standalone: the LaTeX of --table or --tree as a whole document
};

// Whether the usual four results are written (before the reduction table).
bool WritesUsualResults(const MethodOptions& options);

// The JSON members that --reduction adds to the usual object, each after a
// comma: "reduction" (one array of {"label", "weight"} per column),
// "reduction_groups" (the nodes each stage merges: the last rows of its
// column) and "stats" (every figure of the code).
// Without `of_text` (the code of a source given by its weights) "stats"
// leaves out the figures that count a text's characters.
std::string ReductionJsonMembers(const EncodeResult& result, bool of_text = true);

// What the options print besides (or instead of) the usual results.
// Which of them go together is the table of modes' affair (cli/modes.h).
[[nodiscard]] bool WriteMethodOutput(const EncodeResult& result, const MethodOptions& options, bool json,
                                     std::FILE* out, bool of_text, std::string* err);

}  // namespace tarnelo
