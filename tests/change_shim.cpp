// Loaded into tarnelo-cli with LD_PRELOAD by the tests of a file read in two
// passes: the second time the file TARNELO_CHANGE_FILE is read at its start
// (the second pass begins), it is changed as TARNELO_CHANGE says, before the
// read: "grow" appends a byte, "shrink" drops the last one, "swap:N" writes
// byte N over with another letter of the text, so the size stays and
// a piece's tally differs.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

using Pread = ssize_t (*)(int, void*, size_t, off_t);

std::atomic<int> g_starts{0};

bool IsTheFile(int fd, const char* path) {
  struct stat a {}, b {};
  return fstat(fd, &a) == 0 && stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void Change(const char* path, const char* how) {
  const int fd = open(path, O_RDWR);
  if (fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) == 0) {
    if (std::strcmp(how, "grow") == 0) {
      (void)!pwrite(fd, "x", 1, info.st_size);
    } else if (std::strcmp(how, "shrink") == 0) {
      (void)!ftruncate(fd, info.st_size - 1);
    } else if (std::strncmp(how, "swap:", 5) == 0) {
      const off_t at = std::strtoll(how + 5, nullptr, 10);
      char c = 0;
      if (pread(fd, &c, 1, at) == 1) {
        c = c == 'a' ? 'e' : 'a';
        (void)!pwrite(fd, &c, 1, at);
      }
    }
  }
  close(fd);
}

ssize_t Read(Pread real, int fd, void* buffer, size_t n, off_t offset) {
  const char* path = std::getenv("TARNELO_CHANGE_FILE");
  const char* how = std::getenv("TARNELO_CHANGE");
  if (path != nullptr && how != nullptr && offset == 0 && IsTheFile(fd, path) && ++g_starts == 2) Change(path, how);
  return real(fd, buffer, n, offset);
}

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t n, off_t offset) {
  static const auto real = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread"));
  return Read(real, fd, buffer, n, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t n, off_t offset) {
  static const auto real = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread64"));
  return Read(real, fd, buffer, n, offset);
}
