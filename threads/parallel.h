// How many threads the long passes over a text may use, and the loops that
// hand out pieces of work to that many threads.
#pragma once

#include <cstddef>
#include <functional>

namespace tarnelo {

// A text this long or longer is read, converted and encoded on the worker
// threads; below it the threads cost more than they save.
constexpr std::size_t kParallelMinText = std::size_t{4} << 20;

// 1 (the default) keeps every pass on the calling thread: no thread is made.
void SetWorkerThreads(int threads);
int WorkerThreads();

// The threads the process may run on (its CPU affinity), at least 1.
int AvailableCores();

// Runs task(0) to task(count - 1), on up to WorkerThreads() threads of which
// the caller is one; returns when all are done. A loop inside a task runs on
// that task's thread alone. If a task throws, no further pieces are handed
// out and the first exception reaches the caller once every thread is done.
// A helper the system will not start leaves its pieces to the threads there
// are.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& task);

// The same, telling each task which of the threads runs it: 0 for the
// caller, up to ParallelThreads(count) - 1, so that each thread may keep a
// buffer of its own.
void ParallelForOnThreads(std::size_t count, const std::function<void(std::size_t index, std::size_t thread)>& task);
std::size_t ParallelThreads(std::size_t count);

// Items 0 to count - 1 made on up to `producers` helpers and taken in order
// on the calling thread. Item i goes into buffer OrderedSlot(i, producers)
// of OrderedSlots(producers): producer p makes items p, p + producers, ...
// into its own two buffers in turn, so that a buffer stays in the cache of
// the core that writes it; a buffer is made into again once `consume` has
// taken its item. With one worker thread, inside a loop, or when no helper
// starts, the caller makes and takes each item in turn, in buffer 0.
// `consume` returning false stops the run: the producers stop after their
// current item and the function returns false. An exception from either
// side stops it the same way and reaches the caller.
[[nodiscard]] bool ProduceInOrder(std::size_t count, std::size_t producers,
                                  const std::function<void(std::size_t item, std::size_t slot)>& produce,
                                  const std::function<bool(std::size_t item, std::size_t slot)>& consume);
std::size_t OrderedSlots(std::size_t producers);
std::size_t OrderedSlot(std::size_t item, std::size_t producers);

// Helper threads this process has started so far: 0 for a run on one
// thread.
std::size_t StartedHelpers();

}  // namespace tarnelo
