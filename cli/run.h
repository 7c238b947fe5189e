// tarnelo-cli as a function: what its main runs, and what a test may run
// in-process.
#pragma once

namespace tarnelo::cli {

// Parses argv, runs the mode it names and returns the exit status: 0 on
// success, 1 for bad input or an output that cannot be written, 2 for wrong
// usage. Messages go to standard error, results to standard output.
int Run(int argc, const char* const* argv);

}  // namespace tarnelo::cli
