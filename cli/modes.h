// tarnelo-cli's modes as one table: what chooses each, the options it
// takes, why it refuses the others, and the function that runs it. The
// parser, --help, the manual page and the completion files follow it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnelo {

struct CliOptions;

// Every option of the command line, the file included.
enum class Opt {
  kOrder,
  kMinVariance,
  kJson,
  kBytes,
  kThreads,
  kReduction,
  kTree,
  kTable,
  kStandalone,
  kAllOrders,
  kCompareCodes,
  kTally,
  kSource,
  kNormalize,
  kExtension,
  kCode,
  kDecode,
  kCheck,
  kHelp,
  kVersion,
  kVerbose,
  kFile,
  kCount
};

struct OptionRow {
  Opt id;
  std::string_view short_name;  // "-n", or empty
  std::string_view long_name;   // "--order"; for the file, its synopsis "ARCHIVO|-"
  std::string_view value;       // "N", "FORMATO", "FUENTE...", or empty for a flag
  std::string_view help;        // the --help text, lines joined by '\n'
};

// An option that only means something beside another: given without it,
// wrong usage, with this reason.
struct Need {
  Opt option;
  Opt needs;
  std::string_view reason;
};

// The options in the order --help lists them.
std::span<const OptionRow> CliOptionRows();
const OptionRow& RowOf(Opt id);
std::span<const Need> CliNeeds();

enum class Mode {
  kHelp,
  kVersion,
  kTally,
  kDecode,
  kCode,
  kCheck,
  kSourceCheck,
  kSourceReduction,
  kSourceTree,
  kSourceTable,
  kSourceAllOrders,
  kSourceCompareCodes,
  kSource,
  kReduction,
  kTree,
  kTable,
  kAllOrders,
  kCompareCodes,
  kEncode
};

struct Refusal {
  Opt option;
  std::string_view reason;
};

struct ModeRow {
  Mode mode;
  std::string_view name;  // in messages: "«-n» no va con «NAME»: ..."
  // Given together, they choose the mode (see kModes for which row wins).
  std::span<const Opt> selectors;
  // The other options it takes; any other given is wrong usage.
  std::span<const Opt> takes;
  // Why it does not take an option; `reason` for the rest.
  std::span<const Refusal> refusals;
  std::string_view reason;
  // --help and --version win: they take every option and check none.
  bool takes_everything = false;
  int (*run)(const CliOptions& options) = nullptr;
};

std::span<const ModeRow> CliModes();
const ModeRow& RowOf(Mode mode);

// The mode's synopsis without "tarnelo-cli ": its selectors, then each
// option it takes in brackets ("--code CÓDIGO [--json] [--bytes] [ARCHIVO|-]").
std::string Synopsis(const ModeRow& mode);
// The same, one token a selector or bracket: where a long line may break.
std::vector<std::string> SynopsisTokens(const ModeRow& mode);

// How an option is shown in a synopsis, bare: "-n N" (or "--order N"),
// "--json", "ARCHIVO|-".
std::string OptionSynopsis(Opt id, bool short_name);

// Why `mode` refuses `option`.
std::string_view RefusalReason(const ModeRow& mode, Opt option);

}  // namespace tarnelo
