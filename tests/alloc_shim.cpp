// Loaded into tarnelo-cli with LD_PRELOAD by the end-to-end tests of its
// threads: with TARNELO_FAIL_HELPER_ALLOC set to a number of bytes, every
// allocation of that size or more on a thread other than the main one
// fails, as when memory runs out while a helper works.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

namespace {

void* (*g_malloc)(std::size_t) = nullptr;
void* (*g_calloc)(std::size_t, std::size_t) = nullptr;
void (*g_free)(void*) = nullptr;
std::size_t g_fail_from = 0;

// dlsym allocates while it looks the real functions up: from here.
alignas(16) char g_boot[1 << 16];
std::size_t g_boot_used = 0;
bool g_loading = false;

void* Boot(std::size_t bytes) {
  void* p = g_boot + g_boot_used;
  g_boot_used += (bytes + 15) & ~std::size_t{15};
  return g_boot_used <= sizeof g_boot ? p : nullptr;
}

void Load() {
  g_loading = true;
  g_malloc = reinterpret_cast<void* (*)(std::size_t)>(dlsym(RTLD_NEXT, "malloc"));
  g_calloc = reinterpret_cast<void* (*)(std::size_t, std::size_t)>(dlsym(RTLD_NEXT, "calloc"));
  g_free = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_NEXT, "free"));
  if (const char* from = std::getenv("TARNELO_FAIL_HELPER_ALLOC")) g_fail_from = std::strtoull(from, nullptr, 10);
  g_loading = false;
}

bool Fails(std::size_t bytes) { return g_fail_from != 0 && bytes >= g_fail_from && gettid() != getpid(); }

}  // namespace

extern "C" void* malloc(std::size_t bytes) {
  if (g_malloc == nullptr) {
    if (g_loading) return Boot(bytes);
    Load();
  }
  if (Fails(bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return g_malloc(bytes);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
  if (g_calloc == nullptr) {
    if (g_loading) return Boot(count * size);
    Load();
  }
  if (Fails(count * size)) {
    errno = ENOMEM;
    return nullptr;
  }
  return g_calloc(count, size);
}

extern "C" void free(void* p) {
  if (p >= static_cast<void*>(g_boot) && p < static_cast<void*>(g_boot + sizeof g_boot)) return;
  if (g_free == nullptr) Load();
  g_free(p);
}
