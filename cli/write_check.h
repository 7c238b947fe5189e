// Every write of tarnelo-cli is checked: a full disk, a closed descriptor
// or an I/O error is reported and makes the exit non-zero, instead of
// vanishing in the standard library's buffer.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tarnelo {

// The message for a write that failed with `error_number` (0: unknown).
std::string WriteErrorMessage(int error_number);

// Writes `text` to `out`; false (and `*err` set) if the write fails or the
// stream has failed before.
[[nodiscard]] bool WriteText(std::string_view text, std::FILE* out, std::string* err);

// Flushes `out` and checks that nothing written through it has failed.
// Call it last, before exiting 0.
[[nodiscard]] bool FinishOutput(std::FILE* out, std::string* err);

}  // namespace tarnelo
