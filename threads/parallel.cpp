#include "threads/parallel.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tarnelo {

namespace {

std::atomic<int> g_threads{1};

// Helper threads kept for the life of the process. Threads made and ended
// for every loop cost more than a loop over a long text takes: besides the
// creation, each thread that ends gives its stack back with madvise, which
// flushes the TLB of every core the process runs on (9% of a 100 MiB run's
// time on this virtual machine, seven loops of fifteen threads).
class Pool {
 public:
  // Runs work(0) on the calling thread and work(1) to work(threads - 1) on
  // helpers; returns when all have returned. One loop at a time.
  void Run(std::size_t threads, const std::function<void(std::size_t)>& work) {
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
      }
      ++m_helpers;
    }
    threads = std::min(threads, m_helpers + 1);
    m_work = &work;
    m_wanted = threads - 1;
    m_running = threads - 1;
    ++m_loop;
    lock.unlock();
    m_wake.notify_all();
    InLoop() = true;
    work(0);
    InLoop() = false;
    lock.lock();
    m_done.wait(lock, [&] { return m_running == 0; });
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
      if (id > m_wanted) continue;
      const std::function<void(std::size_t)>* work = m_work;
      lock.unlock();
      InLoop() = true;
      (*work)(id);
      InLoop() = false;
      lock.lock();
      if (--m_running == 0) m_done.notify_one();
    }
  }

  std::mutex m_submit;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::size_t m_helpers = 0;
  std::uint64_t m_loop = 0;
  const std::function<void(std::size_t)>* m_work = nullptr;
  std::size_t m_wanted = 0;
  std::size_t m_running = 0;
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

}  // namespace

void SetWorkerThreads(int threads) { g_threads = std::max(1, threads); }

int WorkerThreads() { return g_threads; }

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
  ThePool().Run(threads, [&](std::size_t thread) {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) task(i, thread);
  });
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& task) {
  ParallelForOnThreads(count, [&](std::size_t i, std::size_t) { task(i); });
}

}  // namespace tarnelo
