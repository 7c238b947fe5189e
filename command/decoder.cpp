#include "command/decoder.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/limits.h"
#include "text/shown.h"

namespace tarnelo {

namespace {

// A word of up to this many digits, with the space after it, fits one
// 16-byte load: such words are decoded by a hash lookup of the whole word.
// Prose codes at order 2 have words of 8 to 15 digits for about 7% of the
// characters, and longer ones for almost none.
constexpr unsigned kFastDigits = 15;
constexpr std::uint64_t kLowBytes = 0x0101010101010101;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
constexpr std::uint64_t kLow56 = 0x00FFFFFFFFFFFFFF;

std::uint64_t Load8(const unsigned char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

// Bit i set when byte i of the 16 at p is `byte`.
template <unsigned char byte>
unsigned ByteMask16(const unsigned char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(byte)))));
#else
  // The high bit of every such byte (exactly: no borrow between bytes),
  // gathered into the top byte by one multiply.
  const auto gather = [](std::uint64_t x) {
    const std::uint64_t t = x ^ (kLowBytes * byte);
    const std::uint64_t highs = ~(((t & kLow7) + kLow7) | t | kLow7);
    return static_cast<unsigned>(((highs >> 7) * 0x0102040810204080) >> 56);
  };
  return gather(Load8(p)) | gather(Load8(p + 8)) << 8;
#endif
}

// A word of up to 15 digits as a 16-byte key: its bytes, zero after its end.
struct Key {
  std::uint64_t lo, hi;
};

// Masks that keep the first n bytes of 16, for n from 0 to 16.
struct KeyMasks {
  std::uint64_t lo[17], hi[17];
  constexpr KeyMasks() : lo(), hi() {
    for (unsigned n = 0; n <= 16; ++n) {
      lo[n] = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n * 8)) - 1;
      hi[n] = n >= 16 ? ~std::uint64_t{0} : n <= 8 ? 0 : (std::uint64_t{1} << ((n - 8) * 8)) - 1;
    }
  }
};
constexpr KeyMasks kKeyMasks;

Key KeyAt(const unsigned char* p, unsigned n) {
  return {Load8(p) & kKeyMasks.lo[n], Load8(p + 8) & kKeyMasks.hi[n]};
}

// Bare digit streams are decoded by a table over the next few digits: the
// digits are first packed DigitBits(order) bits each into a bit stream, the
// first digit lowest, and each step looks up the next kWindowBits bits.
// 2^12 entries of 8 bytes keep the table in L1 (32 KiB): longer windows
// measured slower on prose at order 2.
constexpr unsigned kWindowBits = 12;
// Symbols one window entry holds at most: its top six bytes.
constexpr unsigned kWindowSymbols = 6;
// Digits packed at a time: a packed block of at most 16 KiB.
constexpr std::size_t kBlockDigits = std::size_t{1} << 15;
// Bytes the packer and the bit reader may touch past a block's packed digits.
constexpr std::size_t kPackSlack = 16;

unsigned DigitBits(int order) { return order <= 2 ? 1 : order <= 4 ? 2 : order <= 8 ? 3 : 4; }

void Store8(unsigned char* p, std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  std::memcpy(p, &x, sizeof x);
}

// Packs the digits in[0, n) Bits bits each into `packed`, up to the first
// byte that is not a digit below the order; returns how many it packed.
// `packed` has room for n * Bits / 8 + kPackSlack bytes.
template <unsigned Bits>
std::size_t PackDigits(const unsigned char* in, std::size_t n, int order, unsigned char* packed) {
#if defined(__SSE2__)
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i top = _mm_set1_epi8(static_cast<char>(order - 1));
  unsigned char tail[16];
  for (std::size_t g = 0; g < n; g += 16) {
    const unsigned char* src = in + g;
    if (n - g < 16) {
      // 0xFF is no digit: the last group ends where the input does.
      std::memset(tail, 0xFF, sizeof tail);
      std::memcpy(tail, src, n - g);
      src = tail;
    }
    const __m128i v = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), zero);
    const auto valid = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, top), v)));
    std::uint64_t bits;
    if constexpr (Bits == 1) {
      bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 7)));
    } else {
      // Neighbours joined pairwise: 2 digits in each 16-bit lane, 4 in each
      // 32-bit lane, 8 in each 64-bit lane.
      __m128i t = _mm_and_si128(v, _mm_set1_epi8((1 << Bits) - 1));
      t = _mm_and_si128(_mm_or_si128(t, _mm_srli_epi16(t, 8 - Bits)), _mm_set1_epi16((1 << 2 * Bits) - 1));
      t = _mm_and_si128(_mm_or_si128(t, _mm_srli_epi32(t, 16 - 2 * Bits)), _mm_set1_epi32((1 << 4 * Bits) - 1));
      t = _mm_or_si128(t, _mm_srli_epi64(t, 32 - 4 * Bits));
      constexpr std::uint64_t kEight = (std::uint64_t{1} << 8 * Bits) - 1;
      const auto lo = static_cast<std::uint64_t>(_mm_cvtsi128_si64(t)) & kEight;
      const auto hi = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(t, t))) & kEight;
      bits = lo | hi << 8 * Bits;
    }
    Store8(packed + g / 16 * 2 * Bits, bits);
    if (valid != 0xFFFF) return g + static_cast<std::size_t>(std::countr_one(valid));
  }
  return n;
#else
  std::uint64_t acc = 0;
  unsigned filled = 0;
  std::size_t i = 0;
  for (; i < n; ++i) {
    const unsigned d = static_cast<unsigned>(in[i] - '0');
    if (d >= static_cast<unsigned>(order)) break;
    acc |= std::uint64_t{d} << filled;
    filled += Bits;
    if (filled >= 64 - Bits) {
      Store8(packed, acc);
      packed += filled / 8;
      acc >>= filled / 8 * 8;
      filled %= 8;
    }
  }
  Store8(packed, acc);
  return i;
#endif
}

std::size_t PackDigits(unsigned bits, const unsigned char* in, std::size_t n, int order, unsigned char* packed) {
  switch (bits) {
    case 1: return PackDigits<1>(in, n, order, packed);
    case 2: return PackDigits<2>(in, n, order, packed);
    case 3: return PackDigits<3>(in, n, order, packed);
    default: return PackDigits<4>(in, n, order, packed);
  }
}

std::string CharacterName(unsigned char c) {
  if (c > ' ' && c < 0x7F) return "«" + std::string(1, static_cast<char>(c)) + "»";
  if (c == '\t') return "un tabulador";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", c);
  return std::string("el byte ") + hex;
}

}  // namespace

struct Decoder::Tables {
  explicit Tables(std::int32_t order) : trie(order) {}

  // The careful loop's way through the words, and the fast loops' for a
  // word longer than they take whole.
  CodeTrie trie;

  // Words of up to kFastDigits digits by a perfect hash of their bytes: the
  // slot Slot(key) holds the key, the symbol in the top byte of its high
  // half (0 for an empty slot; a key's high half has at most 7 bytes).
  std::vector<Key> fast;
  std::uint64_t multiplier = 0;
  int shift = 64;

  std::size_t Slot(const Key& key) const {
    return static_cast<std::size_t>(((key.lo ^ (key.hi * 0x9E3779B97F4A7C15)) * multiplier) >> shift);
  }
  // The symbol of the word `key`, or 0.
  unsigned char Lookup(const Key& key) const {
    const Key& entry = fast[Slot(key)];
    const bool match = entry.lo == key.lo && ((entry.hi ^ key.hi) & kLow56) == 0;
    return match ? static_cast<unsigned char>(entry.hi >> 56) : 0;
  }

  // The window table of bare digit streams, indexed by the next
  // window_digits digits, digit_bits bits each, the first lowest. An entry
  // that completes words holds, from its low end: the bits those words take
  // (a byte), how many (a byte, 1 to kWindowSymbols), their symbols (a byte
  // each, the first lowest). One that completes none holds 0 in its two low
  // bytes and above them the trie node the window leads to: > 0 inside a
  // word longer than the window, 0 where no word goes.
  std::vector<std::uint64_t> window;
  unsigned digit_bits = 1;
  unsigned window_digits = 1;
  unsigned window_bits = 1;
  // The packed digits of the block being decoded.
  std::vector<unsigned char> packed;

  // Each window entry is the greedy decoding of its digits from a word's
  // start, up to the last word that ends inside the window: filled by a
  // walk over the digit sequences the trie allows, each prefix once.
  // Windows with a digit the order lacks are never looked up.
  void BuildWindow(int order) {
    window.assign(std::size_t{1} << window_bits, 0);
    FillWindow(order, 0, 0, 0, 0, 0, 0);
  }
  static std::uint64_t WindowEntry(unsigned used, unsigned count, std::uint64_t symbols, unsigned bits) {
    return std::uint64_t{used * bits} | std::uint64_t{count} << 8 | symbols << 16;
  }
  // The entries whose first `depth` digits make `index`: `node` is where
  // they lead after the `count` words they complete in their first `used`
  // digits.
  void FillWindow(int order, unsigned depth, std::size_t index, std::int32_t node, unsigned count, unsigned used,
                  std::uint64_t symbols) {
    if (depth == window_digits || count == kWindowSymbols) {
      FillRest(order, depth, index,
               count > 0 ? WindowEntry(used, count, symbols, digit_bits) : static_cast<std::uint64_t>(node) << 16);
      return;
    }
    for (unsigned d = 0; d < static_cast<unsigned>(order); ++d) {
      const std::size_t at = index | std::size_t{d} << (depth * digit_bits);
      const std::int32_t to = trie.Next(node, d);
      if (to > 0)
        FillWindow(order, depth + 1, at, to, count, used, symbols);
      else if (to < 0)
        FillWindow(order, depth + 1, at, 0, count + 1, depth + 1,
                   symbols | std::uint64_t{CodeTrie::LeafSymbol(to)} << (8 * count));
      else if (count > 0)
        FillRest(order, depth + 1, at, WindowEntry(used, count, symbols, digit_bits));
    }
  }
  // Every entry whose first `depth` digits make `index` gets `entry`.
  void FillRest(int order, unsigned depth, std::size_t index, std::uint64_t entry) {
    if (depth == window_digits) {
      window[index] = entry;
      return;
    }
    for (unsigned d = 0; d < static_cast<unsigned>(order); ++d)
      FillRest(order, depth + 1, index | std::size_t{d} << (depth * digit_bits), entry);
  }
};

Decoder::Decoder(const CodeBook& code) : m_tables(new Tables(code.order)), m_order(code.order) {
  Tables& t = *m_tables;
  std::vector<Key> keys;
  std::vector<unsigned char> key_symbols;
  for (const CodeBook::Entry& e : code.entries) {
    unsigned char other = 0;
    // The code passed CheckCodeBook, which added these words to a trie too.
    [[maybe_unused]] const CodeTrie::Added added = t.trie.Add(e.word, e.symbol, &other);
    assert(added == CodeTrie::Added::kAdded);
    // The hash's 0 is its empty slot: byte 0's word goes by the trie.
    if (e.word.size() <= kFastDigits && e.symbol != 0) {
      unsigned char bytes[16] = {};
      std::memcpy(bytes, e.word.data(), e.word.size());
      keys.push_back(KeyAt(bytes, 16));
      key_symbols.push_back(e.symbol);
    }
  }
  // A multiply-shift hash without collisions: at most 255 keys, so a table
  // of 2^14 slots is usually found within a few tries (fixed seed: the same
  // code always gets the same table). A failed try empties only the slots
  // it filled: clearing the whole table each time cost megabytes of zeroing
  // for a code of 200 words or more.
  std::mt19937_64 rng(1);
  for (int bits = 10; bits <= 20 && t.shift == 64; ++bits) {
    t.fast.assign(std::size_t{1} << bits, Key{0, 0});
    for (int attempt = 0; attempt < 64; ++attempt) {
      t.multiplier = rng() | 1;
      t.shift = 64 - bits;
      std::size_t filled = 0;
      for (; filled < keys.size(); ++filled) {
        Key& slot = t.fast[t.Slot(keys[filled])];
        if (slot.hi != 0) break;
        slot = {keys[filled].lo, keys[filled].hi | std::uint64_t{key_symbols[filled]} << 56};
      }
      if (filled == keys.size()) break;
      for (std::size_t i = 0; i < filled; ++i) t.fast[t.Slot(keys[i])] = Key{0, 0};
      t.shift = 64;
    }
  }
  if (t.shift == 64) t.fast.clear();

  t.digit_bits = DigitBits(m_order);
  t.window_digits = kWindowBits / t.digit_bits;
  t.window_bits = t.window_digits * t.digit_bits;
  t.packed.assign(kBlockDigits * t.digit_bits / 8 + kPackSlack, 0);
}

Decoder::~Decoder() = default;

bool Decoder::Fault(std::uint64_t offset, std::uint64_t length, std::string message, DecodeFault* fault,
                    std::string* err) {
  m_failed = true;
  if (fault != nullptr) *fault = {offset, length};
  *err = std::move(message);
  return false;
}

const unsigned char* Decoder::Careful(const unsigned char* begin, const unsigned char* at, const unsigned char* end,
                                      unsigned char*& out, DecodeFault* fault, std::string* err) {
  const Tables& t = *m_tables;
  for (; at < end; ++at) {
    const unsigned char c = *at;
    const std::uint64_t pos = m_consumed + static_cast<std::uint64_t>(at - begin);
    const bool line_break = c == '\n' || c == '\r';
    if (m_break_at >= 0 && !line_break) {
      Fault(static_cast<std::uint64_t>(m_break_at), 1,
            "salto de línea en el carácter " + std::to_string(m_break_at + 1) +
                " en medio del texto codificado: solo puede ir al final",
            fault, err);
      return nullptr;
    }
    // One line break may end the text, CR LF too; a second is refused.
    if (m_break_at >= 0 && !(m_break_cr && c == '\n' && pos == static_cast<std::uint64_t>(m_break_at) + 1)) {
      Fault(pos, 1,
            "segundo salto de línea en el carácter " + std::to_string(pos + 1) +
                ": el texto codificado termina como mucho con uno",
            fault, err);
      return nullptr;
    }
    const unsigned d = static_cast<unsigned>(c - '0');
    if (d < 10) {
      if (d >= static_cast<unsigned>(m_order)) {
        Fault(pos, 1,
              "dígito «" + std::string(1, static_cast<char>(c)) + "» en el carácter " + std::to_string(pos + 1) +
                  ": un código de orden " + std::to_string(m_order) + " solo usa los dígitos 0 a " +
                  std::to_string(m_order - 1),
              fault, err);
        return nullptr;
      }
      if (m_node == 0) m_word_start = pos;
      const std::int32_t next = t.trie.Next(m_node, d);
      if (next == 0) {
        const std::string prefix = t.trie.Prefix(m_node) + static_cast<char>(c);
        Fault(m_word_start, prefix.size(),
              "ninguna palabra del código empieza por «" + ShownInput(prefix, kMaxCodeDigits) + "» (carácter " +
                  std::to_string(m_word_start + 1) + ")",
              fault, err);
        return nullptr;
      }
      if (next < 0) {
        *out++ = CodeTrie::LeafSymbol(next);
        m_node = 0;
        return at + 1;
      }
      m_node = next;
      continue;
    }
    if (c == ' ' || line_break) {
      if (m_node != 0) {
        const std::string prefix = t.trie.Prefix(m_node);
        Fault(m_word_start, prefix.size(),
              "palabra incompleta «" + ShownInput(prefix, kMaxCodeDigits) + "» en el carácter " +
                  std::to_string(m_word_start + 1) + ": ninguna palabra del código es así",
              fault, err);
        return nullptr;
      }
      if (line_break) {
        if (m_break_at < 0) {
          m_break_at = static_cast<std::int64_t>(pos);
          m_break_cr = c == '\r';
        } else {
          m_break_cr = false;
        }
        continue;
      }
      return at + 1;
    }
    Fault(pos, 1,
          "carácter no válido " + CharacterName(c) + " en el carácter " + std::to_string(pos + 1) +
              ": el texto codificado solo lleva dígitos y espacios",
          fault, err);
    return nullptr;
  }
  return at;
}

// Each step decodes one word and the space after it: the position of the
// space gives the word's length, and its bytes, read as one number, are
// looked up whole. Stops at anything else: a long word, two spaces, a bare
// digit stream, a fault, the last 32 bytes of the piece.
const unsigned char* Decoder::Spaced(const unsigned char* p, const unsigned char* end, unsigned char*& out) const {
  const Tables& t = *m_tables;
  // A local output pointer: the symbols' stores could otherwise alias `out`
  // and reload it at every step.
  unsigned char* o = out;
  // A step reads at most 32 bytes: two words of up to 15 digits and a space
  // each.
  while (end - p >= 32) {
    // Two words a step when both are short: the chain from one step's
    // position to the next is then shared by two symbols.
    const unsigned mask = ByteMask16<' '>(p) | 0x10000;
    const unsigned first = static_cast<unsigned>(std::countr_zero(mask));
    const unsigned second = static_cast<unsigned>(std::countr_zero(mask & (mask - 1)));
    // A key is zero after its word's end: a 0 byte inside a word would make
    // it the shorter word's key, so the words must end before the first 0.
    const unsigned zero = static_cast<unsigned>(std::countr_zero(ByteMask16<0>(p) | 0x10000));
    const unsigned char s1 = t.Lookup(KeyAt(p, first));
    if (second < 16) {
      const unsigned char s2 = t.Lookup(KeyAt(p + first + 1, second - first - 1));
      if ((s1 != 0) & (s2 != 0) & (second < zero)) {
        o[0] = s1;
        o[1] = s2;
        o += 2;
        p += second + 1;
        continue;
      }
    }
    if (first > kFastDigits || s1 == 0 || first > zero) break;
    *o++ = s1;
    p += first + 1;
  }
  out = o;
  return p;
}

// A block of digits is packed, then decoded by the window table with a
// 64-bit bit buffer (refilled branch-free, the bytes it has not used up
// read again), so that the chain from one step to the next is one masked
// load and one shift. A step writes eight bytes of symbols and moves the
// output on by as many as it decoded. Four steps share one refill, and run
// only while their windows and writes lie inside the packed digits and the
// piece; what is left near a block's end is packed again with the next
// block, near a piece's end left to Careful. A word longer than the window
// is finished digit by digit in the trie; at a window where no word goes,
// decoding stops before it, and Careful names the fault.
const unsigned char* Decoder::Bare(const unsigned char* p, const unsigned char* end, unsigned char*& out) {
  Tables& t = *m_tables;
  unsigned char* o = out;
  const auto stop = [&](const unsigned char* at) {
    out = o;
    return at;
  };
  const unsigned bits = t.digit_bits;
  const std::size_t window_digits = t.window_digits;
  const std::uint64_t window_mask = (std::uint64_t{1} << t.window_bits) - 1;
  unsigned char* const packed = t.packed.data();
  const std::size_t guard = 4 * window_digits + 8;
  for (;;) {
    const std::size_t want = std::min(static_cast<std::size_t>(end - p), kBlockDigits);
    const std::size_t n = PackDigits(bits, p, want, m_order, packed);
    if (n < guard) return stop(p);
    // Built at the first stretch of digits long enough for it: a short or
    // spaced text never pays for it.
    if (t.window.empty()) t.BuildWindow(m_order);
    const std::uint64_t* const window = t.window.data();
    const std::size_t last_group = (n - guard) * bits;
    const unsigned char* in = packed;
    std::uint64_t buffer = 0;
    std::uint64_t held = 0;  // bits of `buffer` not yet used
    std::size_t at = 0;      // bits decoded
    while (at <= last_group) {
      buffer |= Load8(in) << held;
      in += (63 - held) >> 3;
      held |= 56;
      std::uint64_t e = 0;
      for (int step = 0; step < 4; ++step) {
        e = window[buffer & window_mask];
        Store8(o, e >> 16);
        o += (e >> 8) & 0xFF;
        buffer >>= e & 63;
        held -= e & 63;
      }
      at = static_cast<std::size_t>(in - packed) * 8 - held;
      // A window that completes no word consumes nothing, so the steps
      // after it stood still on it too.
      if ((e & 0xFFFF) != 0) continue;
      const std::size_t start = at / bits;
      const auto node = static_cast<std::int32_t>(e >> 16);
      if (node == 0) return stop(p + start);
      std::size_t i = start + window_digits;
      std::int32_t next = node;
      while (next > 0 && i < n) {
        next = t.trie.Next(next, static_cast<unsigned>(p[i] - '0'));
        ++i;
      }
      if (next == 0) return stop(p + start);
      if (next > 0) {
        // The word runs past the block: packed again from its start with
        // the next one, or left to Careful at the piece's end.
        at = start * bits;
        break;
      }
      *o++ = CodeTrie::LeafSymbol(next);
      at = i * bits;
      in = packed + at / 8;
      buffer = Load8(in) >> (at % 8);
      held = 56 - at % 8;
      in += 7;
    }
    p += at / bits;
    if (n < want || want < kBlockDigits) return stop(p);
  }
}

// The fast loops run from a word's start; Careful takes over for one word
// at a time wherever they stop, and finds the exact message of a fault.
bool Decoder::Feed(std::string_view piece, unsigned char* out, std::size_t* written, DecodeFault* fault,
                   std::string* err) {
  *written = 0;
  if (m_failed) return Fault(m_consumed, 0, "el decodificador ya falló", fault, err);
  const auto* const begin = reinterpret_cast<const unsigned char*>(piece.data());
  const unsigned char* const end = begin + piece.size();
  const unsigned char* p = begin;
  unsigned char* o = out;
  const bool has_fast = !m_tables->fast.empty();
  while (p < end) {
    if (m_node == 0 && m_break_at < 0) {
      if (has_fast) p = Spaced(p, end, o);
      p = Bare(p, end, o);
      if (p == end) break;
    }
    p = Careful(begin, p, end, o, fault, err);
    if (p == nullptr) {
      *written = static_cast<std::size_t>(o - out);
      return false;
    }
  }
  m_consumed += piece.size();
  *written = static_cast<std::size_t>(o - out);
  return true;
}

bool Decoder::Finish(DecodeFault* fault, std::string* err) {
  if (m_failed) return Fault(m_consumed, 0, "el decodificador ya falló", fault, err);
  if (m_node != 0) {
    const std::string prefix = m_tables->trie.Prefix(m_node);
    return Fault(m_word_start, prefix.size(),
                 "la última palabra, «" + ShownInput(prefix, kMaxCodeDigits) + "» en el carácter " +
                     std::to_string(m_word_start + 1) + ", está incompleta",
                 fault, err);
  }
  return true;
}

bool DecodeText(const CodeBook& code, std::string_view encoded, std::string* text, DecodeFault* fault,
                std::string* err) {
  Decoder decoder(code);
  text->resize(encoded.size());
  std::size_t written = 0;
  const bool ok = decoder.Feed(encoded, reinterpret_cast<unsigned char*>(text->data()), &written, fault, err) &&
                  decoder.Finish(fault, err);
  text->resize(written);
  return ok;
}

}  // namespace tarnelo
