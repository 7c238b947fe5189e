// Commands of the "Ver" menu. Below the framework's commands (0xE000 and up)
// and above the toolkit's stock ids and the form's controls.
#pragma once

namespace tarnelo {

inline constexpr unsigned kIdViewReduction = 0x7100;
inline constexpr unsigned kIdViewTree = 0x7101;
inline constexpr unsigned kIdViewStatistics = 0x7102;
inline constexpr unsigned kIdViewOrders = 0x7103;
inline constexpr unsigned kIdViewCodes = 0x7104;

}  // namespace tarnelo
