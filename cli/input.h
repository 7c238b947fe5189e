// tarnelo-cli's input: a file or standard input, read and turned into the
// symbols the engine codes, with every check on the way in.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "command/input_check.h"

namespace tarnelo {

// The doors an input comes in by: `file` for a regular file, `stream` for
// anything else, whose text is gathered at its end.
struct InputDoors {
  const TextDoor& file;
  const TextDoor& stream;
};

// Reads `path` ("-" for standard input) into `symbols`: its bytes with
// `bytes`, otherwise its UTF-8 converted to Windows-1252. False, with a
// Spanish `*err` that says where (the first fault of the input), for a file
// that cannot be read, a 0 byte, invalid UTF-8 or a character without
// a Windows-1252 form, or more characters than CliDoor() takes (a file is
// refused unread when its bytes are too many for any text within the limit,
// and before any fault in it when its characters are, which are counted
// first; a stream as soon as it passes the limit, an endless one too, with
// memory bounded by the limit). A long regular file is read and converted in
// pieces on the worker threads; the result is the same as on one thread.
// With `bytes` the 0 byte is a symbol like any other, not a fault.
[[nodiscard]] bool ReadSymbols(const std::string& path, bool bytes, std::string& symbols, std::string* err);
// The same through doors of the caller's (limits of a test's own).
[[nodiscard]] bool ReadSymbols(const std::string& path, bool bytes, const InputDoors& doors, std::string& symbols,
                               std::string* err);

// Reads n bytes of `fd` at `offset`, over interrupted and short reads;
// fewer only at the end of the file. -1 with errno set on a read error.
ssize_t ReadAt(int fd, void* out, std::size_t n, std::uint64_t offset);

}  // namespace tarnelo
