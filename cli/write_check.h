// Every write of tarnelo-cli ends in one check: a full disk, a closed
// descriptor or an I/O error is reported and makes the exit non-zero,
// instead of vanishing in the standard library's buffer.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tarnelo {

// Writes `text` to `out`; false (and `*err` set) once a write has failed.
[[nodiscard]] bool WriteText(std::string_view text, std::FILE* out, std::string* err);

// Records that a write to `out` made around its buffer (straight to its
// descriptor) failed with `error_number`: WriteText and FinishOutput report it.
void NoteWriteFailure(std::FILE* out, int error_number);

// Flushes `out` and checks that nothing written to it has failed since it
// was opened. Call it last, before exiting 0.
[[nodiscard]] bool FinishOutput(std::FILE* out, std::string* err);

}  // namespace tarnelo
