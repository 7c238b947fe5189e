#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <string_view>
#include <vector>

#include "command/input_check.h"
#include "command/order.h"
#include "threads/parallel.h"

namespace tarnelo {

namespace {

// The whole order text must be a whole number from 2 to 10.
[[nodiscard]] bool ParseOrder(const std::string& text, std::int32_t* order) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *order);
  return ec == std::errc() && ptr == end && *order >= kMinOrder && *order <= kMaxOrder;
}

constexpr int kMaxThreads = 1024;

[[nodiscard]] bool ParseThreads(const std::string& text, int* threads) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *threads);
  return ec == std::errc() && ptr == end && *threads >= 1 && *threads <= kMaxThreads;
}

constexpr std::string_view kFlags[] = {"--json",    "--bytes",   "--help",  "--version",
                                       "--verbose", "--tally", "--decode", "--min-variance",
                                       "--reduction", "--all-orders"};

// CLI11 says what went wrong in English only, so the fault is found again
// in the arguments: after the parse has failed, only a flag given a value
// ("--json=1") or an order without its value ("-n" last) is left.
std::string DescribeMismatch(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    for (std::string_view flag : kFlags) {
      if (arg.size() > flag.size() && arg.substr(0, flag.size()) == flag && arg[flag.size()] == '=')
        return "la opción «" + std::string(flag) + "» no admite un valor";
    }
  }
  // The last option that takes a value and stands last, or before "--", is
  // the one without it.
  std::string_view last;
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) last = argv[i];
  if (last == "--threads")
    return "la opción «--threads» necesita un valor: un número entero de 1 a " + std::to_string(kMaxThreads);
  if (last == "--tree") return "la opción «--tree» necesita un valor: dot o svg";
  if (last == "--code") return "la opción «--code» necesita un valor: el archivo de un código";
  if (last == "--source") return "la opción «--source» necesita uno o más archivos de una fuente";
  return "la opción «--order» (-n) necesita un valor: un número entero de 2 a 10";
}

}  // namespace

bool ParseCliOptions(int argc, const char* const* argv, CliOptions* options, std::string* err) {
  CLI::App app;
  app.set_help_flag();
  app.allow_extras();  // left-overs are reported below, in Spanish
  std::string order_text = "2";
  app.add_option("-n,--order", order_text)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::string threads_text;
  CLI::Option* threads_option =
      app.add_option("--threads", threads_text)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  const auto flag = [&app](const char* names, bool& value) {
    app.add_flag(names, value)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->disable_flag_override();
  };
  flag("--json", options->json);
  flag("--bytes", options->bytes);
  flag("-h,--help", options->help);
  flag("-V,--version", options->version);
  flag("--verbose", options->verbose);
  flag("--min-variance", options->min_variance);
  flag("--reduction", options->method.reduction);
  flag("--all-orders", options->method.all_orders);
  app.add_option("--tree", options->method.tree)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  flag("--tally", options->tally);
  flag("--decode", options->decode);
  // Every --source adds its files: their weights are summed.
  app.add_option("--source", options->sources)->expected(1, -1);
  app.add_option("--code", options->code_path)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("FILE", options->path);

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
    if (extra.size() > 1 && extra.front() == '-')
      *err = "opción desconocida: «" + extra + "»";
    else
      *err = "sobra el argumento «" + extra + "»: se lee un solo archivo";
    return false;
  }
  if (options->help || options->version) return true;
  const bool code = !options->code_path.empty();
  if (options->decode && !code) {
    *err = "«--decode» necesita «--code»: el código con que se codificó el texto";
    return false;
  }
  if (options->tally && (code || !options->sources.empty())) {
    *err = "«--tally» no va con «--source» ni con «--code»";
    return false;
  }
  if (code && !options->sources.empty()) {
    *err = "«--source» no va con «--code»";
    return false;
  }
  const MethodOptions& method = options->method;
  const bool view = method.reduction || method.all_orders || !method.tree.empty();
  if (view && (options->tally || code)) {
    *err = "--reduction, --tree y --all-orders no van con --tally, --code ni --decode";
    return false;
  }
  if (!CheckMethodOptions(method, options->json, err)) return false;
  if (!ParseOrder(order_text, &options->order)) {
    *err = "orden no válido: «" + order_text + "» (" + tarnelo::DescribeOrderRange() + ")";
    return false;
  }
  if (threads_option->count() == 0) {
    options->threads = AvailableCores();
  } else if (!ParseThreads(threads_text, &options->threads)) {
    *err = "número de hilos no válido: «" + threads_text + "» (debe ser un número entero de 1 a " +
           std::to_string(kMaxThreads) + ")";
    return false;
  }
  return true;
}

std::string CliHelpText() {
  return "Uso: tarnelo-cli [-n N] [--min-variance] [--json] [--bytes] [--threads N] [ARCHIVO|-]\n"
         "     tarnelo-cli [-n N] [--reduction | --tree FORMATO | --all-orders] [ARCHIVO|-]\n"
         "     tarnelo-cli --tally [--bytes] [ARCHIVO|-]\n"
         "     tarnelo-cli --source FUENTE... [-n N] [--min-variance] [--json] [--bytes]\n"
         "                 [--reduction | --tree FORMATO | --all-orders]\n"
         "     tarnelo-cli --code CÓDIGO [--decode] [--bytes] [ARCHIVO|-]\n"
         "Construye un código de Huffman óptimo de orden N para los caracteres de un texto\n"
         "y escribe la tabla del código, el texto codificado, la entropía y la longitud\n"
         "media del código. Lee ARCHIVO, o la entrada estándar si no se da o es -.\n"
         "\n"
         "Opciones:\n"
         "  -n, --order N         orden del código, de 2 a 10 (2 por defecto)\n"
         "      --json            salida en un objeto JSON\n"
         "      --bytes           cada byte es un símbolo; sin conversión desde UTF-8\n"
         "      --threads N       hilos para textos grandes, de 1 a 1024 (por defecto,\n"
         "                        los núcleos disponibles; 1, uno solo)\n"
         "      --reduction       tras los resultados, la tabla de reducción y las\n"
         "                        estadísticas del código\n"
         "      --tree FORMATO    solo el árbol del código, en formato dot (Graphviz) o svg\n"
         "      --all-orders      solo la comparación de los órdenes 2 a 10\n"
         "      --min-variance    el código de mínima varianza: la misma longitud media,\n"
         "                        longitudes más parejas\n"
         "      --tally           los recuentos del texto, una línea «SÍMBOLO RECUENTO»\n"
         "                        por símbolo\n"
         "      --source FUENTE...\n"
         "                        el código de una fuente de líneas «SÍMBOLO PESO»\n"
         "                        (recuentos, decimales o fracciones); varios archivos\n"
         "                        de recuentos se suman; con --reduction, --tree o\n"
         "                        --all-orders como un texto, sin las cifras del texto\n"
         "                        codificado\n"
         "      --code CÓDIGO     codifica con el código de CÓDIGO (lo que escribió\n"
         "                        --json) en lugar de construirlo\n"
         "      --decode          decodifica el texto codificado con el código de --code\n"
         "  -h, --help            muestra esta ayuda y termina\n"
         "  -V, --version         muestra la versión y termina\n"
         "      --verbose         con --version, también el bloque de versión del programa\n"
         "Una opción repetida toma su último valor; --source suma sus archivos.\n"
         "\n"
         "Estado de salida:\n"
         "  0  bien\n"
         "  1  entrada no válida (un archivo que no se puede leer, un byte NUL,\n"
         "     UTF-8 no válido, un carácter sin forma en Windows-1252)\n"
         "  2  uso incorrecto (una opción desconocida, un orden fuera de 2 a 10,\n"
         "     opciones que no van juntas)\n"
         "\n"
         "Ejemplo:\n"
         "  printf abracadabra | tarnelo-cli --order 3\n";
}

}  // namespace tarnelo
