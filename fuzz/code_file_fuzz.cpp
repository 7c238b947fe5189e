// libFuzzer target for the code file that tarnelo-cli --code reads
// (ParseCodeFile, codes of blocks too, from memory and as a file is read)
// and the check every code passes (CheckCodeBook).
//
// Input: one that starts with '{' or a blank is the file itself: a code it
// takes is sound, written again as tarnelo-cli --json writes it reads back
// the same, and decodes its own words. Any other is a code spelled bytewise
// for CheckCodeBook alone: byte 0 the order (b % 12: 0, 1 and 11 are
// wrong), then entries split by ',' (the byte 0x2C), each a symbol byte and
// its word as written; held against the rules of reference_code.h.
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cli/code_modes.h"
#include "command/code_book.h"
#include "command/decoder.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reference_code.h"
#include "text/cp1252.h"

namespace {

using tarnelo::CodeBook;

bool SameCode(const CodeBook& a, const CodeBook& b) {
  if (a.order != b.order || a.entries.size() != b.entries.size() || a.blocks != b.blocks) return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i)
    if (a.entries[i].symbol != b.entries[i].symbol || a.entries[i].word != b.entries[i].word) return false;
  return true;
}

void FuzzFile(std::string_view text) {
  SET_CONTEXT("code file, %zu bytes", text.size());
  // As tarnelo-cli --code loads it: read, then checked.
  CodeBook code;
  std::string err;
  const bool parsed = tarnelo::cli::ParseCodeFile(text, &code, &err);
  // Read as a regular file is, the encoded text left out on the way: the
  // same code, or the same message with the same place.
  std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  REQUIRE(file != nullptr, "fmemopen failed");
  CodeBook streamed;
  std::string streamed_err;
  const bool streamed_parsed = tarnelo::cli::ParseCodeFile(file, &streamed, &streamed_err);
  std::fclose(file);
  REQUIRE(streamed_parsed == parsed && streamed_err == err, "read as a file: %s «%s», whole: %s «%s»",
          streamed_parsed ? "taken" : "refused", streamed_err.c_str(), parsed ? "taken" : "refused", err.c_str());
  if (!parsed) {
    REQUIRE(!err.empty() && tarnelo::fuzz::IsUtf8(err), "a refusal without a UTF-8 message");
    return;
  }
  REQUIRE(SameCode(streamed, code), "read as a file, the code differs");
  const bool sound = tarnelo::fuzz::SoundCode(code);
  if (!tarnelo::CheckCodeBook(code, &err)) {
    REQUIRE(!sound, "CheckCodeBook refuses a sound code: %s", err.c_str());
    REQUIRE(!err.empty() && tarnelo::fuzz::IsUtf8(err), "a refusal without a UTF-8 message");
    return;
  }
  REQUIRE(sound, "a code taken that breaks the rules (order %d, %zu words)", code.order, code.entries.size());

  // Written as tarnelo-cli --json writes its code, and read back.
  nlohmann::json symbols = nlohmann::json::array();
  for (const CodeBook::Entry& e : code.entries) {
    nlohmann::json entry{{"byte", e.symbol}, {"code", e.word}};
    if (!code.blocks.empty()) entry["symbol"] = tarnelo::Windows1252ToUtf8(code.blocks[e.symbol]);
    symbols.push_back(std::move(entry));
  }
  nlohmann::json doc{{"order", code.order}, {"symbols", symbols}};
  if (!code.blocks.empty()) doc["extension"] = code.blocks[code.entries.front().symbol].size();
  CodeBook back;
  REQUIRE(tarnelo::cli::ParseCodeFile(doc.dump(), &back, &err), "the code written again is refused: %s",
          err.c_str());
  REQUIRE(SameCode(code, back), "the code written again reads back otherwise");

  // Every word, spaced and bare, decodes to the symbols in order.
  std::string spaced, bare, symbols_in_order, decoded;
  for (const CodeBook::Entry& e : code.entries) {
    spaced += ' ' + e.word;
    bare += e.word;
    symbols_in_order += static_cast<char>(e.symbol);
  }
  tarnelo::DecodeFault fault;
  REQUIRE(tarnelo::DecodeText(code, spaced, &decoded, &fault, &err) && decoded == symbols_in_order,
          "its own words, spaced, do not decode: %s", err.c_str());
  REQUIRE(tarnelo::DecodeText(code, bare, &decoded, &fault, &err) && decoded == symbols_in_order,
          "its own words, bare, do not decode: %s", err.c_str());
}

void FuzzCheck(std::string_view input) {
  CodeBook code;
  code.order = static_cast<unsigned char>(input[0]) % 12;
  std::string_view rest = input.substr(1);
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(','), rest.size());
    const std::string_view entry = rest.substr(0, end);
    if (!entry.empty()) code.entries.push_back({static_cast<unsigned char>(entry[0]), std::string(entry.substr(1))});
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  SET_CONTEXT("code check, order %d, %zu words", code.order, code.entries.size());
  std::string err;
  const bool taken = tarnelo::CheckCodeBook(code, &err);
  const bool sound = tarnelo::fuzz::SoundCode(code);
  REQUIRE(taken == sound, "CheckCodeBook %s a code the rules %s: %s", taken ? "takes" : "refuses",
          sound ? "take" : "refuse", err.c_str());
  if (!taken) REQUIRE(!err.empty(), "a refusal without a message");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const char first = input[0];
  if (first == '{' || first == ' ' || first == '\n' || first == '\t' || first == '\r')
    FuzzFile(input);
  else
    FuzzCheck(input);
  return 0;
}
