// tarnelo-cli's modes beyond the plain encode: the tally of a text, a code
// built from tallies or probabilities, encoding, decoding and checking with
// a code file. Each returns the exit status and prints its own messages.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/method_output.h"
#include "command/encode_request.h"

namespace tarnelo {
struct CodeBook;
}

namespace tarnelo::cli {

// The code of a file that tarnelo-cli --json wrote, as it is written, its
// words not checked (CheckCodeBook does that): "order" and, in "symbols",
// each "code" with its "byte" or, without "byte" (a file written by hand),
// its "symbol", one character in UTF-8 that has a byte in Windows-1252, as
// --json writes it beside the byte. For a code of blocks ("extension" past
// 1) each "symbol" is its block, and a symbol without "byte" is numbered by
// its place. Nothing else is read. *err says what is wrong, without naming
// the file.
[[nodiscard]] bool ParseCodeFile(std::string_view text, CodeBook* code, std::string* err);
// The same, read from `file` as it is parsed, which leaves out its encoded
// text and keeps only the code: memory stays that of the code however big
// the file. The messages are those of the text read whole; one of a read
// that fails ends with the system's reason.
[[nodiscard]] bool ParseCodeFile(std::FILE* file, CodeBook* code, std::string* err);

// --tally: the counts of the text, one "SYMBOL COUNT" line a symbol; with
// `json` one object, {"symbols":[{"byte","symbol","count"}...]}. With an
// `extension` K > 1, the blocks of its K-th extension with the products of
// their symbols' counts ("ab 6"; in JSON also "extension": K); a text whose
// length is no multiple of K is refused.
int RunTally(const std::string& path, bool bytes, int extension, bool json);

// --source FILE...: the code of the weights, added across the files, and
// the views of the method that `method` asks for; with `normalize`,
// probabilities that do not sum to 1 are taken over their sum; with an
// `extension` K > 1, the code of the K-th extension of that source.
int RunSource(const std::vector<std::string>& paths, int order, MergedNodePlace place, bool bytes, bool normalize,
              int extension, bool json, const MethodOptions& method);

// --extension K with a text (not empty): the code of the K-th extension of
// the text's tally, taken as a memoryless source, and the text encoded
// block by block; the figures are those of that source, without the ones
// that count a text. A text whose length is no multiple of K is refused.
int RunTextExtension(std::string text, int k, int order, MergedNodePlace place, bool bytes, bool json,
                     const MethodOptions& method);

// --code CODE.json: the encoded text of the input with that code, alone,
// so that the encoded texts of a corpus' pieces join into the whole's;
// with `json` as {"encoded":"..."}. A code of blocks (one with "extension")
// cuts the text into its blocks first.
int RunEncodeWithCode(const std::string& code_path, const std::string& path, bool bytes, bool json);

// --check CODE.json: whether the code of the file (written by --json or by
// hand) is an optimal prefix code for the text of `path` or, when `sources`
// is not empty, for their source. The verdict goes to standard output, one
// line a property or, with `json`, one object; 0 when it is, 1 when it is
// not or the input is at fault.
int RunCheck(const std::string& code_path, const std::string& path, const std::vector<std::string>& sources, bool bytes,
             bool normalize, bool json);

// --decode --code CODE.json: the text back, each symbol of a code of
// blocks as its block. Standard output stays empty on a fault, but for a
// pipe whose decoded text passed 16 MiB before it.
int RunDecode(const std::string& code_path, const std::string& path, bool bytes);

}  // namespace tarnelo::cli
