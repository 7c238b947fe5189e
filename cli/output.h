// The two output forms of tarnelo-cli, written from a finished request.
// Every write is checked: false (and `*err` set) at the first that fails;
// the caller still flushes with FinishOutput.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tarnelo {

struct EncodeResult;
struct Source;

// The four results under the window's own labels; the encoded text is
// streamed as it is made. A source has no text: without
// `with_encoded_text` the output leaves the encoded text out, label and all.
[[nodiscard]] bool WriteResults(const EncodeResult& result, std::FILE* out, bool with_encoded_text, std::string* err);
// The same, with the encoded text of `encoded` in place of the result's
// own: the code of an extension encodes the text cut into its blocks
// (BlockTextResult).
[[nodiscard]] bool WriteResults(const EncodeResult& result, const EncodeResult& encoded, std::FILE* out,
                                std::string* err);

// Writes the encoded text to a descriptor: standard output's, flushed before.
using EncodedTextWriter = std::function<bool(int fd, std::string* err)>;

// The same, with the encoded text written by `encoded`: a text read in two
// passes is never held, and its result has none.
[[nodiscard]] bool WriteResults(const EncodeResult& result, const EncodedTextWriter& encoded, std::FILE* out,
                                std::string* err);

// One JSON object: order, symbols (column 0), entropy, average_length,
// encoded, table, for a code of blocks "extension" (its K), then
// `more_members` (each after its comma). A block's "symbol" is its
// characters' UTF-8; its "byte", the table's symbol.
[[nodiscard]] bool WriteJson(const EncodeResult& result, std::FILE* out, const std::string& more_members,
                             std::string* err);
// The same, with the encoded text of `encoded`, as WriteResults.
[[nodiscard]] bool WriteJson(const EncodeResult& result, const EncodeResult& encoded, std::FILE* out,
                             const std::string& more_members, std::string* err);

// The same, with the encoded text written by `encoded`.
[[nodiscard]] bool WriteJson(const EncodeResult& result, const EncodedTextWriter& encoded, std::FILE* out,
                             const std::string& more_members, std::string* err);

// --tally --json: {"symbols":[{"byte","symbol","count"}...]}, the symbols in
// order of first appearance, each "symbol" the UTF-8 of its Windows-1252
// character; for an extension's blocks "symbol" is the block and
// "extension" (its K) follows.
[[nodiscard]] bool WriteTallyJson(const Source& tally, std::FILE* out, std::string* err);

// Whether the encoded text may be written at its offsets in any order, and
// where it starts: a regular file not opened for appending, and the null
// device. A pipe, a terminal or a file that is appended to gets it in order.
bool TakesWritesAt(int fd, std::uint64_t* start);
// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view piece);
int WriteAllAt(int fd, std::string_view piece, std::uint64_t offset);

}  // namespace tarnelo
