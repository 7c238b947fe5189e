#include "command/encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>


namespace tarnelo {

namespace {

static_assert(kMaxCodeDigits + 1 <= UINT16_MAX, "a symbol's output length must fit its table");

// The pair table costs about 20 us to build for a 75-symbol code (64 KiB of
// lengths and one entry per pair of symbols present), more when its pages are
// new to the process, and saves about 0.4 ns a character: below a few hundred
// KiB of text it does not pay.
constexpr std::size_t kPairTableMinText = std::size_t{256} << 10;

// The pair (first, second) is read as one little-endian 16-bit load.
constexpr std::size_t PairIndex(unsigned first, unsigned second) { return first | second << 8; }

}  // namespace

struct CodeTableForEncoding::Pairs {
  char entry[65536][kEntry];
  std::uint8_t length[65536];
};

CodeTableForEncoding::CodeTableForEncoding(const EncodeResult& result, std::size_t text_length) {
  Clear();
  unsigned char symbols[kRows];
  const int count = result.SymbolCount();
  for (int row = 0; row < count; ++row) {
    symbols[row] = result.Symbols()[row].label;
    AddSymbol(symbols[row], result.code_words[row]);
  }
  if (text_length >= kPairTableMinText) BuildPairs(symbols, count);
}

CodeTableForEncoding::CodeTableForEncoding(const CodeBook& code, std::size_t text_length) {
  Clear();
  unsigned char symbols[kRows];
  int count = 0;
  for (const CodeBook::Entry& e : code.entries) {
    if (count == kRows) break;
    symbols[count++] = e.symbol;
    AddSymbol(e.symbol, e.word);
  }
  if (text_length >= kPairTableMinText) BuildPairs(symbols, count);
}

void CodeTableForEncoding::Clear() {
  std::memset(m_single, 0, sizeof m_single);
  std::memset(m_length, 0, sizeof m_length);
}

void CodeTableForEncoding::AddSymbol(unsigned char symbol, const std::string& word) {
  const std::size_t digits = word.size();
  m_length[symbol] = static_cast<std::uint16_t>(digits + 1);
  m_longest = std::max(m_longest, digits + 1);
  if (digits + 1 <= kEntry) {
    m_single[symbol][0] = ' ';
    std::memcpy(m_single[symbol] + 1, word.data(), digits);
  } else {
    if (!m_long) m_long = std::make_unique<char[]>(256 * std::size_t{kMaxCodeDigits + 1});
    char* entry = m_long.get() + symbol * std::size_t{kMaxCodeDigits + 1};
    entry[0] = ' ';
    std::memcpy(entry + 1, word.data(), digits);
  }
}

CodeTableForEncoding::~CodeTableForEncoding() = default;

void CodeTableForEncoding::BuildPairs(const unsigned char* symbols, int count) {
  // Only the entries of pairs of symbols are written: the others are never
  // read, and their pages are never touched.
  m_pairs.reset(new Pairs);
  std::memset(m_pairs->length, 0, sizeof m_pairs->length);
  for (int i = 0; i < count; ++i) {
    const unsigned a = symbols[i];
    for (int j = 0; j < count; ++j) {
      const unsigned b = symbols[j];
      if (m_length[a] + m_length[b] > kEntry) continue;
      char* entry = m_pairs->entry[PairIndex(a, b)];
      std::memcpy(entry, m_single[a], m_length[a]);
      std::memcpy(entry + m_length[a], m_single[b], kEntry - m_length[a]);
      m_pairs->length[PairIndex(a, b)] = static_cast<std::uint8_t>(m_length[a] + m_length[b]);
    }
  }
}

// Short outputs are stored as a whole entry, whatever their length: a fixed
// 16-byte copy is one store, and the next output overwrites the excess.
inline char* CodeTableForEncoding::PutSymbol(unsigned char symbol, char* out) const {
  const std::size_t length = m_length[symbol];
  if (length <= kEntry) [[likely]]
    std::memcpy(out, m_single[symbol], kEntry);
  else
    std::memcpy(out, m_long.get() + symbol * std::size_t{kMaxCodeDigits + 1}, length);
  return out + length;
}

std::size_t CodeTableForEncoding::Encode(const unsigned char* in, std::size_t n, char* out) const {
  return m_pairs ? EncodePairs(in, n, out) : EncodeSingles(in, n, out);
}

// Four sums break the chain of additions: one table load a character.
std::size_t CodeTableForEncoding::EncodedLength(const unsigned char* in, std::size_t n) const {
  std::size_t sum[4] = {};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    sum[0] += m_length[in[i]];
    sum[1] += m_length[in[i + 1]];
    sum[2] += m_length[in[i + 2]];
    sum[3] += m_length[in[i + 3]];
  }
  for (; i < n; ++i) sum[0] += m_length[in[i]];
  return sum[0] + sum[1] + sum[2] + sum[3];
}

std::size_t CodeTableForEncoding::EncodeSingles(const unsigned char* in, std::size_t n, char* out) const {
  char* const start = out;
  for (std::size_t i = 0; i < n; ++i) out = PutSymbol(in[i], out);
  return static_cast<std::size_t>(out - start);
}

// Two characters per lookup halve the stores, the table loads and the serial
// additions to the output position: on a 100 MiB prose text (75 symbols)
// this loop takes about 0.72 ns a character against 1.15 for one character
// per lookup. About 3% of prose pairs do not fit an entry and go one by one.
// Eight characters are loaded at once, so the text is not reloaded after
// each store (a char store may alias it, as far as the compiler knows).
// Measured and dropped: the length kept in the entry's last byte (0.93 ns),
// 32-byte entries that every pair fits (0.83 ns), two halves of the text
// interleaved to break the chain of positions (no gain).
std::size_t CodeTableForEncoding::EncodePairs(const unsigned char* in, std::size_t n, char* out) const {
  char* const start = out;
  const Pairs& pairs = *m_pairs;
  const auto put_pair = [&](unsigned pair) {
    const std::size_t length = pairs.length[pair];
    if (length != 0) [[likely]] {
      std::memcpy(out, pairs.entry[pair], kEntry);
      out += length;
    } else {
      out = PutSymbol(static_cast<unsigned char>(pair & 0xff), out);
      out = PutSymbol(static_cast<unsigned char>(pair >> 8), out);
    }
  };
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, in + i, sizeof eight);
    if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
    put_pair(static_cast<unsigned>(eight & 0xffff));
    put_pair(static_cast<unsigned>(eight >> 16 & 0xffff));
    put_pair(static_cast<unsigned>(eight >> 32 & 0xffff));
    put_pair(static_cast<unsigned>(eight >> 48));
  }
  for (; i < n; ++i) out = PutSymbol(in[i], out);
  return static_cast<std::size_t>(out - start);
}

}  // namespace tarnelo
