// The longest text the window takes: four novels. Encoding and showing a
// text of this length blocks the window for about a tenth of a second: 108 ms,
// the median of 5 rounds of
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/bench/gui/tarnelo_gui_bench --rounds 5 1000 100000 2000000 8000000
// on a 15-core machine at a load of 9 (2 000 000 characters: 23 ms). Longer
// texts are for tarnelo-cli.
#pragma once

#include <cstdint>
#include <string>

#include "command/input_check.h"
#include "text/sentence.h"

namespace tarnelo {

// Characters of a text, counted as the text box counts them (a line break
// is one): the longest text the window encodes, and the longest it opens,
// so that every text it can hold and save, it opens again.
inline constexpr std::uint64_t kMaxWindowText = 8'000'000;
// A file longer than this holds more characters than kMaxWindowText in any
// encoding the window reads (four bytes a character at most: a UTF-8
// character beyond U+FFFF, a UTF-16 surrogate pair or CR LF), and is refused
// without being read.
inline constexpr std::uint64_t kMaxWindowFileBytes = 4 * kMaxWindowText + 3;

// The window as a door of the input check; it names positions, not bytes.
inline constexpr TextDoor kWindowDoor{"la ventana", kMaxWindowText, false};

// `name`: the file as a message shows it.
std::string DescribeTooBigFile(const std::string& name, std::uint64_t bytes);
std::string DescribeTooLongFile(const std::string& name, std::uint64_t characters);
// The check's reason for a text too long, as the window says it.
std::string DescribeTooLongText(const std::string& reason);

}  // namespace tarnelo
