/*
 * Builds pseudo-random Spanish-like text a paragraph at a time and cuts it to an exact byte count.
 * Control runs downwards: Write asks for paragraphs until the target is reached, a paragraph draws
 * sentences, and a sentence makes tokens that Put appends with their spacing and line breaks. The
 * text, the current column and one random engine are shared by these steps. Since the engine's
 * state passes from one draw to the next, adding, dropping or reordering a draw changes the text
 * from there on for a given seed.
 */
#include "bench/prose.h"

#include <algorithm>
#include <array>
#include <random>
#include <string_view>
#include <vector>

namespace tarnelo::bench {

namespace {

// Common words, most frequent first, in Windows-1252 (\xe1 is á, \xf1 is ñ,
// ...). Their rank drives the Zipf-like draw.
constexpr std::string_view kWords[] = {
    "de", "la", "que", "el", "en", "y", "a", "los", "se", "del", "las", "un",
    "por", "con", "no", "una", "su", "para", "es", "al", "lo", "como", "m\xe1s",
    "pero", "sus", "le", "ya", "o", "fue", "este", "ha", "s\xed", "porque",
    "esta", "son", "entre", "est\xe1", "cuando", "muy", "sin", "sobre", "ser",
    "tiene", "tambi\xe9n", "me", "hasta", "hay", "donde", "han", "quien",
    "est\xe1n", "desde", "todo", "nos", "durante", "todos", "uno", "les", "ni",
    "contra", "otros", "fueron", "ese", "eso", "hab\xed""a", "ante", "ellos", "e",
    "esto", "m\xed", "antes", "algunos", "qu\xe9", "unos", "yo", "otro",
    "otras", "otra", "\xe9l", "tanto", "esa", "estos", "mucho", "quienes",
    "nada", "muchos", "cual", "sea", "poco", "ella", "estar", "haber", "estas",
    "estaba", "estamos", "algunas", "algo", "nosotros", "tiempo", "a\xf1o",
    "d\xed""a", "vida", "casa", "mundo", "pa\xeds", "hombre", "mujer", "ciudad",
    "parte", "noche", "agua", "camino", "forma", "caso", "historia", "ma\xf1""ana",
    "coraz\xf3n", "canci\xf3n", "raz\xf3n", "tambi\xe9n", "despu\xe9s",
    "as\xed", "aqu\xed", "all\xed", "nunca", "siempre", "ahora", "luego",
    "bien", "mal", "grande", "peque\xf1o", "nuevo", "viejo", "primero",
    "\xfaltimo", "mejor", "peor", "hacer", "decir", "poder", "ir", "ver",
    "dar", "saber", "querer", "llegar", "pasar", "deber", "poner", "parecer",
    "quedar", "creer", "hablar", "llevar", "dejar", "seguir", "encontrar",
    "llamar", "venir", "pensar", "salir", "volver", "tomar", "conocer",
    "vivir", "sentir", "tratar", "mirar", "contar", "empezar", "esperar",
    "buscar", "existir", "entrar", "trabajar", "escribir", "perder",
    "producir", "ocurrir", "entender", "pedir", "recibir", "recordar",
    "terminar", "permitir", "aparecer", "conseguir", "comenzar", "servir",
    "sacar", "necesitar", "mantener", "resultar", "leer", "caer", "cambiar",
    "presentar", "crear", "abrir", "considerar", "o\xedr", "acabar",
    "ning\xfan", "ped\xed", "ac\xe1", "ca\xf1\xf3n", "ping\xfcino",
    "verg\xfc""enza", "ag\xfc""ero", "kil\xf3metro", "whisky", "jard\xedn",
    "zapato", "xil\xf3""fono", "ba\xfal", "r\xedo", "pr\xf3ximo", "m\xfasica",
    "r\xe1pido", "f\xe1""cil", "dif\xed""cil", "\xe1rbol", "l\xe1piz", "cr\xe9""dito",
    "tel\xe9""fono", "n\xfamero", "p\xe1gina", "econom\xed""a", "pol\xedtica",
};

// Names and places: the capitals that do not start a sentence.
constexpr std::string_view kNames[] = {
    "Mar\xed""a", "Juan", "Madrid", "Espa\xf1""a", "Pedro", "Luc\xed""a",
    "Carmen", "Sevilla", "Toledo", "Garc\xed""a", "L\xf3pez", "Jos\xe9",
};

// Good for one text: Write moves the buffer out, so a second call would not start from a sound
// state.
class ProseWriter {
 public:
  ProseWriter(std::size_t bytes, std::uint64_t seed) : m_rng(seed), m_target(bytes) {
    double total = 0.0;
    // Running sums of the weights 1 / (rank + 2.7): "de" ends at 0.370, "la" adds 0.270 and ends
    // at 0.641. The weights are positive, so the sums rise, as the binary search in Word needs.
    for (std::size_t rank = 0; rank < std::size(kWords); ++rank) {
      total += 1.0 / (static_cast<double>(rank) + 2.7);
      m_cumulative.push_back(total);
    }
    m_text.reserve(bytes + 256);
  }

  std::string Write() {
    while (m_text.size() < m_target) Paragraph();
    // The last paragraph usually overshoots; the cut may fall inside a word or between CR and LF.
    m_text.resize(m_target);
    return std::move(m_text);
  }

 private:
  // Uniform in [0, 1) from the top 53 bits: the same on every platform,
  // unlike the standard distributions.
  double Uniform() { return static_cast<double>(m_rng() >> 11) * 0x1.0p-53; }
  // An index from 0 to n - 1, for the small n used here: Below(18) gives 0 to 17.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Uniform() * static_cast<double>(n)); }

  // A word among the `ranks` most frequent ones.
  std::string Word(std::size_t ranks = std::size(kWords)) {
    // Scaling by the sum at the last allowed rank keeps the draw among the first `ranks` words.
    const double x = Uniform() * m_cumulative[ranks - 1];
    // The first sum above x names the word: x = 0.5 passes 0.370 and stops at 0.641, rank 1, "la".
    const auto rank = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), x) - m_cumulative.begin();
    return std::string(kWords[std::min<std::size_t>(static_cast<std::size_t>(rank), std::size(kWords) - 1)]);
  }

  // Lines are wrapped before 72 columns, as in a plain-text file.
  void Put(std::string_view token) {
    // The 1 is the space before the token: at column 66 a token of 5 ends at 72 and stays, one of
    // 6 goes to the next line. Bytes count as columns because Windows-1252 has one byte per
    // character.
    if (m_column > 0 && m_column + 1 + token.size() > 72) {
      m_text += "\r\n";
      m_column = 0;
    } else if (m_column > 0) {
      m_text += ' ';
      ++m_column;
    }
    m_text += token;
    m_column += token.size();
  }

  void Sentence() {
    // From 4 to 21 words.
    const std::size_t words = 4 + Below(18);
    const double kind = Uniform();
    // One draw picks both marks, so that they match: 6 % questions, 3 % exclamations, the rest
    // plain.
    const char* open = kind < 0.06 ? "\xbf" : kind < 0.09 ? "\xa1" : "";
    const char close = kind < 0.06 ? '?' : kind < 0.09 ? '!' : '.';
    const bool quoted = Uniform() < 0.04;
    for (std::size_t i = 0; i < words; ++i) {
      std::string token;
      if (i == 0) {
        if (quoted) token += '"';
        token += open;
      }
      const double r = Uniform();
      if (r < 0.04) {
        token += kNames[Below(std::size(kNames))];
      } else if (r < 0.05) {
        token += std::to_string(1900 + Below(126));
      } else if (i == 0) {
        // Sentences open with common words, so that few capitals occur.
        const std::size_t first = token.size();
        // The 40 most frequent words all start with an unaccented letter, which Capital can raise;
        // reordering kWords may break that.
        token += Word(40);
        // `first` skips the quote and the opening mark, so the letter after them is raised.
        token[first] = static_cast<char>(Capital(static_cast<unsigned char>(token[first])));
      } else {
        token += Word();
      }
      if (i + 1 == words) {
        token += close;
        if (quoted) token += '"';
      } else if (Uniform() < 0.07) {
        // The second draw happens only when the first gives no comma, leaving 7.5 % each for
        // semicolon and colon.
        token += Uniform() < 0.85 ? ',' : Uniform() < 0.5 ? ';' : ':';
      } else if (Uniform() < 0.01) {
        token.insert(0, 1, '(');
        token += ')';
      }
      Put(token);
    }
  }

  void Paragraph() {
    const std::size_t sentences = 2 + Below(6);
    for (std::size_t i = 0; i < sentences; ++i) Sentence();
    m_text += "\r\n\r\n";
    // Put must see an empty line here, or the next paragraph would open with a space.
    m_column = 0;
  }

  // Upper case of a sentence's first letter; accented capitals are left
  // to the names, which keeps the alphabet near 70 symbols.
  static unsigned char Capital(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
    return c;
  }

  std::mt19937_64 m_rng;
  std::size_t m_target;
  std::vector<double> m_cumulative;
  std::string m_text;
  std::size_t m_column = 0;
};

}  // namespace

// The length only decides where the drawing stops, so with one seed a shorter text is the
// beginning of a longer one.
std::string GenerateProse(std::size_t bytes, std::uint64_t seed) {
  return ProseWriter(bytes, seed).Write();
}

}  // namespace tarnelo::bench
