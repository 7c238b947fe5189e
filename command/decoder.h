// Decoding: an encoded text back into its symbols, with a code built before.
// The encoded text is code words separated by spaces, as tarnelo writes it,
// or the bare digits without spaces (a prefix code needs none); line breaks
// may end it. The decoder streams: it takes the text in pieces of any size
// and keeps only the code and the word it is in the middle of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "command/code_book.h"

namespace tarnelo {

// Where the encoded text is wrong: the offending word (or the one character),
// as a byte offset from the start of the text and a length, to select it.
struct DecodeFault {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

class Decoder {
 public:
  // `code` must have passed CheckCodeBook.
  explicit Decoder(const CodeBook& code);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Decodes the next piece of the encoded text into `out`, which has room
  // for piece.size() symbols (a symbol takes at least one digit), and sets
  // *written. A word may run on into the next piece. On a fault *err says
  // what is wrong and *fault (when not nullptr) where; the decoder is then
  // spent, and what was written before the fault stays valid.
  [[nodiscard]] bool Feed(std::string_view piece, unsigned char* out, std::size_t* written, DecodeFault* fault,
                          std::string* err);

  // The encoded text has ended: fails when it ends inside a word.
  [[nodiscard]] bool Finish(DecodeFault* fault, std::string* err);

 private:
  struct Tables;
  // The fast loops, from the start of a word: spaced words, and bare digit
  // streams. Each returns where it stopped, after the last word it decoded.
  const unsigned char* Spaced(const unsigned char* p, const unsigned char* end, unsigned char*& o) const;
  const unsigned char* Bare(const unsigned char* p, const unsigned char* end, unsigned char*& o);
  // Decodes byte by byte from `at` until the decoder has ended a word or
  // passed a space between words, or the piece ends; returns where it
  // stopped, or nullptr on a fault.
  const unsigned char* Careful(const unsigned char* begin, const unsigned char* at, const unsigned char* end,
                               unsigned char*& out, DecodeFault* fault, std::string* err);
  bool Fault(std::uint64_t offset, std::uint64_t length, std::string message, DecodeFault* fault, std::string* err);

  std::unique_ptr<Tables> m_tables;
  std::int32_t m_order;
  // The state between pieces: the trie node the current word has reached
  // (0 at a word boundary), where the word started and its digits so far.
  std::int32_t m_node = 0;
  std::uint64_t m_word_start = 0;
  std::string m_prefix;
  // Bytes of the encoded text taken by earlier pieces.
  std::uint64_t m_consumed = 0;
  // Offset of the first line break, once one is met: only the LF of a CR LF
  // may follow it, right after its CR (m_break_cr).
  std::int64_t m_break_at = -1;
  bool m_break_cr = false;
  bool m_failed = false;
};

// The whole encoded text at once.
[[nodiscard]] bool DecodeText(const CodeBook& code, std::string_view encoded, std::string* text, DecodeFault* fault,
                              std::string* err);

}  // namespace tarnelo
