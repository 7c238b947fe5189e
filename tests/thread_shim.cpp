// Loaded into tarnelo-cli with LD_PRELOAD by the end-to-end tests of its
// threads: every thread the process asks for is noted in the file that
// TARNELO_THREAD_MARKER names, and with TARNELO_REFUSE_THREADS set the
// system will not start it, as when there is no memory for its stack.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  if (const char* marker = std::getenv("TARNELO_THREAD_MARKER")) {
    const int fd = open(marker, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      (void)!write(fd, "+", 1);
      close(fd);
    }
  }
  if (std::getenv("TARNELO_REFUSE_THREADS") != nullptr) return EAGAIN;
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  return real(thread, attr, start, arg);
}
