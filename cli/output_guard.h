// Standard output as it stood when the run began. A regular file there gets
// back to its size at start (the bytes before it were the file's, or another
// program's in the same redirection) on any fault of the run and on SIGINT,
// SIGTERM, SIGHUP, SIGPIPE and SIGXFSZ, so that a failed run leaves nothing
// of its own in it. SIGKILL cannot be caught: what was written stays.
#pragma once

#include <string>

namespace tarnelo::cli {

// Notes where standard output stands and takes the signals; before anything
// is written. Nothing to do for anything but a regular file. A signal that
// was ignored at start stays ignored.
void GuardOutput();

// Drops what the run has written to standard output: the stream's buffer,
// and what the file grew by since GuardOutput. False, with the reason, when
// the file could not be cut back. Again or unguarded: nothing to do.
[[nodiscard]] bool TakeBackOutput(std::string* err);

// The run is over: the signals do what they did before GuardOutput.
void ReleaseOutput();

// Whether TakeBackOutput leaves standard output as it was before the run: a
// regular file written at or past its end (appending too), or the null
// device. A file written over from before its end keeps what was written
// over it, and a pipe or a terminal keeps everything.
bool OutputTakesBack();

// The fault's message on standard error, once standard output has been
// taken back: "tarnelo-cli: ..." (and why the file could not be cut back).
void ReportFault(const std::string& message);

// False, with "«x»: el archivo de salida es el de entrada", when `path` ("-"
// for standard input) is the regular file on standard output, as cat
// refuses it: reading it while it is written would read the run's own
// output, or nothing, once the shell has emptied it.
[[nodiscard]] bool CheckNotOutput(const std::string& path, std::string* err);

}  // namespace tarnelo::cli
