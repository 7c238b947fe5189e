// tarnelo-cli's run: options in, one mode of the table run, the exit status
// out.
#include "cli/run.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "cli/modes.h"
#include "cli/options.h"
#include "cli/output_guard.h"
#include "cli/text_limit.h"
#include "threads/parallel.h"
#include "text/system_error.h"

namespace tarnelo::cli {

namespace {

constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

void Complain(const std::string& message) { ReportFault(message); }

// Every file the mode reads, each refused when it is standard output.
bool CheckInputsAreNotOutput(const ModeRow& mode, const CliOptions& options, std::string* err) {
  const auto has = [](std::span<const Opt> list, Opt id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  };
  if (mode.takes_everything) return true;
  if (has(mode.selectors, Opt::kCode) && !CheckNotOutput(options.code_path, err)) return false;
  if (has(mode.selectors, Opt::kCheck) && !CheckNotOutput(options.check_path, err)) return false;
  if (has(mode.selectors, Opt::kSource)) {
    for (const std::string& path : options.sources)
      if (!CheckNotOutput(path, err)) return false;
  }
  return !has(mode.takes, Opt::kFile) || CheckNotOutput(options.path, err);
}

void UsageError(const std::string& message) {
  std::fprintf(stderr, "tarnelo-cli: %s\n", message.c_str());
  std::fputs("Pruebe «tarnelo-cli --help» para más información.\n", stderr);
}

}  // namespace

// Nothing thrown out of a mode ends the process with std::terminate: memory
// runs out only if the machine has less than a text of the largest size
// needs (or a ulimit says so), and a thread the system will not start is
// refused with a system_error.
int RunMode(const ModeRow& mode, const CliOptions& options) try {
  if (!mode.takes_everything) {
    SetWorkerThreads(options.threads);
    if (std::string error; !CheckTextLimitSetting(&error)) {
      UsageError(error);
      return kExitUsage;
    }
    // The longest text this run may hold, from the memory it has as it starts.
    (void)CliDoor();
  }
  return mode.run(options);
} catch (const std::bad_alloc&) {
  Complain("no hay memoria suficiente para este texto");
  return kExitBadInput;
} catch (const std::system_error& e) {
  Complain("el sistema no ha dejado iniciar un hilo de trabajo (" + SystemErrorText(e.code().value()) +
           "): pruebe con menos hilos");
  return kExitBadInput;
} catch (const std::exception& e) {
  Complain(std::string("error inesperado: ") + e.what());
  return kExitBadInput;
}

int Run(int argc, const char* const* argv) {
  CliOptions options;
  if (std::string usage_error; !ParseCliOptions(argc, argv, &options, &usage_error)) {
    UsageError(usage_error);
    return kExitUsage;
  }
  const ModeRow& mode = RowOf(options.mode);
  if (std::string error; !CheckInputsAreNotOutput(mode, options, &error)) {
    Complain(error);
    return kExitBadInput;
  }
  // From here a fault, or a signal, leaves standard output as it was.
  GuardOutput();
  const int status = RunMode(mode, options);
  if (status != 0) (void)TakeBackOutput(nullptr);
  ReleaseOutput();
  return status;
}

}  // namespace tarnelo::cli
