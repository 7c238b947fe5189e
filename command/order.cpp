/*
 * Tests an order against two inclusive bounds and words the refusal from the same constants, so
 * both change together.
 */
#include "command/order.h"

namespace tarnelo {

std::string DescribeOrderRange() {
  // The literal breaks after \xB3 because the hex escape would otherwise swallow the "d" of "digo"
  // as another digit.
  return "el orden del c\xC3\xB3" "digo debe ser un n\xC3\xBA" "mero entero de " +
         std::to_string(kMinOrder) + " a " + std::to_string(kMaxOrder);
}

bool CheckOrder(std::int64_t order, std::string* err) {
  if (order >= kMinOrder && order <= kMaxOrder) return true;
  if (err != nullptr) *err = DescribeOrderRange();
  return false;
}

}  // namespace tarnelo
