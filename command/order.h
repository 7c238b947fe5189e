// The code's order, kMinOrder to kMaxOrder: the one rule every door checks
// it by, and its message.
#pragma once

#include <cstdint>
#include <string>

#include "engine/limits.h"

namespace tarnelo {

// "el orden del código debe ser un número entero de 2 a 10".
std::string DescribeOrderRange();

// The order must be a whole number from 2 to 10.
[[nodiscard]] bool CheckOrder(std::int64_t order, std::string* err);

}  // namespace tarnelo
