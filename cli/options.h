// tarnelo-cli's command line: the options, their help, and the usage
// errors in Spanish.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/method_output.h"

namespace tarnelo {

struct CliOptions {
  std::int32_t order = 2;
  int threads = 0;  // 0 until parsed: the cores the process may use
  bool json = false;
  bool bytes = false;
  bool help = false;
  bool version = false;
  bool verbose = false;  // with --version: the version block too
  bool min_variance = false;  // merged nodes above their equals
  bool tally = false;
  bool decode = false;               // needs code_path
  std::vector<std::string> sources;  // --source files, their weights added
  std::string code_path;             // --code: a code written by --json
  MethodOptions method;              // --reduction, --tree, --all-orders
  std::string path = "-";
};

// Reads argv into `*options`. A wrong usage (an unknown option, a missing
// or unexpected value, an order outside 2 to 10, a second file, options
// that do not go together) returns
// false with a Spanish message in `*err`, without the program's name. A
// repeated option takes its last value.
[[nodiscard]] bool ParseCliOptions(int argc, const char* const* argv, CliOptions* options,
                                   std::string* err);

// The text of --help.
std::string CliHelpText();

}  // namespace tarnelo
