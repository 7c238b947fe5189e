#include "threads/parallel.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace tarnelo {

namespace {

std::atomic<int> g_threads{1};
std::atomic<std::size_t> g_started{0};

// Helper threads kept for the life of the process. Threads made and ended
// for every loop cost more than a loop over a long text takes: besides the
// creation, each thread that ends gives its stack back with madvise, which
// flushes the TLB of every core the process runs on (9% of a 100 MiB run's
// time on this virtual machine, seven loops of fifteen threads).
class Pool {
 public:
  using Work = std::function<void(std::size_t thread, std::size_t threads)>;

  // Runs work(0, n) on the calling thread and work(1, n) to work(n - 1, n)
  // on helpers, n being `threads` or fewer when the system starts no more;
  // returns when all have returned. One loop at a time. The first exception
  // any of them throws is thrown here once all have returned.
  void Run(std::size_t threads, const Work& work) {
    const std::lock_guard<std::mutex> one_at_a_time(m_submit);
    std::unique_lock<std::mutex> lock(m_mutex);
    // A helper made now takes part in this loop: it has seen no loop yet. A
    // thread the system will not start (no memory for its stack) leaves the
    // work to the helpers there are.
    while (m_helpers + 1 < threads) {
      try {
        std::thread(&Pool::Help, this, m_helpers + 1).detach();
      } catch (const std::system_error&) {
        break;
      } catch (const std::bad_alloc&) {
        break;
      }
      ++m_helpers;
      ++g_started;
    }
    threads = std::min(threads, m_helpers + 1);
    m_work = &work;
    m_threads = threads;
    m_running = threads - 1;
    m_failure = nullptr;
    ++m_loop;
    lock.unlock();
    m_wake.notify_all();
    Perform(work, 0, threads);
    lock.lock();
    m_done.wait(lock, [&] { return m_running == 0; });
    if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
  }

  // Whether this thread is running a loop's work: a loop inside it runs on
  // that thread alone.
  static bool& InLoop() {
    thread_local bool in_loop = false;
    return in_loop;
  }

 private:
  void Help(std::size_t id) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [&] { return m_loop != seen; });
      seen = m_loop;
      // Every helper wanted finishes a loop before the next starts, so none
      // misses one it is wanted for.
      if (id >= m_threads) continue;
      const Work* work = m_work;
      const std::size_t threads = m_threads;
      lock.unlock();
      Perform(*work, id, threads);
      lock.lock();
      if (--m_running == 0) m_done.notify_one();
    }
  }

  // A helper's exception would end the process: it is kept for the caller.
  void Perform(const Work& work, std::size_t id, std::size_t threads) {
    InLoop() = true;
    try {
      work(id, threads);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_failure) m_failure = std::current_exception();
    }
    InLoop() = false;
  }

  std::mutex m_submit;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::size_t m_helpers = 0;
  std::uint64_t m_loop = 0;
  const Work* m_work = nullptr;
  std::size_t m_threads = 0;
  std::size_t m_running = 0;
  std::exception_ptr m_failure;
};

// Never destroyed: detached helpers wait in it until the process ends. A
// child of fork has none of its parent's helpers and starts a pool afresh.
Pool* g_pool = nullptr;

Pool& ThePool() {
  static const bool once = [] {
    g_pool = new Pool;
    (void)pthread_atfork(nullptr, nullptr, [] { g_pool = new Pool; });
    return true;
  }();
  (void)once;
  return *g_pool;
}

// An ordered run's buffer: `free_for` is the item that may be made into it
// next, `ready` the item it holds once made. 32-bit values wait on a futex
// of their own.
struct OrderedState {
  std::atomic<std::uint32_t> free_for;
  std::atomic<std::uint32_t> ready;
};

constexpr std::uint32_t kNoItem = ~std::uint32_t{0};
// Stored in every buffer's values when a run stops, so that whoever waits
// on one wakes; never a value a waiter has seen before the stop.
constexpr std::uint32_t kStopped = kNoItem - 1;

// Waits until `value` holds `wanted`; false when `stop` was set instead.
bool WaitFor(const std::atomic<std::uint32_t>& value, std::uint32_t wanted, const std::atomic<bool>& stop) {
  for (std::uint32_t seen; (seen = value.load()) != wanted;) {
    if (stop) return false;
    value.wait(seen);
  }
  return !stop;
}

bool ProduceThenConsume(std::size_t count, const std::function<void(std::size_t, std::size_t)>& produce,
                        const std::function<bool(std::size_t, std::size_t)>& consume) {
  for (std::size_t i = 0; i < count; ++i) {
    produce(i, 0);
    if (!consume(i, 0)) return false;
  }
  return true;
}

}  // namespace

void SetWorkerThreads(int threads) { g_threads = std::max(1, threads); }

int WorkerThreads() { return g_threads; }

std::size_t StartedHelpers() { return g_started; }

int AvailableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::size_t ParallelThreads(std::size_t count) {
  return std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(WorkerThreads()), count));
}

void ParallelForOnThreads(std::size_t count, const std::function<void(std::size_t, std::size_t)>& task) {
  const std::size_t threads = ParallelThreads(count);
  if (threads <= 1 || Pool::InLoop()) {
    for (std::size_t i = 0; i < count; ++i) task(i, 0);
    return;
  }
  // Pieces are taken in order from one counter, so a slow thread holds up
  // no more than its current piece.
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  ThePool().Run(threads, [&](std::size_t thread, std::size_t) {
    try {
      for (std::size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;)
        task(i, thread);
    } catch (...) {
      failed = true;
      throw;
    }
  });
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& task) {
  ParallelForOnThreads(count, [&](std::size_t i, std::size_t) { task(i); });
}

std::size_t OrderedSlots(std::size_t producers) { return 2 * std::max<std::size_t>(1, producers); }

std::size_t OrderedSlot(std::size_t item, std::size_t producers) {
  producers = std::max<std::size_t>(1, producers);
  return item % producers * 2 + item / producers % 2;
}

bool ProduceInOrder(std::size_t count, std::size_t producers,
                    const std::function<void(std::size_t, std::size_t)>& produce,
                    const std::function<bool(std::size_t, std::size_t)>& consume) {
  producers = std::max<std::size_t>(1, producers);
  const std::size_t helpers =
      std::min(producers, static_cast<std::size_t>(WorkerThreads()) - 1);
  if (helpers == 0 || count <= 1 || Pool::InLoop()) return ProduceThenConsume(count, produce, consume);

  const std::size_t slots = OrderedSlots(producers);
  const auto state = std::make_unique<OrderedState[]>(slots);
  for (std::size_t i = 0; i < slots; ++i) {
    OrderedState& s = state[OrderedSlot(i, producers)];
    s.free_for = static_cast<std::uint32_t>(i);
    s.ready = kNoItem;
  }
  std::atomic<bool> stop{false};
  const auto halt = [&] {
    stop = true;
    for (std::size_t i = 0; i < slots; ++i) {
      state[i].free_for.store(kStopped);
      state[i].free_for.notify_all();
      state[i].ready.store(kStopped);
      state[i].ready.notify_all();
    }
  };
  bool taken = true;
  ThePool().Run(helpers + 1, [&](std::size_t thread, std::size_t threads) {
    try {
      if (thread == 0 && threads == 1) {
        taken = ProduceThenConsume(count, produce, consume);
      } else if (thread == 0) {
        for (std::size_t i = 0; i < count; ++i) {
          OrderedState& s = state[OrderedSlot(i, producers)];
          if (!WaitFor(s.ready, static_cast<std::uint32_t>(i), stop)) return;
          if (!consume(i, OrderedSlot(i, producers))) {
            taken = false;
            halt();
            return;
          }
          s.free_for.store(static_cast<std::uint32_t>(i + slots));
          s.free_for.notify_one();
        }
      } else {
        // Fewer helpers than producers (the system started no more): each
        // takes the items of several producers, still in order.
        const std::size_t p = thread - 1;
        const std::size_t makers = threads - 1;
        for (std::size_t i = p % producers; i < count; ++i) {
          if (i % producers % makers != p) continue;
          const std::size_t slot = OrderedSlot(i, producers);
          OrderedState& s = state[slot];
          if (!WaitFor(s.free_for, static_cast<std::uint32_t>(i), stop)) return;
          produce(i, slot);
          s.ready.store(static_cast<std::uint32_t>(i));
          s.ready.notify_one();
        }
      }
    } catch (...) {
      halt();
      throw;
    }
  });
  return taken;
}

}  // namespace tarnelo
