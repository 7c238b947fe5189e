// The figures that judge a code: entropy and average length in digits and in
// bits, efficiency, redundancy, Kraft sum, the spread of the lengths, the
// fixed-length code it beats and the size of the encoded text. Pure
// functions of the counts and the code lengths, worked out from those
// integers: the rational figures exactly, the others (through logarithms)
// within proven bounds, so that no figure carries the rounding of a float.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarnelo {

// The code of one extension of a source, K = 1 up: L_K, its average length
// in digits per block, and L_K / K per symbol of the source, exactly, with
// the efficiency H / (L_K / K) against the source's entropy per symbol.
struct ExtensionFigures {
  int k = 1;
  std::string average_fraction = "0";  // L_K, "27/16"
  double average_digits = 0;
  std::string average_digits_text = "0";
  std::string per_symbol_fraction = "0";  // L_K / K
  double per_symbol_digits = 0;
  std::string per_symbol_text = "0";
  double efficiency = 0;  // never above 1
  std::string efficiency_text = "0";
};

struct CodeStatistics {
  int order = 2;
  int symbols = 0;              // distinct characters
  std::uint64_t characters = 0; // the text's length: the sum of the counts

  // Each double is the one nearest the true figure, and each *_text the
  // figure's six significant digits, correctly rounded (as FormatFigure
  // writes them); both 0 for an empty text.
  double entropy_digits = 0;    // H, in digits of the order per character
  double entropy_bits = 0;      // H in bits
  double average_digits = 0;    // L, the weighted code length
  double average_bits = 0;      // L x log2(order)
  // H / L and 1 - H / L: never above 1, never below 0; exactly 1 and 0
  // where L = H (every probability order^-length).
  double efficiency = 0;
  double redundancy = 0;
  std::string entropy_digits_text = "0";
  std::string entropy_bits_text = "0";
  std::string average_digits_text = "0";
  std::string average_bits_text = "0";
  std::string efficiency_text = "0";
  std::string redundancy_text = "0";
  bool entropy_reached = false;  // L = H exactly

  // L - H in digits, and the bounds H <= L < H + 1 checked: a one-symbol
  // code has L = 1 and H = 0, the one case where the upper bound fails.
  double length_over_entropy = 0;
  std::string length_over_entropy_text = "0";
  bool bounds_hold = false;

  // Exact fractions in lowest terms, "11/5" (or "2" for a whole number):
  // L, the variance of the lengths and the saving against the fixed code.
  std::string average_fraction = "0";
  std::string variance_fraction = "0";
  std::string saving_fraction = "0";

  // Sum over the symbols of order^-length, exactly: numerator and
  // denominator in lowest terms (up to order^253), and the nearest double.
  std::string kraft_numerator = "0";
  std::string kraft_denominator = "1";
  double kraft = 0;
  std::string kraft_text = "0";  // six digits

  // Of the code lengths, weighted by probability: sum p (l - L)^2.
  double length_variance = 0;
  std::string length_variance_text = "0";
  int shortest = 0;
  int longest = 0;
  // Digits of the first stage that no symbol uses: order - k when it groups
  // k < order nodes (set by StatisticsOf, which sees the reduction).
  int dummies = 0;

  // Digits a fixed-length code of this order needs for these symbols (at
  // least 1), and what the code saves against it per character (digits and
  // share of the fixed length) and over the whole text (digits).
  int fixed_length = 0;
  double saving_digits = 0;
  double saving_share = 0;
  std::string saving_digits_text = "0";
  std::string saving_percent_text = "0";  // 100 x saving_share
  std::uint64_t saving_total_digits = 0;

  // The encoded text: its digits (code words only, without separators),
  // their worth in bits, and 8 bits per character against it.
  std::uint64_t encoded_digits = 0;
  double encoded_bits = 0;
  std::string encoded_bits_text = "0";
  std::uint64_t plain_bits = 0;
  double bits_share = 0;        // encoded_bits / plain_bits; 0 for an empty text
  std::string bits_percent_text = "0";  // 100 x bits_share

  // For the code of the K-th extension of a source (K > 1; 0 for any
  // other), where every figure above is per block: K, H of the source in
  // digits per symbol of it (the entropy above is K H), and the codes of
  // its extensions K = 1 up to the largest that fits, this one's the K-th.
  int extension = 0;
  double source_entropy_digits = 0;
  std::string source_entropy_text = "0";
  std::vector<ExtensionFigures> extensions;
};

// counts[i] and lengths[i] belong to the same symbol; both spans have one
// entry per distinct character.
CodeStatistics ComputeCodeStatistics(int order, std::span<const std::uint64_t> counts,
                                     std::span<const int> lengths);

// The weights and word lengths of the code of one extension of a source.
struct ExtensionCode {
  int k = 1;
  std::vector<std::uint64_t> counts;
  std::vector<int> lengths;
};

// Sets the extension figures of *stats, the statistics of the code of the
// K-th extension (at stats->order) of the source of `source_counts`: its
// entropy per symbol and, for each of `codes`, its figures.
void AddExtensionFigures(int k, std::span<const std::uint64_t> source_counts, std::span<const ExtensionCode> codes,
                         CodeStatistics* stats);

// Six significant digits and a '.', as the form shows its figures.
std::string FormatFigure(double value);

// The Kraft sum as the window and the text show it: "1", "255/256", or, for
// a fraction past 24 characters, "1 − 2/3^45" (or each number's ends around
// "…" where even that is long).
std::string KraftText(const CodeStatistics& stats);

// The exact Kraft sum, whole: "numerator/denominator" (also "1/1").
std::string KraftFraction(const CodeStatistics& stats);

}  // namespace tarnelo

#include <utility>
#include <vector>

namespace tarnelo {

// Every figure as a Spanish name and its value, in the order the window and
// the CLI show them. Without `of_text` (the code of a source given by its
// weights) the lines that count a text's characters are left out. For an
// extension the figures are per block, and the source's follow: its
// entropy per symbol, L_K / K, and one line "Extensiones: K = k" for each
// extension of the table.
std::vector<std::pair<std::string, std::string>> StatisticsLines(const CodeStatistics& stats,
                                                                 bool of_text = true);

// The extensions' table, its headers first, then a row per K: K, L_K,
// L_K / K, H and the efficiency H / (L_K / K); empty for a code that is no
// extension.
std::vector<std::vector<std::string>> ExtensionsTable(const CodeStatistics& stats);
// The same table aligned, for a terminal.
std::string ExtensionsTableText(const CodeStatistics& stats);

// The same lines as "name: value" text; for an extension, the table of the
// extensions under "Extensiones" in place of their lines.
std::string StatisticsText(const CodeStatistics& stats, bool of_text = true);

}  // namespace tarnelo
