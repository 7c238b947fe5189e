/*
 * Marks a code against the symbols of a text or source and words the verdict in Spanish. CheckCode
 * collects every prefix fault instead of stopping at the first, then works out the Kraft sum and
 * both average lengths as exact GMP fractions and sets the verdicts from them. CheckLines and
 * CheckReasons only read the finished CodeCheck, sharing KraftReason and OptimalReason, so the two
 * phrase a failure alike. Faulty words are kept in the sums, which is why lengths are counted in
 * characters and not in digits.
 */
#include "command/code_check.h"

#include <gmpxx.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "command/order.h"
#include "command/symbol_label.h"
#include "text/cp1252.h"
#include "text/shown.h"
#include "text/utf8.h"

namespace tarnelo {

namespace {

// Words and symbols from a file: escaped, and cut only past the longest word.
std::string Quoted(std::string_view text) { return "«" + ShownInput(text, kMaxCodeDigits) + "»"; }

// A word's length in characters: a word typed by hand may hold any.
std::size_t Characters(std::string_view word) {
  // Counts the bytes that start a UTF-8 character: "0é1" is four bytes but three characters.
  return static_cast<std::size_t>(
      std::count_if(word.begin(), word.end(), [](char c) { return !IsUtf8Continuation(c); }));
}

// The first character of `word` that is no digit below the order, or empty.
std::string BadDigit(std::string_view word, std::int32_t order) {
  // Gives back the whole UTF-8 character, so that the message does not quote half of one. At least
  // one byte is taken, because the caller reads an empty result as a word without bad digits.
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c >= '0' && c < '0' + order) continue;
    const std::size_t length = Utf8CharacterLength(word.substr(i));
    return std::string(word.substr(i, std::max<std::size_t>(length, 1)));
  }
  return {};
}

// GMP promises only the sign of cmp, so it is brought down to -1, 0 or 1, the values CodeCheck
// stores.
int Against(const mpq_class& a, const mpq_class& b) {
  const int c = cmp(a, b);
  return (c > 0) - (c < 0);
}

// The average of row r's length(r) weighted by the symbols' weights; false
// when a row has none (a length below 0).
template <class Length>
bool WeightedAverage(const EncodeResult& result, Length length, mpq_class* average) {
  // The weights must not add up to 0, since the total becomes a denominator. Weights 5, 2, 1 with
  // lengths 1, 2, 2 give 11 digits over 8, so 11/8. The numbers go through decimal text because
  // mpz_class has no constructor from long long.
  mpz_class total = 0, digits = 0;
  for (int r = 0; r < result.SymbolCount(); ++r) {
    const long long l = length(r);
    if (l < 0) return false;
    const mpz_class weight(std::to_string(result.Symbols()[r].weight));
    total += weight;
    digits += weight * mpz_class(std::to_string(l));
  }
  *average = mpq_class(digits, total);
  average->canonicalize();
  return true;
}

}  // namespace

bool CheckCode(const CodeBook& code, const EncodeResult& optimal, CodeCheck* check, std::string* err) {
  if (std::string range; !CheckOrder(code.order, &range)) {
    *err = "orden del código no válido: " + std::to_string(code.order) + " (" + range + ")";
    return false;
  }
  if (code.order != optimal.order) {
    *err = "el código es de orden " + std::to_string(code.order) + " y el de Huffman, de orden " +
           std::to_string(optimal.order);
    return false;
  }
  if (optimal.SymbolCount() == 0) {
    *err = optimal.from_source ? "la fuente no tiene símbolos con que comprobar el código"
                               : "el texto está vacío: no tiene símbolos con que comprobar el código";
    return false;
  }
  // Filled apart and moved to *check at the end, so a failure above leaves the caller's object
  // untouched.
  CodeCheck c;
  c.order = code.order;
  c.of_source = optimal.from_source;
  const std::string there = c.of_source ? "la fuente" : "el texto";
  const std::string of_there = c.of_source ? "de la fuente" : "del texto";
  const auto name = [&](unsigned char symbol) { return Quoted(SymbolName(optimal, symbol)); };
  const auto word_of = [&](const CodeBook::Entry& e) { return Quoted(e.word) + ", la palabra de " + name(e.symbol); };

  // Each symbol's first word: the one its average length counts.
  std::vector<int> entry_of_symbol(256, -1);
  std::vector<std::string>& faults = c.prefix_faults;
  for (std::size_t i = 0; i < code.entries.size(); ++i) {
    const CodeBook::Entry& e = code.entries[i];
    int& first = entry_of_symbol[e.symbol];
    // A second word is one fault and takes no further part in the prefix comparison or the
    // average, but the Kraft sum below still counts it.
    if (first >= 0) {
      faults.push_back(name(e.symbol) + " tiene dos palabras, " +
                       Quoted(code.entries[static_cast<std::size_t>(first)].word) + " y " + Quoted(e.word));
      continue;
    }
    first = static_cast<int>(i);
    // A word for a symbol that is not there is still compared with the others, so its clashes are
    // reported as well.
    if (optimal.row_of_symbol[e.symbol] < 0)
      faults.push_back(name(e.symbol) + " tiene la palabra " + Quoted(e.word) + ", pero no está en " + there);
    // Left out of the comparison, since an empty word is the start of any other. The symbol does
    // count as having a word, of length 0.
    if (e.word.empty()) {
      faults.push_back("la palabra de " + name(e.symbol) + " está vacía");
      continue;
    }
    if (const std::string bad = BadDigit(e.word, code.order); !bad.empty())
      faults.push_back(word_of(e) + ", tiene " + Quoted(bad) + ", que no es un dígito de orden " +
                       std::to_string(code.order));
    // Against the words before it, the first it clashes with. An empty
    // word and a symbol's second word, said already, are left out.
    for (std::size_t j = 0; j < i; ++j) {
      const CodeBook::Entry& o = code.entries[j];
      if (o.word.empty() || entry_of_symbol[o.symbol] != static_cast<int>(j)) continue;
      // Equality is tested first, because equal words also start with one another.
      if (o.word == e.word) {
        faults.push_back(word_of(e) + ", es también la de " + name(o.symbol));
      } else if (e.word.starts_with(o.word)) {
        faults.push_back(word_of(e) + ", empieza por " + word_of(o));
      } else if (o.word.starts_with(e.word)) {
        faults.push_back(word_of(o) + ", empieza por " + word_of(e));
      } else {
        continue;
      }
      // One clash a word is enough: after "0" and "01", the word "011" is reported against "0" and
      // not against "01" too.
      break;
    }
  }
  for (const ReductionNode& node : optimal.Symbols())
    if (entry_of_symbol[node.label] < 0) faults.push_back(name(node.label) + ", " + of_there + ", no tiene palabra");
  c.prefix_free = faults.empty();

  // Kraft: sum order^(longest - l) over order^longest.
  std::size_t longest = 0;
  for (const CodeBook::Entry& e : code.entries) longest = std::max(longest, Characters(e.word));
  const auto n = static_cast<unsigned long>(code.order);
  const auto power = [n](std::size_t exponent) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), n, static_cast<unsigned long>(exponent));
    return p;
  };
  mpz_class kraft_top = 0;
  // Lengths 1, 2 and 3 in order 2 give 4 + 2 + 1 over 8, so 7/8. A code without entries gives 0
  // over 1.
  for (const CodeBook::Entry& e : code.entries) kraft_top += power(longest - Characters(e.word));
  mpq_class kraft(kraft_top, power(longest));
  kraft.canonicalize();
  c.kraft_fraction = kraft.get_str();
  c.kraft_against_one = Against(kraft, 1);
  // Rests on the sum alone: two symbols that share the word "0" in order 2 make a complete code
  // that is no prefix code.
  c.complete = c.kraft_against_one == 0;

  mpq_class average, huffman;
  const auto huffman_length = [&](int r) {
    return static_cast<long long>(optimal.code_words[static_cast<std::size_t>(r)].size());
  };
  // The -1 makes WeightedAverage give up, which leaves average_length empty: an average over some
  // of the symbols would compare falsely with Huffman's.
  const auto code_length = [&](int r) -> long long {
    const int entry = entry_of_symbol[optimal.Symbols()[r].label];
    return entry < 0 ? -1 : static_cast<long long>(Characters(code.entries[static_cast<std::size_t>(entry)].word));
  };
  (void)WeightedAverage(optimal, huffman_length, &huffman);
  c.optimal_average_length = huffman.get_str();
  if (WeightedAverage(optimal, code_length, &average)) {
    c.average_length = average.get_str();
    c.average_against_optimal = Against(average, huffman);
  }
  // average_against_optimal is also 0 when no average is known, hence the test for an empty one. A
  // code that is no prefix code can have an average below Huffman's, so prefix_free is asked for
  // too.
  c.optimal = c.prefix_free && !c.average_length.empty() && c.average_against_optimal == 0;
  *check = std::move(c);
  return true;
}

namespace {

std::string KraftReason(const CodeCheck& c) {
  const std::string sum = "la suma de Kraft es " + c.kraft_fraction;
  if (c.kraft_against_one == 0) return sum;
  if (c.kraft_against_one < 0) return sum + ", menor que 1";
  return sum + ", mayor que 1: ningún código prefijo tiene esas longitudes";
}

std::string OptimalReason(const CodeCheck& c) {
  const std::string huffman = "la del código de Huffman";
  if (c.average_length.empty())
    return std::string("sin una palabra para cada símbolo ") + (c.of_source ? "de la fuente" : "del texto") +
           ", no tiene longitud media; " + huffman + " es " + c.optimal_average_length;
  if (c.optimal) return "su longitud media, " + c.average_length + ", es " + huffman;
  const std::string lengths = "su longitud media es " + c.average_length + ", y " + huffman + ", " +
                              c.optimal_average_length;
  // Said before the lengths, because here they may equal Huffman's or be shorter and would not
  // explain the failure by themselves.
  if (!c.prefix_free) return "no es un código prefijo; " + lengths;
  return lengths;
}

}  // namespace

std::vector<std::string> CheckLines(const CodeCheck& c) {
  std::string prefix = "Código prefijo de orden " + std::to_string(c.order) + ": ";
  if (c.prefix_free) {
    prefix += "sí";
  } else {
    prefix += "no: ";
    for (std::size_t i = 0; i < c.prefix_faults.size(); ++i) prefix += (i == 0 ? "" : "; ") + c.prefix_faults[i];
  }
  return {prefix + ".", std::string("Completo: ") + (c.complete ? "sí: " : "no: ") + KraftReason(c) + ".",
          std::string("Óptimo: ") + (c.optimal ? "sí: " : "no: ") + OptimalReason(c) + "."};
}

std::vector<std::string> CheckReasons(const CodeCheck& c) {
  std::vector<std::string> reasons = c.prefix_faults;
  if (!c.complete) reasons.push_back(KraftReason(c));
  if (!c.optimal) reasons.push_back(OptimalReason(c));
  return reasons;
}

}  // namespace tarnelo
