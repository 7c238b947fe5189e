// A code on its own, apart from the text it was built for: the order and
// each symbol's code word. What decoding and encoding with a code built
// before (a code file, the last result) need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/encode_result.h"

namespace tarnelo {

struct CodeBook {
  struct Entry {
    unsigned char symbol = 0;
    std::string word;  // digits '0' to '0' + order - 1
  };
  std::int32_t order = 2;
  std::vector<Entry> entries;
};

// The code of an encode: its order and each symbol's word, in the order of
// column 0.
CodeBook CodeBookOf(const EncodeResult& result);

// A code that decodes: order 2 to 10, every symbol a non-zero byte named
// once, every word a non-empty run of digits below the order, and no word
// the start of another (a prefix code). A code of one symbol is sound.
[[nodiscard]] bool CheckCodeBook(const CodeBook& code, std::string* err);

}  // namespace tarnelo
