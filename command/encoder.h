// The encoded text's inner loop: tables that turn each character of the text
// into its output (a space and its code word) with one wide store, and two
// characters at a time when the text is long enough to pay for a pair table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "command/code_book.h"
#include "command/encode_result.h"

namespace tarnelo {

class CodeTableForEncoding {
 public:
  // Bytes that Encode may store past the end of what it writes.
  static constexpr std::size_t kSlack = 16;

  // Built from a result's column 0 and code words. A text of `text_length`
  // characters or more also gets the pair table.
  CodeTableForEncoding(const EncodeResult& result, std::size_t text_length);
  // Built from a code on its own (a code file); the same tables.
  CodeTableForEncoding(const CodeBook& code, std::size_t text_length);
  ~CodeTableForEncoding();

  // The longest output of one character, at least 1.
  std::size_t MaxBytesPerSymbol() const { return m_longest; }

  // Encodes n characters into out, which has room for
  // n * MaxBytesPerSymbol() + kSlack bytes; returns the bytes written.
  // Every character must be a symbol of column 0 (any other writes nothing).
  std::size_t Encode(const unsigned char* in, std::size_t n, char* out) const;

  // The bytes Encode would write for those n characters, without writing.
  std::size_t EncodedLength(const unsigned char* in, std::size_t n) const;

 private:
  static constexpr std::size_t kEntry = 16;

  void Clear();
  void AddSymbol(unsigned char symbol, const std::string& word);
  char* PutSymbol(unsigned char symbol, char* out) const;
  std::size_t EncodeSingles(const unsigned char* in, std::size_t n, char* out) const;
  std::size_t EncodePairs(const unsigned char* in, std::size_t n, char* out) const;
  void BuildPairs(const unsigned char* symbols, int count);

  // m_single[s]: a space and the code word of s, when that fits an entry;
  // m_length[s] its byte count (0 for a byte that is not a symbol), up to
  // 256 for a word of 255 digits. Outputs longer than an entry are copied
  // from m_long[s] instead.
  alignas(64) char m_single[256][kEntry];
  std::uint16_t m_length[256];
  std::unique_ptr<char[]> m_long;
  std::size_t m_longest = 1;

  // The pair table, indexed by PairIndex(first, second): the outputs of both
  // characters one after the other, when together they fit an entry;
  // m_pair_length is their byte count, or 0 to encode the two one by one.
  struct Pairs;
  std::unique_ptr<Pairs> m_pairs;
};

}  // namespace tarnelo
