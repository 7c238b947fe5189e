#include "platform/display_lines.h"

#include <algorithm>

#include <emmintrin.h>

#include "text/utf8.h"

namespace tarnelo {

namespace {

// Bits set in a 16-bit mask; the build targets x86-64 without its popcnt
// instruction, where __builtin_popcount is a call.
int Count16(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x5555u);
  mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
  mask = (mask + (mask >> 4)) & 0x0F0Fu;
  return static_cast<int>((mask + (mask >> 8)) & 0x1Fu);
}

// The greedy fill's state along one paragraph, one byte at a time.
struct LineFill {
  std::vector<std::size_t>& starts;
  const int (&width)[256];
  long long line_width;
  std::size_t line_start = 0;
  // Where the line may break, after its last space; not past line_start
  // while it has none.
  std::size_t after_space = 0;
  long long used = 0;  // the line's width so far, spaces included
  long long used_at_space = 0;

  void Take(unsigned c, std::size_t i) {
    const bool space = c == ' ';
    used += width[c];
    if (space) {
      // A space may hang past the edge; the next character decides.
      after_space = i + 1;
      used_at_space = used;
      return;
    }
    if (c == '\n') {
      starts.push_back(i + 1);
      line_start = after_space = i + 1;
      used = 0;
      return;
    }
    // Too wide with this character (not inside one: those bytes weigh 0)?
    if (used <= line_width || IsUtf8Continuation(static_cast<unsigned char>(c)) || i == line_start) return;
    if (after_space > line_start) {
      starts.push_back(after_space);
      line_start = after_space;
      used -= used_at_space;
    }
    // A word wider than a whole line: broken before this character.
    if (used > line_width && i > line_start) {
      starts.push_back(i);
      line_start = after_space = i;
      used = width[c];
    }
  }
};

}  // namespace

std::vector<std::size_t> BreakLines(std::string_view text, const int (&width)[256], long long line_width) {
  std::vector<std::size_t> starts{0};
  if (line_width <= 0) line_width = 0x7fffffffffffffffLL;  // no width known: line feeds alone
  const long long digit = width[static_cast<unsigned char>('0')];
  const long long space = width[static_cast<unsigned char>(' ')];
  starts.reserve(text.size() / static_cast<std::size_t>(std::max(1LL, std::min(line_width, 1LL << 40) /
                                                                          std::max(1LL, digit))) + 16);
  LineFill fill{starts, width, line_width};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  // An encoded text is digits and spaces, and digits are as wide as each
  // other in most fonts: sixteen bytes of them that fit on the line are
  // taken at once, their width from the count of spaces among them. Where
  // the line ends, or other bytes come, they go one at a time.
  bool even_digits = true;
  for (char d = '1'; d <= '9'; ++d) even_digits &= width[static_cast<unsigned char>(d)] == digit;
  if (even_digits && digit > 0 && space > 0) {
    const __m128i zero_char = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i blank = _mm_set1_epi8(' ');
    const long long narrower = digit - space;
    // Takes the first `count` bytes of a block of digits and spaces that
    // fit on the line.
    const auto take_fitting = [&](unsigned spaces, int count) {
      const unsigned taken = spaces & ((1u << count) - 1);
      if (taken != 0) {
        const int last = 31 - __builtin_clz(taken);
        fill.after_space = i + static_cast<std::size_t>(last) + 1;
        fill.used_at_space =
            fill.used + (last + 1) * digit - Count16(taken & ((2u << last) - 1)) * narrower;
      }
      fill.used += count * digit - Count16(taken) * narrower;
    };
    while (i + 16 <= size) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      const __m128i offset = _mm_sub_epi8(block, zero_char);
      const unsigned digits = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(offset, nine), nine)));
      const unsigned spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, blank)));
      if ((digits | spaces) != 0xFFFF) {
        for (const std::size_t end = i + 16; i < end; ++i) fill.Take(bytes[i], i);
        continue;
      }
      if (fill.used + 16 * digit - Count16(spaces) * narrower <= line_width) {
        take_fitting(spaces, 16);
        i += 16;
        continue;
      }
      // The first digit that would pass the edge, found without a branch
      // per byte; the bytes before it fit, and it goes one at a time.
      unsigned over = 0;
      long long reach = fill.used;
      for (int k = 0; k < 16; ++k) {
        const unsigned is_space = (spaces >> k) & 1u;
        reach += digit - static_cast<long long>(is_space) * narrower;
        over |= static_cast<unsigned>((reach > line_width) & (is_space ^ 1u)) << k;
      }
      if (over == 0) {  // only spaces pass it, which hang
        take_fitting(spaces, 16);
        i += 16;
        continue;
      }
      const int first = __builtin_ctz(over);
      take_fitting(spaces, first);
      fill.Take(bytes[i + first], i + first);
      i += static_cast<std::size_t>(first) + 1;
    }
  }
  for (; i < size; ++i) fill.Take(bytes[i], i);
  return starts;
}

}  // namespace tarnelo
