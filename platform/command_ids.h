// Command ids and toolkit ids. The framework's commands are numbered from
// 0xE000, but wx takes menu ids below 0x7FFF only; each command is known to
// the toolkit by its number less 0x8000 (0x6000 to 0x6FFF), which no stock
// id or control id of the program uses.
#pragma once

namespace tarnelo {

inline constexpr unsigned kCommandIdOffset = 0x8000;

constexpr int WxIdOfCommand(unsigned command) {
  return command >= kCommandIdOffset ? static_cast<int>(command - kCommandIdOffset)
                                     : static_cast<int>(command);
}

constexpr unsigned CommandOfWxId(int id) {
  return id >= 0x6000 && id < 0x7000 ? static_cast<unsigned>(id) + kCommandIdOffset
                                     : static_cast<unsigned>(id);
}

}  // namespace tarnelo
