// libFuzzer target for the decoder: arbitrary codes (every prefix code the
// input spells, complete or not) on arbitrary encoded texts, decoded whole
// (the fast loops) and in pieces, held against the plain byte-by-byte
// decoder of reference_code.h: the same symbols, the same fault at the same
// place, or both take the text.
//
// Input: byte 0 is the order (2 + b % 9; bit 7 set: the stream is taken as
// written, otherwise spelled from the code's words), byte 1 the piece size
// (1 + b). Then the code up to the first 0xFF byte: its words, each a run of
// bytes ended by one with bit 7 set, each byte a digit (b % order); words
// that clash with one before are left out. Then the stream: as written, or
// one byte a word (b % words) with the spacing bytes 0xF0 to 0xFE: a space,
// LF, CR, the digits 0 to 9, a stray 'x', a word without its space.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command/code_book.h"
#include "command/decoder.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reference_code.h"

namespace {

using tarnelo::CodeBook;
using tarnelo::fuzz::ReferenceDecode;
using tarnelo::fuzz::ReferenceTrie;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int order = 2 + data[0] % 9;
  const bool as_written = data[0] & 0x80;
  const std::size_t piece = 1 + std::size_t{data[1]};
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t split = std::min(rest.find('\xFF'), rest.size());
  const std::string_view spelled = rest.substr(0, split);
  const std::string_view stream = rest.substr(std::min(split + 1, rest.size()));

  CodeBook code;
  code.order = order;
  ReferenceTrie trie;
  std::string word;
  for (const char c : spelled) {
    const auto b = static_cast<unsigned char>(c);
    word += static_cast<char>('0' + (b & 0x7F) % order);
    if (!(b & 0x80) && word.size() < static_cast<std::size_t>(tarnelo::kMaxCodeDigits)) continue;
    // Distinct symbols, byte 0 among them, in a scattered order: 97 is
    // prime to 256.
    const auto symbol = static_cast<unsigned char>((code.entries.size() * 97 + data[0]) % 256);
    if (code.entries.size() < 256 && trie.Add(word, symbol, order)) code.entries.push_back({symbol, word});
    word.clear();
  }
  if (code.entries.empty()) return 0;
  std::string err;
  SET_CONTEXT("decoder, order %d, %zu words, piece %zu, %s stream", order, code.entries.size(), piece,
              as_written ? "written" : "spelled");
  REQUIRE(tarnelo::CheckCodeBook(code, &err), "a prefix code refused: %s", err.c_str());

  std::string encoded;
  if (as_written) {
    encoded = stream;
  } else {
    for (const char c : stream) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0xF0) {
        encoded += code.entries[b % code.entries.size()].word;
        encoded += ' ';
      } else if (b == 0xF0) {
        encoded += ' ';
      } else if (b == 0xF1) {
        encoded += '\n';
      } else if (b == 0xF2) {
        encoded += '\r';
      } else if (b < 0xFD) {
        encoded += static_cast<char>('0' + (b - 0xF3));
      } else if (b == 0xFD) {
        encoded += 'x';
      } else {
        if (!encoded.empty() && encoded.back() == ' ') encoded.pop_back();
      }
    }
  }

  const tarnelo::fuzz::ReferenceDecoding expected = ReferenceDecode(trie, order, encoded);

  std::string whole;
  tarnelo::DecodeFault fault;
  const bool whole_ok = tarnelo::DecodeText(code, encoded, &whole, &fault, &err);
  REQUIRE(whole_ok == expected.ok, "whole: %s, the reference %s at %llu", whole_ok ? "taken" : err.c_str(),
          expected.ok ? "takes it" : "refuses", static_cast<unsigned long long>(expected.offset));
  REQUIRE(whole == expected.text, "whole: %zu symbols decoded, the reference %zu", whole.size(),
          expected.text.size());
  if (!whole_ok) {
    REQUIRE(fault.offset == expected.offset && fault.length == expected.length,
            "whole: fault at %llu+%llu, the reference's at %llu+%llu (%s)", static_cast<unsigned long long>(fault.offset),
            static_cast<unsigned long long>(fault.length), static_cast<unsigned long long>(expected.offset),
            static_cast<unsigned long long>(expected.length), err.c_str());
    REQUIRE(!err.empty() && tarnelo::fuzz::IsUtf8(err), "whole: the message is not UTF-8");
  }

  // In pieces: the same, message and all.
  tarnelo::Decoder decoder(code);
  std::string pieces, pieces_err;
  tarnelo::DecodeFault pieces_fault;
  std::vector<unsigned char> out(piece);
  bool ok = true;
  for (std::size_t at = 0; at < encoded.size() && ok; at += piece) {
    const std::string_view part = std::string_view(encoded).substr(at, piece);
    std::size_t written = 0;
    ok = decoder.Feed(part, out.data(), &written, &pieces_fault, &pieces_err);
    REQUIRE(written <= part.size(), "a piece of %zu bytes wrote %zu symbols", part.size(), written);
    pieces.append(reinterpret_cast<const char*>(out.data()), written);
  }
  ok = ok && decoder.Finish(&pieces_fault, &pieces_err);
  REQUIRE(ok == whole_ok && pieces == whole, "in pieces of %zu: %s with %zu symbols, whole: %s with %zu", piece,
          ok ? "taken" : pieces_err.c_str(), pieces.size(), whole_ok ? "taken" : err.c_str(), whole.size());
  if (!ok)
    REQUIRE(pieces_err == err && pieces_fault.offset == fault.offset && pieces_fault.length == fault.length,
            "in pieces of %zu: \"%s\" at %llu, whole: \"%s\" at %llu", piece, pieces_err.c_str(),
            static_cast<unsigned long long>(pieces_fault.offset), err.c_str(),
            static_cast<unsigned long long>(fault.offset));
  return 0;
}
