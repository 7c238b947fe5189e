// tarnelo-cli as a function: what its main runs, and what a test may run
// in-process.
#pragma once

namespace tarnelo {
struct CliOptions;
struct ModeRow;
}  // namespace tarnelo

namespace tarnelo::cli {

// Parses argv, runs the mode it names and returns the exit status: 0 on
// success, 1 for bad input or an output that cannot be written, 2 for wrong
// usage. Messages go to standard error, results to standard output.
int Run(int argc, const char* const* argv);

// Runs one mode with its options parsed. Whatever it throws (no memory, a
// thread the system will not start, anything else) is a Spanish message
// and exit status 1, never std::terminate.
int RunMode(const ModeRow& mode, const CliOptions& options);

}  // namespace tarnelo::cli
