/*
 * Writes a finished result as labelled text or as one JSON object, and a tally as JSON. The
 * labels, figures and code table go through the stream, while the encoded text goes through an
 * EncodedTextWriter straight to the descriptor under it, so the stream is flushed before the two
 * meet. The overloads differ in whose encoded text they pass on, and they end in WriteResultsOf or
 * in the last WriteJson. The writer made from a result puts a long text at its offsets when the
 * descriptor allows it, and otherwise sends it in order.
 */
#include "cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "cli/write_check.h"
#include "command/block_text.h"
#include "command/encode_result.h"
#include "command/encoded_blocks.h"
#include "command/listings.h"
#include "command/source.h"
#include "text/cp1252.h"
#include "text/six_digits.h"
#include "threads/parallel.h"

namespace tarnelo {

// 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view piece) {
  while (!piece.empty()) {
    const ssize_t n = write(fd, piece.data(), piece.size());
    if (n < 0) {
      // The signal came before any byte was taken, so the same piece is tried again whole.
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take less than it was given: of 10 bytes with 4 taken, the next turn offers the
    // other 6.
    piece.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// pwrite leaves the descriptor's own position alone, so calls for different pieces do not disturb
// each other, but the caller must move the position afterwards. `offset` counts from the start of
// the file and advances with each partial write.
int WriteAllAt(int fd, std::string_view piece, std::uint64_t offset) {
  while (!piece.empty()) {
    const ssize_t n = pwrite(fd, piece.data(), piece.size(), static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write that takes nothing would go round for ever.
    if (n == 0) return EIO;
    piece.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return 0;
}

bool TakesWritesAt(int fd, std::uint64_t* start) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  // On Linux, character device 1,3 is /dev/null; a terminal is a character device too, and is
  // turned down here.
  const bool null_device = S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3);
  if (!S_ISREG(info.st_mode) && !null_device) return false;
  const int flags = fcntl(fd, F_GETFL);
  // With O_APPEND, Linux puts a pwrite at the end of the file whatever offset it is given, which
  // would scramble pieces that arrive out of order.
  if (flags < 0 || (flags & O_APPEND) != 0) return false;
  // The text starts where the descriptor stands, not at 0: the label just flushed, or an earlier
  // program's output, may come before it.
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return false;
  *start = static_cast<std::uint64_t>(at);
  return true;
}

namespace {

// The encoded text goes straight to the descriptor in the blocks it is made
// in: through the stream's buffer each block would be split into two writes.
[[nodiscard]] bool WriteEncodedToDescriptor(std::FILE* out, const EncodedTextWriter& write, std::string* err) {
  // The stream's error flag outlives the errno of the write that set it, so the message is made
  // without one.
  if (std::ferror(out)) {
    *err = WriteErrorMessage(0);
    return false;
  }
  // Cleared so that a failed flush cannot report the errno of some earlier call.
  errno = 0;
  // What the stream still holds belongs before the encoded text; left in the buffer, it would come
  // out after it.
  if (std::fflush(out) != 0) {
    *err = WriteErrorMessage(errno);
    return false;
  }
  return write(fileno(out), err);
}

// `result` must hold the text to encode. Offsets are used only with more than one worker thread
// and a text of at least kParallelMinText; every other case is written in order.
[[nodiscard]] bool WriteEncodedText(const EncodeResult& result, int fd, std::string* err) {
  std::uint64_t start = 0;
  if (WorkerThreads() > 1 && result.text.size() >= kParallelMinText && TakesWritesAt(fd, &start)) {
    // Atomic because the callback may run on several threads; if several writes fail, the last
    // errno stored is the one reported.
    std::atomic<int> error{0};
    std::uint64_t length = 0;
    const bool written = EncodeTextAt(
        result,
        [&](std::string_view piece, std::uint64_t offset) {
          // `offset` counts from the start of the encoded text: with `start` 120, the piece at
          // 4096 goes to byte 4216 of the file.
          const int e = WriteAllAt(fd, piece, start + offset);
          if (e != 0) error = e;
          return e == 0;
        },
        &length);
    // The position has not moved from `start`, so without this seek the stream's next write would
    // land on top of the encoded text. With `start` 120 and `length` 1000, it continues at 1120.
    if (written && lseek(fd, static_cast<off_t>(start + length), SEEK_SET) >= 0) return true;
    *err = WriteErrorMessage(written ? errno : error.load());
    return false;
  }
  int error = 0;
  if (StreamEncodedText(result, [&](std::string_view piece) { return (error = WriteAll(fd, piece)) == 0; }))
    return true;
  *err = WriteErrorMessage(error);
  return false;
}

// The writer keeps a reference, not a copy: `result` must outlive it.
EncodedTextWriter EncodedTextOf(const EncodeResult& result) {
  return [&result](int fd, std::string* err) { return WriteEncodedText(result, fd, err); };
}

std::string CodeTable(const EncodeResult& result) {
  std::string table;
  AppendCodeTable(result, table);
  return Windows1252ToUtf8(table);
}

// Shortest text that reads back as the same float.
std::string FormatRoundTrip(float value) {
  // The shortest form of a float fits well within 32 characters. to_chars adds no terminating
  // null, so the string is cut at `result.ptr`.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return {buffer, result.ptr};
}

// The results, with the encoded text of `encoded` when it is given.
bool WriteResultsOf(const EncodeResult& result, const EncodedTextWriter* encoded, std::FILE* out, std::string* err) {
  // The listing opens with a line break and separates entries by CR LF: on
  // a terminal each entry gets its own line, after the label.
  const std::string table = CodeTable(result);
  std::string lines = "Código óptimo para el texto aplicando Huffmann\n";
  // For "\r\nA\r\nB" the first turn finds an empty entry and skips it, the second adds "A", and
  // the third finds no further break, adds "B" and stops.
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t end = table.find("\r\n", at);
    if (end != at) {
      lines.append(table, at, end == std::string::npos ? std::string::npos : end - at);
      lines += '\n';
    }
    if (end == std::string::npos) break;
    at = end + 2;
  }
  if (!WriteText(lines, out, err)) return false;
  if (encoded != nullptr && (!WriteText("\nTexto codificado mediante algoritmo HUFFMANN\n", out, err) ||
                             !WriteEncodedToDescriptor(out, *encoded, err) || !WriteText("\n", out, err)))
    return false;
  return WriteText("\nValor de entropía\n" + FormatSixDigits(result.entropy) + "\n" + "\nLongitud media del código\n" +
                       FormatSixDigits(result.average_length) + "\n",
                   out, err);
}

}  // namespace

bool WriteResults(const EncodeResult& result, std::FILE* out, bool with_encoded_text, std::string* err) {
  const EncodedTextWriter own = EncodedTextOf(result);
  return WriteResultsOf(result, with_encoded_text ? &own : nullptr, out, err);
}

bool WriteResults(const EncodeResult& result, const EncodeResult& encoded, std::FILE* out, std::string* err) {
  const EncodedTextWriter writer = EncodedTextOf(encoded);
  return WriteResultsOf(result, &writer, out, err);
}

bool WriteResults(const EncodeResult& result, const EncodedTextWriter& encoded, std::FILE* out, std::string* err) {
  return WriteResultsOf(result, &encoded, out, err);
}

bool WriteJson(const EncodeResult& result, std::FILE* out, const std::string& more_members, std::string* err) {
  return WriteJson(result, result, out, more_members, err);
}

bool WriteJson(const EncodeResult& result, const EncodeResult& encoded, std::FILE* out,
               const std::string& more_members, std::string* err) {
  return WriteJson(result, EncodedTextOf(encoded), out, more_members, err);
}

bool WriteJson(const EncodeResult& result, const EncodedTextWriter& encoded, std::FILE* out,
               const std::string& more_members, std::string* err) {
  // The ordered kind keeps members as inserted; the plain one would sort them by name.
  nlohmann::ordered_json symbols = nlohmann::ordered_json::array();
  // A symbol's probability is its share of the weights: of the text's
  // length for a text, of the source's total for a source.
  double total = 0;
  // Summed before the loop that divides by it: weights 3 and 1 give 4, then 0.75 and 0.25.
  for (int r = 0; r < result.SymbolCount(); ++r) total += static_cast<double>(result.Symbols()[r].weight);
  for (int r = 0; r < result.SymbolCount(); ++r) {
    const ReductionNode& node = result.Symbols()[r];
    // dump() throws on a string that is not valid UTF-8, so the Windows-1252 characters are
    // converted first.
    std::string symbol;
    if (result.blocks.empty())
      AppendWindows1252AsUtf8(node.label, symbol);
    else
      symbol = Windows1252ToUtf8(SymbolCharacters(result, node.label));
    symbols.push_back({{"byte", node.label},
                       {"symbol", symbol},
                       {"count", node.weight},
                       {"code", result.code_words[r]},
                       {"probability", static_cast<double>(node.weight) / total},
                       {"length", result.code_words[r].size()}});
  }
  // A code of blocks says their length, so that --code cuts a text the same.
  const std::string extension =
      result.blocks.empty() ? "" : ",\"extension\":" + std::to_string(BlockLength(result.blocks));
  // The encoded text holds only digits and spaces, so it is streamed between
  // its quotes without escaping.
  return WriteText("{\"order\":" + std::to_string(result.order) + ",\"symbols\":" + symbols.dump() +
                       ",\"entropy\":" + FormatRoundTrip(result.entropy) +
                       ",\"average_length\":" + FormatRoundTrip(result.average_length) + ",\"encoded\":\"",
                   out, err) &&
         WriteEncodedToDescriptor(out, encoded, err) &&
         WriteText("\",\"table\":" + nlohmann::json(CodeTable(result)).dump() + extension + more_members + "}\n", out,
                   err);
}

bool WriteTallyJson(const Source& tally, std::FILE* out, std::string* err) {
  nlohmann::ordered_json symbols = nlohmann::ordered_json::array();
  for (const Source::Entry& entry : tally.entries) {
    std::string symbol;
    // Without blocks the entry's symbol is the character itself; with them it is an index into
    // `tally.blocks`.
    if (tally.blocks.empty())
      AppendWindows1252AsUtf8(entry.symbol, symbol);
    else
      symbol = Windows1252ToUtf8(tally.blocks[entry.symbol]);
    symbols.push_back({{"byte", entry.symbol}, {"symbol", symbol}, {"count", entry.weight}});
  }
  nlohmann::ordered_json doc{{"symbols", symbols}};
  if (!tally.blocks.empty()) doc["extension"] = BlockLength(tally.blocks);
  return WriteText(doc.dump() + "\n", out, err);
}

}  // namespace tarnelo
