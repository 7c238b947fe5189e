// The rules a text passes before it is encoded, whoever brings it (the
// window, tarnelo-cli, the tests), each refusal with one Spanish reason,
// the same at every door.
#pragma once

#include <cstddef>
#include <string>

namespace tarnelo {

// A text cannot hold the character 0: where its first NUL byte is.
std::string DescribeNulByte(std::size_t byte_offset);

}  // namespace tarnelo
