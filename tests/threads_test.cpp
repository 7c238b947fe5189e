// The process's thread pool: loops that survive a task's exception, nested
// loops, the ordered run of producers and one consumer, and one thread that
// starts no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "command/encode_request.h"
#include "command/encode_result.h"
#include "command/encoded_blocks.h"
#include "command/encoder.h"
#include "command/listings.h"
#include "threads/parallel.h"

namespace tarnelo {
namespace {

// Drives the worker pool through ParallelFor, ParallelForOnThreads and ProduceInOrder, then the
// text encoder whose long passes go to the same threads. A test sets the pool size with
// SetWorkerThreads, runs a loop whose callbacks record what happened in captured locals, and
// checks those records once the call has returned or thrown. Bodies that several threads may enter
// count in atomics; consumers and sinks use plain variables, which holds only while they are
// called one at a time. The pool size outlives a test, so the fixture sets it back to one. Thread
// number 0 is the caller, other numbers are helpers.
class ThreadsTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves a test early, so a size of 16 set inside a loop does not carry
  // over into the next test.
  void TearDown() override { SetWorkerThreads(1); }
};

// Which thread threw, carried to the caller.
struct Fault {
  std::size_t thread;
};

TEST_F(ThreadsTest, ExceptionOnAHelperReachesTheCallerAndStopsTheLoop) {
  SetWorkerThreads(4);
  constexpr std::size_t kCount = 100000;
  std::atomic<std::size_t> ran{0};
  // The caller's pieces take a while, so helpers take some: the first
  // helper's piece throws.
  try {
    ParallelForOnThreads(kCount, [&](std::size_t, std::size_t thread) {
      // Counted before the throw, so a loop that went on after the exception would still bring ran
      // up to kCount.
      ++ran;
      if (thread != 0) throw Fault{thread};
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    FAIL() << "no exception";
  } catch (const Fault& fault) {
    EXPECT_NE(fault.thread, 0u);
  }
  // Run to the end, the caller's pieces alone could take up to 100000 times 200 microseconds, or
  // 20 seconds; a smaller count shows the remaining pieces were dropped.
  EXPECT_LT(ran.load(), kCount);

  // The pool runs the next loops whole, a helper's std::bad_alloc too.
  EXPECT_THROW(ParallelForOnThreads(kCount, [&](std::size_t, std::size_t thread) {
    if (thread != 0) throw std::bad_alloc();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }), std::bad_alloc);
  std::vector<std::atomic<int>> done(kCount);
  ParallelFor(kCount, [&](std::size_t i) { ++done[i]; });
  // Exactly 1 in each place rules out both an index skipped after the earlier exceptions and one
  // handed out twice.
  EXPECT_TRUE(std::all_of(done.begin(), done.end(), [](const std::atomic<int>& d) { return d == 1; }));
}

TEST_F(ThreadsTest, ExceptionOnTheCallerWaitsForTheHelpers) {
  SetWorkerThreads(8);
  std::atomic<int> running{0};
  EXPECT_THROW(ParallelForOnThreads(64, [&](std::size_t, std::size_t thread) {
    ++running;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Lowered before the throw, so the throwing task does not count itself. A value left over at
    // the end means a helper is still in its body, using a local of this test.
    --running;
    if (thread == 0) throw std::runtime_error("caller");
  }), std::runtime_error);
  // Nothing of the loop still runs once the exception is out.
  EXPECT_EQ(running.load(), 0);
}

TEST_F(ThreadsTest, CountsZeroAndOneRunOnTheCaller) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    SetWorkerThreads(threads);
    // A plain int is enough because the body is expected on the calling thread only, which the
    // thread id check below confirms even with four workers set.
    int calls = 0;
    ParallelFor(0, [&](std::size_t) { ++calls; });
    EXPECT_EQ(calls, 0);
    const std::thread::id caller = std::this_thread::get_id();
    ParallelForOnThreads(1, [&](std::size_t i, std::size_t thread) {
      ++calls;
      EXPECT_EQ(i, 0u);
      EXPECT_EQ(thread, 0u);
      EXPECT_EQ(std::this_thread::get_id(), caller);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ParallelThreads(0), 1u);
    EXPECT_EQ(ParallelThreads(1), 1u);
  }
}

TEST_F(ThreadsTest, NestedLoopsRunOnTheirTasksThread) {
  SetWorkerThreads(4);
  constexpr std::size_t kOuter = 16, kInner = 200;
  std::vector<std::atomic<int>> done(kOuter * kInner);
  // Atomic because outer tasks on different threads may set it. It gathers any inner call that
  // left its outer task's thread or had a number other than 0.
  std::atomic<bool> moved{false};
  ParallelForOnThreads(kOuter, [&](std::size_t outer, std::size_t) {
    const std::thread::id mine = std::this_thread::get_id();
    ParallelForOnThreads(kInner, [&](std::size_t inner, std::size_t thread) {
      if (thread != 0 || std::this_thread::get_id() != mine) moved = true;
      // One place per pair of indices: outer 2 with inner 5 is 2 * 200 + 5 = 405, so no two inner
      // calls share a counter.
      ++done[outer * kInner + inner];
    });
    // An ordered run inside a loop is made and taken in turn, in buffer 0.
    std::size_t next = 0;
    const bool taken = ProduceInOrder(
        5, 3, [&](std::size_t, std::size_t slot) { moved = moved || slot != 0 || std::this_thread::get_id() != mine; },
        [&](std::size_t item, std::size_t) { return item == next++; });
    EXPECT_TRUE(taken);
    EXPECT_EQ(next, 5u);
  });
  EXPECT_FALSE(moved);
  EXPECT_TRUE(std::all_of(done.begin(), done.end(), [](const std::atomic<int>& d) { return d == 1; }));
}

TEST_F(ThreadsTest, OrderedRunTakesEveryItemInOrderFromItsBuffer) {
  for (const int threads : {1, 2, 3, 8, 16}) {
    for (const std::size_t producers : {1, 3, 15}) {
      for (const std::size_t count : {0, 1, 2, 7, 500}) {
        SCOPED_TRACE(testing::Message() << threads << " threads, " << producers << " producers, " << count);
        SetWorkerThreads(threads);
        // Starts with the largest size_t, which is no item number here, so a slot read before it
        // was filled cannot pass for item 0.
        std::vector<std::size_t> buffer(OrderedSlots(producers), ~std::size_t{0});
        std::vector<std::size_t> taken;
        std::atomic<bool> wrong_slot{false};
        const bool all = ProduceInOrder(
            count, producers,
            [&](std::size_t item, std::size_t slot) {
              // Slot 0 is accepted for any item, since a run made and taken in turn on one thread
              // uses only that buffer; otherwise the slot must be the one OrderedSlot gives for
              // the item.
              if (slot != 0 && slot != OrderedSlot(item, producers)) wrong_slot = true;
              buffer[slot] = item;
            },
            [&](std::size_t item, std::size_t slot) {
              // A buffer is not made into again while its item is taken.
              if (item % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
              // The item is recorded only if its slot still holds it. A slot refilled too early
              // leaves the marker value instead, and the comparison with expected fails.
              taken.push_back(buffer[slot] == item ? item : ~std::size_t{0});
              return true;
            });
        EXPECT_TRUE(all);
        EXPECT_FALSE(wrong_slot);
        std::vector<std::size_t> expected(count);
        for (std::size_t i = 0; i < count; ++i) expected[i] = i;
        EXPECT_EQ(taken, expected);
      }
    }
  }
}

TEST_F(ThreadsTest, OrderedRunStopsWhenTheConsumerRefuses) {
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    SetWorkerThreads(threads);
    constexpr std::size_t kProducers = 4, kCount = 1000, kRefused = 10;
    std::atomic<std::size_t> made{0};
    std::size_t taken = 0;
    const bool all = ProduceInOrder(
        kCount, kProducers, [&](std::size_t, std::size_t) { ++made; },
        [&](std::size_t item, std::size_t) {
          ++taken;
          return item != kRefused;
        });
    EXPECT_FALSE(all);
    // Items 0 to 10 reach the consumer, the refused one included, which makes 11 calls and none
    // after the refusal.
    EXPECT_EQ(taken, kRefused + 1);
    // No buffer is free past the refused item's.
    EXPECT_LE(made.load(), kRefused + 1 + OrderedSlots(kProducers));
    // The pool runs the next run whole.
    std::size_t next = 0;
    EXPECT_TRUE(ProduceInOrder(kCount, kProducers, [](std::size_t, std::size_t) {},
                               [&](std::size_t item, std::size_t) { return item == next++; }));
    EXPECT_EQ(next, kCount);
  }
}

TEST_F(ThreadsTest, OrderedRunPassesAProducersExceptionOn) {
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    SetWorkerThreads(threads);
    std::size_t taken = 0;
    EXPECT_THROW((void)ProduceInOrder(
                     1000, 4,
                     [&](std::size_t item, std::size_t) {
                       // Only items 0 to 6 can be taken before this one, hence the limit of 7
                       // below.
                       if (item == 7) throw std::bad_alloc();
                     },
                     [&](std::size_t, std::size_t) {
                       ++taken;
                       return true;
                     }),
                 std::bad_alloc);
    // Items before it may be left untaken: the run stops at once.
    EXPECT_LE(taken, 7u);
    EXPECT_THROW((void)ProduceInOrder(
                     1000, 4, [](std::size_t, std::size_t) {},
                     [&](std::size_t item, std::size_t) -> bool {
                       if (item == 3) throw std::runtime_error("consumer");
                       return true;
                     }),
                 std::runtime_error);
  }
}

// A text above the length from which its passes go to the threads.
std::string LongText() {
  std::string text;
  text.reserve(kParallelMinText + (1 << 20));
  // The last remainder is below 1 + i % 19, so letters run from 'a' to 's' at most and early ones
  // are more frequent: i = 2 gives 15838 % 23 = 14, then 14 % 3 = 2, a 'c'. Uneven weights give
  // the encoder codes of different lengths.
  for (std::size_t i = 0; text.size() < kParallelMinText + (1 << 20); ++i)
    text += static_cast<char>('a' + i * 7919 % 23 % (1 + i % 19));
  return text;
}

std::string Streamed(const EncodeResult& result, std::size_t* pieces) {
  std::string streamed;
  *pieces = 0;
  EXPECT_TRUE(StreamEncodedText(result, [&](std::string_view piece) {
    streamed += piece;
    ++*pieces;
    return true;
  }));
  return streamed;
}

TEST_F(ThreadsTest, OneThreadStartsNoHelper) {
  SetWorkerThreads(1);
  // Compared as a difference, because earlier tests in the same process may already have started
  // helpers.
  const std::size_t before = StartedHelpers();
  EncodeResult result;
  std::string err;
  ASSERT_TRUE(EncodeText(LongText(), 3, &result, &err)) << err;
  std::size_t pieces = 0;
  const std::string streamed = Streamed(result, &pieces);
  const auto* text = reinterpret_cast<const unsigned char*>(result.text.data());
  const CodeTableForEncoding table(result, result.text.size());
  std::string blocks;
  EXPECT_TRUE(StreamEncodedBlocks(table, text, result.text.size(), streamed.size(), [&](std::string_view piece) {
    blocks += piece;
    return true;
  }));
  // Sized in full beforehand: pieces arrive with their own offset, and replace throws when the
  // offset lies past the end of the string.
  std::string at(streamed.size(), '\0');
  std::uint64_t length = 0;
  EXPECT_TRUE(EncodeTextAt(
      result,
      [&](std::string_view piece, std::uint64_t offset) {
        at.replace(offset, piece.size(), piece);
        return true;
      },
      &length));
  ParallelFor(100, [](std::size_t) {});
  EXPECT_EQ(StartedHelpers(), before);
  // Compared inside EXPECT_TRUE so that a mismatch does not print texts of over a megabyte.
  EXPECT_TRUE(blocks == streamed);
  EXPECT_EQ(length, streamed.size());
  EXPECT_TRUE(at == streamed);
}

TEST_F(ThreadsTest, StreamIsTheSameOnEveryThreadCountAndStopsWhenTheSinkRefuses) {
  EncodeResult result;
  std::string err;
  ASSERT_TRUE(EncodeText(LongText(), 2, &result, &err)) << err;
  std::string whole;
  AppendEncodedText(result, whole);
  for (const int threads : {1, 2, 3, 16}) {
    SCOPED_TRACE(threads);
    SetWorkerThreads(threads);
    std::size_t pieces = 0;
    EXPECT_TRUE(Streamed(result, &pieces) == whole);
    // The sink below refuses the third piece, so there must be more than three for the early stop
    // to show.
    ASSERT_GT(pieces, 3u);
    std::size_t calls = 0;
    std::string first;
    EXPECT_FALSE(StreamEncodedText(result, [&](std::string_view piece) {
      first += piece;
      return ++calls < 3;
    }));
    EXPECT_EQ(calls, 3u);
    // The refused piece was appended too, so first holds three pieces, which must be the beginning
    // of the whole text.
    EXPECT_EQ(whole.compare(0, first.size(), first), 0);
  }
}

}  // namespace
}  // namespace tarnelo
