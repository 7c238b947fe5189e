// Commands of the "Código" menu, beside those of the "Ver" menu: below the
// framework's commands (0xE000 and up), above the stock ids and controls.
#pragma once

namespace tarnelo {

inline constexpr unsigned kIdCodeDecode = 0x7200;
inline constexpr unsigned kIdCodeSource = 0x7201;
inline constexpr unsigned kIdCodeMinimumVariance = 0x7202;
inline constexpr unsigned kIdCodeCheck = 0x7203;

}  // namespace tarnelo
