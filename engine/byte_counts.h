// The histogram of a text's bytes, which the tally and tarnelo-cli --tally
// share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnelo {

// Occurrences of each byte value in text[0, length), exact for any length;
// a long text is counted in pieces on the worker threads.
void CountByteValues(const unsigned char* text, std::size_t length, std::uint64_t counts[256]);

}  // namespace tarnelo
