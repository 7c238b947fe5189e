// A regular file coded in two passes over it, never held: the first checks
// and tallies it in pieces on the worker threads, the second reads and
// converts each piece again and encodes it with the code the tally gave.
// Memory stays bounded whatever the file's size. A file that changes between
// the passes (its size, or a piece whose tally differs) is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "command/source.h"

namespace tarnelo {

class CodeTableForEncoding;

class TwoPassFile {
 public:
  // `path` ("-" for standard input) open for the two passes, or nullptr when
  // it is not a regular file with at least 128 KiB left to read from where
  // it stands, or cannot be opened: the one-pass reader takes it, and says
  // why.
  // A limit set by TARNELO_CLI_MAX_TEXT that the file's bytes pass also
  // leaves it to that reader, which refuses it as it always has.
  static std::unique_ptr<TwoPassFile> Open(const std::string& path, bool bytes);
  ~TwoPassFile();
  TwoPassFile(const TwoPassFile&) = delete;
  TwoPassFile& operator=(const TwoPassFile&) = delete;

  // The first pass: the input check (a 0 byte, invalid UTF-8, a character
  // without a Windows-1252 form), with the message and place one pass
  // gives, and the tally, symbols in order of first appearance.
  [[nodiscard]] bool Tally(Source* tally, std::string* err);
  // The symbols the first pass counted.
  std::uint64_t Symbols() const;

  // The 0-based place of the first symbol with `wanted[s]`, and the symbol,
  // read again from the first piece that counted one; false when none is
  // there (the file changed), with `*err`.
  [[nodiscard]] bool FindFirst(const bool wanted[256], std::uint64_t* at, unsigned char* symbol, std::string* err);

  // The second pass: every piece read and converted again and encoded with
  // `table` into `fd` (at its offsets when it takes writes at any offset,
  // otherwise in order). False with `*err` on a write that fails or a file
  // that changed since the first pass. *length is the encoded text's.
  [[nodiscard]] bool Encode(const CodeTableForEncoding& table, int fd, std::uint64_t* length, std::string* err);

  // For a text that reached its end, standard input is left at its end, as
  // a read in one pass leaves it.
  void LeaveAtEnd();

 private:
  struct Impl;
  explicit TwoPassFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace tarnelo
