#include "command/encoded_blocks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "command/encode_result.h"
#include "command/encoder.h"
#include "threads/parallel.h"

namespace tarnelo {

namespace {

// A block is sized so that its encoded text, at the text's average length
// per character, fills about this much: large writes for the writer, and
// few hand-overs between threads (a futex wake-up costs tens of
// microseconds on a virtual machine, as long as encoding 100 KiB). With
// many encoders the blocks are smaller, so that all of them together hold
// kSlotMemory.
constexpr std::size_t kBlockBytes = std::size_t{256} << 10;
constexpr std::size_t kSlotMemory = std::size_t{4} << 20;
// A block whose characters run longer than the average grows its buffer,
// up to this much: that caps the characters of a block for long code words.
constexpr std::size_t kMaxBlockBytes = std::size_t{1} << 20;
// Characters encoded per call, so that a block checks its room as it goes.
constexpr std::size_t kStep = 4096;
// Encoders at most; each has two blocks in flight.
constexpr std::size_t kMaxEncoders = 15;

// One block's buffer and the length of the block it holds.
struct Slot {
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
  std::size_t bytes = 0;
};

// Encodes one block into its slot, growing the buffer when the block's
// characters need more than it holds.
void EncodeBlock(const CodeTableForEncoding& table, const unsigned char* text, std::size_t n, Slot& slot) {
  const std::size_t longest = table.MaxBytesPerSymbol();
  std::size_t used = 0;
  for (std::size_t at = 0; at < n; at += kStep) {
    const std::size_t step = std::min(kStep, n - at);
    const std::size_t room = step * longest + CodeTableForEncoding::kSlack;
    if (used + room > slot.capacity) {
      const std::size_t capacity = std::max(slot.capacity * 2, used + (n - at) * longest + CodeTableForEncoding::kSlack);
      auto grown = std::make_unique_for_overwrite<char[]>(capacity);
      std::copy(slot.buffer.get(), slot.buffer.get() + used, grown.get());
      slot.buffer = std::move(grown);
      slot.capacity = capacity;
    }
    used += table.Encode(text + at, step, slot.buffer.get() + used);
  }
  slot.bytes = used;
}

}  // namespace

bool EncodeTextAt(const EncodeResult& result, const WriteAt& write_at, std::uint64_t* length) {
  // A thread's buffer: half of a 512 KiB second-level cache, as the
  // single-threaded stream's, and 4 MiB in all at most.
  const std::size_t threads = static_cast<std::size_t>(WorkerThreads());
  const std::size_t buffer_bytes = std::clamp<std::size_t>((std::size_t{4} << 20) / threads, 64 << 10, 256 << 10);
  const auto* text = reinterpret_cast<const unsigned char*>(result.text.data());
  const std::size_t n = result.text.size();
  const CodeTableForEncoding table(result, n);
  const std::size_t longest = table.MaxBytesPerSymbol();
  const std::size_t step = std::min(kStep, (buffer_bytes - CodeTableForEncoding::kSlack) / longest);
  // Some dozens of pieces a thread, so that a thread the scheduler takes
  // away leaves little behind; the pieces are a whole number of steps.
  const std::size_t piece =
      std::clamp<std::size_t>(n / (threads * 32) / step, 16, 1024) * step;
  const std::size_t count = std::max<std::size_t>(1, (n + piece - 1) / piece);
  std::vector<std::uint64_t> offset(count + 1, 0);
  ParallelFor(count, [&](std::size_t i) {
    const std::size_t at = i * piece;
    offset[i + 1] = table.EncodedLength(text + at, std::min(piece, n - at));
  });
  for (std::size_t i = 0; i < count; ++i) offset[i + 1] += offset[i];
  *length = offset[count];

  std::vector<std::unique_ptr<char[]>> buffers(ParallelThreads(count));
  std::atomic<bool> failed{false};
  const auto room = [&](std::size_t k) { return k * longest + CodeTableForEncoding::kSlack; };
  ParallelForOnThreads(count, [&](std::size_t i, std::size_t thread) {
    if (failed.load(std::memory_order_relaxed)) return;
    std::unique_ptr<char[]>& buffer = buffers[thread];
    if (!buffer) buffer = std::make_unique_for_overwrite<char[]>(buffer_bytes);
    std::uint64_t at = offset[i];
    std::size_t used = 0;
    const std::size_t end = std::min(n, (i + 1) * piece);
    for (std::size_t c = i * piece; c < end; c += step) {
      const std::size_t k = std::min(step, end - c);
      if (used + room(k) > buffer_bytes) {
        if (!write_at({buffer.get(), used}, at)) {
          failed = true;
          return;
        }
        at += used;
        used = 0;
      }
      used += table.Encode(text + c, k, buffer.get() + used);
    }
    if (used != 0 && !write_at({buffer.get(), used}, at)) failed = true;
  });
  return !failed;
}

bool StreamEncodedBlocks(const CodeTableForEncoding& table, const unsigned char* text, std::size_t n,
                         std::size_t encoded_length, const std::function<bool(std::string_view)>& sink) {
  const std::size_t encoders =
      std::clamp<std::size_t>(static_cast<std::size_t>(WorkerThreads()) - 1, 1, kMaxEncoders);
  const std::size_t block_bytes = std::clamp<std::size_t>(kSlotMemory / (2 * encoders), 64 << 10, kBlockBytes);
  const std::size_t average = std::max<std::size_t>(1, encoded_length / std::max<std::size_t>(n, 1));
  const std::size_t per_block = std::max<std::size_t>(
      kStep, std::min(block_bytes / average * 7 / 8, kMaxBlockBytes / table.MaxBytesPerSymbol()));
  const std::size_t blocks = (n + per_block - 1) / per_block;
  // Encoder e takes blocks e, e + encoders, ... into its own two slots, in
  // turn: a slot's lines stay in the cache of the core that writes them
  // (slots shared by every encoder measured slower than one thread).
  // Made here and left untouched until a block is encoded into it: a run on
  // one thread uses one.
  std::vector<Slot> slot(OrderedSlots(encoders));
  for (Slot& s : slot) {
    s.capacity = block_bytes;
    s.buffer = std::make_unique_for_overwrite<char[]>(block_bytes);
  }
  return ProduceInOrder(
      blocks, encoders,
      [&](std::size_t i, std::size_t k) {
        Slot& s = slot[k];
        const std::size_t at = i * per_block;
        EncodeBlock(table, text + at, std::min(per_block, n - at), s);
      },
      [&](std::size_t, std::size_t k) { return sink(std::string_view(slot[k].buffer.get(), slot[k].bytes)); });
}

}  // namespace tarnelo
