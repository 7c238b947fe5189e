// tarnelo-cli's input: a file or standard input, read and turned into the
// symbols the engine codes, with every check on the way in.
#pragma once

#include <string>

namespace tarnelo {

// Reads `path` ("-" for standard input) into `symbols`: its bytes with
// `bytes`, otherwise its UTF-8 converted to Windows-1252. False, with a
// Spanish `*err` that says where (the first fault of the input), for a file
// that cannot be read, a 0 byte, invalid UTF-8 or a character without
// a Windows-1252 form, or more characters than CliDoor() takes (then the
// input is refused unread when it is a file that long, and otherwise as soon
// as it passes the limit: an endless stream too, with memory bounded by the
// limit). A long regular file is read and converted in pieces on the worker
// threads; the result is the same as one pass.
[[nodiscard]] bool ReadSymbols(const std::string& path, bool bytes, std::string& symbols, std::string* err);

}  // namespace tarnelo
