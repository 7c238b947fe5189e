#include "cli/output_guard.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "text/system_error.h"

namespace tarnelo::cli {

namespace {

// What the handler reads: set before it is installed, never changed while
// it may run.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
struct Guard {
  volatile sig_atomic_t armed = 0;
  int file = -1;  // the file of standard output, whatever descriptor 1 becomes
  int null_device = -1;
  off_t size = 0;      // at start
  off_t position = 0;  // at start
  bool appending = false;
  bool taken_back = false;
  bool handled[std::size(kSignals)] = {};
  struct sigaction previous[std::size(kSignals)] = {};
};
Guard g_guard;

bool IsNullDevice(const struct stat& info) {
  return S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3);
}

// Only what is async-signal-safe. Descriptor 1 goes to the null device
// first, so that a thread's write after the cut goes nowhere; then the
// signal's own action ends the process, as it would have.
extern "C" void CutBackAndEnd(int signal_number) {
  const int saved_errno = errno;
  if (g_guard.armed) {
    (void)dup2(g_guard.null_device, STDOUT_FILENO);
    struct stat info {};
    // A handler can do nothing more about a cut that fails.
    if (fstat(g_guard.file, &info) == 0 && info.st_size > g_guard.size && ftruncate(g_guard.file, g_guard.size) != 0) {
    }
  }
  struct sigaction usual {};
  usual.sa_handler = SIG_DFL;
  sigemptyset(&usual.sa_mask);
  (void)sigaction(signal_number, &usual, nullptr);
  // Blocked while the handler runs: delivered, with its default action, as
  // it returns.
  (void)raise(signal_number);
  errno = saved_errno;
}

}  // namespace

void GuardOutput() {
  Guard& g = g_guard;
  if (g.armed) return;
  struct stat info {};
  if (fstat(STDOUT_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) return;
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  const off_t position = lseek(STDOUT_FILENO, 0, SEEK_CUR);
  if (flags < 0 || position < 0) return;
  g.file = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  g.null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (g.file < 0 || g.null_device < 0) {
    if (g.file >= 0) close(g.file);
    if (g.null_device >= 0) close(g.null_device);
    g.file = g.null_device = -1;
    return;
  }
  g.size = info.st_size;
  g.position = position;
  g.appending = (flags & O_APPEND) != 0;
  g.taken_back = false;
  g.armed = 1;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction before {};
    g.handled[i] = false;
    if (sigaction(kSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction cut {};
    cut.sa_handler = CutBackAndEnd;
    sigfillset(&cut.sa_mask);  // one cut, whatever else arrives meanwhile
    cut.sa_flags = SA_RESTART;
    g.handled[i] = sigaction(kSignals[i], &cut, &g.previous[i]) == 0;
  }
}

bool TakeBackOutput(std::string* err) {
  Guard& g = g_guard;
  if (!g.armed || g.taken_back) return true;
  g.taken_back = true;
  // What the buffer holds was never written, and must not be at exit.
  __fpurge(stdout);
  struct stat info {};
  if (fstat(g.file, &info) != 0 || (info.st_size > g.size && ftruncate(g.file, g.size) != 0) ||
      (!g.appending && lseek(g.file, g.position, SEEK_SET) != g.position)) {
    if (err != nullptr) *err = SystemErrorText(errno);
    return false;
  }
  return true;
}

void ReleaseOutput() {
  Guard& g = g_guard;
  if (!g.armed) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (g.handled[i]) (void)sigaction(kSignals[i], &g.previous[i], nullptr);
  g.armed = 0;
  close(g.file);
  close(g.null_device);
  g.file = g.null_device = -1;
}

bool OutputTakesBack() {
  struct stat info {};
  if (fstat(STDOUT_FILENO, &info) != 0) return false;
  if (IsNullDevice(info)) return true;
  const Guard& g = g_guard;
  return g.armed && (g.appending || g.position >= g.size);
}

void ReportFault(const std::string& message) {
  std::string reason;
  const std::string tail = TakeBackOutput(&reason)
                               ? ""
                               : "; y no se pudo quitar de la salida el texto ya escrito: " + reason;
  std::fprintf(stderr, "tarnelo-cli: %s%s\n", message.c_str(), tail.c_str());
}

bool CheckNotOutput(const std::string& path, std::string* err) {
  struct stat out {};
  struct stat in {};
  const bool from_stdin = path == "-";
  if (fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return true;
  if ((from_stdin ? fstat(STDIN_FILENO, &in) : stat(path.c_str(), &in)) != 0) return true;
  if (in.st_dev != out.st_dev || in.st_ino != out.st_ino) return true;
  *err = (from_stdin ? std::string("la entrada estándar") : "«" + path + "»") +
         ": el archivo de salida es el de entrada";
  return false;
}

}  // namespace tarnelo::cli
