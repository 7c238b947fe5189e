// libFuzzer target for the source of weights: ParseSource and
// SplitSourceRows in both syntaxes, with and without normalizing, held
// against each other; a parsed source written by FormatSource reads back the
// same in either syntax; its K-th extension for small K; its code.
//
// Input: the first byte picks the syntax (bit 0), normalizing (bit 1), K
// (bits 2-3: 1 to 4) and the order (bits 4-7); the rest is the source.
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "command/encode_request.h"
#include "command/extension.h"
#include "command/source.h"
#include "fuzz/fuzz_support.h"

namespace {

using tarnelo::Source;
using tarnelo::SymbolSyntax;

const char* Name(SymbolSyntax syntax) { return syntax == SymbolSyntax::kText ? "text" : "bytes"; }

bool SameEntries(const Source& a, const Source& b) {
  if (a.entries.size() != b.entries.size()) return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i)
    if (a.entries[i].symbol != b.entries[i].symbol || a.entries[i].weight != b.entries[i].weight) return false;
  return true;
}

// Lines as ForEachLine counts them: every LF ends one.
std::size_t LineCount(std::string_view text) {
  std::size_t lines = 1;
  for (const char c : text) lines += c == '\n';
  return lines;
}

void CheckExtension(const Source& source, int k) {
  Source extended;
  std::string err;
  const std::size_t n = source.entries.size();
  const bool fits = tarnelo::LargestExtension(n) >= k;
  if (!tarnelo::ExtendSource(source, k, &extended, &err)) {
    REQUIRE(!err.empty() && tarnelo::fuzz::IsUtf8(err), "extension %d refused without a UTF-8 message", k);
    return;
  }
  REQUIRE(fits, "extension %d of %zu symbols accepted past LargestExtension %d", k, n,
          tarnelo::LargestExtension(n));
  std::size_t blocks = 1;
  for (int i = 0; i < k; ++i) blocks *= n;
  REQUIRE(extended.entries.size() == blocks, "extension %d of %zu symbols has %zu blocks", k, n,
          extended.entries.size());
  REQUIRE(extended.blocks.size() == 256, "extension names %zu blocks, not 256", extended.blocks.size());
  std::uint64_t g = 0;
  for (const Source::Entry& e : source.entries) g = std::gcd(g, e.weight);
  // Block i's symbols are the digits of i in base n, the last fastest.
  for (std::size_t i = 0; i < blocks; ++i) {
    const Source::Entry& e = extended.entries[i];
    REQUIRE(e.symbol == i + 1, "block %zu is symbol %d", i, e.symbol);
    const std::string& block = extended.blocks[e.symbol];
    REQUIRE(block.size() == static_cast<std::size_t>(k), "block %zu has %zu symbols", i, block.size());
    unsigned __int128 weight = 1;
    std::size_t rest = i;
    for (int at = k - 1; at >= 0; --at) {
      const Source::Entry& s = source.entries[rest % n];
      rest /= n;
      REQUIRE(static_cast<unsigned char>(block[static_cast<std::size_t>(at)]) == s.symbol,
              "block %zu names symbol %d at %d, expected %d", i, static_cast<unsigned char>(block[at]), at,
              s.symbol);
      weight *= s.weight / g;
    }
    REQUIRE(weight == e.weight, "block %zu weighs %llu, the product is another", i,
            static_cast<unsigned long long>(e.weight));
  }
}

void CheckParsed(std::string_view text, SymbolSyntax syntax, bool normalize, int order, int k) {
  Source source;
  std::size_t line = 99;
  std::string err;
  const bool parsed = tarnelo::ParseSource(text, syntax, normalize, &source, &line, &err);

  std::vector<tarnelo::SourceRow> rows{{"kept", "1"}};
  const std::vector<tarnelo::SourceRow> before = rows;
  std::size_t row_line = 99;
  std::string row_err;
  const bool split = tarnelo::SplitSourceRows(text, syntax, &rows, &row_line, &row_err);

  if (!split) {
    REQUIRE(rows == before, "SplitSourceRows changed its rows on a fault");
    REQUIRE(row_line >= 1 && row_line <= LineCount(text), "SplitSourceRows blames line %zu of %zu", row_line,
            LineCount(text));
    REQUIRE(!row_err.empty() && tarnelo::fuzz::IsUtf8(row_err), "SplitSourceRows' message is not UTF-8");
    // The rows' checks are the source's, line by line: the source fails at
    // that line or at an earlier repeat.
    REQUIRE(!parsed, "ParseSource takes what SplitSourceRows refuses at line %zu: %s", row_line, row_err.c_str());
    REQUIRE(line >= 1 && line <= row_line, "ParseSource blames line %zu, SplitSourceRows %zu", line, row_line);
    if (line == row_line) REQUIRE(err == row_err, "at line %zu: \"%s\" and \"%s\"", line, err.c_str(),
                                  row_err.c_str());
    return;
  }
  if (!parsed) {
    REQUIRE(!err.empty() && tarnelo::fuzz::IsUtf8(err), "ParseSource's message is not UTF-8");
    REQUIRE(line <= LineCount(text), "ParseSource blames line %zu of %zu", line, LineCount(text));
    return;
  }

  const std::size_t n = source.entries.size();
  REQUIRE(n >= 1 && n <= 256 && rows.size() == n, "%zu symbols from %zu rows", n, rows.size());
  bool seen[256] = {};
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Source::Entry& e = source.entries[i];
    REQUIRE(e.symbol != 0 || syntax == SymbolSyntax::kBytes, "symbol 0 accepted in a text's source at row %zu (\"%s\")",
            i, rows[i].symbol.c_str());
    REQUIRE(!seen[e.symbol], "symbol %d twice", e.symbol);
    seen[e.symbol] = true;
    REQUIRE(!__builtin_add_overflow(sum, e.weight, &sum), "weights pass 64 bits");
    // Each row's symbol text reads back as that symbol on its own.
    Source one;
    std::string one_err;
    REQUIRE(tarnelo::ParseSource(rows[i].symbol + " 1\n", syntax, &one, nullptr, &one_err) &&
                one.entries.size() == 1 && one.entries[0].symbol == e.symbol,
            "row %zu's symbol \"%s\" does not read back as %d", i, rows[i].symbol.c_str(), e.symbol);
  }
  REQUIRE(sum > 0, "every weight 0 accepted");
  REQUIRE(source.blocks.empty(), "a parsed source names blocks");

  // Written and read back, in either syntax: the same symbols and whole
  // weights, counts now, and written the same again.
  for (const SymbolSyntax other : {SymbolSyntax::kText, SymbolSyntax::kBytes}) {
    const std::string written = tarnelo::FormatSource(source, other);
    Source back;
    std::string back_err;
    // Byte 0 (\x00) is a symbol of --bytes only.
    if (other == SymbolSyntax::kText && seen[0]) {
      REQUIRE(!tarnelo::ParseSource(written, other, &back, &line, &back_err), "\\x00 read back as a text's symbol");
      continue;
    }
    REQUIRE(tarnelo::ParseSource(written, other, &back, &line, &back_err), "FormatSource (%s) does not read back: %s",
            Name(other), back_err.c_str());
    REQUIRE(SameEntries(source, back) && back.form == tarnelo::WeightForm::kCounts,
            "FormatSource (%s) reads back otherwise", Name(other));
    REQUIRE(tarnelo::FormatSource(back, other) == written, "FormatSource (%s) is not stable", Name(other));
    if (other == SymbolSyntax::kText) REQUIRE(tarnelo::fuzz::IsUtf8(written), "FormatSource (text) is not UTF-8");
  }

  // Counts add up; probabilities on their own scale too.
  Source twice = source;
  std::string add_err;
  if (tarnelo::AddSource(source, &twice, &add_err)) {
    REQUIRE(twice.entries.size() == n, "adding a source to itself adds symbols");
    for (std::size_t i = 0; i < n; ++i)
      REQUIRE(twice.entries[i].weight == 2 * source.entries[i].weight, "adding doubles no weight at %zu", i);
  } else {
    REQUIRE(sum > UINT64_MAX / 2, "AddSource refused a sum of %llu twice", static_cast<unsigned long long>(sum));
  }

  CheckExtension(source, k);

  tarnelo::EncodeResult result;
  std::string code_err;
  if (tarnelo::EncodeSource(source, order, tarnelo::MergedNodePlace::kBelowEqual, &result, &code_err)) {
    REQUIRE(result.code_words.size() == n, "%zu code words for %zu symbols", result.code_words.size(), n);
  } else {
    REQUIRE(!code_err.empty() && tarnelo::fuzz::IsUtf8(code_err), "EncodeSource refused without a UTF-8 message");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const SymbolSyntax syntax = data[0] & 1 ? SymbolSyntax::kBytes : SymbolSyntax::kText;
  const bool normalize = data[0] & 2;
  const int k = 1 + ((data[0] >> 2) & 3);
  const int order = 2 + (data[0] >> 4) % 9;
  SET_CONTEXT("source, %s syntax, normalize %d, K %d, order %d, %zu bytes", Name(syntax), normalize, k, order,
              text.size());
  CheckParsed(text, syntax, normalize, order, k);
  return 0;
}
