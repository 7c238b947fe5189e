/*
 * Runs numbered pieces of work on threads started for each call, the caller itself working as
 * thread 0. One process-wide setting, capped by the number of pieces, decides how many threads
 * take part.
 */
#include "engine/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tarnelo {

namespace {
std::atomic<int> g_threads{1};
}  // namespace

void SetWorkerThreads(int threads) { g_threads = std::max(1, threads); }

int WorkerThreads() { return g_threads; }

int AvailableCores() {
  cpu_set_t set;
  // Counts the cores the calling thread may run on, which can be fewer than the machine has.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::size_t ParallelThreads(std::size_t count) {
  // With 8 workers set, 3 pieces get 3 threads and 0 pieces still give 1.
  return std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(WorkerThreads()), count));
}

void ParallelForOnThreads(std::size_t count, const std::function<void(std::size_t, std::size_t)>& task) {
  const std::size_t threads = ParallelThreads(count);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) task(i, 0);
    return;
  }
  // Pieces are taken in order from one counter, so a slow thread holds up
  // no more than its current piece.
  std::atomic<std::size_t> next{0};
  const auto work = [&](std::size_t thread) {
    // Each fetch_add yields a different index, so no piece runs twice.
    for (std::size_t i; (i = next.fetch_add(1)) < count;) task(i, thread);
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work, t);
  work(0);
  // The helpers use next and task by reference, so they must end before this returns.
  for (std::thread& helper : helpers) helper.join();
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& task) {
  ParallelForOnThreads(count, [&](std::size_t i, std::size_t) { task(i); });
}

}  // namespace tarnelo
