#include "command/input_check.h"

namespace tarnelo {

std::string DescribeNulByte(std::size_t byte_offset) {
  return "hay un byte NUL en el byte " + std::to_string(byte_offset) +
         ", y un texto no puede contener el car\xC3\xA1" "cter 0";
}

}  // namespace tarnelo
