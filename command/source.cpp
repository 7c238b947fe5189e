/*
 * Turns lists of symbols and weights into a Source with whole weights, and back into text.
 * ForEachLine, SplitLine and ParseWeight take the lines apart both for ParseSource, which builds a
 * Source, and for SplitSourceRows, which keeps the spelling. ParseSource reads all the lines
 * before it scales any weight, since the common denominator depends on every one. Counts taken
 * from texts can be tallied and merged as Sources too. Parsing and merging report failure by
 * returning false with a message in *err.
 */
#include "command/source.h"

#include <charconv>
#include <cstdio>
#include <numeric>

#include "engine/byte_counts.h"
#include "text/shown.h"
#include "text/cp1252.h"

namespace tarnelo {

namespace {

// 128 bits hold the product of two 64-bit values, so results are computed first and compared with
// kMax64 afterwards.
__extension__ using Wide = unsigned __int128;
constexpr Wide kMax64 = UINT64_MAX;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// False for an empty string, which is what refuses "5." and "1/" in ParseWeight.
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

// from_chars reports overflow through ec and stops quietly at a non-digit, so both tests are
// needed: 18446744073709551616, one past the limit, fails by ec.
bool ToUint64(std::string_view digits, std::uint64_t* value) {
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *value);
  return ec == std::errc() && ptr == digits.data() + digits.size();
}

std::string LineName(std::size_t line) { return "línea " + std::to_string(line); }

// The bytes of a line as the message quotes them.
std::string Quoted(std::string_view s) { return "«" + ShownInput(s) + "»"; }

// Reads the symbol at the start of `line`; *length is how many bytes it took.
bool ParseSymbol(std::string_view line, SymbolSyntax syntax, unsigned char* symbol, std::size_t* length,
                 std::string* err) {
  // Reads line[0] unchecked, so the line must not be empty; ForEachLine passes on no empty line.
  if (line[0] == '\\') {
    if (line.size() >= 2) {
      const char e = line[1];
      *length = 2;
      if (e == 'n') return *symbol = '\n', true;
      if (e == 'r') return *symbol = '\r', true;
      if (e == 't') return *symbol = '\t', true;
      if (e == '\\') return *symbol = '\\', true;
      unsigned value = 0;
      // The end pointer proves that both digits were read: in \x4g from_chars stops after the 4
      // and the escape is refused.
      if (e == 'x' && line.size() >= 4 &&
          std::from_chars(line.data() + 2, line.data() + 4, value, 16).ptr == line.data() + 4) {
        *length = 4;
        // Byte 0 is a symbol of --bytes only: a text ends at its first 0.
        if (value == 0 && syntax != SymbolSyntax::kBytes) {
          *err = "el byte 0 no puede ser un símbolo";
          return false;
        }
        *symbol = static_cast<unsigned char>(value);
        return true;
      }
    }
    // Four bytes, and the rest of a character they cut.
    std::size_t shown = std::min<std::size_t>(line.size(), 4);
    while (shown < line.size() && IsUtf8Continuation(line[shown])) ++shown;
    *err = "símbolo no válido " + Quoted(line.substr(0, shown)) +
           ": tras \\ va n, r, t, \\ o xHH";
    return false;
  }
  const auto lead = static_cast<unsigned char>(line[0]);
  // Has to precede the byte mode branch, which would accept a raw 0; there byte 0 can only be
  // written \x00.
  if (lead == 0) {
    *err = "el byte 0 no puede ser un símbolo";
    return false;
  }
  if (syntax == SymbolSyntax::kBytes || lead < 0x80) {
    *symbol = lead;
    *length = 1;
    return true;
  }
  // The lead byte gives the length: 0xE2, which starts the euro sign, gives 3. A stray
  // continuation byte gets 1 and is left for the conversion to judge.
  const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::string character(line.substr(0, n));
  // Kept because the conversion works in place and the message quotes the bytes as written.
  const std::string as_written = character;
  ConversionError problem;
  std::string conversion_err;
  if (!Utf8ToWindows1252InPlace(character, &problem, &conversion_err)) {
    *err = "símbolo " + (problem.kind == ConversionError::Kind::kNoWindows1252Form
                             ? Quoted(as_written) + " sin forma en Windows-1252"
                             : std::string("que no es UTF-8 válido"));
    return false;
  }
  if (character.size() != 1) {
    *err = "símbolo que no es UTF-8 válido";
    return false;
  }
  *symbol = static_cast<unsigned char>(character[0]);
  *length = n;
  return true;
}

// The denominator must not be 0. Probabilities 0.5 and 0.6 arrive as 11 over 10 and are shown as
// 11/10 (1.1); 4 over 2 is shown as 2 alone.
std::string FractionText(Wide numerator, Wide denominator) {
  // Standing in for std::to_string, which has no 128-bit overload. The do-while gives 0 its one
  // digit.
  auto text = [](Wide v) {
    std::string s;
    do {
      s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
      v /= 10;
    } while (v != 0);
    return s;
  };
  // Reduced, then shown as a fraction and, to see it at a glance, a decimal.
  Wide a = numerator, b = denominator;
  while (b != 0) {
    const Wide r = a % b;
    a = b;
    b = r;
  }
  numerator /= a;
  denominator /= a;
  char decimal[64];
  std::snprintf(decimal, sizeof decimal, "%.10g",
                static_cast<double>(numerator) / static_cast<double>(denominator));
  if (denominator == 1) return text(numerator);
  return text(numerator) + "/" + text(denominator) + " (" + decimal + ")";
}

// One "SYMBOL WEIGHT" line, not empty: its symbol, the symbol as written
// and the weight as written, without the blanks around it.
bool SplitLine(std::string_view line, SymbolSyntax syntax, unsigned char* symbol, std::string_view* symbol_text,
               std::string_view* weight_text, std::string* err) {
  std::size_t length = 0;
  if (!ParseSymbol(line, syntax, symbol, &length, err)) return false;
  *symbol_text = line.substr(0, length);
  std::string_view rest = line.substr(length);
  // ParseSymbol takes a single character, so it is here that "ab 3" is refused: b stands where the
  // blank should.
  if (rest.empty() || !IsBlank(rest[0])) {
    *err = "tras el símbolo va un espacio y el peso (una línea es «SÍMBOLO PESO»)";
    return false;
  }
  while (!rest.empty() && IsBlank(rest[0])) rest.remove_prefix(1);
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  if (rest.empty()) {
    *err = "falta el peso";
    return false;
  }
  *weight_text = rest;
  return true;
}

// Calls `take(line, number)` for each line that is not blank, a CR before
// its LF left out; stops at the first false.
template <typename Take>
bool ForEachLine(std::string_view text, Take take) {
  // An editor on Windows may start the file with a byte-order mark; in byte
  // mode its bytes could not start a valid line either.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // After the last line this passes text.size() and ends the loop, so a final LF adds no further
    // line.
    at = end + 1;
    // Blank lines count too, which keeps the numbers in messages equal to those of an editor.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (!take(line, number)) return false;
  }
  return true;
}

}  // namespace

// *whole tells how the weight is written, not its value: 2 is whole, 2.0 and 4/2 are not. Signs,
// exponents and inner blanks all fail AllDigits.
bool ParseWeight(std::string_view text, Fraction* weight, bool* whole, std::string* err) {
  const std::string bad = "peso no válido " + Quoted(text) +
                          ": debe ser un número entero, un decimal (0.4) o una fracción (1/3)";
  const std::size_t dot = text.find('.');
  const std::size_t slash = text.find('/');
  *whole = dot == std::string_view::npos && slash == std::string_view::npos;
  if (*whole) {
    if (!AllDigits(text)) return *err = bad, false;
    weight->denominator = 1;
    if (!ToUint64(text, &weight->numerator)) return *err = "peso demasiado grande " + Quoted(text), false;
    return true;
  }
  if (dot != std::string_view::npos) {
    const std::string_view integer = text.substr(0, dot);
    const std::string_view decimals = text.substr(dot + 1);
    // ".5" passes, its integer part taken as 0, but "5." does not. A slash beside the dot, as in
    // 1.5/2, fails here as well.
    if ((!integer.empty() && !AllDigits(integer)) || !AllDigits(decimals)) return *err = bad, false;
    // 10^19 is the largest power of ten that fits in 64 bits; a twentieth decimal would overflow
    // the denominator.
    if (decimals.size() > 19) return *err = "peso con demasiados decimales " + Quoted(text), false;
    std::uint64_t denominator = 1;
    for (std::size_t i = 0; i < decimals.size(); ++i) denominator *= 10;
    std::uint64_t i_part = 0, d_part = 0;
    if (!integer.empty() && !ToUint64(integer, &i_part)) return *err = "peso demasiado grande " + Quoted(text), false;
    if (!ToUint64(decimals, &d_part)) return *err = bad, false;
    // 0.35 becomes 0 x 100 + 35 over 100, which the divisor 5 reduces to 7/20. Widening i_part
    // first makes the product a 128-bit one.
    const Wide numerator = Wide{i_part} * denominator + d_part;
    if (numerator > kMax64) return *err = "peso demasiado grande " + Quoted(text), false;
    const std::uint64_t g = std::gcd(static_cast<std::uint64_t>(numerator), denominator);
    weight->numerator = static_cast<std::uint64_t>(numerator) / (g == 0 ? 1 : g);
    weight->denominator = denominator / (g == 0 ? 1 : g);
    if (weight->numerator == 0) weight->denominator = 1;
    return true;
  }
  const std::string_view top = text.substr(0, slash);
  const std::string_view bottom = text.substr(slash + 1);
  if (!AllDigits(top) || !AllDigits(bottom)) return *err = bad, false;
  std::uint64_t n = 0, d = 0;
  if (!ToUint64(top, &n) || !ToUint64(bottom, &d)) return *err = "peso demasiado grande " + Quoted(text), false;
  // Must come before the reduction, where 0/0 would have a divisor of 0.
  if (d == 0) return *err = "fracción con denominador 0 " + Quoted(text), false;
  // 2/6 becomes 1/3, and 0/5 becomes 0/1 because gcd(0, 5) is 5, so a zero weight does not enlarge
  // the common denominator later.
  const std::uint64_t g = std::gcd(n, d);
  weight->numerator = n / g;
  weight->denominator = d / g;
  return true;
}

// Works directly in *source, so a failed call has already discarded the old entries and may leave
// some without their weights.
bool ParseSource(std::string_view text, SymbolSyntax syntax, bool normalize, Source* source, std::size_t* line_at,
                 std::string* err) {
  source->entries.clear();
  source->form = WeightForm::kCounts;
  source->blocks.clear();
  std::vector<Fraction> weights;
  // The line that gave each byte, 0 meaning none yet, as numbers start at 1. The key is the byte,
  // so a and \x61 count as a repeat.
  std::size_t line_of[256] = {};
  if (line_at != nullptr) *line_at = 0;
  const bool read = ForEachLine(text, [&](std::string_view line, std::size_t number) {
    const auto fail = [&](const std::string& what) {
      if (line_at != nullptr) *line_at = number;
      *err = LineName(number) + ": " + what;
      return false;
    };
    unsigned char symbol = 0;
    std::string_view symbol_text, rest;
    std::string problem;
    if (!SplitLine(line, syntax, &symbol, &symbol_text, &rest, &problem)) return fail(problem);
    Fraction weight;
    bool whole = true;
    if (!ParseWeight(rest, &weight, &whole, &problem)) return fail(problem);
    if (line_of[symbol] != 0)
      return fail("símbolo repetido, ya en la " + LineName(line_of[symbol]));
    line_of[symbol] = number;
    // The form only moves up, from counts to decimals to fractions: a single 1/3 settles it,
    // whatever decimals come before or after.
    if (!whole) {
      const bool fraction = rest.find('/') != std::string_view::npos;
      if (fraction) source->form = WeightForm::kFractions;
      else if (source->form == WeightForm::kCounts) source->form = WeightForm::kDecimals;
    }
    // The 0 is a placeholder. Entries and weights grow together, so index i means the same symbol
    // in both when the scaled weights are filled in.
    source->entries.push_back({symbol, 0});
    weights.push_back(weight);
    return true;
  });
  if (!read) return false;

  if (weights.empty()) {
    *err = "la fuente no tiene símbolos";
    return false;
  }
  // Exact: every weight over the least common denominator.
  Wide common = 1;
  // Least common multiple, step by step: denominators 2, 3 and 6 take common from 1 to 2, 6 and 6.
  // The check in each round keeps common within 64 bits, so the cast in the next loses nothing.
  for (const Fraction& w : weights) {
    common = common / std::gcd(static_cast<std::uint64_t>(common), w.denominator) * w.denominator;
    if (common > kMax64) {
      *err = "los denominadores de los pesos no caben juntos en 64 bits";
      return false;
    }
  }
  Wide sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    // The division is exact, as common is a multiple of each denominator: 1/2, 1/3 and 1/6 over 6
    // become 3, 2 and 1.
    const Wide w = Wide{weights[i].numerator} * (common / weights[i].denominator);
    sum += w;
    if (w > kMax64 || sum > kMax64) {
      if (line_at != nullptr) *line_at = line_of[source->entries[i].symbol];
      *err = "los pesos no caben en 64 bits sobre su denominador común";
      return false;
    }
    source->entries[i].weight = static_cast<std::uint64_t>(w);
  }
  if (sum == 0) {
    *err = "todos los pesos son 0: la fuente no emite ningún símbolo";
    return false;
  }
  // Over the common denominator, a total of 1 means that sum equals common. Counts may add up to
  // anything.
  if (source->Probabilities() && sum != common) {
    if (!normalize) {
      *err = "las probabilidades suman " + FractionText(sum, common) + ", no 1; con --normalize se toman relativos a "
             "su suma";
      return false;
    }
    // Each weight over the sum, exactly: the whole weights in the least
    // terms, so that 0.333 three times is 1/3 three times.
    std::uint64_t g = 0;
    // gcd(0, w) is w, so zero weights do not affect g, and since the sum is not 0 here, g ends up
    // above 0.
    for (const Source::Entry& e : source->entries) g = std::gcd(g, e.weight);
    for (Source::Entry& e : source->entries) e.weight /= g;
  }
  return true;
}

bool SplitSourceRows(std::string_view text, SymbolSyntax syntax, std::vector<SourceRow>* rows, std::size_t* line_at,
                     std::string* err) {
  // Gathered apart, so that *rows changes only once every line has passed.
  std::vector<SourceRow> split;
  if (line_at != nullptr) *line_at = 0;
  const bool read = ForEachLine(text, [&](std::string_view line, std::size_t number) {
    unsigned char symbol = 0;
    std::string_view symbol_text, weight_text;
    std::string problem;
    Fraction weight;
    bool whole = true;
    if (!SplitLine(line, syntax, &symbol, &symbol_text, &weight_text, &problem) ||
        !ParseWeight(weight_text, &weight, &whole, &problem)) {
      if (line_at != nullptr) *line_at = number;
      *err = LineName(number) + ": " + problem;
      return false;
    }
    split.push_back({std::string(symbol_text), std::string(weight_text)});
    return true;
  });
  if (!read) return false;
  *rows = std::move(split);
  return true;
}

// Finds matching symbols through a table from byte to position in the entries, -1 for none. Only
// entries are merged; form and blocks are not consulted.
bool AddSource(const Source& more, Source* into, std::string* err) {
  int index[256];
  std::fill(std::begin(index), std::end(index), -1);
  Wide total = 0;
  for (std::size_t i = 0; i < into->entries.size(); ++i) {
    index[into->entries[i].symbol] = static_cast<int>(i);
    total += into->entries[i].weight;
  }
  for (const Source::Entry& e : more.entries) {
    // The limit applies to the total of both sources, so no single count can wrap in the addition
    // below.
    total += e.weight;
    if (total > kMax64) {
      *err = "la suma de los recuentos no cabe en 64 bits";
      return false;
    }
    if (index[e.symbol] >= 0) {
      into->entries[static_cast<std::size_t>(index[e.symbol])].weight += e.weight;
    } else {
      index[e.symbol] = static_cast<int>(into->entries.size());
      into->entries.push_back(e);
    }
  }
  return true;
}

Source TallyText(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::uint64_t counts[256];
  CountByteValues(p, text.size(), counts);
  int distinct = 0;
  for (int b = 0; b < 256; ++b) distinct += counts[b] != 0;
  // Order of first appearance: walk the text until every symbol is met.
  Source source;
  bool seen[256] = {};
  // Needs no test against the text's length: every symbol counted occurs in it, and an empty text
  // has none. For "abca" the walk ends at c, giving a 2, b 1, c 1.
  for (std::size_t at = 0; static_cast<int>(source.entries.size()) < distinct; ++at) {
    if (seen[p[at]]) continue;
    seen[p[at]] = true;
    source.entries.push_back({p[at], counts[p[at]]});
  }
  return source;
}

// The form is not written: 1/2, 1/3 and 1/6 come out as weights 3, 2 and 1, which ParseSource
// would read as counts.
std::string FormatSource(const Source& source, SymbolSyntax syntax) {
  std::string out;
  const auto append = [&](const unsigned char s) {
    // Line feed, carriage return and tab must be tested before the range up to the space, which
    // would turn them into hex.
    if (s == '\n') {
      out += "\\n";
    } else if (s == '\r') {
      out += "\\r";
    } else if (s == '\t') {
      out += "\\t";
    } else if (s == '\\') {
      out += "\\\\";
    } else if (s <= ' ' || s == 0x7F || (s >= 0x80 && syntax == SymbolSyntax::kBytes) || s == 0x81 ||
               s == 0x8D || s == 0x8F || s == 0x90 || s == 0x9D) {
      // The space too: a line "  5" would be hard to read.
      char hex[8];
      // Padded to two digits because ParseSymbol needs both: byte 5 is written \x05.
      std::snprintf(hex, sizeof hex, "\\x%02X", s);
      out += hex;
    } else if (syntax == SymbolSyntax::kText) {
      AppendWindows1252AsUtf8(s, out);
    } else {
      out += static_cast<char>(s);
    }
  };
  for (const Source::Entry& e : source.entries) {
    // The size test covers a plain source, whose blocks are empty; its symbols are written as
    // themselves.
    if (source.blocks.size() > e.symbol && !source.blocks[e.symbol].empty()) {
      for (const char c : source.blocks[e.symbol]) append(static_cast<unsigned char>(c));
    } else {
      append(e.symbol);
    }
    out += ' ';
    out += std::to_string(e.weight);
    out += '\n';
  }
  return out;
}

}  // namespace tarnelo
