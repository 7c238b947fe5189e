// libFuzzer target for CheckCode, the marking of a code made by hand against
// the Huffman code of a text or a source: every verdict is held against a
// reference worked out here (the prefix faults, the Kraft sum added word by
// word in exact fractions, the average length), and against what holds of
// every code: a prefix code's Kraft sum is at most 1 and its average length
// never below Huffman's; the engine's own code, in any order of its words,
// is an optimal prefix code, complete unless the reduction needed dummies;
// and with one word made a prefix of another it is no prefix code.
//
// Input: byte 0 is the order (2 + b % 9) and, bit 7, whether the symbols
// are a text's or a source's (ParseSource, text syntax, normalized); byte 1
// the code checked: b % 4 == 0 the engine's own, its words in an order the
// code part's bytes choose; 1 the same with one word made a prefix of
// another (or the same as another); 2 and 3 the code part's lines, each a
// symbol byte and its word. Bit 7 of byte 1 also checks the minimum-variance
// code, bit 6 an order that is not the code's. Byte 2 is the length of the
// symbols' part; the code part follows it.
#include <gmpxx.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command/code_book.h"
#include "command/code_check.h"
#include "command/encode_request.h"
#include "command/source.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/gmp_memory.h"

namespace {

using tarnelo::CodeBook;
using tarnelo::CodeCheck;
using tarnelo::EncodeResult;

// Words and entries past these are left out: the check compares every pair.
constexpr std::size_t kMaxEntries = 64;
constexpr std::size_t kMaxWord = 300;

std::size_t Characters(std::string_view word) {
  return static_cast<std::size_t>(
      std::count_if(word.begin(), word.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Fraction(const mpq_class& q) { return q.get_str(); }

int Sign(int c) { return (c > 0) - (c < 0); }

// The reference: what CheckCode must find for `code` against `optimal`.
void CheckAgainstReference(const CodeBook& code, const EncodeResult& optimal, const CodeCheck& check) {
  const int order = code.order;
  // Prefix-free: each symbol once and in the alphabet, each word non-empty
  // and of digits below the order, no first word the start of another, and
  // a word for every symbol.
  bool prefix_free = true;
  std::vector<int> first(256, -1);
  for (std::size_t i = 0; i < code.entries.size(); ++i) {
    const CodeBook::Entry& e = code.entries[i];
    if (first[e.symbol] >= 0) {
      prefix_free = false;
      continue;
    }
    first[e.symbol] = static_cast<int>(i);
    if (optimal.row_of_symbol[e.symbol] < 0 || e.word.empty()) prefix_free = false;
    for (const char d : e.word)
      if (d < '0' || d >= '0' + order) prefix_free = false;
  }
  for (std::size_t i = 0; i < code.entries.size(); ++i) {
    const CodeBook::Entry& a = code.entries[i];
    if (first[a.symbol] != static_cast<int>(i) || a.word.empty()) continue;
    for (std::size_t j = i + 1; j < code.entries.size(); ++j) {
      const CodeBook::Entry& b = code.entries[j];
      if (first[b.symbol] != static_cast<int>(j) || b.word.empty()) continue;
      if (a.word.starts_with(b.word) || b.word.starts_with(a.word)) prefix_free = false;
    }
  }
  for (const tarnelo::ReductionNode& node : optimal.Symbols())
    if (first[node.label] < 0) prefix_free = false;
  REQUIRE(check.prefix_free == prefix_free, "prefix-free %d, the reference says %d", check.prefix_free, prefix_free);
  REQUIRE(check.prefix_faults.empty() == prefix_free, "%zu prefix faults for a code prefix-free %d",
          check.prefix_faults.size(), prefix_free);

  // Kraft, word by word.
  mpq_class kraft = 0;
  for (const CodeBook::Entry& e : code.entries) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), static_cast<unsigned long>(order), Characters(e.word));
    kraft += mpq_class(1, power);
  }
  REQUIRE(check.kraft_fraction == Fraction(kraft), "Kraft sum %s, the reference %s", check.kraft_fraction.c_str(),
          Fraction(kraft).c_str());
  REQUIRE(check.kraft_against_one == Sign(cmp(kraft, 1)) && check.complete == (kraft == 1),
          "Kraft sum %s against 1: %d, complete %d", check.kraft_fraction.c_str(), check.kraft_against_one,
          check.complete);
  if (prefix_free) REQUIRE(kraft <= 1, "a prefix code with a Kraft sum of %s", check.kraft_fraction.c_str());

  // Average lengths.
  mpz_class total = 0, huffman_digits = 0, digits = 0;
  bool every_symbol = true;
  for (int r = 0; r < optimal.SymbolCount(); ++r) {
    const tarnelo::ReductionNode& node = optimal.Symbols()[r];
    const mpz_class w(std::to_string(node.weight));
    total += w;
    huffman_digits += w * static_cast<unsigned long>(optimal.code_words[static_cast<std::size_t>(r)].size());
    if (first[node.label] < 0)
      every_symbol = false;
    else
      digits += w * static_cast<unsigned long>(Characters(code.entries[static_cast<std::size_t>(first[node.label])].word));
  }
  mpq_class huffman(huffman_digits, total);
  huffman.canonicalize();
  REQUIRE(check.optimal_average_length == Fraction(huffman), "Huffman's average length %s, the reference %s",
          check.optimal_average_length.c_str(), Fraction(huffman).c_str());
  if (!every_symbol) {
    REQUIRE(check.average_length.empty(), "an average length %s with a symbol without a word",
            check.average_length.c_str());
    REQUIRE(!check.optimal, "optimal with a symbol without a word");
  } else {
    mpq_class average(digits, total);
    average.canonicalize();
    const mpq_class& h = huffman;
    REQUIRE(check.average_length == Fraction(average), "average length %s, the reference %s",
            check.average_length.c_str(), Fraction(average).c_str());
    REQUIRE(check.average_against_optimal == Sign(cmp(average, h)), "average %s against Huffman's %s: %d",
            check.average_length.c_str(), check.optimal_average_length.c_str(), check.average_against_optimal);
    if (prefix_free)
      REQUIRE(average >= h, "a prefix code of average length %s below Huffman's %s", check.average_length.c_str(),
              check.optimal_average_length.c_str());
    REQUIRE(check.optimal == (prefix_free && average == h), "optimal %d", check.optimal);
  }
  REQUIRE(check.Passed() == (check.prefix_free && check.optimal), "passed %d", check.Passed());
  REQUIRE(!check.optimal || check.prefix_free, "optimal but not prefix-free");

  // The verdict: three Spanish lines, and reasons exactly when it falls short.
  const std::vector<std::string> lines = tarnelo::CheckLines(check);
  REQUIRE(lines.size() == 3 && lines[0].starts_with("Código prefijo de orden " + std::to_string(order) + ": ") &&
              lines[1].starts_with("Completo: ") && lines[2].starts_with("Óptimo: "),
          "the verdict's lines are not the three properties");
  for (const std::string& line : lines)
    REQUIRE(tarnelo::fuzz::IsUtf8(line) && line.ends_with("."), "a verdict line is not UTF-8 or has no full stop");
  const std::vector<std::string> reasons = tarnelo::CheckReasons(check);
  REQUIRE(reasons.empty() == (check.prefix_free && check.complete && check.optimal), "%zu reasons", reasons.size());
  for (const std::string& reason : reasons) REQUIRE(tarnelo::fuzz::IsUtf8(reason), "a reason is not UTF-8");
}

CodeCheck Check(const CodeBook& code, const EncodeResult& optimal) {
  CodeCheck check;
  std::string err;
  REQUIRE(tarnelo::CheckCode(code, optimal, &check, &err), "the check refused a code of its order: %s", err.c_str());
  return check;
}

// The dummies the reduction adds: order minus the first stage's group.
int Dummies(int n, int order) {
  if (n <= order) return order - n;
  return order - (2 + (n - 2) % (order - 1));
}

// The engine's own code: an optimal prefix code whatever the order of its
// words, complete exactly when no dummy was needed.
void CheckHuffman(CodeBook code, const EncodeResult& optimal, std::string_view shuffle, const char* which) {
  for (std::size_t i = 0; i + 1 < code.entries.size() && i < shuffle.size(); ++i)
    std::swap(code.entries[i], code.entries[i + static_cast<unsigned char>(shuffle[i]) % (code.entries.size() - i)]);
  const CodeCheck check = Check(code, optimal);
  CheckAgainstReference(code, optimal, check);
  REQUIRE(check.prefix_free && check.optimal && check.Passed(), "the %s code: prefix-free %d, optimal %d", which,
          check.prefix_free, check.optimal);
  const bool complete = Dummies(optimal.SymbolCount(), code.order) == 0;
  REQUIRE(check.complete == complete, "the %s code of %d symbols of order %d: complete %d", which,
          optimal.SymbolCount(), code.order, check.complete);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tarnelo::fuzz::UseLibcForGmp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int order = 2 + data[0] % 9;
  const bool of_source = data[0] & 0x80;
  const int mode = data[1] % 4;
  const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::string_view symbols = rest.substr(0, data[2]);
  const std::string_view code_part = rest.substr(std::min<std::size_t>(data[2], rest.size()));
  SET_CONTEXT("code check, order %d, %s, mode %d, %zu + %zu bytes", order, of_source ? "source" : "text", mode,
              symbols.size(), code_part.size());

  EncodeResult optimal;
  std::string err;
  tarnelo::Source source;
  if (of_source) {
    if (!tarnelo::ParseSource(symbols, tarnelo::SymbolSyntax::kText, true, &source, nullptr, &err)) return 0;
    if (!tarnelo::EncodeSource(source, order, tarnelo::MergedNodePlace::kBelowEqual, &optimal, &err)) return 0;
  } else {
    REQUIRE(tarnelo::EncodeText(std::string(symbols), order, &optimal, &err), "order refused: %s", err.c_str());
  }
  if (optimal.SymbolCount() == 0) {
    CodeCheck check;
    REQUIRE(!tarnelo::CheckCode(tarnelo::CodeBookOf(optimal), optimal, &check, &err) && !err.empty(),
            "a code checked against no symbols");
    return 0;
  }

  CodeBook code;
  code.order = order;
  if (mode <= 1) {
    code = tarnelo::CodeBookOf(optimal);
    if (mode == 0) {
      CheckHuffman(code, optimal, code_part, "engine's");
    } else {
      // One word made a prefix of another, or the same as another: a clash.
      const std::size_t n = code.entries.size();
      if (n < 2) return 0;
      const std::size_t a = code_part.empty() ? 0 : static_cast<unsigned char>(code_part[0]) % n;
      std::size_t b = code_part.size() < 2 ? 1 : static_cast<unsigned char>(code_part[1]) % n;
      if (b == a) b = (a + 1) % n;
      const std::string& longer = code.entries[b].word;
      const std::size_t cut = code_part.size() < 3 ? longer.size() : 1 + static_cast<unsigned char>(code_part[2]) % longer.size();
      code.entries[a].word = longer.substr(0, cut);
      const CodeCheck check = Check(code, optimal);
      CheckAgainstReference(code, optimal, check);
      REQUIRE(!check.prefix_free && !check.Passed(), "word %zu made \"%s\", a prefix of word %zu: still a prefix code",
              a, code.entries[a].word.c_str(), b);
    }
  } else {
    // Lines of a symbol byte and its word.
    std::size_t at = 0;
    while (at < code_part.size() && code.entries.size() < kMaxEntries) {
      std::size_t end = code_part.find('\n', at);
      if (end == std::string_view::npos) end = code_part.size();
      const std::string_view line = code_part.substr(at, end - at);
      at = end + 1;
      if (line.empty()) continue;
      code.entries.push_back({static_cast<unsigned char>(line[0]), std::string(line.substr(1, kMaxWord))});
    }
    CheckAgainstReference(code, optimal, Check(code, optimal));
  }

  if (data[1] & 0x80) {
    EncodeResult even;
    const auto place = tarnelo::MergedNodePlace::kAboveEqual;
    REQUIRE(of_source ? tarnelo::EncodeSource(source, order, place, &even, &err)
                      : tarnelo::EncodeText(std::string(symbols), order, place, &even, &err),
            "minimum variance refused: %s", err.c_str());
    CheckHuffman(tarnelo::CodeBookOf(even), optimal, code_part, "minimum-variance");
  }
  if (data[1] & 0x40) {
    // Another order than the code's, or none at all: refused, with a reason.
    CodeBook other = code;
    other.order = static_cast<std::int32_t>(static_cast<signed char>(code_part.empty() ? 1 : code_part[0]));
    if (other.order == order) other.order = order == 10 ? 2 : order + 1;
    CodeCheck check;
    REQUIRE(!tarnelo::CheckCode(other, optimal, &check, &err) && !err.empty() && tarnelo::fuzz::IsUtf8(err),
            "a code of order %d checked against Huffman's of order %d", other.order, order);
  }
  return 0;
}
