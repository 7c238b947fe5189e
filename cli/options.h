// tarnelo-cli's command line: the options read against the table of modes
// (cli/modes.h), their help, and the usage errors in Spanish.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/method_output.h"
#include "cli/modes.h"

namespace tarnelo {

inline constexpr int kMaxCliThreads = 1024;

struct CliOptions {
  Mode mode = Mode::kEncode;
  // Which options the command line gave, whatever their values: an option
  // given with its default value is still given.
  std::array<bool, static_cast<std::size_t>(Opt::kCount)> given{};
  std::int32_t order = 2;
  int threads = 0;  // 0 until parsed: the cores the process may use
  bool json = false;
  bool bytes = false;
  bool verbose = false;              // with --version: the version block too
  bool min_variance = false;         // merged nodes above their equals
  bool normalize = false;            // --source probabilities taken over their sum
  int extension = 1;                 // --extension: the K-th extension's code, 1 the plain one
  std::vector<std::string> sources;  // --source files, their weights added
  std::string code_path;             // --code: a code written by --json
  std::string check_path;            // --check: a code to check
  MethodOptions method;              // from the mode: --reduction, --tree, --all-orders
  std::string path = "-";

  bool Given(Opt id) const { return given[static_cast<std::size_t>(id)]; }
};

// Reads argv into `*options` and picks its mode from the table. A wrong
// usage (an unknown option, a missing or unexpected value, an order outside
// 2 to 10, a second file, an option the mode does not take) returns false
// with a Spanish message in `*err`, without the program's name. A repeated
// option takes its last value; every --source adds its files. --help and
// --version win over every other option and value, once the line parses.
[[nodiscard]] bool ParseCliOptions(int argc, const char* const* argv, CliOptions* options, std::string* err);

// The text of --help: its synopsis lines and options from the table.
std::string CliHelpText();

// The synopsis lines of --help, one per mode, after "tarnelo-cli ".
std::vector<std::string> CliSynopsisLines();

}  // namespace tarnelo
