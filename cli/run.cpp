// tarnelo-cli's run: options in, one mode run, the exit status out.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/run.h"

#include "cli/code_modes.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/method_output.h"
#include "cli/output.h"
#include "cli/output_pipe.h"
#include "cli/text_limit.h"
#include "cli/write_check.h"
#include "command/encode_request.h"
#include "threads/parallel.h"
#include "res/version_block.h"
#include "text/cp1252.h"

namespace {

constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

void Complain(const std::string& message) {
  std::fprintf(stderr, "tarnelo-cli: %s\n", message.c_str());
}

// --version: the version and licence lines; with --verbose also the
// fields of the program's version block.
std::string VersionText(bool verbose) {
  std::string text = tarnelo::VersionAndLicence("tarnelo-cli");
  if (!verbose) return text;
  const tarnelo::VersionBlock& v = tarnelo::TarneloVersionBlock();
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
namespace tarnelo::cli {

int Run(int argc, const char* const* argv) try {
  tarnelo::CliOptions options;
  if (std::string usage_error; !tarnelo::ParseCliOptions(argc, argv, &options, &usage_error)) {
    Complain(usage_error);
    std::fputs("Pruebe «tarnelo-cli --help» para más información.\n", stderr);
    return kExitUsage;
  }
  if (options.help) return PrintAndFinish(tarnelo::CliHelpText());
  if (options.version) return PrintAndFinish(VersionText(options.verbose));
  const std::string& path = options.path;
  const bool bytes = options.bytes;
  const bool json = options.json;
  const int threads = options.threads;
  const std::int32_t order = options.order;
  const bool tally = options.tally;
  const bool decode = options.decode;
  const bool min_variance = options.min_variance;
  const std::vector<std::string>& sources = options.sources;
  const std::string& code_path = options.code_path;
  const tarnelo::MethodOptions& method = options.method;

  tarnelo::SetWorkerThreads(threads);
  // The longest text this run may hold, from the memory it has as it starts.
  (void)tarnelo::CliDoor();
  if (tally) return tarnelo::cli::RunTally(path, bytes);
  const tarnelo::MergedNodePlace place =
      min_variance ? tarnelo::MergedNodePlace::kAboveEqual : tarnelo::MergedNodePlace::kBelowEqual;
  if (!sources.empty()) return tarnelo::cli::RunSource(sources, order, place, bytes, json, method);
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

}  // namespace tarnelo::cli
