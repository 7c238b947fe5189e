// The two output forms of tarnelo-cli, written from a finished request.
#pragma once

#include <cstdio>
#include <string>

namespace tarnelo {

struct EncodeResult;

// The four results under the window's own labels; the encoded text is
// streamed as it is made. A source has no text: its output leaves the
// encoded text out, label and all.
void WriteResults(const EncodeResult& result, std::FILE* out, bool with_encoded_text = true);

// One JSON object: order, symbols (column 0), entropy, average_length,
// encoded, table.
void WriteJson(const EncodeResult& result, std::FILE* out, const std::string& more_members = {});

}  // namespace tarnelo
