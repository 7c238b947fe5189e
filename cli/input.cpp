#include "cli/input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "threads/parallel.h"
#include "cli/text_limit.h"
#include "command/input_check.h"
#include "text/cp1252.h"
#include "text/utf8.h"
#include "text/system_error.h"

namespace tarnelo {

namespace {

// One piece: its bytes are read into a buffer of the thread's that stays in
// cache for the conversion.
constexpr std::size_t kPiece = std::size_t{256} << 10;
// Bytes read past a piece's end: the next piece's first character start
// lies within 4, and a character that starts before it within 3 more.
constexpr std::size_t kOverlap = 8;

// What one read of a stream, or of a file read in one pass, takes.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

std::string NulMessage(std::size_t at) {
  return DescribeNulByte(at);
}

// The longest input in bytes whose text can be within the limit: a symbol
// is one byte, or in UTF-8 at most three (every character of the code page
// is below U+10000).
std::uint64_t MaxInputBytes(bool bytes, const TextDoor& door) {
  const std::uint64_t limit = door.max_length;
  return bytes ? limit : limit > UINT64_MAX / 3 ? UINT64_MAX : 3 * limit;
}

// Sizes `s` for `size` bytes that the caller overwrites. std::string fills
// them with zeros first, and the page faults of a long buffer cost more than
// the fill: the kernel is asked for 2 MiB pages (a fiftieth of the faults)
// and, for a long text, the worker threads fault them in beforehand, each
// page by one store. MADV_POPULATE_WRITE from several threads at once
// measured two to four times slower on this virtual machine and far less
// steady: concurrent calls make every one of them flush the TLB of every
// core the process runs on.
void ResizeForOverwrite(std::string& s, std::size_t size) {
  s.clear();
  s.reserve(size);
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  const auto begin = (reinterpret_cast<std::uintptr_t>(s.data()) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(s.data()) + size) & ~(kHuge - 1);
  if (end > begin) {
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    if (size >= kParallelMinText && WorkerThreads() > 1) {
      ParallelFor((end - begin) / kHuge, [&](std::size_t i) {
        // Zero where the page is zero already: only the fault counts.
        *reinterpret_cast<volatile char*>(begin + i * kHuge) = 0;
      });
    }
  }
#endif
  s.resize(size);
}

// A buffer in pages of its own, given back to the system when it is freed
// (malloc keeps freed blocks of this size in its arenas, resident).
class PageBuffer {
 public:
  explicit PageBuffer(std::size_t bytes) : m_bytes(bytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    m_data = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
  }
  ~PageBuffer() { Release(); }
  PageBuffer(PageBuffer&& other) noexcept : m_data(other.m_data), m_bytes(other.m_bytes), m_size(other.m_size) {
    other.m_data = nullptr;
  }
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  char* data() const { return m_data; }
  // Bytes filled, for the caller to keep.
  std::size_t& size() { return m_size; }
  void Release() {
    if (m_data != nullptr) munmap(m_data, m_bytes);
    m_data = nullptr;
  }

 private:
  char* m_data;
  std::size_t m_bytes;
  std::size_t m_size = 0;
};

// A stream's symbols, in blocks gathered once it has ended.
constexpr std::size_t kStreamBlock = std::size_t{4} << 20;

// Reads to the end through `door`'s check, piece by piece, so that an
// input is refused at its first fault or as soon as it passes the limit,
// however long it goes on: a regular file into one buffer of its size, a
// stream in blocks gathered into one string at its end (a string grown by
// doubling would hold the text one and a half times at its peak). Memory
// stays within the text and a block, and the limit bounds the text.
[[nodiscard]] bool ReadChecked(int fd, const std::string& name, bool bytes, std::optional<std::size_t> size,
                               const TextDoor& door, std::string& symbols, std::string* err) {
  TextChecker checker(bytes ? TextForm::kBytes : TextForm::kUtf8, door);
  std::vector<PageBuffer> blocks;
  symbols.clear();
  // A file's symbols are never more than its bytes.
  if (size) symbols.reserve(std::min<std::size_t>(*size, door.max_length));
  PageBuffer piece(kReadPiece);
  std::string checked;
  if (piece.data() == nullptr) throw std::bad_alloc();
  // A stream's checked symbols, copied into its blocks.
  const auto keep = [&](std::string_view from) {
    while (!from.empty()) {
      if (blocks.empty() || blocks.back().size() == kStreamBlock) {
        if (blocks.emplace_back(kStreamBlock).data() == nullptr) throw std::bad_alloc();
      }
      PageBuffer& block = blocks.back();
      const std::size_t n = std::min(from.size(), kStreamBlock - block.size());
      std::memcpy(block.data() + block.size(), from.data(), n);
      block.size() += n;
      from.remove_prefix(n);
    }
  };
  for (;;) {
    const ssize_t n = read(fd, piece.data(), kReadPiece);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = "no se puede leer " + name + ": " + SystemErrorText(errno);
      return false;
    }
    if (n == 0) break;
    checked.clear();
    if (!checker.Take({piece.data(), static_cast<std::size_t>(n)}, size ? &symbols : &checked, nullptr, err))
      return false;
    if (!size) keep(checked);
  }
  if (!checker.Finish(nullptr, err)) return false;
  if (!size) {
    std::size_t total = 0;
    for (PageBuffer& block : blocks) total += block.size();
    symbols.reserve(total);
    for (PageBuffer& block : blocks) {
      symbols.append(block.data(), block.size());
      block.Release();
    }
  }
  return true;
}

// What one piece of a long file gave, in the file's offsets.
struct Piece {
  std::size_t start = 0;    // its first character
  std::size_t next = 0;     // the next piece's first character
  std::size_t symbols = 0;  // characters starting in [start, next): its output, if it converts
  std::size_t first_nul = kNoNul;
  bool converted = true;
  ConversionError fault;  // when not converted
  int read_errno = 0;
};

// The first read error among the pieces; false when there is none.
template <class Pieces>
bool FirstReadError(const Pieces& pieces, int* read_errno) {
  for (const Piece& piece : pieces) {
    if (piece.read_errno != 0) {
      *read_errno = piece.read_errno;
      return true;
    }
  }
  return false;
}

// The first fault in the file, as one pass over it (or over a stream, which
// cannot look past its first fault) finds it; false when there is none.
template <class Pieces>
bool FirstFault(const Pieces& pieces, std::string* err) {
  for (const Piece& piece : pieces) {
    if (piece.first_nul != kNoNul && (piece.converted || piece.first_nul <= piece.fault.byte_offset)) {
      *err = NulMessage(piece.first_nul);
      return true;
    }
    if (!piece.converted) {
      *err = DescribeConversionError(piece.fault);
      return true;
    }
  }
  return false;
}

// A long regular file in text mode, in one pass over pieces on the threads.
// Each piece is read and converted into buffers of its thread's own; its
// place in the symbols is the characters of the pieces before it, found by
// looking back: a piece publishes its count as soon as it is converted, and
// then the count of all pieces up to it, so a piece adds up counts back to
// the first piece that has published that sum. It waits only for a piece
// before it that is still converting, never for a copy. The symbol buffer
// is sized to the file's bytes (a character is at least one) and cut to the
// characters at the end.
[[nodiscard]] bool ReadAndConvertInOnePass(int fd, std::size_t size, std::string& symbols, int* read_errno,
                                           bool* changed, std::string* err) {
  // Two buffers a thread, 8 MiB in all at most whatever the threads: the
  // memory bound leaves 16 MiB beside the text.
  const std::size_t piece_bytes = std::clamp<std::size_t>(
      (std::size_t{4} << 20) / static_cast<std::size_t>(WorkerThreads()), 64 << 10, kPiece);
  const std::size_t count = (size + piece_bytes - 1) / piece_bytes;
  struct Placed : Piece {
    std::size_t offset = 0;  // where its characters go
  };
  std::vector<Placed> pieces(count);
  // 0 while piece i converts; 1 once counts[i] holds its characters; 2 once
  // sums[i] holds the characters of pieces 0 to i.
  std::vector<std::atomic<std::uint32_t>> state(count);
  std::vector<std::size_t> counts(count, 0);
  std::vector<std::size_t> sums(count, 0);
  std::atomic<bool> short_read{false};
  ResizeForOverwrite(symbols, size);
  auto* out = reinterpret_cast<unsigned char*>(symbols.data());

  // A piece's characters may begin up to 4 bytes after its nominal start
  // and end up to 4 after its nominal end, and the overlap follows that; its
  // output has room for the 16-byte stores of runs of ASCII.
  const std::size_t in_bytes = piece_bytes + 2 * kOverlap;
  const std::size_t out_bytes = piece_bytes + 2 * kOverlap + 16;
  std::vector<std::optional<PageBuffer>> inputs(ParallelThreads(count));
  std::vector<std::optional<PageBuffer>> outputs(ParallelThreads(count));

  ParallelForOnThreads(count, [&](std::size_t i, std::size_t thread) {
    Placed& piece = pieces[i];
    std::size_t written = 0;
    unsigned char* converted = nullptr;
    [&] {
      if (!inputs[thread]) inputs[thread].emplace(in_bytes);
      if (!outputs[thread]) outputs[thread].emplace(out_bytes);
      auto* bytes = reinterpret_cast<unsigned char*>(inputs[thread]->data());
      converted = reinterpret_cast<unsigned char*>(outputs[thread]->data());
      if (bytes == nullptr || converted == nullptr) {
        piece.read_errno = ENOMEM;
        return;
      }
      const std::size_t at = i * piece_bytes;
      const std::size_t want = std::min(size, at + piece_bytes + kOverlap) - at;
      const ssize_t got = ReadAt(fd, bytes, want, at);
      if (got < 0) {
        piece.read_errno = errno;
        return;
      }
      const std::size_t n = static_cast<std::size_t>(got);
      if (n != want) {
        short_read = true;
        return;
      }
      piece.start = i == 0 ? 0 : at + NextCharacterStart(bytes, 0, n);
      piece.next = i + 1 == count ? size : at + NextCharacterStart(bytes, std::min(piece_bytes, n), n);
      if (piece.next <= piece.start) return;
      Utf8Piece result;
      piece.converted = ConvertUtf8Piece(bytes + (piece.start - at), piece.next - piece.start,
                                         n - (piece.start - at), converted, &result, &piece.fault, out_bytes);
      written = result.written;
      if (result.first_nul != kNoNul) piece.first_nul = piece.start + result.first_nul;
      if (!piece.converted) piece.fault.byte_offset += piece.start;
    }();
    // Every piece publishes, whatever became of it: the pieces after it
    // wait for it.
    counts[i] = written;
    state[i].store(1, std::memory_order_release);
    state[i].notify_all();
    std::size_t before = 0;
    for (std::size_t j = i; j-- > 0;) {
      std::uint32_t seen;
      while ((seen = state[j].load(std::memory_order_acquire)) == 0) state[j].wait(0, std::memory_order_acquire);
      if (seen == 2) {
        before += sums[j];
        break;
      }
      before += counts[j];
    }
    sums[i] = before + written;
    state[i].store(2, std::memory_order_release);
    state[i].notify_all();
    piece.offset = before;
    piece.symbols = written;
    if (!piece.converted) piece.fault.char_position += before;
    // Pieces that disagree on a boundary (the file changed under them)
    // could add up to more than the buffer: checked before the copy.
    if (written != 0 && before + written <= size) std::memcpy(out + before, converted, written);
  });
  if (FirstReadError(pieces, read_errno)) return false;
  if (short_read) {
    *changed = true;
    return false;
  }
  if (FirstFault(pieces, err)) return false;
  // Each piece found its own ends: a file that changed between their reads
  // makes them disagree.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (pieces[i].next != pieces[i + 1].start) {
      *changed = true;
      return false;
    }
  }
  const std::size_t total = count == 0 ? 0 : sums[count - 1];
  if (total > size) {
    *changed = true;
    return false;
  }
  symbols.resize(total);
  return true;
}

// A long regular file in text mode, in two passes over pieces on the
// threads: the first finds each piece's characters (so each knows where its
// output goes), the second reads it again and converts it there. Reading a
// piece twice from the page cache costs less than a copy of the whole.
[[nodiscard]] bool ReadAndConvertInPieces(int fd, std::size_t size, const TextDoor& door, std::string& symbols,
                                          int* read_errno, bool* changed, std::string* err) {
  const std::size_t count = (size + kPiece - 1) / kPiece;
  std::vector<Piece> pieces(count);
  std::atomic<bool> short_read{false};
  // One buffer a thread, kept for both passes: a buffer of a thread's own
  // made and freed in each pass cost its page faults twice, and each
  // freeing flushed the TLB of every core the process runs on. A piece's
  // characters may begin up to 4 bytes after its nominal start and end up to
  // 4 after its nominal end, and the overlap follows that.
  std::vector<std::optional<PageBuffer>> buffers(ParallelThreads(count));
  const auto buffer = [&](std::size_t thread) {
    std::optional<PageBuffer>& own = buffers[thread];
    if (!own) own.emplace(kPiece + 2 * kOverlap);
    return reinterpret_cast<unsigned char*>(own->data());
  };

  ParallelForOnThreads(count, [&](std::size_t i, std::size_t thread) {
    Piece& piece = pieces[i];
    unsigned char* bytes = buffer(thread);
    if (bytes == nullptr) {
      piece.read_errno = ENOMEM;
      return;
    }
    const std::size_t at = i * kPiece;
    const std::size_t want = std::min(size, at + kPiece + kOverlap) - at;
    const ssize_t got = ReadAt(fd, bytes, want, at);
    if (got < 0) {
      piece.read_errno = errno;
      return;
    }
    if (static_cast<std::size_t>(got) != want) short_read = true;
    const std::size_t n = static_cast<std::size_t>(got);
    const std::size_t end = std::min(kPiece, n);
    piece.start = i == 0 ? 0 : at + NextCharacterStart(bytes, 0, n);
    piece.next = i + 1 == count ? size : at + NextCharacterStart(bytes, end, n);
    const std::size_t from = std::min(piece.start - at, n);
    piece.symbols = CountCharacters(bytes + from, std::min(piece.next - at, n) - from);
  });
  if (FirstReadError(pieces, read_errno)) return false;
  if (short_read) {
    *changed = true;
    return false;
  }

  std::vector<std::size_t> offset(count + 1, 0);
  for (std::size_t i = 0; i < count; ++i) offset[i + 1] = offset[i] + pieces[i].symbols;
  if (offset[count] > door.max_length) {
    *err = DescribeTooLong(offset[count], door);
    return false;
  }
  ResizeForOverwrite(symbols, offset[count]);
  auto* out = reinterpret_cast<unsigned char*>(symbols.data());

  ParallelForOnThreads(count, [&](std::size_t i, std::size_t thread) {
    Piece& piece = pieces[i];
    if (piece.next <= piece.start) return;
    unsigned char* bytes = buffer(thread);
    if (bytes == nullptr) {
      piece.read_errno = ENOMEM;
      return;
    }
    const std::size_t want = std::min(size, piece.next + kOverlap) - piece.start;
    const ssize_t got = ReadAt(fd, bytes, want, piece.start);
    if (got < 0) {
      piece.read_errno = errno;
      return;
    }
    if (static_cast<std::size_t>(got) != want) {
      short_read = true;
      return;
    }
    // The piece writes exactly the characters the first pass counted, side
    // by side with the next: a file that changed in between could write
    // more, into the next piece's place or past the buffer.
    if (CountCharacters(bytes, piece.next - piece.start) != piece.symbols) {
      short_read = true;
      return;
    }
    Utf8Piece result;
    piece.converted = ConvertUtf8Piece(bytes, piece.next - piece.start, want, out + offset[i], &result,
                                       &piece.fault, piece.symbols);
    if (result.first_nul != kNoNul) piece.first_nul = piece.start + result.first_nul;
    if (!piece.converted) {
      piece.fault.byte_offset += piece.start;
      piece.fault.char_position += offset[i];
    } else if (result.written != piece.symbols) {
      short_read = true;  // the file changed between the passes
    }
  });
  if (FirstReadError(pieces, read_errno)) return false;
  if (FirstFault(pieces, err)) return false;
  if (short_read) {
    *changed = true;
    return false;
  }
  return true;
}

// A long regular file's bytes, read in pieces on the threads. Every byte is
// a symbol, 0 too: nothing is checked.
[[nodiscard]] bool ReadBytesInPieces(int fd, std::size_t size, std::string& symbols, int* read_errno,
                                     bool* changed) {
  const std::size_t count = (size + kPiece - 1) / kPiece;
  ResizeForOverwrite(symbols, size);
  std::vector<int> errors(count, 0);
  std::atomic<bool> short_read{false};
  ParallelFor(count, [&](std::size_t i) {
    const std::size_t at = i * kPiece;
    const std::size_t want = std::min(kPiece, size - at);
    const ssize_t got = ReadAt(fd, symbols.data() + at, want, at);
    if (got < 0) {
      errors[i] = errno;
      return;
    }
    if (static_cast<std::size_t>(got) != want) short_read = true;
  });
  for (const int e : errors) {
    if (e != 0) {
      *read_errno = e;
      return false;
    }
  }
  if (short_read) {
    *changed = true;
    return false;
  }
  return true;
}

// The characters of a file from byte `from` on, counted in reads of their
// own, which leave the file's position where it stands.
[[nodiscard]] bool CountFileCharacters(int fd, std::size_t from, const std::string& name, std::uint64_t* characters,
                                       std::string* err) {
  PageBuffer piece(kReadPiece);
  if (piece.data() == nullptr) throw std::bad_alloc();
  for (std::size_t at = from;;) {
    const ssize_t n = ReadAt(fd, piece.data(), kReadPiece, at);
    if (n < 0) {
      *err = "no se puede leer " + name + ": " + SystemErrorText(errno);
      return false;
    }
    if (n == 0) return true;
    *characters += CountCharacters(reinterpret_cast<const unsigned char*>(piece.data()), static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd, bool owned) : m_fd(fd), m_owned(owned) {}
  ~Descriptor() {
    if (m_owned && m_fd >= 0) close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
  bool m_owned;
};

}  // namespace

ssize_t ReadAt(int fd, void* out, std::size_t n, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = pread(fd, static_cast<char*>(out) + done, n - done, static_cast<off_t>(offset + done));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

bool ReadSymbols(const std::string& path, bool bytes, std::string& symbols, std::string* err) {
  return ReadSymbols(path, bytes, InputDoors{CliDoor(), CliDoor(true)}, symbols, err);
}

bool ReadSymbols(const std::string& path, bool bytes, const InputDoors& doors, std::string& symbols, std::string* err) {
  const bool from_stdin = path == "-";
  const std::string name = from_stdin ? "la entrada estándar" : "«" + path + "»";
  const Descriptor fd(from_stdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC), !from_stdin);
  if (fd.get() < 0) {
    *err = "no se puede abrir " + name + ": " + SystemErrorText(errno);
    return false;
  }
  struct stat info {};
  const bool known = fstat(fd.get(), &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    *err = name + " es una carpeta, no un archivo";
    return false;
  }
  // Standard input redirected from a file is read from where it stands,
  // which may be past its end: nothing is left to read there.
  const off_t position = known && S_ISREG(info.st_mode) ? lseek(fd.get(), 0, SEEK_CUR) : -1;
  const std::optional<std::size_t> left =
      position < 0 ? std::nullopt : std::optional<std::size_t>(info.st_size > position ? info.st_size - position : 0);
  if (left && *left > MaxInputBytes(bytes, doors.file)) {
    // Too long however it reads: refused unread.
    *err = DescribeTooLong(bytes ? std::optional<std::uint64_t>(*left) : std::nullopt, doors.file);
    return false;
  }
  if (position == 0 && static_cast<std::size_t>(info.st_size) >= kParallelMinText && WorkerThreads() > 1) {
    int read_errno = 0;
    bool changed = false;
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    // A file longer than the longest text takes the two passes: they count
    // its characters before the buffer is made, and refuse it unheld.
    const bool ok = bytes ? ReadBytesInPieces(fd.get(), size, symbols, &read_errno, &changed)
                    : size <= doors.file.max_length
                        ? ReadAndConvertInOnePass(fd.get(), size, symbols, &read_errno, &changed, err)
                        : ReadAndConvertInPieces(fd.get(), size, doors.file, symbols, &read_errno, &changed, err);
    if (ok) return true;
    if (read_errno != 0) {
      *err = "no se puede leer " + name + ": " + SystemErrorText(read_errno);
      return false;
    }
    // A file that grew or shrank while it was read is read again in one pass.
    if (!changed) return false;
  }
  try {
    // A file of more bytes than the limit may hold more characters: counted
    // first, as the threads do, so that a file too long is told with its
    // length before any fault in it, on one thread as on many.
    if (left && !bytes && *left > doors.file.max_length) {
      std::uint64_t characters = 0;
      if (!CountFileCharacters(fd.get(), static_cast<std::size_t>(position), name, &characters, err)) return false;
      if (characters > doors.file.max_length) {
        *err = DescribeTooLong(characters, doors.file);
        return false;
      }
    }
    return ReadChecked(fd.get(), name, bytes, left, left ? doors.file : doors.stream, symbols, err);
  } catch (const std::bad_alloc&) {
    *err = "no hay memoria suficiente para leer " + name;
    return false;
  }
}

}  // namespace tarnelo
