#include "platform/long_words.h"

namespace tarnelo {

bool WrapsByCharacter(std::string_view paragraph) {
  std::size_t run = 0;
  for (const char c : paragraph) {
    if (c == ' ') {
      run = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++run > kCharWrapWordLength) {
      return true;
    }
  }
  return false;
}

}  // namespace tarnelo
