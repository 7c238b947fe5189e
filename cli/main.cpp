// tarnelo-cli: the window's encode request for scripts and big files.
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/code_modes.h"
#include "cli/input.h"
#include "cli/method_output.h"
#include "cli/output.h"
#include "cli/output_pipe.h"
#include "cli/write_check.h"
#include "command/encode_request.h"
#include "engine/limits.h"
#include "engine/parallel.h"
#include "res/version_block.h"
#include "text/cp1252.h"

namespace {

constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

void Complain(const std::string& message) {
  std::fprintf(stderr, "tarnelo-cli: %s\n", message.c_str());
}

// The whole order text must be a whole number from 2 to 10.
[[nodiscard]] bool ParseOrder(const std::string& text, std::int32_t& order) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, order);
  return ec == std::errc() && ptr == end && order >= tarnelo::kMinOrder &&
         order <= tarnelo::kMaxOrder;
}

std::string VersionText() {
  const tarnelo::VersionBlock& v = tarnelo::TarneloVersionBlock();
  std::string text = "tarnelo-cli " + std::to_string(v.file_version[0]) + "." +
                     std::to_string(v.file_version[1]) + "." + std::to_string(v.file_version[2]) +
                     "." + std::to_string(v.file_version[3]) + "\n";
  auto field = [&](std::string_view name, std::string_view value) {
    if (!value.empty()) text.append(name).append(": ").append(value).append("\n");
  };
  field("FileDescription", v.file_description);
  field("FileVersion", v.file_version_text);
  field("InternalName", v.internal_name);
  field("OriginalFilename", v.original_filename);
  field("ProductName", v.product_name);
  field("ProductVersion", v.product_version_text);
  return text;
}

// --help and --version: their text, checked like every other output.
int PrintAndFinish(const std::string& text) {
  std::string error;
  if (!tarnelo::WriteText(text, stdout, &error) || !tarnelo::FinishOutput(stdout, &error)) {
    Complain(error);
    return kExitBadInput;
  }
  return 0;
}

}  // namespace

// Memory runs out only if the machine has less than a text of the largest
// size needs (or a ulimit says so): a message, not an abort.
int main(int argc, char** argv) try {
  CLI::App app{"Construye un código de Huffman óptimo de orden N para los caracteres de un texto."};
  app.name("tarnelo-cli");
  std::string order_text = "2";
  bool json = false;
  bool bytes = false;
  std::string path = "-";
  int threads = tarnelo::AvailableCores();
  app.add_option("-n,--order", order_text, "orden del código, de 2 a 10 (2 por defecto)");
  app.add_flag("--json", json, "salida en un objeto JSON");
  app.add_flag("--bytes", bytes, "cada byte es un símbolo; sin conversión desde UTF-8");
  app.add_option("--threads", threads, "hilos para textos grandes (por defecto, los núcleos disponibles; 1, uno solo)")
      ->check(CLI::Range(1, 1024));
  tarnelo::MethodOptions method;
  auto* reduction_flag = app.add_flag(
      "--reduction", method.reduction,
      "tras los resultados, la tabla de reducción y las estadísticas del código");
  auto* tree_option =
      app.add_option("--tree", method.tree, "solo el árbol del código, en formato dot (Graphviz) o svg");
  auto* all_orders_flag =
      app.add_flag("--all-orders", method.all_orders, "solo la comparación de los órdenes 2 a 10");
  app.add_option("FILE", path, "archivo de texto; sin él, o con -, la entrada estándar");
  bool tally = false;
  bool decode = false;
  bool min_variance = false;
  app.add_flag("--min-variance", min_variance,
               "el código de mínima varianza: la misma longitud media, longitudes más parejas");
  std::vector<std::string> sources;
  std::string code_path;
  auto* tally_flag = app.add_flag("--tally", tally, "los recuentos del texto, una línea «SÍMBOLO RECUENTO» por símbolo");
  auto* source_option = app.add_option("--source", sources,
                                       "el código de una fuente de líneas «SÍMBOLO PESO» (recuentos, decimales o fracciones); "
                                       "varios archivos de recuentos se suman")
                            ->expected(1, -1);
  auto* code_option = app.add_option("--code", code_path,
                                     "codifica con el código de CODE.json (lo que escribió --json) en lugar de construirlo");
  auto* decode_flag = app.add_flag("--decode", decode, "decodifica el texto codificado con el código de --code");
  decode_flag->needs(code_option);
  tally_flag->excludes(source_option)->excludes(code_option);
  source_option->excludes(code_option);
  for (auto* view : {reduction_flag, tree_option, all_orders_flag})
    view->excludes(tally_flag)->excludes(source_option)->excludes(code_option)->excludes(decode_flag);
  app.set_version_flag("--version", VersionText());

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return PrintAndFinish(app.help());
  } catch (const CLI::CallForVersion&) {
    return PrintAndFinish(VersionText());
  } catch (const CLI::ParseError& e) {
    Complain(e.what());
    return kExitUsage;
  }

  if (std::string usage; !tarnelo::CheckMethodOptions(method, json, &usage)) {
    Complain(usage);
    return kExitUsage;
  }

  std::int32_t order = 0;
  if (!ParseOrder(order_text, order)) {
    Complain("orden no válido: «" + order_text + "» (debe ser un número entero de 2 a 10)");
    return kExitUsage;
  }

  tarnelo::SetWorkerThreads(threads);
  if (tally) return tarnelo::cli::RunTally(path, bytes);
  const tarnelo::MergedNodePlace place =
      min_variance ? tarnelo::MergedNodePlace::kAboveEqual : tarnelo::MergedNodePlace::kBelowEqual;
  if (!sources.empty()) return tarnelo::cli::RunSource(sources, order, place, bytes, json);
  if (decode) return tarnelo::cli::RunDecode(code_path, path, bytes);
  if (!code_path.empty()) return tarnelo::cli::RunEncodeWithCode(code_path, path, bytes);

  std::string text;
  std::string error;
  if (!tarnelo::ReadSymbols(path, bytes, text, &error)) {
    Complain(error);
    return kExitBadInput;
  }

  // The text is handed over to the result: a big text is held once.
  tarnelo::EncodeResult result;
  if (!tarnelo::EncodeText(std::move(text), order, place, &result, &error)) {
    Complain(error);
    return kExitUsage;
  }

  tarnelo::EnlargePipe(STDOUT_FILENO);
  std::FILE* out = stdout;
  if (tarnelo::WritesUsualResults(method)) {
    if (json)
      tarnelo::WriteJson(result, out, method.reduction ? tarnelo::ReductionJsonMembers(result) : "");
    else
      tarnelo::WriteResults(result, out);
  }
  if (std::string write_error; !tarnelo::WriteMethodOutput(result, method, json, out, &write_error) ||
                               !tarnelo::FinishOutput(out, &write_error)) {
    Complain(write_error);
    return kExitBadInput;
  }
  return 0;
} catch (const std::bad_alloc&) {
  Complain("no hay memoria suficiente para este texto");
  return kExitBadInput;
}
