// A code checked against the symbols of a text or a source, as a teacher
// marks one a student made by hand: whether it is a prefix code of its
// order for exactly those symbols, whether it is complete (its Kraft sum
// exactly 1) and whether it is optimal (its average length Huffman's). The
// figures are exact fractions, since a code one digit off the optimum
// differs from it by a small fraction that no rounding may hide.
#pragma once

#include <string>
#include <vector>

#include "command/code_book.h"
#include "command/encode_result.h"

namespace tarnelo {

struct CodeCheck {
  std::int32_t order = 2;
  bool of_source = false;  // the symbols are a source's, not a text's

  // Every word a non-empty run of digits below the order, none the start of
  // another, one word for every symbol and none for a symbol not there.
  bool prefix_free = false;
  // Why not, one phrase a fault, in the order of the code's words: "«01»,
  // la palabra de «b», empieza por «0», la palabra de «a»".
  std::vector<std::string> prefix_faults;

  // The sum of order^-length over every word, exactly, in lowest terms
  // ("7/8", "1"), and whether it is 1.
  std::string kraft_fraction = "0";
  int kraft_against_one = -1;  // -1, 0 or 1: below, at or above 1
  bool complete = false;

  // The average length of the words weighted by the symbols' weights, in
  // lowest terms ("11/5", "2"); empty when a symbol has no word. Huffman's
  // for the same symbols and order beside it.
  std::string average_length;
  std::string optimal_average_length;
  int average_against_optimal = 0;  // -1, 0 or 1, when average_length is known
  // A prefix code whose average length is Huffman's.
  bool optimal = false;

  // An optimal prefix code: what the check passes.
  bool Passed() const { return prefix_free && optimal; }
};

// Checks `code` (its words as given, faults and all) against the symbols,
// weights and Huffman code of `optimal`, which must be of the code's order
// and have at least one symbol. Fails, with nothing checked, only when the
// order is not 2 to 10 or is not that of `optimal`, or `optimal` has no
// symbols.
[[nodiscard]] bool CheckCode(const CodeBook& code, const EncodeResult& optimal, CodeCheck* check, std::string* err);

// The verdict in Spanish, one line a property with its reason:
//   "Código prefijo de orden 2: no: «01», la palabra de «b», empieza por «0», la palabra de «a»."
//   "Completo: no: la suma de Kraft es 7/8, menor que 1."
//   "Óptimo: no: su longitud media es 5/2, y la del código de Huffman, 11/5."
std::vector<std::string> CheckLines(const CodeCheck& check);

// Each reason a property fails for, in the order of CheckLines: every
// prefix fault, then the Kraft sum's and the average length's. Empty for a
// complete optimal prefix code.
std::vector<std::string> CheckReasons(const CodeCheck& check);

}  // namespace tarnelo
