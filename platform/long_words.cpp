/*
 * Finds in one pass whether a paragraph holds an overlong word.
 */
#include "platform/long_words.h"

#include "text/utf8.h"

namespace tarnelo {

bool WrapsByCharacter(std::string_view paragraph) {
  std::size_t run = 0;
  for (const char c : paragraph) {
    if (c == ' ') {
      run = 0;
    } else if (!IsUtf8Continuation(c) && ++run > kCharWrapWordLength) {
      // A word of 1000 characters passes; the 1001st ends the scan.
      return true;
    }
  }
  return false;
}

}  // namespace tarnelo
