// tarnelo-cli's writers in-process: into a full disk, into a pipe whose
// reader has gone, and into a memory file read back and held against what
// the whole program writes; and a mode that throws, caught.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "cli/method_output.h"
#include "cli/modes.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/run.h"
#include "cli/write_check.h"
#include "command/encode_request.h"
#include "command/source.h"
#include "threads/parallel.h"

namespace {

using tarnelo::EncodeResult;

// A failed encoding is recorded as a test failure but does not stop the caller, which then gets
// back whatever is in `result`.
EncodeResult Encode(std::string text, int order = 2) {
  EncodeResult result;
  std::string err;
  EXPECT_TRUE(tarnelo::EncodeText(std::move(text), order, tarnelo::MergedNodePlace::kBelowEqual, &result, &err)) << err;
  return result;
}

// Each way the usual output is written, from the same result.
struct Writer {
  const char* name;
  bool (*write)(const EncodeResult& result, std::FILE* out, std::string* err);
};
// The order matters: AMemoryFileHoldsWhatTheProgramWrites picks its writers from this table by
// index (0, 2, 3 and 5), so a new entry belongs at the end.
const Writer kWriters[] = {
    {"text", [](const EncodeResult& r, std::FILE* out, std::string* err) { return WriteResults(r, out, true, err); }},
    {"source text",
     [](const EncodeResult& r, std::FILE* out, std::string* err) { return WriteResults(r, out, false, err); }},
    {"json", [](const EncodeResult& r, std::FILE* out, std::string* err) { return WriteJson(r, out, "", err); }},
    {"json --reduction", [](const EncodeResult& r, std::FILE* out,
                            std::string* err) { return WriteJson(r, out, tarnelo::ReductionJsonMembers(r), err); }},
    {"tree",
     [](const EncodeResult& r, std::FILE* out, std::string* err) {
       return WriteMethodOutput(r, {.reduction = false, .tree = "dot", .all_orders = false}, false, out, true, err);
     }},
    {"tally json", [](const EncodeResult& r, std::FILE* out,
                      std::string* err) { return WriteTallyJson(tarnelo::TallyText(r.text), out, err); }},
};

// A writer fails either at once, on the write that reaches the descriptor,
// or at the flush; never silently.
void ExpectFailure(const Writer& writer, const EncodeResult& result, std::FILE* out, const std::string& message) {
  std::string err;
  const bool written = writer.write(result, out, &err);
  // True from the writer can mean that the bytes are still in the stream's buffer, so the flush
  // has to report the failure. On either path `err` must end up holding the same message.
  if (written) {
    EXPECT_FALSE(tarnelo::FinishOutput(out, &err));
  }
  EXPECT_EQ(err, message);
}

TEST(CliOutput, AFullDiskFailsEveryWriterWithItsMessage) {
  // The short text gives a few dozen characters of output. The long one has 300003 characters, and
  // its encoded text takes at least two characters for each, a space and a digit, so over 600000.
  for (const std::string& text : {std::string("abracadabra"), std::string(300000, 'a') + "bcd"}) {
    const EncodeResult result = Encode(text);
    for (const Writer& writer : kWriters) {
      SCOPED_TRACE(std::string(writer.name) + ", " + std::to_string(text.size()));
      std::FILE* full = std::fopen("/dev/full", "w");
      ASSERT_NE(full, nullptr);
      ExpectFailure(writer, result, full, "no se puede escribir la salida: no queda espacio en el disco");
      std::fclose(full);
    }
  }
  // The encoded text goes to the descriptor around the buffer: its failure
  // is the writer's own answer, not left for the flush.
  std::FILE* full = std::fopen("/dev/full", "w");
  std::string err;
  // Called directly because ExpectFailure would also accept a failure that shows only at the
  // flush.
  EXPECT_FALSE(WriteResults(Encode("abracadabra"), full, true, &err));
  EXPECT_EQ(err, "no se puede escribir la salida: no queda espacio en el disco");
  std::fclose(full);
}

TEST(CliOutput, APipeWithoutItsReaderFailsEveryWriter) {
  // By default, writing to a pipe with no reader kills the process with SIGPIPE. Ignored, the
  // signal gives way to an EPIPE error that the writer can report. The old handler is put back at
  // the end for the tests that follow.
  const auto old = std::signal(SIGPIPE, SIG_IGN);
  const EncodeResult result = Encode("abracadabra");
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // With the only read end closed before anything is written, the first write to reach the
    // descriptor fails.
    close(fds[0]);
    std::FILE* out = fdopen(fds[1], "w");
    ASSERT_NE(out, nullptr);
    ExpectFailure(writer, result, out, "no se puede escribir la salida: la salida se ha cerrado");
    std::fclose(out);
  }
  std::signal(SIGPIPE, old);
}

// The program's standard output for `args` on `input`.
std::string ProgramOutput(const std::string& args, const std::string& input) {
  // mkstemp replaces the X's in place, so this has to be a writable array and not a pointer to a
  // literal.
  char path[] = "/tmp/tarnelo-output-test-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fd);
  // The program's path and the input's are quoted, but `args` is left bare for the shell to split:
  // "-n 3" arrives as two arguments.
  const std::string command = std::string("'") + TARNELO_CLI + "' " + args + " < '" + path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  unlink(path);
  return out;
}

std::string MemoryFileText(int fd) {
  std::string text;
  char buffer[1 << 16];
  // pread takes its own offset, so reading starts at byte 0 although the writes left the
  // descriptor's position at the end, and that position is not moved.
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

// Into a memory file (a regular file: a long encoded text is written at its
// offsets from every thread), the writers give what the program writes.
TEST(CliOutput, AMemoryFileHoldsWhatTheProgramWrites) {
  std::string long_text;
  // Each line is 43 to 45 bytes long, and its number runs from 0 to 976 before repeating. The loop
  // ends with the first line that reaches 5 MiB.
  for (int i = 0; long_text.size() < (std::size_t{5} << 20); ++i)
    long_text += "En un lugar de la Mancha, " + std::to_string(i % 977) + " de cuyo nombre\n";
  struct Case {
    const char* name;
    std::string text, args;
    int order;
    bool (*write)(const EncodeResult& result, std::FILE* out, std::string* err);
  };
  // `order` must agree with the `-n` in `args`, or be 2, the program's default, where there is
  // none; otherwise the two sides would encode with different codes.
  const Case cases[] = {
      {"text", "abracadabra", "-n 3", 3, kWriters[0].write},
      {"json", "abracadabra", "--json", 2, kWriters[2].write},
      {"json --reduction", "abracadabra", "--json --reduction", 2, kWriters[3].write},
      {"tally json", "abracadabra\n", "--tally --json", 2, kWriters[5].write},
      {"long text", long_text, "-n 4", 4, kWriters[0].write},
      {"long json", long_text, "--json", 2, kWriters[2].write},
  };
  tarnelo::SetWorkerThreads(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = memfd_create("tarnelo-output", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::FILE* out = fdopen(fd, "w+");
    ASSERT_NE(out, nullptr);
    std::string err;
    ASSERT_TRUE(c.write(Encode(c.text, c.order), out, &err)) << err;
    // The flush has to come before the read: bytes still in the stream's buffer are not in the
    // memory file yet.
    ASSERT_TRUE(tarnelo::FinishOutput(out, &err)) << err;
    // Read before fclose, which closes `fd` too and with it the last hold on the memory file.
    const std::string written = MemoryFileText(fd);
    std::fclose(out);
    const std::string expected = ProgramOutput(c.args, c.text);
    EXPECT_GT(written.size(), 0u);
    // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing megabytes of text; the
    // sizes and the first 300 bytes are shown instead.
    EXPECT_TRUE(written == expected) << written.size() << " bytes against " << expected.size() << "\n"
                                     << written.substr(0, 300);
  }
  tarnelo::SetWorkerThreads(1);
}

// Standard error, read back after `run`.
template <typename Run>
std::string StandardError(Run run) {
  // Anything already buffered goes to the real standard error, not into the captured text.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int fd = memfd_create("tarnelo-stderr", MFD_CLOEXEC);
  // The swap is made on the descriptor, so it catches both stdio output and direct writes. `run`
  // must return normally, because the steps that restore standard error come after it.
  dup2(fd, STDERR_FILENO);
  run();
  // Flushed again while descriptor 2 is still the memory file, so that nothing `run` printed
  // escapes the capture.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  const std::string text = MemoryFileText(fd);
  close(fd);
  return text;
}

TEST(CliOutput, AModeThatThrowsEndsWithAMessageAndStatusOne) {
  struct Case {
    const char* name;
    int (*run)(const tarnelo::CliOptions&);
    std::string message;
  };
  const Case cases[] = {
      {"no memory", [](const tarnelo::CliOptions&) -> int { throw std::bad_alloc(); },
       "tarnelo-cli: no hay memoria suficiente para este texto\n"},
      {"no thread",
       [](const tarnelo::CliOptions&) -> int {
         // The same error that std::thread's constructor throws when the system cannot start a
         // thread, raised here without having to exhaust anything.
         throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
       },
       "tarnelo-cli: el sistema no ha dejado iniciar un hilo de trabajo (el recurso no está disponible por ahora): "
       "pruebe con menos hilos\n"},
      {"anything else", [](const tarnelo::CliOptions&) -> int { throw std::runtime_error("x"); },
       "tarnelo-cli: error inesperado: x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tarnelo::ModeRow mode{tarnelo::Mode::kEncode, "prueba", {}, {}, {}, "", true, c.run};
    // Starts at a value no case expects, so the 1 checked below can only come from RunMode.
    int status = -1;
    // RunMode has to turn the exception into a message and a status itself; one that got out would
    // leave StandardError before it restored the descriptor.
    const std::string err = StandardError([&] { status = tarnelo::cli::RunMode(mode, tarnelo::CliOptions{}); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, c.message);
  }
}

}  // namespace
