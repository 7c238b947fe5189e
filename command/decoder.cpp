#include "command/decoder.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/limits.h"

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

// Bit i set when byte i of the 16 at p is a space.
unsigned SpaceMask16(const unsigned char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
#else
  // The high bit of every space byte (exactly: no borrow between bytes),
  // gathered into the top byte by one multiply.
  const auto gather = [](std::uint64_t x) {
    const std::uint64_t t = x ^ (kLowBytes * ' ');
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

std::string CharacterName(unsigned char c) {
  if (c > ' ' && c < 0x7F) return "«" + std::string(1, static_cast<char>(c)) + "»";
  if (c == '\t') return "un tabulador";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", c);
  return std::string("el byte ") + hex;
}

}  // namespace

struct Decoder::Tables {
  // The code's trie, kMaxOrder children a node: next[node * kMaxOrder + d]
  // is the node reached by digit d: > 0 another node, -s the leaf of symbol
  // s, 0 nothing (no word goes that way; the root, node 0, is no child).
  std::vector<std::int32_t> next;
  // For the messages: each node's parent and the digit that leads to it.
  std::vector<std::int32_t> parent;
  std::vector<char> digit;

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

  std::string Prefix(std::int32_t node) const {
    std::string word;
    for (; node != 0; node = parent[static_cast<std::size_t>(node)])
      word.insert(word.begin(), digit[static_cast<std::size_t>(node)]);
    return word;
  }
};

Decoder::Decoder(const CodeBook& code) : m_tables(new Tables), m_order(code.order) {
  Tables& t = *m_tables;
  t.next.assign(kMaxOrder, 0);
  t.parent.assign(1, 0);
  t.digit.assign(1, 0);
  std::vector<Key> keys;
  std::vector<unsigned char> key_symbols;
  for (const CodeBook::Entry& e : code.entries) {
    std::int32_t node = 0;
    for (std::size_t i = 0; i < e.word.size(); ++i) {
      const auto at = static_cast<std::size_t>(node) * kMaxOrder + static_cast<std::size_t>(e.word[i] - '0');
      if (i + 1 == e.word.size()) {
        t.next[at] = -static_cast<std::int32_t>(e.symbol);
        break;
      }
      if (t.next[at] == 0) {
        t.next[at] = static_cast<std::int32_t>(t.parent.size());
        t.parent.push_back(node);
        t.digit.push_back(e.word[i]);
        t.next.resize(t.next.size() + kMaxOrder, 0);
      }
      node = t.next[at];
    }
    if (e.word.size() <= kFastDigits) {
      unsigned char bytes[16] = {};
      std::memcpy(bytes, e.word.data(), e.word.size());
      keys.push_back(KeyAt(bytes, 16));
      key_symbols.push_back(e.symbol);
    }
  }
  // A multiply-shift hash without collisions: at most 255 keys, so a table
  // of 2^14 slots is usually found within a few tries (fixed seed: the same
  // code always gets the same table).
  std::mt19937_64 rng(1);
  for (int bits = 10; bits <= 20 && t.shift == 64; ++bits) {
    const std::size_t slots = std::size_t{1} << bits;
    for (int attempt = 0; attempt < 64; ++attempt) {
      t.multiplier = rng() | 1;
      t.shift = 64 - bits;
      t.fast.assign(slots, Key{0, 0});
      bool clash = false;
      for (std::size_t i = 0; i < keys.size() && !clash; ++i) {
        Key& slot = t.fast[t.Slot(keys[i])];
        clash = slot.hi != 0;
        slot = {keys[i].lo, keys[i].hi | std::uint64_t{key_symbols[i]} << 56};
      }
      if (!clash) break;
      t.shift = 64;
    }
  }
  if (t.shift == 64) t.fast.clear();
}

Decoder::~Decoder() = default;

bool Decoder::Fault(std::uint64_t offset, std::uint64_t length, std::string message,
                    std::string* err, DecodeFault* fault) {
  m_failed = true;
  *err = std::move(message);
  fault->offset = offset;
  fault->length = length;
  return false;
}

const unsigned char* Decoder::Careful(const unsigned char* begin, const unsigned char* at,
                                      const unsigned char* end, unsigned char*& out,
                                      std::string* err, DecodeFault* fault) {
  const Tables& t = *m_tables;
  for (; at < end; ++at) {
    const unsigned char c = *at;
    const std::uint64_t pos = m_consumed + static_cast<std::uint64_t>(at - begin);
    const bool line_break = c == '\n' || c == '\r';
    if (m_break_at >= 0 && !line_break) {
      Fault(static_cast<std::uint64_t>(m_break_at), 1,
            "salto de línea en el byte " + std::to_string(m_break_at) +
                " en medio del texto codificado: solo puede ir al final",
            err, fault);
      return nullptr;
    }
    const unsigned d = static_cast<unsigned>(c - '0');
    if (d < 10) {
      if (d >= static_cast<unsigned>(m_order)) {
        Fault(pos, 1,
              "dígito «" + std::string(1, static_cast<char>(c)) + "» en el byte " + std::to_string(pos) +
                  ": un código de orden " + std::to_string(m_order) + " solo usa los dígitos 0 a " +
                  std::to_string(m_order - 1),
              err, fault);
        return nullptr;
      }
      if (m_node == 0) m_word_start = pos;
      const std::int32_t next = t.next[static_cast<std::size_t>(m_node) * kMaxOrder + d];
      if (next == 0) {
        const std::string prefix = t.Prefix(m_node) + static_cast<char>(c);
        Fault(m_word_start, prefix.size(),
              "ninguna palabra del código empieza por «" + prefix + "» (byte " +
                  std::to_string(m_word_start) + ")",
              err, fault);
        return nullptr;
      }
      if (next < 0) {
        *out++ = static_cast<unsigned char>(-next);
        m_node = 0;
      } else {
        m_node = next;
      }
      continue;
    }
    if (c == ' ' || line_break) {
      if (m_node != 0) {
        const std::string prefix = t.Prefix(m_node);
        Fault(m_word_start, prefix.size(),
              "palabra incompleta «" + prefix + "» en el byte " + std::to_string(m_word_start) +
                  ": ninguna palabra del código es así",
              err, fault);
        return nullptr;
      }
      if (line_break) {
        if (m_break_at < 0) m_break_at = static_cast<std::int64_t>(pos);
        continue;
      }
      return at + 1;
    }
    Fault(pos, 1,
          "carácter no válido " + CharacterName(c) + " en el byte " + std::to_string(pos) +
              ": el texto codificado solo lleva dígitos y espacios",
          err, fault);
    return nullptr;
  }
  return at;
}

// Each step of the fast loop decodes one word and the space after it: the
// position of the space gives the word's length, and its bytes, read as one
// number, are looked up whole. Anything else (a long word, two spaces, a
// bare digit stream, a fault, the last bytes of the piece) goes to Careful,
// which also finds the exact message for a fault.
bool Decoder::Feed(std::string_view piece, unsigned char* out, std::size_t* written,
                   std::string* err, DecodeFault* fault) {
  *written = 0;
  if (m_failed) return Fault(m_consumed, 0, "el decodificador ya falló", err, fault);
  const auto* const begin = reinterpret_cast<const unsigned char*>(piece.data());
  const unsigned char* const end = begin + piece.size();
  const unsigned char* p = begin;
  unsigned char* o = out;
  const Tables& t = *m_tables;
  const bool has_fast = !t.fast.empty();
  while (p < end) {
    // A step reads at most 32 bytes: two words of up to 15 digits and a
    // space each.
    if (m_node == 0 && m_break_at < 0 && has_fast) {
      while (end - p >= 32) {
        // Two words a step when both are short: the chain from one step's
        // position to the next is then shared by two symbols.
        const unsigned mask = SpaceMask16(p) | 0x10000;
        const unsigned first = static_cast<unsigned>(std::countr_zero(mask));
        const unsigned second = static_cast<unsigned>(std::countr_zero(mask & (mask - 1)));
        const unsigned char s1 = t.Lookup(KeyAt(p, first));
        if (second < 16) {
          const unsigned char s2 = t.Lookup(KeyAt(p + first + 1, second - first - 1));
          if ((s1 != 0) & (s2 != 0)) {
            o[0] = s1;
            o[1] = s2;
            o += 2;
            p += second + 1;
            continue;
          }
        }
        if (first > kFastDigits || s1 == 0) break;
        *o++ = s1;
        p += first + 1;
      }
    }
    p = Careful(begin, p, end, o, err, fault);
    if (p == nullptr) {
      *written = static_cast<std::size_t>(o - out);
      return false;
    }
  }
  m_consumed += piece.size();
  *written = static_cast<std::size_t>(o - out);
  return true;
}

bool Decoder::Finish(std::string* err, DecodeFault* fault) {
  if (m_failed) return Fault(m_consumed, 0, "el decodificador ya falló", err, fault);
  if (m_node != 0) {
    const std::string prefix = m_tables->Prefix(m_node);
    return Fault(m_word_start, prefix.size(),
                 "la última palabra, «" + prefix + "» en el byte " + std::to_string(m_word_start) +
                     ", está incompleta",
                 err, fault);
  }
  return true;
}

bool DecodeText(const CodeBook& code, std::string_view encoded, std::string* text,
                std::string* err, DecodeFault* fault) {
  Decoder decoder(code);
  text->resize(encoded.size());
  std::size_t written = 0;
  const bool ok = decoder.Feed(encoded, reinterpret_cast<unsigned char*>(text->data()), &written, err, fault) &&
                  decoder.Finish(err, fault);
  text->resize(written);
  return ok;
}

}  // namespace tarnelo
