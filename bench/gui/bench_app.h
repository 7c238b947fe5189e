// What the window benchmarks share: the real program started under a
// virtual display with a profile of its own, and the event loop pumped.
#pragma once

#include <functional>

namespace tarnelo {

// Runs the event loop for `ms` milliseconds.
void PumpFor(int ms);

// Starts the program (no file, a temporary profile), pumps its first half
// second, runs `body` (given the profile's folder, which is removed at the
// end) and closes it. Returns body's status, or 1 without a
// display; `name` heads the message.
int RunBenchApp(const char* name, char** argv, const std::function<int(const char* profile_dir)>& body);

}  // namespace tarnelo
