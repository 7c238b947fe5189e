// The figures that judge a code: entropy and average length in digits and in
// bits, efficiency, redundancy, Kraft sum, the spread of the lengths, the
// fixed-length code it beats and the size of the encoded text. Pure
// functions of the counts and the code lengths.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarnelo {

struct CodeStatistics {
  int order = 2;
  int symbols = 0;              // distinct characters
  std::uint64_t characters = 0; // the text's length: the sum of the counts

  double entropy_digits = 0;    // H, in digits of the order per character
  double entropy_bits = 0;      // H in bits
  double average_digits = 0;    // L, the weighted code length
  double average_bits = 0;      // L x log2(order)
  // H / L and 1 - H / L; 0 for an empty text, where L is 0.
  double efficiency = 0;
  double redundancy = 0;

  // Sum over the symbols of order^-length, exactly as a reduced fraction
  // when numerator and denominator fit in 64 bits (kraft_exact), and as a
  // double always.
  bool kraft_exact = false;
  std::uint64_t kraft_numerator = 0;
  std::uint64_t kraft_denominator = 1;
  double kraft = 0;

  // Of the code lengths, weighted by probability: sum p (l - L)^2.
  double length_variance = 0;
  int shortest = 0;
  int longest = 0;

  // Digits a fixed-length code of this order needs for these symbols (at
  // least 1), and what the code saves against it per character (digits and
  // share of the fixed length) and over the whole text (digits).
  int fixed_length = 0;
  double saving_digits = 0;
  double saving_share = 0;
  std::uint64_t saving_total_digits = 0;

  // The encoded text: its digits (code words only, without separators),
  // their worth in bits, and 8 bits per character against it.
  std::uint64_t encoded_digits = 0;
  double encoded_bits = 0;
  std::uint64_t plain_bits = 0;
  double bits_share = 0;        // encoded_bits / plain_bits; 0 for an empty text
};

// counts[i] and lengths[i] belong to the same symbol; both spans have one
// entry per distinct character.
CodeStatistics ComputeCodeStatistics(int order, std::span<const std::uint64_t> counts,
                                     std::span<const int> lengths);

// Takes the entropy and average length (in digits) that the engine computed
// for the form, so that every view shows the form's own figures, and works
// out again the figures that follow from them.
void UseEngineFigures(CodeStatistics& stats, float entropy, float average_length);

// Six significant digits and a '.', as the form shows its figures.
std::string FormatFigure(double value);

// "1", "255/256", or the six-digit value when the fraction does not fit.
std::string KraftText(const CodeStatistics& stats);

}  // namespace tarnelo

#include <utility>
#include <vector>

namespace tarnelo {

// Every figure as a Spanish name and its value, in the order the window and
// the CLI show them. Without `of_text` (the code of a source given by its
// weights) the lines that count a text's characters are left out.
std::vector<std::pair<std::string, std::string>> StatisticsLines(const CodeStatistics& stats,
                                                                 bool of_text = true);

// The same lines as "name: value" text.
std::string StatisticsText(const CodeStatistics& stats, bool of_text = true);

}  // namespace tarnelo
