/*
 * Computes the figures of a code (averages, variance, Kraft sum, entropy, efficiency, savings)
 * from its counts and lengths, and lays them out as Spanish lines and tables. Rational figures are
 * worked out exactly with GMP; those that need logarithms are held in intervals, and the work is
 * repeated with more bits until both ends give the same printed figure. ComputeCodeStatistics
 * fills a CodeStatistics, AddExtensionFigures then adds the rows for block codes and needs the
 * order already set, and the text functions only read the result.
 */
#include "command/code_statistics.h"

#include <gmpxx.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "text/aligned_table.h"
#include "text/sentence.h"
#include "text/utf8.h"

namespace tarnelo {

namespace {

// How the figures through logarithms are made correct: every logarithm is a
// fixed-point integer with F fractional bits and a bound, in units of 2^-F,
// on its error (the atanh series below, whose every truncation is counted),
// so that each figure is known to lie in a rational interval [lo, hi], both
// ends exact. A figure is decided when both ends round to the same six
// significant digits and to the same double; until every figure is, F
// doubles. Past kMaxBits (a figure within some 2^-4000 of a rounding tie)
// the interval's middle is taken.
constexpr long kFirstBits = 128;
constexpr long kMaxBits = 4096;

// The true value lies between lo and hi, both included; lo equal to hi means that it is known
// exactly, which Decide relies on.
struct Interval {
  mpq_class lo, hi;
};

Interval Exact(const mpq_class& q) { return {q, q}; }

// The smallest quotient pairs the smallest x with the largest y: [2, 3] / [4, 5] is [2/5, 3/4].
// With a negative x or a y that reaches 0 the ends would be wrong.
Interval Quotient(const Interval& x, const Interval& y) {  // x >= 0, y > 0
  return {x.lo / y.hi, x.hi / y.lo};
}

Interval Product(const Interval& x, const Interval& y) {  // both >= 0
  return {x.lo * y.lo, x.hi * y.hi};
}

// The ends cross over, since the least difference takes away the most. An interval minus itself is
// therefore not 0 unless it is a single point.
Interval Difference(const Interval& x, const Interval& y) { return {x.lo - y.hi, x.hi - y.lo}; }

std::size_t Bits(const mpz_class& z) { return mpz_sizeinbase(z.get_mpz_t(), 2); }

mpz_class Power(unsigned long base, unsigned long exponent) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), base, exponent);
  return p;
}

// The double nearest q >= 0, ties to even, from the integers.
double NearestDouble(const mpq_class& q) {
  if (sgn(q) == 0) return 0;
  mpz_class num = q.get_num();
  mpz_class den = q.get_den();
  // The bit lengths fix the quotient to within a factor of 4, so it has 53 or 54 bits. For q = 3
  // the first e is -52 and gives 54 bits; the second round, with e = -51, gives the 53 bits
  // wanted.
  long e = static_cast<long>(Bits(num)) - static_cast<long>(Bits(den)) - 53;  // num/den/2^e in [2^52, 2^54)
  for (;;) {
    mpz_class n = num, d = den;
    if (e >= 0) d <<= static_cast<mp_bitcnt_t>(e); else n <<= static_cast<mp_bitcnt_t>(-e);
    mpz_class m, r;
    mpz_fdiv_qr(m.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
    if (Bits(m) > 53) { ++e; continue; }
    // The remainder decides the rounding, so it is done once from the exact value: up past one
    // half, and at exactly one half up only when m is odd. If m becomes 2^53 it is still exact as
    // a double.
    const int half = cmp(mpz_class(r * 2), d);
    if (half > 0 || (half == 0 && mpz_odd_p(m.get_mpz_t()))) ++m;
    return std::ldexp(m.get_d(), static_cast<int>(e));
  }
}

// q > 0 as digits x 10^-shift with 10^5 <= digits < 10^6, halves rounded up.
struct SixDigits {
  mpz_class digits;
  long shift = 0;
  friend bool operator==(const SixDigits&, const SixDigits&) = default;
};

SixDigits RoundSix(const mpq_class& q) {
  const long e2 = static_cast<long>(Bits(q.get_num())) - static_cast<long>(Bits(q.get_den()));
  // Only a first estimate through a double. The two loops below correct it in exact arithmetic, so
  // its error cannot reach the digits. For 11/5 the estimate is 5, and 220000 is already in range.
  long shift = 5 - static_cast<long>(std::floor(static_cast<double>(e2) * 0.30102999566398120));
  const auto scaled = [&q](long k) -> mpq_class {
    return k >= 0 ? mpq_class(q * Power(10, static_cast<unsigned long>(k)))
                  : mpq_class(q / Power(10, static_cast<unsigned long>(-k)));
  };
  const mpz_class low = Power(10, 5), high = Power(10, 6);
  while (scaled(shift) >= high) --shift;
  while (scaled(shift) < low) ++shift;
  // Adding one half and rounding down rounds halves up.
  mpq_class rounded = scaled(shift) + mpq_class(1, 2);
  SixDigits six;
  mpz_fdiv_q(six.digits.get_mpz_t(), rounded.get_num_mpz_t(), rounded.get_den_mpz_t());
  // Rounding can carry into a seventh digit: 0.9999996 scales to 999999.6 and rounds to 1000000,
  // which becomes 100000 with a shift one lower, so 1.
  if (six.digits == high) {
    six.digits = low;
    --shift;
  }
  six.shift = shift;
  return six;
}

// One result in its two forms: the double nearest the true value, and the text of its six
// significant digits.
struct Figure {
  double value = 0;
  std::string text = "0";
};

// The figure of q, exactly.
Figure FigureOf(const mpq_class& q) {
  if (sgn(q) <= 0) return {};  // the figures here are never below 0
  const SixDigits six = RoundSix(q);
  // The text is made from the rounded decimal and not from the double of q, whose own small error
  // could tip the sixth digit the other way near a tie.
  mpq_class decimal = six.shift >= 0 ? mpq_class(six.digits, Power(10, static_cast<unsigned long>(six.shift)))
                                     : mpq_class(six.digits * Power(10, static_cast<unsigned long>(-six.shift)));
  decimal.canonicalize();
  // The double nearest a six-digit decimal writes back as those digits.
  return {NearestDouble(q), FormatFigure(NearestDouble(decimal))};
}

// Whether both ends of x give the same figure; then `out` is it.
bool Decide(const Interval& x, bool last, Figure& out) {
  // A value known exactly is decided at any precision. This is what lets a figure of exactly 0
  // through, which the sign test below would hold back.
  if (x.lo == x.hi) {
    out = FigureOf(x.lo);
    return true;
  }
  if (last) {
    out = FigureOf(mpq_class((x.lo + x.hi) / 2));
    return true;
  }
  // RoundSix needs a value above 0: for 0 its loop that raises the shift would not end.
  if (sgn(x.lo) <= 0) return false;
  // Both roundings are monotonic, so when the two ends agree every value between them rounds the
  // same way, the true one included.
  if (NearestDouble(x.lo) != NearestDouble(x.hi) || !(RoundSix(x.lo) == RoundSix(x.hi))) return false;
  out = FigureOf(x.lo);
  return true;
}

// Logarithms as fixed-point integers with `bits` fractional bits, each with
// a bound on its error in units of 2^-bits.
class Logarithms {
 public:
  // ln 2 is computed once for each precision, as Ln needs it for every power of two it takes out.
  // Doubling the value doubles its error bound as well.
  explicit Logarithms(long bits) : m_bits(static_cast<mp_bitcnt_t>(bits)) {
    Atanh(1, 3, m_ln2, m_ln2_error);  // ln 2 = 2 atanh(1/3)
    m_ln2 *= 2;
    m_ln2_error *= 2;
  }

  // ln(a / b) for a >= b >= 1.
  void Ln(const mpz_class& a, const mpz_class& b, mpz_class& value, mpz_class& error) const {
    value = 0;
    error = 0;
    // ln 1 is exactly 0, with no error, so the figures that follow from it stay exact.
    if (a == b) return;
    // a / b = 2^e r with r in [1/sqrt 2, sqrt 2), so that |atanh's z| <= 0.172.
    long e = std::max(0L, static_cast<long>(Bits(a)) - static_cast<long>(Bits(b)));
    // Squares are compared so that no square root is needed. For a = 3, b = 1 the estimate e = 1
    // leaves r = 3/2, whose square 9/4 is too large, so e becomes 2 and r = 3/4.
    const mpz_class a2 = a * a, b2 = b * b;
    const auto b2_4e = [&b2](long k) { return mpz_class(b2 << static_cast<mp_bitcnt_t>(2 * k)); };
    while (e > 0 && 2 * a2 < b2_4e(e)) --e;
    while (a2 >= 2 * b2_4e(e)) ++e;
    const mpz_class scaled_b = b << static_cast<mp_bitcnt_t>(e);
    mpz_class at_value, at_error;
    // Uses ln r = 2 atanh((r - 1) / (r + 1)), with both parts multiplied by scaled_b to stay
    // whole. For a = 3, b = 1 this is atanh(-1/7), and ln 3 = 2 ln 2 + 2 atanh(-1/7).
    Atanh(a - scaled_b, a + scaled_b, at_value, at_error);
    value = e * m_ln2 + 2 * at_value;
    // e is not below 0, so both error terms are and the bounds simply add up.
    error = e * m_ln2_error + 2 * at_error;
  }

  // The interval of a value with its error, as exact rationals.
  Interval Of(const mpz_class& value, const mpz_class& error) const {
    const mpz_class one = mpz_class(1) << m_bits;
    mpq_class lo(value - error, one), hi(value + error, one);
    lo.canonicalize();
    hi.canonicalize();
    if (sgn(lo) < 0) lo = 0;  // every logarithm here is of a number >= 1
    return {lo, hi};
  }

 private:
  // atanh(num / den), |num / den| <= 1/3, by its series sum z^(2k+1) / (2k+1).
  // Each power is truncated once (error < 1, shrunk by z^2 <= 1/9 as it
  // passes on: < 1.125 in all), each term once more (< 1.375 with its
  // power's); the series stops at a power that truncates to 0, whose true
  // tail is below 1.2: at most 2 + 1.375 k, under 3 k + 4.
  void Atanh(const mpz_class& num, const mpz_class& den, mpz_class& value, mpz_class& error) const {
    mpz_class power = mpz_class(num << m_bits) / den;  // truncates toward 0
    // Each turn multiplies the power by z^2, which is at most 1/9, so it shrinks to 0 and the loop
    // ends. A negative z keeps its sign in every term.
    const mpz_class w_num = num * num, w_den = den * den;
    value = power;
    unsigned long k = 0;
    while (power != 0) {
      ++k;
      power = power * w_num / w_den;
      value += power / (2 * k + 1);
    }
    // With 128 bits and z = 1/3 the power reaches 0 at k = 40, which gives a bound of 124 units.
    error = 3 * k + 4;
  }

  mp_bitcnt_t m_bits;
  mpz_class m_ln2, m_ln2_error;
};

}  // namespace

namespace {

std::string FractionText(const mpq_class& q) { return q.get_str(); }  // "11/5", "2"

}  // namespace

// The two spans run in parallel: counts[i] and lengths[i] belong to the same symbol, so lengths
// needs at least as many entries as counts. Without symbols just the order and the number of
// symbols are set.
CodeStatistics ComputeCodeStatistics(int order, std::span<const std::uint64_t> counts,
                                     std::span<const int> lengths) {
  CodeStatistics s;
  s.order = order;
  s.symbols = static_cast<int>(counts.size());
  if (counts.empty()) return s;

  const auto n = static_cast<unsigned long>(order);
  mpz_class total = 0, digits = 0, squares = 0;
  s.shortest = lengths[0];
  s.longest = lengths[0];
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const mpz_class c = static_cast<unsigned long>(counts[i]);
    const auto l = static_cast<unsigned long>(lengths[i]);
    total += c;
    digits += c * l;
    squares += c * l * l;
    s.shortest = std::min(s.shortest, lengths[i]);
    s.longest = std::max(s.longest, lengths[i]);
  }
  s.characters = total.get_ui();
  s.encoded_digits = digits.get_ui();
  s.plain_bits = s.characters * 8;

  // Kraft: sum order^(longest - l) over order^longest.
  mpz_class kraft_top = 0;
  // Over the common denominator order^longest every term is whole: lengths 1, 2, 2 in order 2 give
  // 2 + 1 + 1 over 4, which is 1. The loop above must have found the longest first.
  for (const int l : lengths) kraft_top += Power(n, static_cast<unsigned long>(s.longest - l));
  mpq_class kraft(kraft_top, Power(n, static_cast<unsigned long>(s.longest)));
  kraft.canonicalize();
  s.kraft_numerator = kraft.get_num().get_str();
  s.kraft_denominator = kraft.get_den().get_str();
  const Figure kraft_figure = FigureOf(kraft);
  s.kraft = kraft_figure.value;
  s.kraft_text = kraft_figure.text;

  // The shortest length with enough different words, and at least 1: five symbols in order 2 go
  // through capacities 2, 4 and 8, so the length is 3.
  std::uint64_t capacity = n;
  s.fixed_length = 1;
  while (capacity < static_cast<std::uint64_t>(s.symbols)) {
    capacity *= n;
    ++s.fixed_length;
  }
  const mpz_class fixed_total = total * static_cast<unsigned long>(s.fixed_length);
  s.saving_total_digits = fixed_total > digits ? mpz_class(fixed_total - digits).get_ui() : 0;
  // From here on everything divides by the total, so with all counts 0 the remaining figures keep
  // their defaults.
  if (total == 0) return s;

  mpq_class average(digits, total);
  average.canonicalize();
  // The mean of the squares minus the square of the mean, over one denominator. Counts 2, 1, 1
  // with lengths 1, 2, 2 give (4 × 10 − 6 × 6) / 16 = 1/4.
  mpq_class variance(total * squares - digits * digits, total * total);
  variance.canonicalize();
  const mpq_class saving = s.fixed_length - average;
  s.average_fraction = FractionText(average);
  s.variance_fraction = FractionText(variance);
  s.saving_fraction = FractionText(saving);
  const Figure figures[] = {FigureOf(average), FigureOf(variance), FigureOf(saving),
                            FigureOf(mpq_class(100 * saving / s.fixed_length))};
  s.average_digits = figures[0].value;
  s.average_digits_text = figures[0].text;
  s.length_variance = figures[1].value;
  s.length_variance_text = figures[1].text;
  s.saving_digits = figures[2].value;
  s.saving_digits_text = figures[2].text;
  s.saving_share = NearestDouble(mpq_class(saving / s.fixed_length));
  s.saving_percent_text = figures[3].text;

  // L = H exactly where every probability is order^-length: count order^l = total.
  s.entropy_reached = true;
  const bool one_symbol = counts.size() == 1;
  for (std::size_t i = 0; i < counts.size(); ++i)
    s.entropy_reached = s.entropy_reached && mpz_class(static_cast<unsigned long>(counts[i]) *
                                                       Power(n, static_cast<unsigned long>(lengths[i]))) == total;
  // A power of two as order gives log2(order) exactly.
  int log2_order = 0;
  while ((1UL << (log2_order + 1)) <= n) ++log2_order;
  // Order 8 gives log2_order 3 and a match. Order 10 also stops at 3, but 8 is not 10, so its
  // logarithm has to be computed.
  const bool binary_power = (1UL << log2_order) == n;

  // Every round recomputes all figures from nothing at twice the precision. The last one, at
  // kMaxBits, makes Decide accept whatever it is given, so the loop ends.
  for (long bits = kFirstBits;; bits *= 2) {
    const bool last = bits >= kMaxBits;
    const Logarithms logs(bits);
    mpz_class value, error;
    logs.Ln(2, 1, value, error);
    const Interval ln2 = logs.Of(value, error);
    Interval ln_order = binary_power ? Product(ln2, Exact(log2_order)) : Interval{};
    if (!binary_power) {
      logs.Ln(n, 1, value, error);
      ln_order = logs.Of(value, error);
    }
    // Kept exact for a power of two, so that the lengths in bits are single points and are decided
    // in the first round.
    const Interval log2_of_order = binary_power ? Exact(log2_order) : Quotient(ln_order, ln2);
    // T H in nats: sum c ln(T / c), every term >= 0.
    mpz_class sum_value = 0, sum_error = 0;
    for (const std::uint64_t count : counts) {
      if (count == 0) continue;  // a source's symbol never emitted: 0 ln(T / 0) is 0
      const mpz_class c = static_cast<unsigned long>(count);
      logs.Ln(total, c, value, error);
      sum_value += c * value;
      sum_error += c * error;
    }
    // A sum of exact counts times logarithms, so its error is the same sum over their bounds, and
    // dividing by the exact total widens nothing.
    const Interval nats = Quotient(logs.Of(sum_value, sum_error), Exact(total));
    // When H equals L it is taken as exactly L. Through logarithms, the gap and the redundancy
    // would be intervals around 0, which Decide refuses until the last round. A single symbol has
    // entropy exactly 0.
    const Interval h = s.entropy_reached ? Exact(average)
                       : one_symbol      ? Exact(0)
                                         : Quotient(nats, ln_order);
    const Interval h_bits = s.entropy_reached ? Product(h, log2_of_order) : Quotient(nats, ln2);
    const Interval efficiency = Quotient(h, Exact(average));
    const Interval redundancy = Difference(Exact(1), efficiency);
    const Interval gap = Difference(Exact(average), h);
    const Interval average_bits = Product(Exact(average), log2_of_order);
    const Interval encoded_bits = Product(Exact(digits), log2_of_order);
    const Interval bits_percent = Quotient(Product(encoded_bits, Exact(100)), Exact(mpq_class(mpz_class(8 * total))));

    Figure out[8];
    const Interval* in[8] = {&h, &h_bits, &efficiency, &redundancy, &gap, &average_bits, &encoded_bits,
                             &bits_percent};
    bool decided = true;
    for (int i = 0; i < 8; ++i) decided = Decide(*in[i], last, out[i]) && decided;
    // H <= L (gap >= 0) and L < H + 1 (gap < 1), each known for sure.
    const bool lower = gap.lo == gap.hi || sgn(gap.lo) > 0;
    const bool upper = gap.hi < 1 || gap.lo >= 1;
    if (!decided || (!last && !(lower && upper))) continue;
    s.entropy_digits = out[0].value;
    s.entropy_digits_text = out[0].text;
    s.entropy_bits = out[1].value;
    s.entropy_bits_text = out[1].text;
    // An efficiency cannot pass 1, and the cap keeps rounding or the middle of an interval from
    // showing more.
    s.efficiency = std::min(1.0, out[2].value);
    s.efficiency_text = out[2].text;
    s.redundancy = out[3].value;
    s.redundancy_text = out[3].text;
    s.length_over_entropy = out[4].value;
    s.length_over_entropy_text = out[4].text;
    s.average_bits = out[5].value;
    s.average_bits_text = out[5].text;
    s.encoded_bits = out[6].value;
    s.encoded_bits_text = out[6].text;
    // Half the sum of the ends is the middle, and a further 100 turns the percentage into a share,
    // hence 200.
    s.bits_share = NearestDouble(mpq_class((bits_percent.lo + bits_percent.hi) / 200));
    s.bits_percent_text = out[7].text;
    const mpq_class middle = (gap.lo + gap.hi) / 2;
    // The middle decides only when the last round still leaves a bound open.
    s.bounds_hold = lower && upper ? sgn(gap.lo) >= 0 && gap.hi < 1 : sgn(middle) >= 0 && middle < 1;
    break;
  }
  return s;
}

// The order of `codes` is kept in stats->extensions, and earlier rows are cleared, so a second
// call replaces the first one's figures.
void AddExtensionFigures(int k, std::span<const std::uint64_t> source_counts, std::span<const ExtensionCode> codes,
                         CodeStatistics* stats) {
  const auto n = static_cast<unsigned long>(stats->order);
  stats->extension = k;
  stats->extensions.clear();
  mpz_class total = 0;
  for (const std::uint64_t c : source_counts) total += static_cast<unsigned long>(c);
  // L_K and L_K / K, exactly.
  std::vector<mpq_class> per_symbol;
  for (const ExtensionCode& code : codes) {
    mpz_class weight = 0, digits = 0;
    for (std::size_t i = 0; i < code.counts.size(); ++i) {
      const mpz_class c = static_cast<unsigned long>(code.counts[i]);
      weight += c;
      digits += c * static_cast<unsigned long>(code.lengths[i]);
    }
    ExtensionFigures row;
    row.k = code.k;
    if (weight == 0) {
      // A row without weight still takes its place, so that index i means the same code in
      // per_symbol, efficiency and stats->extensions.
      per_symbol.emplace_back(0);
    } else {
      mpq_class average(digits, weight);
      average.canonicalize();
      // L_K counts digits for each block of K symbols. Block weights 9, 3, 3, 1 with lengths 1, 2,
      // 3, 3 give 27/16, and for K = 2 that is 27/32 a symbol.
      const mpq_class share = average / code.k;
      row.average_fraction = FractionText(average);
      row.per_symbol_fraction = FractionText(share);
      const Figure a = FigureOf(average), b = FigureOf(share);
      row.average_digits = a.value;
      row.average_digits_text = a.text;
      row.per_symbol_digits = b.value;
      row.per_symbol_text = b.text;
      per_symbol.push_back(share);
    }
    stats->extensions.push_back(std::move(row));
  }
  // The rows and their averages stay, but there is no entropy to compare them with.
  if (total == 0) return;

  // H is rational where every probability is order^-l: then sum p l.
  mpq_class exact = 0;
  bool rational = true;
  for (const std::uint64_t count : source_counts) {
    if (count == 0) continue;
    const mpz_class c = static_cast<unsigned long>(count);
    if (total % c != 0) {
      rational = false;
      break;
    }
    mpz_class ratio = total / c;
    unsigned long l = 0;
    // Divides the order out of total / count; what is left is 1 only for a power of the order.
    // Counts 2, 1, 1 in order 2 give exponents 1, 2, 2, so H is 2/4 + 2/4 + 2/4 = 3/2.
    while (ratio % n == 0) {
      ratio /= n;
      ++l;
    }
    if (ratio != 1) {
      rational = false;
      break;
    }
    mpq_class term(c * l, total);
    term.canonicalize();
    exact += term;
  }
  for (long bits = kFirstBits;; bits *= 2) {
    const bool last = bits >= kMaxBits;
    // With a rational H the interval is a single point and the first round decides everything.
    // Otherwise `exact` may hold a partial sum, and h is replaced below.
    Interval h = Exact(exact);
    if (!rational) {
      const Logarithms logs(bits);
      mpz_class value, error, sum_value = 0, sum_error = 0;
      logs.Ln(n, 1, value, error);
      const Interval ln_order = logs.Of(value, error);
      for (const std::uint64_t count : source_counts) {
        if (count == 0) continue;
        const mpz_class c = static_cast<unsigned long>(count);
        logs.Ln(total, c, value, error);
        sum_value += c * value;
        sum_error += c * error;
      }
      h = Quotient(Quotient(logs.Of(sum_value, sum_error), Exact(mpq_class(total))), ln_order);
    }
    Figure entropy;
    bool decided = Decide(h, last, entropy);
    // Rows whose length a symbol is 0 are skipped, as it would be a divisor, and keep the default
    // figure "0".
    std::vector<Figure> efficiency(per_symbol.size());
    for (std::size_t i = 0; i < per_symbol.size(); ++i)
      if (sgn(per_symbol[i]) > 0) decided = Decide(Quotient(h, Exact(per_symbol[i])), last, efficiency[i]) && decided;
    if (!decided) continue;
    stats->source_entropy_digits = entropy.value;
    stats->source_entropy_text = entropy.text;
    for (std::size_t i = 0; i < per_symbol.size(); ++i) {
      stats->extensions[i].efficiency = std::min(1.0, efficiency[i].value);
      stats->extensions[i].efficiency_text = efficiency[i].text;
    }
    break;
  }
}

std::string FormatFigure(double value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[40];
  // Six significant digits whatever the locale, without trailing zeros: 2.2 stays "2.2", and a
  // million becomes "1e+06".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return {buffer, result.ptr};
}

std::string KraftFraction(const CodeStatistics& stats) {
  return stats.kraft_numerator + "/" + stats.kraft_denominator;
}

std::string KraftText(const CodeStatistics& stats) {
  if (stats.kraft_denominator == "1") return stats.kraft_numerator;
  const std::string whole = KraftFraction(stats);
  if (whole.size() <= 24) return whole;
  // Deep codes: 1 minus a short fraction over a power of the order.
  mpq_class rest = 1 - mpq_class(mpz_class(stats.kraft_numerator), mpz_class(stats.kraft_denominator));
  rest.canonicalize();
  const auto n = static_cast<unsigned long>(stats.order);
  mpz_class power = 1;
  // Looks for the smallest power of the order that the denominator divides. With
  // 1099511627773/1099511627776 the rest is 3/2^40, so j = 40 and the text is "1 − 3/2^40".
  for (unsigned long j = 0; j <= static_cast<unsigned long>(stats.longest); ++j, power *= n) {
    if (power % rest.get_den() != 0) continue;
    const mpz_class top = rest.get_num() * (power / rest.get_den());
    // A numerator of more than 64 bits would be no shorter to read, so the fraction is then
    // written with the middle of its long numbers left out.
    if (Bits(top) <= 64) return "1 − " + top.get_str() + "/" + std::to_string(n) + "^" + std::to_string(j);
    break;
  }
  const auto ends = [](const std::string& digits) {
    return digits.size() <= 24 ? digits : digits.substr(0, 10) + "…" + digits.substr(digits.size() - 10);
  };
  return ends(stats.kraft_numerator) + "/" + ends(stats.kraft_denominator);
}

}  // namespace tarnelo

namespace tarnelo {

namespace {

// The name of the line of each extension's figures, before its K.
constexpr std::string_view kExtensionsLine = "Extensiones: K = ";

// "2.2 (11/5)": the six digits, then the fraction unless it is whole.
std::string WithFraction(const std::string& figure, const std::string& fraction) {
  return fraction.find('/') == std::string::npos ? figure : figure + " (" + fraction + ")";
}

// The gap is printed in both cases, so that the reader sees how far L is from each bound.
std::string BoundsText(const CodeStatistics& s) {
  const std::string gap = "(L − H = " + s.length_over_entropy_text + ")";
  if (s.bounds_hold) return "se cumplen " + gap;
  return "no se cumplen " + gap;
}

}  // namespace

// `of_text` picks the wording and drops the lines that make sense only for a text. The extension
// lines are added for K above 1.
std::vector<std::pair<std::string, std::string>> StatisticsLines(const CodeStatistics& s, bool of_text) {
  const std::string n = std::to_string(s.order);
  // A source emits symbols, an extension's are blocks; only a text has
  // characters.
  const std::string per = s.extension > 1 ? "por bloque" : of_text ? "por carácter" : "por símbolo";
  std::string kraft = KraftText(s);
  if (s.kraft_denominator != "1") kraft += " (" + s.kraft_text + ")";
  std::vector<std::pair<std::string, std::string>> lines = {
      {"Orden del código", n},
      {"Símbolos distintos", std::to_string(s.symbols)},
      {"Caracteres del texto", std::to_string(s.characters)},
      {"Entropía H (dígitos de orden " + n + " " + per + ")", s.entropy_digits_text},
      {"Entropía H (bits " + per + ")", s.entropy_bits_text},
      {"Longitud media L (dígitos " + per + ")", WithFraction(s.average_digits_text, s.average_fraction)},
      {"Longitud media L (bits " + per + ", L × log2 " + n + ")", s.average_bits_text},
      {"Eficiencia H / L", s.efficiency_text},
      {"Redundancia 1 − H / L", s.redundancy_text},
      {"Cotas H ≤ L < H + 1", BoundsText(s)},
      {"Suma de Kraft", kraft},
      {"Varianza de las longitudes", WithFraction(s.length_variance_text, s.variance_fraction)},
      {"Longitud mínima y máxima", std::to_string(s.shortest) + " y " + std::to_string(s.longest)},
      {"Dígitos sin uso en la primera etapa", std::to_string(s.dummies)},
      {"Longitud de un código fijo de orden " + n, CountOf(s.fixed_length, "dígito", "dígitos")},
      {"Ahorro frente al código fijo (" + per + ")",
       WithFraction(s.saving_digits_text, s.saving_fraction) + " dígitos (" + s.saving_percent_text + " %)"},
      {"Ahorro frente al código fijo (en el texto)",
       CountOf(static_cast<long long>(s.saving_total_digits), "dígito", "dígitos")},
      {"Texto codificado (dígitos)", std::to_string(s.encoded_digits)},
      {"Texto codificado (equivalente en bits)", s.encoded_bits_text},
      {"Texto a 8 bits por carácter", std::to_string(s.plain_bits) + " bits"},
      {"Codificado frente a 8 bits por carácter", s.bits_percent_text + " %"},
  };
  if (!of_text) {
    // Picks the lines by their names: "exto" matches both "Texto" and "texto". Renaming a line
    // above can therefore change whether a source shows it.
    const auto counts_text = [](const auto& line) {
      return line.first.find("exto") != std::string::npos || line.first.find("8 bits") != std::string::npos;
    };
    std::erase_if(lines, counts_text);
  }
  if (s.extension > 1) {
    const std::string k = std::to_string(s.extension);
    lines.push_back({"Extensión K", k + " (bloques de " + k + " símbolos de la fuente)"});
    lines.push_back({"Entropía H de la fuente (dígitos de orden " + n + " por símbolo)", s.source_entropy_text});
    for (const ExtensionFigures& e : s.extensions) {
      // Just the row of the code's own K goes here; the loop after this one lists all of them.
      if (e.k != s.extension) continue;
      lines.push_back({"Longitud media por símbolo L_K / K", WithFraction(e.per_symbol_text, e.per_symbol_fraction)});
      lines.push_back({"Eficiencia H / (L_K / K)", e.efficiency_text});
    }
    for (const ExtensionFigures& e : s.extensions) {
      const std::string j = std::to_string(e.k);
      // The name must begin with kExtensionsLine, by which StatisticsText recognises these lines.
      lines.push_back({std::string(kExtensionsLine) + j, "L_" + j + " = " +
                                                             WithFraction(e.average_digits_text, e.average_fraction) +
                                                             "; L_" + j + " / " + j + " = " +
                                                             WithFraction(e.per_symbol_text, e.per_symbol_fraction) +
                                                             "; eficiencia " + e.efficiency_text});
    }
  }
  return lines;
}

// A heading row and one row for each extension, with the source's entropy repeated in each. Empty
// when K is 1, since there is nothing to compare.
std::vector<std::vector<std::string>> ExtensionsTable(const CodeStatistics& s) {
  if (s.extension <= 1) return {};
  std::vector<std::vector<std::string>> table = {{"K", "L_K", "L_K / K", "H", "Eficiencia H / (L_K / K)"}};
  for (const ExtensionFigures& e : s.extensions)
    table.push_back({std::to_string(e.k), WithFraction(e.average_digits_text, e.average_fraction),
                     WithFraction(e.per_symbol_text, e.per_symbol_fraction), s.source_entropy_text,
                     e.efficiency_text});
  return table;
}

std::string ExtensionsTableText(const CodeStatistics& s) {
  return AlignedTable(ExtensionsTable(s), Alignment::kRight);
}

std::string StatisticsText(const CodeStatistics& stats, bool of_text) {
  std::string out;
  // The extension lines are left out here because the table below gives the same figures in
  // columns.
  for (const auto& [name, value] : StatisticsLines(stats, of_text))
    if (!name.starts_with(kExtensionsLine)) out += name + ": " + value + "\n";
  if (stats.extension > 1) out += "\nExtensiones\n" + ExtensionsTableText(stats);
  return out;
}

}  // namespace tarnelo
