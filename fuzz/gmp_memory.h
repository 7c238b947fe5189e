// GMP's limbs through the C library's allocator, not the sanitizer's.
//
// GMP is not instrumented, so the sanitizer checks no access to its limbs;
// all its allocations would buy is a stack trace recorded on each, which
// was a third of the statistics' time (they make and drop thousands of
// temporaries an input). Our own objects stay on the sanitizer's heap.
// Called before any GMP number exists: one allocated by one allocator and
// freed by the other would be a fault.
#pragma once

#include <gmp.h>

#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace tarnelo::fuzz {

inline void* GmpMemory(void* memory) {
  if (memory == nullptr) std::abort();  // as GMP's own allocator does
  return memory;
}

inline void UseLibcForGmp() {
  mp_set_memory_functions([](std::size_t size) { return GmpMemory(__libc_malloc(size)); },
                          [](void* pointer, std::size_t, std::size_t size) {
                            return GmpMemory(__libc_realloc(pointer, size));
                          },
                          [](void* pointer, std::size_t) { __libc_free(pointer); });
}

}  // namespace tarnelo::fuzz
