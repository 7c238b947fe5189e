// libFuzzer target for the encode request, its round trip through the
// decoder, the minimum-variance code and the UTF-8 / Windows-1252
// conversion. Every result is checked against a reference written here, and
// any disagreement aborts with a message that names it.
//
// Input: the first byte selects what runs, the rest is the text.
//   bit 7 clear: an encode request of order 2 + byte % 9. The values 117 to
//     127 then also try a refused order, after the valid request. Bits 6
//     and 5 both set decode the encoded text back; bit 6 alone builds the
//     minimum-variance code.
//   bit 7 set: the conversion.
// For 108 (order 2) and 0xFF the text is also repeated past 64 KiB, where
// the converter goes on to a second buffer, and past what fills the
// streamed encoding's 256 KiB block; only the results that differ from the
// short text's are checked there, and on a quarter of those inputs (by a
// hash of the input), as the full checks would slow every other input down.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "command/code_book.h"
#include "command/decoder.h"
#include "command/encode_request.h"
#include "command/listings.h"
#include "command/order.h"
#include "fuzz/fuzz_support.h"
#include "tests/reference_huffman.h"
#include "tests/reference_statistics.h"
#include "text/cp1252.h"

namespace {

using tarnelo::CodingFormValues;
using tarnelo::ConversionError;
using tarnelo::EncodeResult;
using tarnelo::ReductionNode;
using tarnelo::Symbol;

using tarnelo::fuzz::Fail;
using tarnelo::fuzz::g_context;

// ---------------------------------------------------------------------------
// Encode request

// Orders the request must refuse, picked by the values 117 to 127.
constexpr std::int32_t kRefusedOrders[] = {1, 11, 0, -1, 12, -2, 100, -10, 1000, INT32_MIN, INT32_MAX};
constexpr int kFirstRefusal = 117;
static_assert(kFirstRefusal + std::size(kRefusedOrders) == 128);
constexpr unsigned char kLongEncode = 108;
constexpr unsigned char kLongConversion = 0xFF;
// Past the 64 KiB of the converter's output buffer; and, for the encoded
// text, past the streamed encoding's 256 KiB block, which it fills by the
// longest word a character may take.
constexpr std::size_t kLongText = 70000;
constexpr std::size_t kLongWorstEncoded = 300000;

std::string RepeatPast(std::string_view piece, std::size_t size) {
  std::string text;
  if (piece.empty()) return text;
  while (text.size() <= size) text += piece;
  return text;
}

struct Symbols {
  // Distinct characters by descending count, equal counts by first appearance.
  std::vector<Symbol> ranked;
  std::uint64_t count[256] = {};
};

Symbols RankText(std::string_view text) {
  Symbols s;
  std::vector<Symbol> first_seen;
  for (const char c : text) {
    const auto b = static_cast<Symbol>(c);
    if (s.count[b]++ == 0) first_seen.push_back(b);
  }
  s.ranked = first_seen;
  std::stable_sort(s.ranked.begin(), s.ranked.end(),
                   [&](Symbol a, Symbol b) { return s.count[a] > s.count[b]; });
  return s;
}

using tarnelo::reference::OptimalWeightedLength;

// Column 0 is the ranked alphabet; every later column is the one before with
// its bottom group merged into one node, labelled by the group's top row and
// placed below every node of equal weight; the lengths follow the plan.
// (The engine asserts that its float weights match column 0.)
void CheckReductionTable(const Symbols& symbols, int order, const EncodeResult& result) {
  const int n = static_cast<int>(symbols.ranked.size());
  const auto length_of = [&](int c) { return static_cast<int>(result.columns[c].nodes.size()); };

  REQUIRE(result.SymbolCount() == n, "column 0 has %d rows for %d distinct characters", result.SymbolCount(), n);
  for (int r = 0; r < n; ++r) {
    const Symbol s = symbols.ranked[r];
    const ReductionNode& node = result.Symbols()[r];
    REQUIRE(node.label == s && node.weight == static_cast<tarnelo::Weight>(symbols.count[s]),
            "column 0 row %d is %d x%lld, expected %d x%llu", r, node.label, static_cast<long long>(node.weight), s,
            static_cast<unsigned long long>(symbols.count[s]));
  }
  if (n == 0) {  // nothing is planned for an empty text
    REQUIRE(result.StageCount() == 0 && result.code_words.empty(), "empty text: %d stages, %zu code words",
            result.StageCount(), result.code_words.size());
    return;
  }

  const int first_group = n <= order ? n : 2 + (n - 2) % (order - 1);
  const int stages = n <= order ? 1 : 1 + (n - first_group + 1 - order) / (order - 1);
  REQUIRE(result.StageCount() == stages && result.columns[0].group_size == first_group,
          "plan for %d symbols: %d stages, first group %d, expected %d and %d", n, result.StageCount(),
          result.columns[0].group_size, stages, first_group);

  std::uint64_t total = 0;
  for (const Symbol s : symbols.ranked) total += symbols.count[s];

  int length = n;
  // One pair of buffers for every column: a fresh pair a column cost as
  // much as the column's checks.
  std::vector<Symbol> labels;
  std::vector<std::int64_t> weights;
  labels.reserve(static_cast<std::size_t>(n));
  weights.reserve(static_cast<std::size_t>(n));
  for (int c = 0; c <= stages; ++c) {
    REQUIRE(length_of(c) == length, "column %d has %d nodes, planned %d", c, length_of(c), length);
    labels.clear();
    weights.clear();
    for (const ReductionNode& node : result.columns[c].nodes) {
      labels.push_back(node.label);
      weights.push_back(node.weight);
    }
    std::uint64_t sum = 0;
    bool used[256] = {};
    for (int r = 0; r < length; ++r) {
      REQUIRE(r == 0 || weights[r] <= weights[r - 1], "column %d not descending at row %d (%lld after %lld)",
              c, r, static_cast<long long>(weights[r]), static_cast<long long>(weights[r - 1]));
      REQUIRE(!used[labels[r]], "label %d twice in column %d", labels[r], c);
      used[labels[r]] = true;
      sum += static_cast<std::uint64_t>(weights[r]);
    }
    REQUIRE(sum == total, "column %d weighs %llu, the text has %llu characters", c,
            static_cast<unsigned long long>(sum), static_cast<unsigned long long>(total));
    if (c == stages) {
      REQUIRE(result.columns[c].group_size == 0 && result.columns[c].merged_row == -1,
              "last column has group %d, merged row %d", result.columns[c].group_size, result.columns[c].merged_row);
      break;
    }

    const int group = c == 0 ? first_group : order;
    REQUIRE(result.columns[c].group_size == group, "stage %d merges %d nodes, planned %d", c,
            result.columns[c].group_size, group);
    const int top = length - group;
    std::int64_t merged = 0;
    for (int r = top; r < length; ++r) merged += weights[r];
    // Row t of column c+1 takes row `from` of column c, or the merged node.
    int place = 0;
    while (place < top && weights[place] >= merged) ++place;
    REQUIRE(result.columns[c].merged_row == place, "stage %d puts its merged node in row %d, expected %d", c,
            result.columns[c].merged_row, place);
    for (int t = 0; t <= top; ++t) {
      const int from = t < place ? t : t == place ? top : t - 1;
      const std::int64_t weight = t == place ? merged : weights[from];
      const ReductionNode& node = result.columns[c + 1].nodes[t];
      REQUIRE(node.label == labels[from] && node.weight == weight, "column %d row %d is %d x%lld, expected %d x%lld",
              c + 1, t, node.label, static_cast<long long>(node.weight), labels[from], static_cast<long long>(weight));
    }
    length = top + 1;
  }
  REQUIRE(length == (n > order ? order : 1), "last column has %d nodes", length);
  REQUIRE(result.code_words.size() == static_cast<std::size_t>(n), "%zu code words for %d symbols",
          result.code_words.size(), n);
}

// Parses the code table listing: CR LF, "` ", symbol text, " ` => ", digits,
// for each row of column 0. Returns the symbols and code words in order.
std::vector<std::pair<Symbol, std::string>> ParseCodeTable(std::string_view listing) {
  std::vector<std::pair<Symbol, std::string>> entries;
  std::size_t at = 0;
  auto take = [&](std::string_view piece) {
    if (listing.substr(at, piece.size()) != piece) return false;
    at += piece.size();
    return true;
  };
  while (at < listing.size()) {
    REQUIRE(take("\r\n` "), "code table entry %zu does not start with CR LF \"` \" (byte %zu)",
            entries.size(), at);
    Symbol symbol;
    if (take("RC ` => ")) {
      symbol = '\r';
    } else if (take("SL ` => ")) {
      symbol = '\n';
    } else {
      REQUIRE(at < listing.size(), "code table ends inside entry %zu", entries.size());
      symbol = static_cast<Symbol>(listing[at++]);
      REQUIRE(symbol != '\r' && symbol != '\n', "code table shows a raw line break in entry %zu",
              entries.size());
      REQUIRE(take(" ` => "), "code table entry %zu lacks \" ` => \" after its symbol", entries.size());
    }
    std::string digits;
    while (at < listing.size() && listing[at] != '\r') digits += listing[at++];
    entries.emplace_back(symbol, std::move(digits));
  }
  return entries;
}

struct DecodeTrie {
  struct Node {
    int child[10];
    int symbol = -1;
    Node() { std::fill(std::begin(child), std::end(child), -1); }
  };
  std::vector<Node> nodes{1};

  void Add(const std::string& word, Symbol symbol) {
    int at = 0;
    for (const char d : word) {
      if (nodes[at].child[d - '0'] < 0) {
        nodes[at].child[d - '0'] = static_cast<int>(nodes.size());
        nodes.emplace_back();
      }
      at = nodes[at].child[d - '0'];
    }
    nodes[at].symbol = symbol;
  }

  std::string Decode(std::string_view digits) const {
    std::string text;
    int at = 0;
    for (const char d : digits) {
      at = nodes[at].child[d - '0'];
      REQUIRE(at >= 0, "digit stream does not decode at digit %zu", static_cast<std::size_t>(&d - digits.data()));
      if (nodes[at].symbol >= 0) {
        text += static_cast<char>(nodes[at].symbol);
        at = 0;
      }
    }
    REQUIRE(at == 0, "digit stream ends inside a code word");
    return text;
  }
};

void CheckCode(std::string_view text, const Symbols& symbols, int order, const CodingFormValues& form,
               const EncodeResult& result, const std::string& streamed) {
  const auto entries = ParseCodeTable(form.m_codeTable);
  REQUIRE(entries.size() == symbols.ranked.size(), "code table lists %zu entries for %zu distinct characters",
          entries.size(), symbols.ranked.size());

  std::string code[256];
  bool listed[256] = {};
  std::vector<std::string> words;
  DecodeTrie trie;
  for (std::size_t r = 0; r < entries.size(); ++r) {
    const auto& [symbol, word] = entries[r];
    REQUIRE(symbol == symbols.ranked[r], "code table entry %zu is for %d, expected %d", r, symbol,
            symbols.ranked[r]);
    REQUIRE(!listed[symbol], "code table lists %d twice", symbol);
    listed[symbol] = true;
    REQUIRE(word == result.code_words[r], "code table word for %d is \"%s\", the result's row %zu is \"%s\"",
            symbol, word.c_str(), r, result.code_words[r].c_str());
    REQUIRE(result.row_of_symbol[symbol] == static_cast<int>(r), "row_of_symbol[%d] is %d, expected %zu", symbol,
            result.row_of_symbol[symbol], r);
    REQUIRE(!word.empty() && word.size() <= static_cast<std::size_t>(tarnelo::kMaxCodeDigits),
            "code word for %d has %zu digits", symbol, word.size());
    for (const char d : word)
      REQUIRE(d >= '0' && d < '0' + order, "code word \"%s\" for %d has a digit outside order %d",
              word.c_str(), symbol, order);
    if (symbols.ranked.size() <= static_cast<std::size_t>(order))
      REQUIRE(word.size() == 1 && word[0] == static_cast<char>('0' + r),
              "%zu symbols of order %d: row %zu has \"%s\", expected one digit", symbols.ranked.size(),
              order, r, word.c_str());
    code[symbol] = word;
    words.push_back(word);
    trie.Add(word, symbol);
  }

  std::sort(words.begin(), words.end());
  for (std::size_t i = 1; i < words.size(); ++i)
    REQUIRE(words[i].compare(0, words[i - 1].size(), words[i - 1]) != 0,
            "not prefix-free: \"%s\" starts \"%s\"", words[i].c_str(), words[i - 1].c_str());

  REQUIRE(streamed == form.m_encodedText, "streamed encoded text (%zu bytes) differs from the appended one (%zu)",
          streamed.size(), form.m_encodedText.size());
  REQUIRE(tarnelo::EncodedTextLength(result) == form.m_encodedText.size(), "EncodedTextLength %zu, text has %zu",
          tarnelo::EncodedTextLength(result), form.m_encodedText.size());

  // Token by token: a space, then one code word, per character.
  const std::string_view encoded = form.m_encodedText;
  std::string digits;
  std::size_t at = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto symbol = static_cast<Symbol>(text[i]);
    REQUIRE(encoded.substr(at, 1) == " " && encoded.substr(at + 1, code[symbol].size()) == code[symbol],
            "encoded text at byte %zu is not \" %s\" for character %zu", at, code[symbol].c_str(), i);
    at += 1 + code[symbol].size();
    digits += code[symbol];
  }
  REQUIRE(at == encoded.size(), "encoded text has %zu bytes past the last character", encoded.size() - at);
  // And as a bare digit stream, which only a prefix code can split.
  std::string without_spaces;
  for (const char c : encoded)
    if (c != ' ') without_spaces += c;
  REQUIRE(trie.Decode(without_spaces) == text, "digit stream decodes to another text");

  std::uint64_t weighted = 0;
  std::vector<std::uint64_t> counts;
  double entropy = 0.0;
  for (const Symbol s : symbols.ranked) {
    weighted += symbols.count[s] * code[s].size();
    counts.push_back(symbols.count[s]);
    const double p = static_cast<double>(symbols.count[s]) / static_cast<double>(text.size());
    entropy -= p * std::log(p) / std::log(static_cast<double>(order));
  }
  const std::uint64_t optimum = OptimalWeightedLength(counts, order);
  REQUIRE(weighted == optimum, "weighted length %llu, optimum %llu", static_cast<unsigned long long>(weighted),
          static_cast<unsigned long long>(optimum));

  const float h = form.m_entropy;
  const float l = form.m_averageLength;
  REQUIRE(std::isfinite(h) && std::isfinite(l), "statistics not finite: entropy %g, average %g",
          static_cast<double>(h), static_cast<double>(l));
  REQUIRE(h == result.entropy && l == result.average_length, "form statistics differ from the result's");
  REQUIRE(l >= h - 1e-4f, "average length %.9g below entropy %.9g", static_cast<double>(l), static_cast<double>(h));
  if (text.empty()) {
    REQUIRE(h == 0.0f && l == 0.0f, "empty text: entropy %g, average %g", static_cast<double>(h),
            static_cast<double>(l));
  } else {
    const double average = static_cast<double>(weighted) / static_cast<double>(text.size());
    REQUIRE(std::fabs(static_cast<double>(l) - average) <= 1e-4 * std::max(1.0, average),
            "average length %.9g, expected %.9g", static_cast<double>(l), average);
    REQUIRE(std::fabs(static_cast<double>(h) - entropy) <= 1e-4 * std::max(1.0, entropy),
            "entropy %.9g, expected %.9g", static_cast<double>(h), entropy);
  }
  // The tolerances above hold the figures against the mathematics; the steps
  // are reproducible exactly, so each float must also be theirs bit for bit.
  std::vector<std::size_t> lengths;
  for (const Symbol s : symbols.ranked) lengths.push_back(code[s].size());
  const tarnelo::reference::StepStatistics steps = tarnelo::reference::StatisticsBySteps(counts, lengths, order);
  REQUIRE(std::bit_cast<std::uint32_t>(h) == std::bit_cast<std::uint32_t>(steps.entropy),
          "entropy %a, the steps give %a", static_cast<double>(h), static_cast<double>(steps.entropy));
  REQUIRE(std::bit_cast<std::uint32_t>(l) == std::bit_cast<std::uint32_t>(steps.average_length),
          "average length %a, the steps give %a", static_cast<double>(l), static_cast<double>(steps.average_length));
}

// The result a refused request must leave as it was. Kept in static
// storage: a fresh copy per input costs more than the input's checks.
EncodeResult g_before_refusal;

bool SameForm(const CodingFormValues& a, const CodingFormValues& b) {
  return std::bit_cast<std::uint32_t>(a.m_entropy) == std::bit_cast<std::uint32_t>(b.m_entropy) &&
         std::bit_cast<std::uint32_t>(a.m_averageLength) == std::bit_cast<std::uint32_t>(b.m_averageLength) &&
         a.m_order == b.m_order && a.m_text == b.m_text && a.m_encodedText == b.m_encodedText &&
         a.m_codeTable == b.m_codeTable;
}

// decode(encode(text)) == text through the decoder: the spaced text whole
// (the fast loops), the bare digits in pieces of a size the text chooses.
// Arbitrary codes and damaged texts are the decoder target's.
void CheckRoundTrip(std::string_view text, const EncodeResult& result, const std::string& encoded,
                    const char* which, bool bare_too) {
  if (text.empty()) return;  // a code without words is no code to decode with
  const tarnelo::CodeBook code = tarnelo::CodeBookOf(result);
  std::string err;
  REQUIRE(tarnelo::CheckCodeBook(code, &err), "%s code refused: %s", which, err.c_str());
  std::string decoded;
  tarnelo::DecodeFault fault;
  REQUIRE(tarnelo::DecodeText(code, encoded, &decoded, &fault, &err), "%s code: decoding fails at byte %llu: %s",
          which, static_cast<unsigned long long>(fault.offset), err.c_str());
  REQUIRE(decoded == text, "%s code: %zu bytes decoded back, %zu expected", which, decoded.size(), text.size());
  if (!bare_too) return;
  std::string bare;
  for (const char c : encoded)
    if (c != ' ') bare += c;
  const std::size_t piece = 1 + static_cast<unsigned char>(text[0]) % 37;
  tarnelo::Decoder decoder(code);
  decoded.clear();
  std::vector<unsigned char> out(piece);
  for (std::size_t at = 0; at < bare.size(); at += piece) {
    std::size_t written = 0;
    REQUIRE(decoder.Feed(std::string_view(bare).substr(at, piece), out.data(), &written, &fault, &err),
            "%s code: bare digits fail at byte %llu: %s", which, static_cast<unsigned long long>(fault.offset),
            err.c_str());
    decoded.append(reinterpret_cast<const char*>(out.data()), written);
  }
  REQUIRE(decoder.Finish(&fault, &err), "%s code: %s", which, err.c_str());
  REQUIRE(decoded == text, "%s code: %zu bytes decoded back from bare digits, %zu expected", which, decoded.size(),
          text.size());
}

// The minimum-variance code: the same weighted length as the default one, a
// sum of count times length squared no larger, and a sound code.
void CheckMinimumVariance(std::string_view text, int order, const EncodeResult& plain) {
  EncodeResult even;
  std::string err;
  REQUIRE(tarnelo::EncodeText(std::string(text), order, tarnelo::MergedNodePlace::kAboveEqual, &even, &err),
          "minimum variance refused: %s", err.c_str());
  REQUIRE(even.SymbolCount() == plain.SymbolCount() && even.Symbols() == plain.Symbols(),
          "minimum variance ranks the symbols otherwise");
  std::uint64_t sum[2] = {}, squares[2] = {};
  const EncodeResult* both[2] = {&plain, &even};
  for (int k = 0; k < 2; ++k)
    for (int r = 0; r < both[k]->SymbolCount(); ++r) {
      const auto n = static_cast<std::uint64_t>(both[k]->Symbols()[r].weight);
      const std::uint64_t l = both[k]->code_words[r].size();
      sum[k] += n * l;
      squares[k] += n * l * l;
    }
  REQUIRE(sum[1] == sum[0], "minimum variance: weighted length %llu, default %llu",
          static_cast<unsigned long long>(sum[1]), static_cast<unsigned long long>(sum[0]));
  REQUIRE(squares[1] <= squares[0], "minimum variance: sum of n l^2 %llu above the default's %llu",
          static_cast<unsigned long long>(squares[1]), static_cast<unsigned long long>(squares[0]));
  std::string err_check;
  REQUIRE(text.empty() || tarnelo::CheckCodeBook(tarnelo::CodeBookOf(even), &err_check), "minimum-variance code refused: %s",
          err_check.c_str());
}

void FuzzEncodeRequest(unsigned char selector, std::string_view input, bool sample_handed, bool sample_long) {
  const int order = tarnelo::kMinOrder + selector % (tarnelo::kMaxOrder - tarnelo::kMinOrder + 1);
  // The request takes the text up to its first 0 character.
  const std::string_view text = input.substr(0, std::min(input.find('\0'), input.size()));
  std::snprintf(g_context, sizeof g_context, "encode, order %d, %zu-byte text", order, text.size());
  const Symbols symbols = RankText(text);

  CodingFormValues form;
  form.m_order = order;
  form.m_text = std::string(input);
  EncodeResult result;
  std::string err;
  REQUIRE(tarnelo::RunEncodeRequest(form, &result, &err), "order refused: %s", err.c_str());
  REQUIRE(form.m_order == order && form.m_text == input, "request changed its inputs");
  REQUIRE(result.text == text, "the result holds %zu bytes of text, expected %zu", result.text.size(), text.size());
  // tarnelo-cli's way: the encoded text streamed from the result.
  std::string streamed;
  REQUIRE(tarnelo::StreamEncodedText(result, [&](std::string_view piece) {
            streamed += piece;
            return true;
          }),
          "the stream stopped with a sink that never refuses");
  // And the text handed over to the result, as tarnelo-cli hands it: the
  // same steps as the request's copy, so on a quarter of the inputs, since
  // each encode zero-fills the 600 KB of the engine's tables.
  if (sample_handed) {
    EncodeResult handed;
    REQUIRE(tarnelo::EncodeText(std::string(input), order, &handed, &err), "order refused: %s", err.c_str());
    REQUIRE(handed == result, "the handed-over text gives another result");
    std::string handed_table;
    tarnelo::AppendCodeTable(handed, handed_table);
    REQUIRE(handed_table == form.m_codeTable, "code tables differ between the two deliveries");
  }

  if (selector >= kFirstRefusal) {
    const std::int32_t refused = kRefusedOrders[selector - kFirstRefusal];
    std::snprintf(g_context, sizeof g_context, "encode, order %d refused after order %d, %zu-byte text",
                  static_cast<int>(refused), order, text.size());
    g_before_refusal = result;
    form.m_order = refused;
    form.m_text.assign(text.rbegin(), text.rend());
    const CodingFormValues kept = form;
    REQUIRE(!tarnelo::RunEncodeRequest(form, &result, &err), "order not refused");
    REQUIRE(!err.empty(), "refused order without a message");
    REQUIRE(SameForm(form, kept), "refused order changed the form values");
    REQUIRE(!tarnelo::EncodeText(form.m_text, refused, &result, &err), "order not refused when handed over");
    REQUIRE(SameForm(form, kept), "refused handed-over order changed the form values");
    REQUIRE(result == g_before_refusal, "refused order changed the result");
    form.m_order = order;
    form.m_text = std::string(input);
  }

  CheckReductionTable(symbols, order, result);
  CheckCode(text, symbols, order, form, result, streamed);
  // tarnelo-cli --bytes: the whole input, its 0s symbols like any other.
  if (text.size() != input.size()) {
    std::snprintf(g_context, sizeof g_context, "encode bytes, order %d, %zu bytes", order, input.size());
    EncodeResult bytes;
    REQUIRE(tarnelo::EncodeBytes(std::string(input), order, tarnelo::MergedNodePlace::kBelowEqual, &bytes, &err),
            "order refused: %s", err.c_str());
    REQUIRE(bytes.text == input, "the bytes' result holds %zu bytes, expected %zu", bytes.text.size(), input.size());
    const Symbols all = RankText(input);
    CheckReductionTable(all, order, bytes);
    std::vector<std::uint64_t> counts;
    std::uint64_t weighted = 0;
    for (int r = 0; r < bytes.SymbolCount(); ++r) {
      counts.push_back(static_cast<std::uint64_t>(bytes.Symbols()[r].weight));
      weighted += counts.back() * bytes.code_words[r].size();
    }
    REQUIRE(weighted == OptimalWeightedLength(counts, order), "bytes: weighted length %llu, optimal %llu",
            static_cast<unsigned long long>(weighted),
            static_cast<unsigned long long>(OptimalWeightedLength(counts, order)));
    std::string encoded;
    tarnelo::AppendEncodedText(bytes, encoded);
    CheckRoundTrip(input, bytes, encoded, "bytes", true);
    std::snprintf(g_context, sizeof g_context, "encode, order %d, %zu-byte text", order, text.size());
  }
  // The round trip and the minimum-variance code on a quarter of the inputs
  // each: either costs what the rest does.
  const unsigned extra = selector & 0x60;
  if (extra == 0x60) CheckRoundTrip(text, result, form.m_encodedText, "default", true);
  if (extra == 0x40) CheckMinimumVariance(text, order, result);

  if (selector == kLongEncode && !text.empty() && sample_long) {
    // The same characters in the same proportions: the same code, and the
    // short encoded text repeated. Streamed only: both deliveries share the
    // encoder, and each pass over 64 KiB costs what a hundred short inputs do.
    std::size_t longest = 0;
    for (const std::string& word : result.code_words) longest = std::max(longest, word.size());
    const std::size_t copies =
        std::max(kLongText / text.size(), kLongWorstEncoded / (text.size() * (longest + 1))) + 1;
    std::snprintf(g_context, sizeof g_context, "encode, order %d, %zu copies of a %zu-byte text", order, copies,
                  text.size());
    std::string long_text;
    long_text.reserve(copies * text.size());
    for (std::size_t i = 0; i < copies; ++i) long_text += text;
    EncodeResult long_result;
    REQUIRE(tarnelo::EncodeText(std::move(long_text), order, &long_result, &err), "order refused: %s", err.c_str());
    std::string long_table;
    tarnelo::AppendCodeTable(long_result, long_table);
    REQUIRE(long_table == form.m_codeTable, "code table differs from the short text's");
    // The expected stream is copies of the short encoded text: each piece
    // is held against it in place, without building the copies.
    const std::string_view once = form.m_encodedText;
    const std::size_t expected_size = copies * once.size();
    std::size_t pieces = 0;
    std::size_t at = 0;
    const bool stream_ended = tarnelo::StreamEncodedText(long_result, [&](std::string_view piece) {
      REQUIRE(at + piece.size() <= expected_size, "streamed piece %zu runs past the %zu bytes expected", pieces,
              expected_size);
      for (std::size_t done = 0; done < piece.size();) {
        const std::size_t in_copy = (at + done) % once.size();
        const std::size_t n = std::min(piece.size() - done, once.size() - in_copy);
        REQUIRE(piece.compare(done, n, once.substr(in_copy, n)) == 0, "streamed piece %zu differs at byte %zu",
                pieces, at + done);
        done += n;
      }
      at += piece.size();
      ++pieces;
      return true;
    });
    REQUIRE(stream_ended, "the stream stopped with a sink that never refuses");
    REQUIRE(at == expected_size, "streamed %zu bytes in %zu pieces, expected %zu", at, pieces, expected_size);
    REQUIRE(tarnelo::EncodedTextLength(long_result) == expected_size, "EncodedTextLength %zu, expected %zu",
            tarnelo::EncodedTextLength(long_result), expected_size);
  }
}

// ---------------------------------------------------------------------------
// UTF-8 and Windows-1252

// Unicode of the Windows-1252 bytes 0x80 to 0x9F; the rest is Latin-1. The
// five undefined bytes stand for the C1 controls of the same value.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,
};

char32_t UnicodeOf(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

int Cp1252ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp) return 0x80 + i;
  return -1;
}

// Length of the well-formed UTF-8 sequence at p (Unicode's table of
// well-formed byte sequences), or 0.
int WellFormedLength(const unsigned char* p, std::size_t available, char32_t& cp) {
  auto in = [](unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  const unsigned char b0 = p[0];
  int n;
  unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 <= 0x7F) {
    cp = b0;
    return 1;
  } else if (in(b0, 0xC2, 0xDF)) {
    n = 2;
  } else if (b0 == 0xE0) {
    n = 3, lo = 0xA0;
  } else if (in(b0, 0xE1, 0xEC) || in(b0, 0xEE, 0xEF)) {
    n = 3;
  } else if (b0 == 0xED) {
    n = 3, hi = 0x9F;
  } else if (b0 == 0xF0) {
    n = 4, lo = 0x90;
  } else if (in(b0, 0xF1, 0xF3)) {
    n = 4;
  } else if (b0 == 0xF4) {
    n = 4, hi = 0x8F;
  } else {
    return 0;
  }
  if (available < static_cast<std::size_t>(n) || !in(p[1], lo, hi)) return 0;
  for (int i = 2; i < n; ++i)
    if (!in(p[i], 0x80, 0xBF)) return 0;
  cp = b0 & (0x7F >> n);
  for (int i = 1; i < n; ++i) cp = (cp << 6) | (p[i] & 0x3F);
  return n;
}

std::string EncodeUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

const char* KindName(ConversionError::Kind kind) {
  return kind == ConversionError::Kind::kInvalidUtf8 ? "invalid UTF-8" : "no Windows-1252 form";
}

// The whole-text conversion's outcome as the fault it reports, or none; a
// refusal must come with the message that describes that fault.
std::optional<ConversionError> Convert(std::string& text) {
  ConversionError where;
  std::string err;
  if (tarnelo::Utf8ToWindows1252InPlace(text, &where, &err)) return std::nullopt;
  REQUIRE(err == tarnelo::DescribeConversionError(where), "the message is not the fault's description");
  return where;
}

// The text converted piece by piece, as tarnelo-cli does on several threads:
// pieces of `step` bytes, each from its first character start; the first 0
// of any piece and the first piece's fault are the whole's.
struct PiecewiseResult {
  std::string converted;
  std::size_t first_nul = tarnelo::kNoNul;
  std::optional<ConversionError> error;
};
PiecewiseResult ConvertInPieces(const std::string& source, std::size_t step) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
  PiecewiseResult result;
  std::size_t start = 0;
  while (start < source.size()) {
    const std::size_t next =
        tarnelo::NextCharacterStart(bytes, std::min(source.size(), start + step), source.size());
    std::string out(next - start, '\0');
    tarnelo::Utf8Piece piece;
    ConversionError where;
    const bool piece_converts = tarnelo::ConvertUtf8Piece(bytes + start, next - start, source.size() - start,
                                                          reinterpret_cast<unsigned char*>(out.data()), &piece, &where);
    if (piece.first_nul != tarnelo::kNoNul && result.first_nul == tarnelo::kNoNul)
      result.first_nul = start + piece.first_nul;
    if (!result.error && !piece_converts) {
      result.error = where;
      result.error->byte_offset += start;
      result.error->char_position += result.converted.size();
    }
    if (!result.error) result.converted.append(out, 0, piece.written);
    start = next;
  }
  return result;
}

void FuzzConversion(unsigned char selector, std::string_view input, bool sample_long) {
  const std::string source(input);
  std::snprintf(g_context, sizeof g_context, "conversion, %zu bytes", source.size());

  // The reference: walk the source to its first offending character.
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
  std::optional<ConversionError> expected;
  std::string converted;
  bool well_formed = true;
  std::size_t at = 0;
  while (at < source.size()) {
    char32_t cp = 0;
    const int n = WellFormedLength(bytes + at, source.size() - at, cp);
    if (n == 0) {
      well_formed = false;
      if (!expected) expected = ConversionError{ConversionError::Kind::kInvalidUtf8, at, converted.size() + 1, 0, {}};
      break;
    }
    const int byte = Cp1252ByteOf(cp);
    if (byte < 0 && !expected)
      expected = ConversionError{ConversionError::Kind::kNoWindows1252Form, at, converted.size() + 1, cp,
                                 source.substr(at, static_cast<std::size_t>(n))};
    if (!expected) converted += static_cast<char>(byte);
    at += static_cast<std::size_t>(n);
  }

  REQUIRE(tarnelo::IsValidUtf8(source) == well_formed, "IsValidUtf8 says %d", !well_formed);

  std::string text = source;
  const std::optional<ConversionError> error = Convert(text);
  if (!expected) {
    REQUIRE(!error, "refused (%s at byte %zu) a text that converts", error ? KindName(error->kind) : "",
            error ? error->byte_offset : 0);
    REQUIRE(text == converted, "converted to other bytes");
    REQUIRE(tarnelo::Windows1252ToUtf8(text) == source, "does not round-trip");
  } else {
    REQUIRE(error, "accepted a text with %s at byte %zu", KindName(expected->kind), expected->byte_offset);
    REQUIRE(error->kind == expected->kind && error->byte_offset == expected->byte_offset,
            "refused with %s at byte %zu, expected %s at byte %zu", KindName(error->kind), error->byte_offset,
            KindName(expected->kind), expected->byte_offset);
    REQUIRE(error->byte_offset < source.size() &&
                tarnelo::IsValidUtf8(std::string_view(source).substr(0, error->byte_offset)),
            "offset %zu does not follow a valid prefix", error->byte_offset);
    REQUIRE(error->char_position == expected->char_position, "character position %zu, expected %zu",
            error->char_position, expected->char_position);
    if (expected->kind == ConversionError::Kind::kNoWindows1252Form)
      REQUIRE(error->code_point == expected->code_point && error->character_utf8 == expected->character_utf8,
              "names U+%04X, expected U+%04X", static_cast<unsigned>(error->code_point),
              static_cast<unsigned>(expected->code_point));
    const std::string message = tarnelo::DescribeConversionError(*error);
    REQUIRE(!message.empty() && tarnelo::IsValidUtf8(message), "error message is not valid UTF-8");
  }

  // In pieces: the same bytes, fault and first 0.
  const std::size_t step = (selector & 0x3F) + 1;
  const PiecewiseResult pieces = ConvertInPieces(source, step);
  const std::size_t nul = source.find('\0');
  REQUIRE(pieces.first_nul == (nul == std::string::npos ? tarnelo::kNoNul : nul),
          "pieces of %zu bytes find the first 0 at %zu", step, pieces.first_nul);
  if (!expected) {
    REQUIRE(!pieces.error && pieces.converted == converted, "pieces of %zu bytes convert otherwise", step);
  } else {
    REQUIRE(pieces.error && pieces.error->kind == expected->kind &&
                pieces.error->byte_offset == expected->byte_offset &&
                pieces.error->char_position == expected->char_position,
            "pieces of %zu bytes refuse otherwise than the whole", step);
  }

  // The other way: any bytes are Windows-1252 text, and come back whole.
  std::string expected_utf8;
  for (const char c : source) expected_utf8 += EncodeUtf8(UnicodeOf(static_cast<unsigned char>(c)));
  std::string utf8 = tarnelo::Windows1252ToUtf8(source);
  REQUIRE(utf8 == expected_utf8, "Windows1252ToUtf8 gives other bytes");
  REQUIRE(tarnelo::IsValidUtf8(utf8), "Windows1252ToUtf8 gives invalid UTF-8");
  const std::optional<ConversionError> back = Convert(utf8);
  REQUIRE(!back, "its own UTF-8 refused: %s at byte %zu", KindName(back->kind), back->byte_offset);
  REQUIRE(utf8 == source, "Windows-1252 to UTF-8 and back changes the bytes");

  if (selector == kLongConversion && !source.empty() && sample_long) {
    // Copies of the text: the short text's bytes repeated, or its error.
    std::string long_text = RepeatPast(source, kLongText);
    const std::size_t copies = long_text.size() / source.size();
    std::snprintf(g_context, sizeof g_context, "conversion, %zu copies of %zu bytes", copies, source.size());
    const std::optional<ConversionError> long_error = Convert(long_text);
    if (!error) {
      // A character cut at the end of one copy may join the next: only a
      // text that ends on a whole character repeats cleanly, as here.
      REQUIRE(!long_error, "refused (%s at byte %zu) copies of a text that converts", KindName(long_error->kind),
              long_error->byte_offset);
      REQUIRE(long_text == RepeatPast(converted, converted.size() * copies - 1), "copies convert to other bytes");
    } else {
      REQUIRE(long_error && long_error->kind == error->kind && long_error->byte_offset == error->byte_offset,
              "copies refused otherwise than the text");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  // The long texts cost what some twenty short inputs do: a quarter of the
  // inputs that ask for one get it.
  const bool sample = tarnelo::fuzz::Sampled(data, size, 4);
  if (data[0] & 0x80)
    FuzzConversion(data[0], rest, sample);
  else
    FuzzEncodeRequest(data[0], rest, sample, sample);
  return 0;
}
