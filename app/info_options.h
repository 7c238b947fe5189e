// --help and --version of the desktop program, answered before the toolkit
// starts: they print and exit without a window, and without a display.
#pragma once

namespace tarnelo {

// True when argv asks for the help or the version (before a "--"): the
// text is printed and `*exit_status` says how the program ends.
[[nodiscard]] bool AnswerInfoOption(int argc, const char* const* argv, int* exit_status);

}  // namespace tarnelo
