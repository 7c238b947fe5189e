// libFuzzer target for the input check: the text checked piece by piece
// (TextChecker, as a stream is read) against the whole-text form
// (CheckText): the same symbols, or the same refusal at the same character,
// whatever the pieces.
//
// Input: byte 0 is the form (bit 7: bytes, else UTF-8), whether the door
// names byte offsets (bit 6) and its limit (bits 0-5: that many characters,
// 63 for none); byte 1 the piece size (1 + b % 64, or for 0xC0 and above
// sizes that vary with the text). The rest is the text.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "command/input_check.h"
#include "fuzz/fuzz_support.h"

namespace {

using tarnelo::TextFault;

struct Outcome {
  bool ok = false;
  std::string symbols;
  std::string err;
  std::size_t char_index = 0;
  TextFault fault = TextFault::kNone;
};

Outcome Whole(std::string_view text, tarnelo::TextForm form, const tarnelo::TextDoor& door) {
  Outcome o;
  o.symbols = text;
  o.ok = tarnelo::CheckText(&o.symbols, form, door, &o.char_index, &o.fault, &o.err);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const tarnelo::TextForm form = data[0] & 0x80 ? tarnelo::TextForm::kBytes : tarnelo::TextForm::kUtf8;
  const unsigned limit = data[0] & 0x3F;
  const tarnelo::TextDoor door{"tarnelo-cli", limit == 63 ? std::numeric_limits<std::uint64_t>::max() : limit,
                               (data[0] & 0x40) != 0};
  const tarnelo::TextDoor unbounded{door.name, std::numeric_limits<std::uint64_t>::max(), door.names_byte_offsets};
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  SET_CONTEXT("input check, %s, limit %u, pieces %u, %zu bytes",
              form == tarnelo::TextForm::kBytes ? "bytes" : "UTF-8", limit, data[1], text.size());

  const Outcome whole = Whole(text, form, door);
  if (!whole.ok) REQUIRE(!whole.err.empty() && tarnelo::fuzz::IsUtf8(whole.err), "a refusal not in UTF-8");
  if (form == tarnelo::TextForm::kBytes && whole.ok) REQUIRE(whole.symbols == text, "bytes changed");

  tarnelo::TextChecker checker(form, door);
  Outcome pieces;
  pieces.ok = true;
  std::size_t at = 0;
  for (std::size_t i = 0; at < text.size() && pieces.ok; ++i) {
    const std::size_t step = data[1] >= 0xC0 ? 1 + static_cast<unsigned char>(text[i % text.size()]) % 7
                                             : 1 + std::size_t{data[1]} % 64;
    pieces.ok = checker.Take(text.substr(at, step), &pieces.symbols, &pieces.char_index, &pieces.err);
    at += step;
  }
  pieces.ok = pieces.ok && checker.Finish(&pieces.char_index, &pieces.err);
  pieces.fault = checker.Fault();
  REQUIRE(pieces.ok == (pieces.fault == TextFault::kNone), "Fault() is %d after %s", static_cast<int>(pieces.fault),
          pieces.ok ? "success" : "a refusal");
  REQUIRE(pieces.ok || checker.Symbols() <= door.max_length, "%llu symbols taken past the limit",
          static_cast<unsigned long long>(checker.Symbols()));

  if (whole.ok) {
    REQUIRE(pieces.ok && pieces.symbols == whole.symbols, "pieces: %s, the whole is taken",
            pieces.ok ? "other symbols" : pieces.err.c_str());
    REQUIRE(checker.Symbols() == whole.symbols.size(), "Symbols() is %llu for %zu",
            static_cast<unsigned long long>(checker.Symbols()), whole.symbols.size());
    return 0;
  }
  REQUIRE(!pieces.ok, "pieces take what the whole refuses: %s", whole.err.c_str());
  if (whole.fault != TextFault::kTooLong) {
    REQUIRE(pieces.fault == whole.fault && pieces.char_index == whole.char_index && pieces.err == whole.err,
            "pieces: \"%s\" at character %zu, the whole: \"%s\" at %zu", pieces.err.c_str(), pieces.char_index,
            whole.err.c_str(), whole.char_index);
    return 0;
  }
  // Too long, told with its length before anything else; pieces may meet
  // another fault first, the one the text has without the limit.
  REQUIRE(whole.char_index == door.max_length, "too long at character %zu for a limit of %llu", whole.char_index,
          static_cast<unsigned long long>(door.max_length));
  if (pieces.fault == TextFault::kTooLong) {
    REQUIRE(pieces.char_index == door.max_length && pieces.err == tarnelo::DescribeTooLong(std::nullopt, door),
            "pieces: too long at %zu with \"%s\"", pieces.char_index, pieces.err.c_str());
    return 0;
  }
  const Outcome free = Whole(text, form, unbounded);
  REQUIRE(!free.ok && free.fault == pieces.fault && free.char_index == pieces.char_index && free.err == pieces.err,
          "pieces: \"%s\" at character %zu; without the limit the whole %s at %zu", pieces.err.c_str(),
          pieces.char_index, free.ok ? "is taken" : free.err.c_str(), free.char_index);
  REQUIRE(pieces.char_index <= door.max_length, "pieces refuse at %zu, past the limit", pieces.char_index);
  return 0;
}
