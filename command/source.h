// A source given by its symbols' weights instead of a text: the tally of a
// text, or a list of probabilities or counts as a course exercise states
// it. Written and read one symbol a line, "SYMBOL WEIGHT".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnelo {

// How a source's weights were written, and so how its views show a
// probability by default: a source of decimals in decimals, any other in
// fractions; a text's tally is counts.
enum class WeightForm {
  kCounts,     // whole numbers only
  kDecimals,   // decimals only (0.35), whole numbers allowed beside them
  kFractions,  // at least one fraction (1/3)
};

// Symbols in order of first mention, each with a whole weight, not all 0. A
// weight of 0 is a symbol the source never emits: it still gets a word.
struct Source {
  struct Entry {
    unsigned char symbol = 0;
    std::uint64_t weight = 0;
  };
  std::vector<Entry> entries;
  // Anything but kCounts: the weights were probabilities, brought to whole
  // numbers over their common denominator.
  WeightForm form = WeightForm::kCounts;
  // Empty, or for the K-th extension (ExtendSource) 256 entries: blocks[s]
  // is the K symbols of the source that the symbol s stands for.
  std::vector<std::string> blocks;

  bool Probabilities() const { return form != WeightForm::kCounts; }
};

// How a symbol is written: in text mode a character is UTF-8 for its
// Windows-1252 byte; in byte mode a character is the byte itself.
enum class SymbolSyntax { kText, kBytes };

// Parses "SYMBOL WEIGHT" lines. SYMBOL is one character or \n, \r, \t, \\,
// \xHH (\x00, byte 0, in byte mode only; a raw 0 byte never); WEIGHT a
// whole count, a decimal (0.4) or a fraction (1/3), taken exactly, 0
// included. A UTF-8 byte-order mark at the start and blank lines
// are skipped; CR LF line ends are fine. Probabilities must sum to 1
// exactly, or, with `normalize`, are taken over their sum. A source without
// symbols, or with every weight 0, is refused. On a fault *line (when not
// nullptr) is the 1-based line at fault (0 when it is the whole, as a wrong
// sum).
[[nodiscard]] bool ParseSource(std::string_view text, SymbolSyntax syntax, bool normalize, Source* source,
                               std::size_t* line, std::string* err);
[[nodiscard]] inline bool ParseSource(std::string_view text, SymbolSyntax syntax, Source* source, std::size_t* line,
                                      std::string* err) {
  return ParseSource(text, syntax, false, source, line, err);
}

// One line of a source as written: its symbol (a character or an escape)
// and its weight, without the blanks around it.
struct SourceRow {
  std::string symbol;
  std::string weight;

  friend bool operator==(const SourceRow&, const SourceRow&) = default;
};

// The lines of a source as written, for a grid that shows them and saves
// them again as they were typed (1/3 stays 1/3). Blank lines and a
// byte-order mark are left out. Each line is checked as ParseSource checks
// it (the symbol, the space, the weight), not the whole (repeats, the sum):
// ParseSource says whether the rows make a source. On a fault *line (when
// not nullptr) is the 1-based line at fault and *rows is left as it was.
[[nodiscard]] bool SplitSourceRows(std::string_view text, SymbolSyntax syntax, std::vector<SourceRow>* rows,
                                   std::size_t* line, std::string* err);

// Adds the counts of `more` to `into`, symbols new to `into` going after
// its own in their order. Fails when a count would pass 64 bits.
[[nodiscard]] bool AddSource(const Source& more, Source* into, std::string* err);

// The counts of a text's symbols in order of first appearance.
Source TallyText(std::string_view text);

// The source as ParseSource reads it back: whole weights, escapes for the
// space, controls and, in byte mode, every byte above 127. An extension's
// block is written as its symbols side by side, so escaped: a list of the
// blocks, which ParseSource does not read.
std::string FormatSource(const Source& source, SymbolSyntax syntax);

// One parsed weight, reduced: numerator / denominator.
struct Fraction {
  std::uint64_t numerator = 0;
  std::uint64_t denominator = 1;
};
[[nodiscard]] bool ParseWeight(std::string_view text, Fraction* weight, bool* whole, std::string* err);

}  // namespace tarnelo
