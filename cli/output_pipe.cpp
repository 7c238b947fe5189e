#include "cli/output_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace tarnelo {

void EnlargePipe(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
  long limit = 1 << 20;
  if (std::FILE* f = std::fopen("/proc/sys/fs/pipe-max-size", "re")) {
    if (std::fscanf(f, "%ld", &limit) != 1) limit = 1 << 20;
    std::fclose(f);
  }
  // An unprivileged process past its user's pipe quota gets EPERM: halve.
  for (long size = limit; size > (64 << 10); size /= 2) {
    if (fcntl(fd, F_GETPIPE_SZ) >= size) return;
    if (fcntl(fd, F_SETPIPE_SZ, static_cast<int>(size)) >= 0) return;
  }
}

}  // namespace tarnelo
