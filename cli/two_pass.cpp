#include "cli/two_pass.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "cli/input.h"
#include "cli/output.h"
#include "cli/text_limit.h"
#include "cli/write_check.h"
#include "command/encoder.h"
#include "command/input_check.h"
#include "text/cp1252.h"
#include "text/system_error.h"
#include "threads/parallel.h"

namespace tarnelo {

namespace {

// One read: the unit both passes cut the file into, at the same places.
constexpr std::size_t kChunk = std::size_t{128} << 10;
// Bytes read past a chunk's end: the next chunk's first character start
// lies within 4, and a character that starts before it within 3 more.
constexpr std::size_t kOverlap = 8;
// Tallies kept between the passes, one a group of chunks: they bound the
// memory the first pass leaves to the second, whatever the file's size.
constexpr std::size_t kMaxGroups = 256;
// A thread's encoded output before it is written at its offset: half of a
// second-level cache.
constexpr std::size_t kEncodeBuffer = std::size_t{256} << 10;
// Characters encoded per call, so that a buffer's room is checked as it goes.
constexpr std::size_t kStep = 4096;
constexpr std::size_t kInBytes = kChunk + 2 * kOverlap;
constexpr std::size_t kOutBytes = kChunk + 2 * kOverlap + 16;
constexpr std::uint64_t kNone = static_cast<std::uint64_t>(-1);

// One chunk as read: its offsets are from where the text starts.
struct Chunk {
  std::uint64_t start = 0;  // its first character
  std::uint64_t next = 0;   // the next chunk's first character
  const unsigned char* symbols = nullptr;
  std::size_t count = 0;  // symbols
  std::uint64_t first_nul = kNone;
  bool converted = true;
  ConversionError fault{};  // when not converted: its character counted in the chunk
  int read_errno = 0;
  bool short_read = false;

  bool Faulty() const { return !converted || first_nul != kNone; }
};

// A chunk's buffers, a thread's own, kept for every chunk it reads.
struct Buffers {
  std::unique_ptr<unsigned char[]> in = std::make_unique_for_overwrite<unsigned char[]>(kInBytes);
  std::unique_ptr<unsigned char[]> out = std::make_unique_for_overwrite<unsigned char[]>(kOutBytes);
};

// What the first pass learnt of a group of chunks; the second checks its
// own reading against it.
struct Group {
  std::array<std::uint64_t, 256> counts{};
  std::array<unsigned char, 256> alphabet{};  // in order of first appearance
  int distinct = 0;
  std::uint64_t symbols = 0;
  std::uint64_t start = 0, next = 0;
  // The first fault in it, when there is one.
  bool faulty = false;
  Chunk fault;
  int read_errno = 0;
  bool changed = false;
};

// Counts of a chunk's symbols, in four tables so that runs of one byte do
// not serialise on one counter (a chunk's counts fit 32 bits).
void CountChunk(const unsigned char* p, std::size_t n, std::array<std::uint32_t, 256>& counts) {
  std::uint32_t lanes[4][256] = {};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    ++lanes[0][p[i]];
    ++lanes[1][p[i + 1]];
    ++lanes[2][p[i + 2]];
    ++lanes[3][p[i + 3]];
  }
  for (; i < n; ++i) ++lanes[0][p[i]];
  for (int b = 0; b < 256; ++b) counts[b] = lanes[0][b] + lanes[1][b] + lanes[2][b] + lanes[3][b];
}

// Adds a chunk to its group's tally, with the symbols new to the group in
// the order they first appear (met within the chunk's first bytes, mostly).
void AddToGroup(const unsigned char* p, std::size_t n, Group& group) {
  std::array<std::uint32_t, 256> counts;
  CountChunk(p, n, counts);
  bool fresh[256];
  int left = 0;
  for (int b = 0; b < 256; ++b) left += fresh[b] = counts[b] != 0 && group.counts[b] == 0;
  for (std::size_t i = 0; left > 0; ++i) {
    if (!fresh[p[i]]) continue;
    fresh[p[i]] = false;
    group.alphabet[static_cast<std::size_t>(group.distinct++)] = p[i];
    --left;
  }
  for (int b = 0; b < 256; ++b) group.counts[b] += counts[b];
  group.symbols += n;
}

}  // namespace

struct TwoPassFile::Impl {
  int fd = -1;
  bool owned = false;
  bool bytes = false;
  std::string name;
  std::uint64_t start = 0;  // where the text starts in the file
  std::uint64_t size = 0;   // its bytes from there
  off_t file_size = 0;      // the whole file's, to tell a change
  std::size_t chunks = 0;
  std::size_t per_group = 1;
  std::vector<Group> groups;
  std::uint64_t symbols = 0;

  ~Impl() {
    if (owned && fd >= 0) close(fd);
  }

  std::size_t FirstChunk(std::size_t g) const { return g * per_group; }
  std::size_t EndChunk(std::size_t g) const { return std::min(chunks, (g + 1) * per_group); }

  std::string Changed(const char* while_doing) const { return name + " ha cambiado mientras se " + while_doing; }

  bool SizeChanged() const {
    struct stat info {};
    return fstat(fd, &info) != 0 || info.st_size != file_size;
  }

  // Reads chunk c and, in text mode, converts it; the chunks of one file
  // meet where each finds the next character start in the same bytes.
  void ReadChunk(std::size_t c, Buffers& buffers, Chunk* chunk) const {
    *chunk = Chunk{};
    unsigned char* in = buffers.in.get();
    const std::uint64_t at = std::uint64_t{c} * kChunk;
    if (bytes) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - at));
      const ssize_t got = ReadAt(fd, in, want, start + at);
      if (got < 0) {
        chunk->read_errno = errno;
        return;
      }
      if (static_cast<std::size_t>(got) != want) {
        chunk->short_read = true;
        return;
      }
      chunk->start = at;
      chunk->next = at + want;
      chunk->symbols = in;
      chunk->count = want;
      // Byte mode takes every byte, 0 too: nothing to check.
      return;
    }
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, at + kChunk + kOverlap) - at);
    const ssize_t got = ReadAt(fd, in, want, start + at);
    if (got < 0) {
      chunk->read_errno = errno;
      return;
    }
    const std::size_t n = static_cast<std::size_t>(got);
    if (n != want) {
      chunk->short_read = true;
      return;
    }
    chunk->start = c == 0 ? 0 : at + NextCharacterStart(in, 0, n);
    chunk->next = c + 1 == chunks ? size : at + NextCharacterStart(in, std::min(kChunk, n), n);
    chunk->symbols = buffers.out.get();
    if (chunk->next <= chunk->start) return;
    const std::size_t from = static_cast<std::size_t>(chunk->start - at);
    Utf8Piece result;
    chunk->converted = ConvertUtf8Piece(in + from, static_cast<std::size_t>(chunk->next - chunk->start), n - from,
                                        buffers.out.get(), &result, &chunk->fault, kOutBytes);
    chunk->count = result.written;
    if (result.first_nul != kNoNul) chunk->first_nul = chunk->start + result.first_nul;
    if (!chunk->converted) chunk->fault.byte_offset += static_cast<std::size_t>(chunk->start);
  }

  // The first pass over group g.
  void TallyGroup(std::size_t g, Buffers& buffers) {
    Group& group = groups[g];
    Chunk chunk;
    std::uint64_t next = 0;
    for (std::size_t c = FirstChunk(g); c < EndChunk(g); ++c) {
      ReadChunk(c, buffers, &chunk);
      if (chunk.read_errno != 0) {
        group.read_errno = chunk.read_errno;
        return;
      }
      if (chunk.short_read || (c != FirstChunk(g) && chunk.start != next)) {
        group.changed = true;
        return;
      }
      if (c == FirstChunk(g)) group.start = chunk.start;
      next = group.next = chunk.next;
      if (chunk.Faulty()) {
        group.faulty = true;
        group.fault = chunk;
        group.fault.fault.char_position += static_cast<std::size_t>(group.symbols);
        return;
      }
      AddToGroup(chunk.symbols, chunk.count, group);
    }
  }
};

TwoPassFile::TwoPassFile(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
TwoPassFile::~TwoPassFile() = default;

std::unique_ptr<TwoPassFile> TwoPassFile::Open(const std::string& path, bool bytes) {
  auto impl = std::make_unique<Impl>();
  const bool from_stdin = path == "-";
  impl->fd = from_stdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  impl->owned = !from_stdin;
  if (impl->fd < 0) {
    impl->owned = false;
    return nullptr;
  }
  struct stat info {};
  if (fstat(impl->fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  // Standard input redirected from a file starts where it stands.
  const off_t position = lseek(impl->fd, 0, SEEK_CUR);
  if (position < 0 || info.st_size <= position) return nullptr;
  impl->start = static_cast<std::uint64_t>(position);
  impl->size = static_cast<std::uint64_t>(info.st_size - position);
  // Less than a chunk is held at no cost: the one pass saves a short run
  // the second pass's buffers.
  if (impl->size < kChunk) return nullptr;
  impl->file_size = info.st_size;
  // A file's symbols are never more than its bytes: within a limit the user
  // set, it cannot be refused as too long.
  if (const std::optional<std::uint64_t> limit = TextLimitSetting(); limit && impl->size > *limit) return nullptr;
  impl->bytes = bytes;
  impl->name = from_stdin ? "la entrada estándar" : "«" + path + "»";
  impl->chunks = static_cast<std::size_t>((impl->size + kChunk - 1) / kChunk);
  impl->per_group = (impl->chunks + kMaxGroups - 1) / kMaxGroups;
  return std::unique_ptr<TwoPassFile>(new TwoPassFile(std::move(impl)));
}

std::uint64_t TwoPassFile::Symbols() const { return m_impl->symbols; }

bool TwoPassFile::Tally(Source* tally, std::string* err) {
  Impl& f = *m_impl;
  const std::size_t count = (f.chunks + f.per_group - 1) / f.per_group;
  f.groups.assign(count, Group{});
  std::vector<std::optional<Buffers>> buffers(ParallelThreads(count));
  ParallelForOnThreads(count, [&](std::size_t g, std::size_t thread) {
    if (!buffers[thread]) buffers[thread].emplace();
    f.TallyGroup(g, *buffers[thread]);
  });
  buffers.clear();
  // The faults in the order one pass over the file meets them.
  for (const Group& group : f.groups) {
    if (group.read_errno != 0) {
      *err = "no se puede leer " + f.name + ": " + SystemErrorText(group.read_errno);
      return false;
    }
  }
  for (const Group& group : f.groups) {
    if (group.changed) {
      *err = f.Changed("leía");
      return false;
    }
  }
  std::uint64_t before = 0;
  for (const Group& group : f.groups) {
    if (group.faulty) {
      const Chunk& at = group.fault;
      if (at.first_nul != kNone && (at.converted || at.first_nul <= at.fault.byte_offset)) {
        *err = DescribeNulByte(static_cast<std::size_t>(at.first_nul));
      } else {
        ConversionError fault = at.fault;
        fault.char_position += static_cast<std::size_t>(before);
        *err = DescribeConversionError(fault);
      }
      return false;
    }
    before += group.symbols;
  }
  for (std::size_t g = 0; g + 1 < count; ++g) {
    if (f.groups[g].next != f.groups[g + 1].start) {
      *err = f.Changed("leía");
      return false;
    }
  }
  if (f.SizeChanged()) {
    *err = f.Changed("leía");
    return false;
  }
  f.symbols = before;
  Source source;
  std::array<std::uint64_t, 256> counts{};
  for (const Group& group : f.groups) {
    for (int i = 0; i < group.distinct; ++i) {
      const unsigned char s = group.alphabet[static_cast<std::size_t>(i)];
      if (counts[s] == 0) source.entries.push_back({s, 0});
      counts[s] += group.counts[s];
    }
  }
  for (Source::Entry& entry : source.entries) entry.weight = counts[entry.symbol];
  *tally = std::move(source);
  return true;
}

bool TwoPassFile::FindFirst(const bool wanted[256], std::uint64_t* at, unsigned char* symbol, std::string* err) {
  Impl& f = *m_impl;
  std::uint64_t before = 0;
  Buffers buffers;
  Chunk chunk;
  for (std::size_t g = 0; g < f.groups.size(); ++g) {
    bool has = false;
    for (int s = 0; s < 256; ++s) has = has || (wanted[s] && f.groups[g].counts[s] != 0);
    if (!has) {
      before += f.groups[g].symbols;
      continue;
    }
    for (std::size_t c = f.FirstChunk(g); c < f.EndChunk(g); ++c) {
      f.ReadChunk(c, buffers, &chunk);
      if (chunk.read_errno != 0) {
        *err = "no se puede leer " + f.name + ": " + SystemErrorText(chunk.read_errno);
        return false;
      }
      if (chunk.short_read || chunk.Faulty()) break;
      for (std::size_t i = 0; i < chunk.count; ++i) {
        if (wanted[chunk.symbols[i]]) {
          *at = before + i;
          *symbol = chunk.symbols[i];
          return true;
        }
      }
      before += chunk.count;
    }
    break;
  }
  *err = f.Changed("leía");
  return false;
}

bool TwoPassFile::Encode(const CodeTableForEncoding& table, int fd, std::uint64_t* length, std::string* err) {
  Impl& f = *m_impl;
  const std::size_t count = f.groups.size();
  // Each group's place in the encoded text, from its tally.
  std::array<std::uint64_t, 256> word{};
  for (int s = 0; s < 256; ++s) {
    const auto symbol = static_cast<unsigned char>(s);
    word[static_cast<std::size_t>(s)] = table.EncodedLength(&symbol, 1);
  }
  std::vector<std::uint64_t> offset(count + 1, 0);
  for (std::size_t g = 0; g < count; ++g) {
    std::uint64_t bytes = 0;
    for (int s = 0; s < 256; ++s) bytes += f.groups[g].counts[static_cast<std::size_t>(s)] * word[static_cast<std::size_t>(s)];
    offset[g + 1] = offset[g] + bytes;
  }
  *length = offset[count];
  const std::size_t longest = table.MaxBytesPerSymbol();

  std::atomic<int> read_errno{0}, write_errno{0};
  std::atomic<bool> changed{false}, stop{false};
  // Whether a chunk read again is the one the first pass read: in place,
  // converted, and, at its group's end, of the same tally.
  const auto same_chunk = [&](const Chunk& chunk, std::size_t c, std::uint64_t next) {
    if (chunk.read_errno != 0) {
      read_errno = chunk.read_errno;
      return false;
    }
    const std::size_t g = c / f.per_group;
    const bool in_place = chunk.start == (c == f.FirstChunk(g) ? f.groups[g].start : next);
    if (chunk.short_read || chunk.Faulty() || !in_place) {
      changed = true;
      return false;
    }
    return true;
  };
  const auto same_group = [&](std::size_t g, const Chunk& last, const std::array<std::uint64_t, 256>& counts) {
    if (last.next != f.groups[g].next || counts != f.groups[g].counts) {
      changed = true;
      return false;
    }
    return true;
  };

  std::uint64_t out_start = 0;
  bool ok = true;
  if (TakesWritesAt(fd, &out_start)) {
    struct Own {
      Buffers buffers;
      std::unique_ptr<char[]> encoded = std::make_unique_for_overwrite<char[]>(kEncodeBuffer);
    };
    std::vector<std::optional<Own>> own(ParallelThreads(count));
    const std::size_t step = std::min(kStep, (kEncodeBuffer - CodeTableForEncoding::kSlack) / longest);
    ParallelForOnThreads(count, [&](std::size_t g, std::size_t thread) {
      if (stop.load(std::memory_order_relaxed)) return;
      if (!own[thread]) own[thread].emplace();
      Own& mine = *own[thread];
      std::array<std::uint64_t, 256> counts{};
      std::array<std::uint32_t, 256> chunk_counts;
      std::uint64_t at = offset[g];
      std::size_t used = 0;
      const auto flush = [&] {
        if (at + used > offset[g + 1]) {
          changed = true;
          return false;
        }
        if (const int e = WriteAllAt(fd, {mine.encoded.get(), used}, out_start + at); e != 0) {
          write_errno = e;
          return false;
        }
        at += used;
        used = 0;
        return true;
      };
      Chunk chunk;
      std::uint64_t next = 0;
      for (std::size_t c = f.FirstChunk(g); c < f.EndChunk(g); ++c) {
        f.ReadChunk(c, mine.buffers, &chunk);
        if (!same_chunk(chunk, c, next)) {
          stop = true;
          return;
        }
        next = chunk.next;
        CountChunk(chunk.symbols, chunk.count, chunk_counts);
        for (int s = 0; s < 256; ++s) counts[static_cast<std::size_t>(s)] += chunk_counts[static_cast<std::size_t>(s)];
        for (std::size_t i = 0; i < chunk.count; i += step) {
          const std::size_t k = std::min(step, chunk.count - i);
          if (used + k * longest + CodeTableForEncoding::kSlack > kEncodeBuffer && !flush()) {
            stop = true;
            return;
          }
          used += table.Encode(chunk.symbols + i, k, mine.encoded.get() + used);
        }
      }
      if ((used != 0 && !flush()) || !same_group(g, chunk, counts) || at != offset[g + 1]) {
        changed = changed || write_errno == 0;
        stop = true;
      }
    });
    ok = !stop;
    if (ok && lseek(fd, static_cast<off_t>(out_start + *length), SEEK_SET) < 0) {
      write_errno = errno;
      ok = false;
    }
  } else {
    // In order: chunks made on the helpers, written from this thread.
    const std::size_t producers = std::clamp<std::size_t>(static_cast<std::size_t>(WorkerThreads()) - 1, 1, 15);
    struct Slot {
      Buffers buffers;
      Chunk chunk;
      std::array<std::uint32_t, 256> counts{};
      std::unique_ptr<char[]> encoded;
      std::size_t capacity = 0;
      std::size_t bytes = 0;
    };
    std::vector<Slot> slots(OrderedSlots(producers));
    std::array<std::uint64_t, 256> counts{};
    std::uint64_t next = 0;
    ok = ProduceInOrder(
        f.chunks, producers,
        [&](std::size_t c, std::size_t k) {
          Slot& slot = slots[k];
          f.ReadChunk(c, slot.buffers, &slot.chunk);
          slot.bytes = 0;
          if (slot.chunk.read_errno != 0 || slot.chunk.short_read || slot.chunk.Faulty()) return;
          CountChunk(slot.chunk.symbols, slot.chunk.count, slot.counts);
          for (std::size_t i = 0; i < slot.chunk.count; i += kStep) {
            const std::size_t n = std::min(kStep, slot.chunk.count - i);
            const std::size_t room = slot.bytes + n * longest + CodeTableForEncoding::kSlack;
            if (room > slot.capacity) {
              const std::size_t capacity = std::max(slot.capacity * 2, room);
              auto grown = std::make_unique_for_overwrite<char[]>(capacity);
              if (slot.bytes != 0) std::memcpy(grown.get(), slot.encoded.get(), slot.bytes);
              slot.encoded = std::move(grown);
              slot.capacity = capacity;
            }
            slot.bytes += table.Encode(slot.chunk.symbols + i, n, slot.encoded.get() + slot.bytes);
          }
        },
        [&](std::size_t c, std::size_t k) {
          const Slot& slot = slots[k];
          const std::size_t g = c / f.per_group;
          if (c == f.FirstChunk(g)) counts.fill(0);
          if (!same_chunk(slot.chunk, c, next)) return false;
          next = slot.chunk.next;
          for (int s = 0; s < 256; ++s) counts[static_cast<std::size_t>(s)] += slot.counts[static_cast<std::size_t>(s)];
          if (const int e = WriteAll(fd, {slot.encoded.get(), slot.bytes}); e != 0) {
            write_errno = e;
            return false;
          }
          return c + 1 != f.EndChunk(g) || same_group(g, slot.chunk, counts);
        });
  }
  if (read_errno != 0) {
    *err = "no se puede leer " + f.name + ": " + SystemErrorText(read_errno);
    return false;
  }
  if (write_errno != 0) {
    *err = WriteErrorMessage(write_errno);
    return false;
  }
  if (!ok || changed || f.SizeChanged()) {
    *err = f.Changed("codificaba");
    return false;
  }
  return true;
}

void TwoPassFile::LeaveAtEnd() {
  const Impl& f = *m_impl;
  if (!f.owned) (void)lseek(f.fd, static_cast<off_t>(f.start + f.size), SEEK_SET);
}

}  // namespace tarnelo
