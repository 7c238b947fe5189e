// How many threads the long passes over a text may use, and a loop that
// hands out pieces of work to that many threads.
#pragma once

#include <cstddef>
#include <functional>

namespace tarnelo {

// A text this long or longer is read, converted and encoded on the worker
// threads; below it the threads cost more than they save.
constexpr std::size_t kParallelMinText = std::size_t{4} << 20;

// 1 (the default) keeps every pass on the calling thread.
void SetWorkerThreads(int threads);
int WorkerThreads();

// The threads the process may run on (its CPU affinity), at least 1.
int AvailableCores();

// Runs task(0) to task(count - 1), on up to WorkerThreads() threads of which
// the caller is one; returns when all are done. Tasks must not throw.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& task);

// The same, telling each task which of the threads runs it: 0 for the
// caller, up to ParallelThreads(count) - 1, so that each thread may keep a
// buffer of its own.
void ParallelForOnThreads(std::size_t count, const std::function<void(std::size_t index, std::size_t thread)>& task);
std::size_t ParallelThreads(std::size_t count);

}  // namespace tarnelo
