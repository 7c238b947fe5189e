// The longest text the window takes. Encoding and showing a text of this
// length blocks the window for about 0.6 s on a current machine
// (bench/gui/gui_bench); longer texts are for tarnelo-cli.
#pragma once

#include <cstdint>
#include <string>

namespace tarnelo {

// Characters of a text to encode, and bytes of a file to open (a file
// within it always holds a text within it).
inline constexpr std::uint64_t kMaxWindowText = 2'000'000;

// "2 000 000": digits grouped by three with spaces.
std::string GroupDigits(std::uint64_t value);

std::string DescribeTooBigFile(const std::string& path, std::uint64_t bytes);
std::string DescribeTooLongText(std::uint64_t characters);

}  // namespace tarnelo
