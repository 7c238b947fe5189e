// The longest text tarnelo-cli takes on this machine: what its memory holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command/input_check.h"

namespace tarnelo {

// The machine's bounds on this process's memory as they stand now, for the
// threads the run uses (WorkerThreads()).
MemoryBounds MachineMemoryBounds();

// tarnelo-cli's door, its limit worked out once, at the first use, from
// MachineMemoryBounds(): for a file, or for a `stream` (a pipe, a
// terminal), whose text is gathered at its end. TARNELO_CLI_MAX_TEXT, a
// count of characters, may lower the limit (never raise it); a limit it
// sets is named as its own in the message of a text too long.
const TextDoor& CliDoor(bool stream = false);

// The count TARNELO_CLI_MAX_TEXT sets, when it is set to one: a limit the
// user chose holds for a regular file too, which the machine's memory no
// longer bounds (it is read in two passes, never held).
std::optional<std::uint64_t> TextLimitSetting();

// False, with a Spanish message that names the variable and its value, when
// TARNELO_CLI_MAX_TEXT is set to anything but a count of characters (digits
// alone, within 64 bits). Unset is fine.
[[nodiscard]] bool CheckTextLimitSetting(std::string* err);

}  // namespace tarnelo
