/*
 * Turns the command line into a CliOptions and builds the synopsis and --help texts, with the rows
 * of CliOptionRows() and CliModes() driving both jobs. Parsing runs in a fixed order: CLI11 splits
 * the arguments, left-overs are refused, the given options choose a mode, that mode's rules are
 * checked, and only then are the values converted and range-checked. The first fault ends the
 * parse with a Spanish message in `err` and a false result. The helpers in the unnamed namespace
 * read the raw arguments again where a message needs the user's own spelling.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "command/extension.h"
#include "command/order.h"
#include "threads/parallel.h"

namespace tarnelo {

namespace {

// An Opt doubles as the slot of its option in the arrays of ParseCliOptions, which is why kCount
// has to stay the last enumerator.
constexpr std::size_t Index(Opt id) {
  return static_cast<std::size_t>(id);
}

// The whole order text must be a whole number from 2 to 10.
[[nodiscard]] bool ParseOrder(const std::string& text, std::int32_t* order) {
  // from_chars skips no blanks and takes no leading '+', and the test `ptr == end` refuses
  // trailing text, so "3x" and " 3" both fail. An empty text fails through `ec`. A number outside
  // the range is still written to `order` before false is returned: "11" leaves 11 there.
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *order);
  return ec == std::errc() && ptr == end && *order >= kMinOrder && *order <= kMaxOrder;
}

// Works as ParseOrder does, with 1 to kMaxCliThreads as the range; a number too big for an int
// fails through `ec`.
[[nodiscard]] bool ParseThreads(const std::string& text, int* threads) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *threads);
  return ec == std::errc() && ptr == end && *threads >= 1 && *threads <= kMaxCliThreads;
}

[[nodiscard]] bool ParseExtension(const std::string& text, int* k) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *k);
  return ec == std::errc() && ptr == end && *k >= 1 && *k <= kMaxExtension;
}

// Shared by two checks in ParseCliOptions: one before the mode's refusals, when neither --table
// nor --tree is given, and one after the formats have been read.
constexpr std::string_view kStandaloneNeeds =
    "«--standalone» necesita «--table latex» o «--tree tikz»: hace un documento completo de su LaTeX";

// The file's row holds a synopsis such as "ARCHIVO|-" in long_name, so the leading "--" tells real
// options from it.
bool IsOption(const OptionRow& row) {
  return row.long_name.starts_with("--");
}

// What an option given without its value lacks.
std::string MissingValue(Opt id) {
  // The default stands for --order, so a new option that takes a value needs its own case here or
  // it will be reported as --order.
  switch (id) {
    case Opt::kThreads:
      return "la opción «--threads» necesita un valor: un número entero de 1 a " + std::to_string(kMaxCliThreads);
    case Opt::kTree: return "la opción «--tree» necesita un valor: dot, svg o tikz";
    case Opt::kTable: return "la opción «--table» necesita un valor: text, csv, tsv, markdown o latex";
    case Opt::kCode: return "la opción «--code» necesita un valor: el archivo de un código";
    case Opt::kCheck: return "la opción «--check» necesita un valor: el archivo del código que comprobar";
    case Opt::kSource: return "la opción «--source» necesita uno o más archivos de una fuente";
    case Opt::kExtension:
      return "la opción «--extension» necesita un valor: un número entero de 1 a " + std::to_string(kMaxExtension);
    default: return "la opción «--order» (-n) necesita un valor: un número entero de 2 a 10";
  }
}

// The arguments before the "--" that ends the options.
std::vector<std::string_view> OptionArguments(int argc, const char* const* argv) {
  // Starts at 1 to leave out the program's name. The views point into argv and copy nothing.
  std::vector<std::string_view> args;
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) args.emplace_back(argv[i]);
  return args;
}

// CLI11 says what went wrong in English only, so the fault is found again
// in the arguments: after the parse has failed, only a flag given a value
// ("--json=1") or an option without its value ("-n" last) is left.
std::string DescribeMismatch(int argc, const char* const* argv) {
  const std::vector<std::string_view> args = OptionArguments(argc, argv);
  for (std::string_view arg : args) {
    for (const OptionRow& row : CliOptionRows()) {
      const std::string_view flag = row.long_name;
      if (!IsOption(row) || !row.value.empty()) continue;
      // The size test comes first so that indexing at flag.size() stays inside the argument. The
      // '=' must follow the name at once: "--json=1" matches, a longer name that merely begins
      // with "--json" does not.
      if (arg.size() > flag.size() && arg.starts_with(flag) && arg[flag.size()] == '=')
        return "la opción «" + std::string(flag) + "» no admite un valor";
    }
  }
  // The last option that takes a value and stands last, or before "--", is
  // the one without it.
  const std::string_view last = args.empty() ? std::string_view() : args.back();
  for (const OptionRow& row : CliOptionRows())
    if (IsOption(row) && !row.value.empty() && (last == row.long_name || last == row.short_name))
      return MissingValue(row.id);
  return MissingValue(Opt::kOrder);
}

// The option as the command line spelt it: "--order" or "-n"; the file by
// its name.
std::string ShownName(const OptionRow& row, const CliOptions& options, int argc, const char* const* argv) {
  if (row.id == Opt::kFile) return options.path;
  // The first spelling found wins. "--order=3" is shown as "--order" and "-n3" as "-n", so the
  // value never gets into the name. Arguments starting with "--" are kept from the short-name
  // test.
  for (std::string_view arg : OptionArguments(argc, argv)) {
    if (arg == row.long_name || (arg.starts_with(row.long_name) && arg[row.long_name.size()] == '='))
      return std::string(row.long_name);
    if (!row.short_name.empty() && !arg.starts_with("--") && arg.starts_with(row.short_name))
      return std::string(row.short_name);
  }
  // Reached when no argument matches by itself, for instance a short flag grouped behind another
  // one.
  return std::string(row.short_name.empty() ? row.long_name : row.short_name);
}

bool Holds(std::span<const Opt> options, Opt id) {
  return std::find(options.begin(), options.end(), id) != options.end();
}

// The row with the most selectors all given, --help and --version before
// all; among equals the last.
const ModeRow& ModeOf(const CliOptions& options) {
  // Reads options.Given(), so `given` must be filled before the call. A row without selectors
  // passes all_of with rank 0, and a row with two selectors, both given, beats a row with one. The
  // SIZE_MAX rank puts takes_everything above any count, and `>=` lets the later of two equal rows
  // win, so the order of the table matters.
  const ModeRow* chosen = &RowOf(Mode::kEncode);
  std::size_t best = 0;
  for (const ModeRow& mode : CliModes()) {
    if (!std::all_of(mode.selectors.begin(), mode.selectors.end(), [&](Opt id) { return options.Given(id); })) continue;
    const std::size_t rank = mode.takes_everything ? SIZE_MAX : mode.selectors.size();
    if (rank >= best) {
      best = rank;
      chosen = &mode;
    }
  }
  return *chosen;
}

// Counts UTF-8 characters, for the help's columns.
std::size_t Columns(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are left out: "código" is 7 bytes but 6
  // columns.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

// On false, `options` may be partly filled and only `err` is meant to be read. For a mode that
// takes everything, true comes back early, with the typed values neither checked nor copied.
bool ParseCliOptions(int argc, const char* const* argv, CliOptions* options, std::string* err) {
  CLI::App app;
  // Removes CLI11's built-in -h/--help, which would otherwise clash with the --help row registered
  // below.
  app.set_help_flag();
  app.allow_extras();  // left-overs are reported below, in Spanish
  constexpr std::size_t kCount = Index(Opt::kCount);
  // CLI11 keeps references to these slots and writes to them during parse(), so they must live
  // until it returns. Each Opt needs a row in CliOptionRows(): one without it would leave a null
  // pointer in `registered`, which is dereferenced when `given` is filled.
  std::array<CLI::Option*, kCount> registered{};
  std::array<bool, kCount> flags{};
  std::array<std::string, kCount> values;
  for (const OptionRow& row : CliOptionRows()) {
    const std::size_t i = Index(row.id);
    std::string names(row.long_name);
    if (!row.short_name.empty()) names = std::string(row.short_name) + "," + names;
    if (row.id == Opt::kFile) {
      // A name without dashes makes it positional. It holds one file; a second one ends among the
      // left-overs.
      registered[i] = app.add_option("FILE", options->path);
    } else if (row.id == Opt::kSource) {
      // Every --source adds its files: their weights are summed.
      registered[i] = app.add_option(names, options->sources)->expected(1, -1);
    } else if (row.value.empty()) {
      // Without disable_flag_override CLI11 would accept "--json=1"; with it the parse throws
      // ArgumentMismatch, which DescribeMismatch puts into words.
      registered[i] =
          app.add_flag(names, flags[i])->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->disable_flag_override();
    } else {
      // Values are kept as text, even the numbers, so that a bad one can be quoted in its own
      // message further down instead of failing inside CLI11.
      registered[i] = app.add_option(names, values[i])->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
  }

  // ArgumentMismatch derives from ParseError, so its handler has to come first or the specific
  // message would be lost.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch&) {
    *err = DescribeMismatch(argc, argv);
    return false;
  } catch (const CLI::ParseError&) {
    *err = "argumentos no válidos";
    return false;
  }
  // CLI11 keeps the "--" that ends the options among the left-overs.
  for (const std::string& extra : app.remaining()) {
    if (extra == "--") continue;
    // A lone "-" names standard input, so as a left-over it counts as one file too many and not as
    // an unknown option.
    if (extra.size() > 1 && extra.front() == '-')
      *err = "opción desconocida: «" + extra + "»";
    else
      *err = "sobra el argumento «" + extra + "»: se lee un solo archivo";
    return false;
  }
  // ModeOf and all the checks after it depend on this. It records presence, not value, so an
  // option given with its default value still counts.
  for (std::size_t i = 0; i < kCount; ++i) options->given[i] = registered[i]->count() > 0;

  const ModeRow& mode = ModeOf(*options);
  options->mode = mode.mode;
  options->verbose = flags[Index(Opt::kVerbose)];
  // "--help -n 99" succeeds here, as the order is not looked at. Unknown options have already been
  // refused above, even beside --help.
  if (mode.takes_everything) return true;

  // Runs before the mode's refusals, so that a missing companion option is named rather than the
  // mode blamed.
  for (const Need& need : CliNeeds()) {
    if (options->Given(need.option) && !options->Given(need.needs)) {
      *err = "«" + ShownName(RowOf(need.option), *options, argc, argv) + "» necesita «" +
             std::string(RowOf(need.needs).long_name) + "»: " + std::string(need.reason);
      return false;
    }
  }
  // Only the LaTeX of the table or the tree makes a document.
  if (options->Given(Opt::kStandalone) && !options->Given(Opt::kTable) && !options->Given(Opt::kTree)) {
    *err = std::string(kStandaloneNeeds);
    return false;
  }
  // The first refused option in the order of the table is reported, whatever its place on the
  // command line.
  for (const OptionRow& row : CliOptionRows()) {
    if (!options->Given(row.id) || Holds(mode.selectors, row.id) || Holds(mode.takes, row.id)) continue;
    *err = "«" + ShownName(row, *options, argc, argv) + "» no va con «" + std::string(mode.name) + "»";
    if (const std::string_view reason = RefusalReason(mode, row.id); !reason.empty()) err->append(": ").append(reason);
    return false;
  }

  const std::string& order_text = values[Index(Opt::kOrder)];
  if (options->Given(Opt::kOrder) && !ParseOrder(order_text, &options->order)) {
    *err = "orden no válido: «" + order_text + "» (" + tarnelo::DescribeOrderRange() + ")";
    return false;
  }
  const std::string& threads_text = values[Index(Opt::kThreads)];
  // Without --threads the count comes from AvailableCores(); the text is parsed only when the
  // option was given.
  if (!options->Given(Opt::kThreads)) {
    options->threads = AvailableCores();
  } else if (!ParseThreads(threads_text, &options->threads)) {
    *err = "número de hilos no válido: «" + threads_text + "» (debe ser un número entero de 1 a " +
           std::to_string(kMaxCliThreads) + ")";
    return false;
  }
  const std::string& extension_text = values[Index(Opt::kExtension)];
  if (options->Given(Opt::kExtension) && !ParseExtension(extension_text, &options->extension)) {
    *err = "extensión no válida: «" + extension_text + "» (debe ser un número entero de 1 a " +
           std::to_string(kMaxExtension) + ")";
    return false;
  }
  MethodOptions& method = options->method;
  // Stays empty when --tree is absent, hence the Given() test before the formats are compared. The
  // table's format below works the same way.
  method.tree = values[Index(Opt::kTree)];
  if (options->Given(Opt::kTree) && method.tree != "dot" && method.tree != "svg" && method.tree != "tikz") {
    *err = "formato de árbol no válido: «" + method.tree + "» (debe ser dot, svg o tikz)";
    return false;
  }
  method.table = values[Index(Opt::kTable)];
  if (options->Given(Opt::kTable) && method.table != "text" && method.table != "csv" && method.table != "tsv" &&
      method.table != "markdown" && method.table != "latex") {
    *err = "formato de tabla no válido: «" + method.table + "» (debe ser text, csv, tsv, markdown o latex)";
    return false;
  }
  method.standalone = flags[Index(Opt::kStandalone)];
  // The earlier check saw only that --table or --tree was present. "--table csv --standalone" gets
  // past it and is refused here, now that the format is known.
  if (method.standalone && method.table != "latex" && method.tree != "tikz") {
    *err = std::string(kStandaloneNeeds);
    return false;
  }
  method.reduction = flags[Index(Opt::kReduction)];
  method.all_orders = flags[Index(Opt::kAllOrders)];
  method.compare_codes = flags[Index(Opt::kCompareCodes)];
  options->json = flags[Index(Opt::kJson)];
  options->bytes = flags[Index(Opt::kBytes)];
  options->min_variance = flags[Index(Opt::kMinVariance)];
  options->normalize = flags[Index(Opt::kNormalize)];
  options->code_path = values[Index(Opt::kCode)];
  options->check_path = values[Index(Opt::kCheck)];
  return true;
}

std::vector<std::string> CliSynopsisLines() {
  std::vector<std::string> lines;
  for (const ModeRow& mode : CliModes()) lines.push_back(Synopsis(mode));
  return lines;
}

std::string CliHelpText() {
  // Lines fit a terminal of 80 columns; synopsis lines past it go on under
  // the first option.
  constexpr std::size_t kWidth = 79;
  // 17 columns is the width of "Uso: tarnelo-cli " with its final blank, so continued lines start
  // under the first token.
  const std::string indent(17, ' ');
  std::string text;
  for (const ModeRow& mode : CliModes()) {
    std::string line = text.empty() ? "Uso: tarnelo-cli" : "     tarnelo-cli";
    std::size_t width = Columns(line);
    for (const std::string& token : SynopsisTokens(mode)) {
      // The 1 is the blank before the token. A token is moved whole to the next line, never split,
      // and a line of exactly 79 columns still fits.
      if (width + 1 + Columns(token) > kWidth) {
        text += line + "\n";
        // One blank fewer than the indent, because the token brings its own leading blank.
        line = indent.substr(1);
        width = Columns(line);
      }
      line += " " + token;
      width += 1 + Columns(token);
    }
    text += line + "\n";
  }
  text += "Construye un código de Huffman óptimo de orden N para los caracteres de un\n"
          "texto y escribe la tabla del código, el texto codificado, la entropía y la\n"
          "longitud media del código. Lee ARCHIVO, o la entrada estándar si no se da o\n"
          "es -.\n"
          "\n"
          "Opciones:\n";
  constexpr std::size_t kHelpColumn = 24;
  for (const OptionRow& row : CliOptionRows()) {
    if (!IsOption(row)) continue;
    // Six blanks take the place of "  -n, ", which keeps the long names aligned.
    std::string left = row.short_name.empty() ? "      " : "  " + std::string(row.short_name) + ", ";
    left += row.long_name;
    if (!row.value.empty()) left.append(" ").append(row.value);
    std::string_view help = row.help;
    bool first = true;
    // At least two blanks must separate the option from its help. "  -n, --order N" takes 15
    // columns and is padded with 9; from 23 columns on, the option gets a line of its own. This
    // also keeps the unsigned subtraction in the loop from wrapping round.
    if (Columns(left) + 2 > kHelpColumn) {
      text += left + "\n";
      left.clear();
    }
    while (!help.empty()) {
      const std::size_t end = help.find('\n');
      const std::string_view piece = help.substr(0, end);
      // Only the first line of help carries the option; the others are blank up to the help
      // column.
      std::string lead = first && !left.empty() ? left : "";
      lead.append(kHelpColumn - Columns(lead), ' ');
      text += lead + std::string(piece) + "\n";
      first = false;
      help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
    }
  }
  // The ranges for the order and the extension are typed out here, not built from kMinOrder,
  // kMaxOrder and kMaxExtension, so a change to those constants needs this text changed by hand.
  text += "Cada línea de «Uso» es un modo con las opciones que toma: otra opción es uso\n"
          "incorrecto, aunque lleve su valor por defecto. --help y --version ganan sobre\n"
          "todas las demás. Una opción repetida toma su último valor; --source suma sus\n"
          "archivos de recuentos.\n"
          "\n"
          "Estado de salida:\n"
          "  0  bien\n"
          "  1  entrada no válida (un archivo que no se puede leer, un byte NUL\n"
          "     sin --bytes, UTF-8 no válido, un carácter sin forma en Windows-1252,\n"
          "     una fuente sin símbolos o cuyas probabilidades no suman 1, una\n"
          "     extensión de más de 255 bloques, un texto que no se divide en bloques\n"
          "     de K) o una salida que no se puede escribir; con --check, también un\n"
          "     código que no es un código prefijo óptimo\n"
          "  2  uso incorrecto (una opción desconocida, un orden fuera de 2 a 10,\n"
          "     una extensión fuera de 1 a 8, una opción que el modo no toma)\n"
          "\n"
          "Ejemplo:\n"
          "  printf abracadabra | tarnelo-cli --order 3\n";
  return text;
}

}  // namespace tarnelo
