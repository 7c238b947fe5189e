// The encoded text of a long text, made in blocks on the worker threads and
// handed on in order from the calling thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace tarnelo {

class CodeTableForEncoding;

// Worth the threads: below this many characters StreamEncodedText stays on
// the calling thread.
constexpr std::size_t kParallelEncodeMinText = std::size_t{4} << 20;

// Encodes text[0, n) with `table` and hands the result to `sink` in order,
// in pieces of about a megabyte; `encoded_length` (the whole result's
// length) sizes them. At most a fixed number of blocks of at most a few
// megabytes is held at once, whatever the length. If `sink` throws, the
// workers stop and the exception reaches the caller.
void StreamEncodedBlocks(const CodeTableForEncoding& table, const unsigned char* text, std::size_t n,
                         std::size_t encoded_length, const std::function<void(std::string_view)>& sink);

}  // namespace tarnelo
