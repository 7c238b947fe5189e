// The encoded text of a long text, made in blocks on the worker threads and
// handed on in order from the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace tarnelo {

class CodeTableForEncoding;
struct EncodeResult;

// Encodes text[0, n) with `table` and hands the result to `sink` in order,
// in pieces of about a megabyte; `encoded_length` (the whole result's
// length) sizes them. The blocks are made on the process's worker threads
// (with one, or inside a loop, each block is made and handed on in turn on
// the calling thread). At most a fixed number of blocks of at most a few
// megabytes is held at once, whatever the length. Returns false once `sink`
// has returned false: the workers stop after their current block.
[[nodiscard]] bool StreamEncodedBlocks(const CodeTableForEncoding& table, const unsigned char* text, std::size_t n,
                                       std::size_t encoded_length, const std::function<bool(std::string_view)>& sink);

// For an output that takes writes at any offset (a regular file): encodes
// the result's text in pieces on the worker threads, each into a buffer of
// the thread's own that stays in its cache, and hands every piece to
// `write_at` with its offset in the encoded text, from the thread that made
// it and in no particular order. Nothing waits on another thread's block:
// each piece's offset comes from a first pass that adds up the lengths.
// Returns false once a `write_at` has returned false (the threads stop after
// their current piece). *length is the encoded text's length.
using WriteAt = std::function<bool(std::string_view piece, std::uint64_t offset)>;
[[nodiscard]] bool EncodeTextAt(const EncodeResult& result, const WriteAt& write_at, std::uint64_t* length);

}  // namespace tarnelo
