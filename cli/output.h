// The two output forms of tarnelo-cli, written from a finished request.
// Every write is checked: false (and `*err` set) at the first that fails;
// the caller still flushes with FinishOutput.
#pragma once

#include <cstdio>
#include <string>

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

// One JSON object: order, symbols (column 0), entropy, average_length,
// encoded, table, for a code of blocks "extension" (its K), then
// `more_members` (each after its comma). A block's "symbol" is its
// characters' UTF-8; its "byte", the table's symbol.
[[nodiscard]] bool WriteJson(const EncodeResult& result, std::FILE* out, const std::string& more_members,
                             std::string* err);
// The same, with the encoded text of `encoded`, as WriteResults.
[[nodiscard]] bool WriteJson(const EncodeResult& result, const EncodeResult& encoded, std::FILE* out,
                             const std::string& more_members, std::string* err);

// --tally --json: {"symbols":[{"byte","symbol","count"}...]}, the symbols in
// order of first appearance, each "symbol" the UTF-8 of its Windows-1252
// character; for an extension's blocks "symbol" is the block and
// "extension" (its K) follows.
[[nodiscard]] bool WriteTallyJson(const Source& tally, std::FILE* out, std::string* err);

}  // namespace tarnelo
