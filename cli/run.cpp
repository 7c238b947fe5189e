// tarnelo-cli's run: options in, one mode of the table run, the exit status
// out.
#include "cli/run.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "cli/modes.h"
#include "cli/options.h"
#include "cli/text_limit.h"
#include "threads/parallel.h"

namespace tarnelo::cli {

namespace {

constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

void Complain(const std::string& message) {
  std::fprintf(stderr, "tarnelo-cli: %s\n", message.c_str());
}

}  // namespace

// Nothing thrown out of a mode ends the process with std::terminate: memory
// runs out only if the machine has less than a text of the largest size
// needs (or a ulimit says so), and a thread the system will not start is
// refused with a system_error.
int RunMode(const ModeRow& mode, const CliOptions& options) try {
  if (!mode.takes_everything) {
    SetWorkerThreads(options.threads);
    // The longest text this run may hold, from the memory it has as it starts.
    (void)CliDoor();
  }
  return mode.run(options);
} catch (const std::bad_alloc&) {
  Complain("no hay memoria suficiente para este texto");
  return kExitBadInput;
} catch (const std::system_error& e) {
  Complain("el sistema no ha dejado iniciar un hilo de trabajo (error " + std::to_string(e.code().value()) +
           "): pruebe con menos hilos");
  return kExitBadInput;
} catch (const std::exception& e) {
  Complain(std::string("error inesperado: ") + e.what());
  return kExitBadInput;
}

int Run(int argc, const char* const* argv) {
  CliOptions options;
  if (std::string usage_error; !ParseCliOptions(argc, argv, &options, &usage_error)) {
    Complain(usage_error);
    std::fputs("Pruebe «tarnelo-cli --help» para más información.\n", stderr);
    return kExitUsage;
  }
  return RunMode(RowOf(options.mode), options);
}

}  // namespace tarnelo::cli
