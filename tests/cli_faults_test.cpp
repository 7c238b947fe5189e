// tarnelo-cli when a run goes wrong: a write that fails, a signal, an input
// that is its own output, a file that changes between the decode's passes.
// The real binary is forked with its descriptors set up here, so that each
// fault is injected at a known point and the files are measured after.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli_support.h"

namespace tarnelo::testing {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// How the child is set up before it runs tarnelo-cli.
struct ChildSetup {
  int in = -1;                       // standard input; -1 for /dev/null
  int out = -1;                      // standard output
  std::string err_path;              // standard error, a file
  bool err_to_out = false;           // standard error onto standard output
  rlim_t file_size = RLIM_INFINITY;  // RLIMIT_FSIZE: a write past it fails with EFBIG
  std::vector<int> ignored;          // signals ignored when it starts
};

pid_t Start(const std::vector<std::string>& args, const ChildSetup& setup) {
  const pid_t child = fork();
  if (child != 0) return child;
  const int in = setup.in >= 0 ? setup.in : open("/dev/null", O_RDONLY);
  const int err = setup.err_to_out ? setup.out : open(setup.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(setup.out, STDOUT_FILENO) < 0 ||
      dup2(err, STDERR_FILENO) < 0)
    _exit(125);
  // Past the limit a write fails instead of raising SIGXFSZ: the write error
  // of a full disk, without a disk.
  if (setup.file_size != RLIM_INFINITY) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{setup.file_size, setup.file_size};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
  }
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);
  for (const int s : setup.ignored) signal(s, SIG_IGN);
  std::vector<char*> argv{const_cast<char*>(TARNELO_CLI)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(TARNELO_CLI, argv.data());
  _exit(126);
}

int Wait(pid_t child) {
  int raw = 0;
  EXPECT_EQ(waitpid(child, &raw, 0), child);
  return raw;
}

std::uintmax_t SizeOf(const std::string& path) {
  return std::filesystem::file_size(path);
}

// Digits 0 to 9 over and over: with the order-10 code of ten letters each
// digit is a word, and decodes to one letter.
std::string Digits(std::size_t n) {
  std::string d(n, '0');
  for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<char>('0' + i % 10);
  return d;
}

class CliFaults : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    text_ = File("texto.txt", Text());
    code_ = File("code.json", Cli("--json -n 10", "abcdefghij").out);
    letters_ = Cli("--decode --code '" + code_ + "'", "0123456789").out;
    ASSERT_EQ(letters_.size(), 10u);
    Cli("--tally '" + text_ + "'");
    tally_ = File("texto.tally", Slurp(dir_ / "out"));
    letters_file_ = File("diez.txt", Letters(4096));
    encoded_ = File("texto.e", Cli("--code '" + code_ + "' '" + letters_file_ + "'").out);
  }

  // A text every mode writes more than a few hundred bytes of.
  static std::string Text() {
    std::string text;
    while (text.size() < 20000) text += "En un lugar de la Mancha, de cuyo nombre no quiero acordarme. ";
    return text;
  }

  std::string Letters(std::size_t n) const {
    std::string t(n, 'a');
    for (std::size_t i = 0; i < n; ++i) t[i] = letters_[i % 10];
    return t;
  }

  // Every mode that writes into standard output, with its files.
  std::vector<std::vector<std::string>> Modes() const {
    return {{text_},
            {"--json", text_},
            {"--reduction", text_},
            {"--json", "--reduction", text_},
            {"--tree", "svg", text_},
            {"--all-orders", text_},
            {"--compare-codes", text_},
            {"--tally", text_},
            {"--tally", "--json", text_},
            {"--source", tally_},
            {"--source", tally_, "--tree", "dot"},
            {"--source", tally_, "--compare-codes"},
            {"--code", code_, letters_file_},
            {"--code", code_, "--json", letters_file_},
            {"--decode", "--code", code_, encoded_},
            {"--help"},
            {"--version"}};
  }

  int OpenOut(const std::string& path, int flags) { return open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0600); }

  std::string text_, code_, letters_, letters_file_, tally_, encoded_;
};

std::string Joined(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
  return line;
}

// A write that fails halfway leaves the file as it was before the run:
// empty when the shell emptied it, its old contents when it was appended
// to, and the message alone when standard error goes there too.
TEST_F(CliFaults, AFailedWriteCutsTheFileBackInEveryMode) {
  const std::string header = "cabecera de otro programa\n";
  struct Way {
    const char* name;
    int flags;
    bool err_to_out;
  };
  const Way ways[] = {{"emptied by the shell", O_TRUNC, false},
                      {"appended to", O_APPEND, false},
                      {"written after its end", 0, false},
                      {"standard error there too", O_APPEND, true}};
  for (const std::vector<std::string>& args : Modes()) {
    for (const Way& way : ways) {
      SCOPED_TRACE(Joined(args) + ", " + way.name);
      const std::string out = (dir_ / "salida").string();
      File("salida", header);
      const int fd = OpenOut(out, way.flags);
      ASSERT_GE(fd, 0);
      if (way.flags == 0) {
        ASSERT_EQ(lseek(fd, 0, SEEK_END), static_cast<off_t>(header.size()));
      }
      const std::size_t before = way.flags == O_TRUNC ? 0 : header.size();
      ChildSetup setup;
      setup.out = fd;
      setup.err_path = (dir_ / "err").string();
      setup.err_to_out = way.err_to_out;
      // Room for a few bytes of the run and for the message.
      setup.file_size = before + 100;
      const int raw = Wait(Start(args, setup));
      close(fd);
      ASSERT_TRUE(WIFEXITED(raw)) << raw;
      EXPECT_EQ(WEXITSTATUS(raw), 1);
      const std::string message = "tarnelo-cli: no se puede escribir la salida: el archivo es demasiado grande\n";
      const std::string kept = way.flags == O_TRUNC ? "" : header;
      if (way.err_to_out) {
        EXPECT_EQ(Slurp(out), kept + message);
      } else {
        EXPECT_EQ(Slurp(out), kept);
        EXPECT_EQ(Slurp(dir_ / "err"), message);
      }
    }
  }
}

// A long text's encoded text is written by several threads at their
// offsets in a file not opened for appending: a write that fails among them
// is cut back the same.
TEST_F(CliFaults, ALongTextWrittenOnThreadsIsCutBackToo) {
  const std::string letters = File("largas.txt", Letters(5 * kMiB));
  const std::string header = "cabecera\n";
  for (const int flags : {0, O_APPEND}) {
    for (const char* threads : {"1", "4"}) {
      for (const std::vector<std::string>& args :
           {std::vector<std::string>{letters}, {"--json", letters}, {"--code", code_, letters}}) {
        std::vector<std::string> run = {"--threads", threads};
        run.insert(run.end(), args.begin(), args.end());
        SCOPED_TRACE(Joined(run) + (flags == 0 ? ", after its end" : ", appended"));
        const std::string out = (dir_ / "salida").string();
        File("salida", header);
        const int fd = OpenOut(out, flags);
        lseek(fd, 0, SEEK_END);
        ChildSetup setup;
        setup.out = fd;
        setup.err_path = (dir_ / "err").string();
        setup.file_size = 3 * kMiB;
        const int raw = Wait(Start(run, setup));
        close(fd);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
        EXPECT_EQ(Slurp(out), header);
        EXPECT_EQ(Slurp(dir_ / "err"), "tarnelo-cli: no se puede escribir la salida: el archivo es demasiado grande\n");
      }
    }
  }
}

// A full disk, as the machine has one: a small tmpfs.
TEST_F(CliFaults, AFullDiskCutsTheFileBack) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root; the size limit stands for it";
  const std::filesystem::path disk = dir_ / "disco";
  std::filesystem::create_directory(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const std::string out = (disk / "salida").string();
  const std::string big = File("grande.txt", Text() + Text() + Text() + Text() + Text());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{big}, {"--threads", "1", big}, {"--code", code_, File("l.txt", Letters(200000))}}) {
    SCOPED_TRACE(Joined(args));
    File("salida-previa", "");
    std::filesystem::copy_file(dir_ / "salida-previa", out, std::filesystem::copy_options::overwrite_existing);
    {
      const int fd = OpenOut(out, O_APPEND);
      ASSERT_EQ(write(fd, "antes\n", 6), 6);
      ChildSetup setup;
      setup.out = fd;
      setup.err_path = (dir_ / "err").string();
      const int raw = Wait(Start(args, setup));
      close(fd);
      EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    }
    EXPECT_EQ(Slurp(out), "antes\n");
    EXPECT_EQ(Slurp(dir_ / "err"), "tarnelo-cli: no se puede escribir la salida: no queda espacio en el disco\n");
  }
  EXPECT_EQ(umount(disk.c_str()), 0);
}

// A signal in the middle of a run that has written 16 MiB into the file:
// the file is cut back and the process ends by that signal, as it would
// have. An ignored signal stays ignored; SIGKILL cannot be caught and
// leaves what was written.
TEST_F(CliFaults, ASignalCutsTheFileBackAndStillEndsTheRun) {
  const std::string header = "cabecera\n";
  struct Case {
    int signal;
    int flags;
    bool ignored;
    bool cut;
  };
  const Case cases[] = {
      {SIGINT, O_TRUNC, false, true},  {SIGTERM, O_TRUNC, false, true},   {SIGHUP, O_TRUNC, false, true},
      {SIGPIPE, O_TRUNC, false, true}, {SIGINT, O_APPEND, false, true},   {SIGTERM, O_APPEND, false, true},
      {SIGHUP, O_APPEND, false, true}, {SIGPIPE, O_APPEND, false, true},  {SIGTERM, 0, false, true},
      {SIGHUP, O_APPEND, true, false}, {SIGKILL, O_APPEND, false, false},
  };
  const std::string digits = Digits(17 * kMiB);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) +
                 (c.flags == O_APPEND ? ", appended"
                  : c.flags == 0      ? ", after its end"
                                      : "") +
                 (c.ignored ? ", ignored" : ""));
    const std::string out = (dir_ / "salida").string();
    File("salida", header);
    const int fd = OpenOut(out, c.flags);
    ASSERT_GE(fd, 0);
    if (c.flags == 0) lseek(fd, 0, SEEK_END);
    int feed[2];
    ASSERT_EQ(pipe2(feed, O_CLOEXEC), 0);
    ChildSetup setup;
    setup.in = feed[0];
    setup.out = fd;
    setup.err_path = (dir_ / "err").string();
    if (c.ignored) setup.ignored = {c.signal};
    // From a pipe the decoded text is held up to 16 MiB, then written as it
    // comes: past that the run waits on its input, half written.
    const pid_t child = Start({"--decode", "--code", code_}, setup);
    close(feed[0]);
    ASSERT_EQ(write(feed[1], digits.data(), digits.size()), static_cast<ssize_t>(digits.size()));
    const std::size_t before = c.flags == O_TRUNC ? 0 : header.size();
    for (int i = 0; i < 3000 && SizeOf(out) < before + 16 * kMiB; ++i) usleep(10000);
    ASSERT_GE(SizeOf(out), before + 16 * kMiB);
    ASSERT_EQ(kill(child, c.signal), 0);
    if (c.ignored) usleep(100000);
    close(feed[1]);
    const int raw = Wait(child);
    close(fd);
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
      EXPECT_EQ(SizeOf(out), before + digits.size());
      continue;
    }
    ASSERT_TRUE(WIFSIGNALED(raw)) << raw;
    EXPECT_EQ(WTERMSIG(raw), c.signal);
    if (c.cut) {
      EXPECT_EQ(Slurp(out), c.flags == O_TRUNC ? "" : header);
    } else {
      EXPECT_GE(SizeOf(out), before + 16 * kMiB);
    }
  }
}

// A bad input found late is a fault too: the decoded text past 16 MiB that
// went into the file is taken out, in every way the file was opened.
TEST_F(CliFaults, AFaultFoundLateCutsTheFileBack) {
  const std::string input = File("malo.e", Digits(17 * kMiB) + "x");
  for (const int flags : {O_TRUNC, O_APPEND, 0}) {
    SCOPED_TRACE(flags);
    const std::string out = (dir_ / "salida").string();
    File("salida", "antes\n");
    const int fd = OpenOut(out, flags);
    if (flags == 0) lseek(fd, 0, SEEK_END);
    for (const bool on_stdin : {false, true}) {
      ChildSetup setup;
      setup.out = fd;
      setup.err_path = (dir_ / "err").string();
      if (on_stdin) setup.in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
      const int raw = Wait(Start(on_stdin ? std::vector<std::string>{"--decode", "--code", code_}
                                          : std::vector<std::string>{"--decode", "--code", code_, input},
                                 setup));
      if (on_stdin) close(setup.in);
      EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
      EXPECT_NE(Slurp(dir_ / "err").find("carácter no válido «x»"), std::string::npos) << Slurp(dir_ / "err");
      EXPECT_EQ(Slurp(out), flags == O_TRUNC ? "" : "antes\n");
    }
    close(fd);
  }
}

// Every file a run reads is refused when it is the file on standard output,
// whatever its name there, before anything is read or written.
TEST_F(CliFaults, AnInputThatIsTheOutputIsRefused) {
  const std::string text = File("x.txt", "abracadabra");
  const std::string link = (dir_ / "otro-nombre.txt").string();
  std::filesystem::create_hard_link(text, link);
  struct Case {
    std::vector<std::string> args;
    std::string output;  // the file on standard output
    std::string named;   // as the message names it
    bool stdin_is_output = false;
  };
  const Case cases[] = {
      {{text}, text, "«" + text + "»"},
      {{"-"}, text, "la entrada estándar", true},
      {{}, text, "la entrada estándar", true},
      {{link}, text, "«" + link + "»"},
      {{"--json", "--reduction", text}, text, "«" + text + "»"},
      {{"--tree", "dot", text}, text, "«" + text + "»"},
      {{"--all-orders", text}, text, "«" + text + "»"},
      {{"--tally", text}, text, "«" + text + "»"},
      {{"--code", code_, text}, text, "«" + text + "»"},
      {{"--code", code_, text}, code_, "«" + code_ + "»"},
      {{"--decode", "--code", code_, encoded_}, encoded_, "«" + encoded_ + "»"},
      {{"--decode", "--code", code_, encoded_}, code_, "«" + code_ + "»"},
      {{"--source", tally_}, tally_, "«" + tally_ + "»"},
      {{"--source", text_, tally_, "--json"}, tally_, "«" + tally_ + "»"},
  };
  for (const Case& c : cases) {
    for (const int flags : {O_APPEND, O_TRUNC}) {
      SCOPED_TRACE(Joined(c.args) + " > " + c.output + (flags == O_APPEND ? " (appended)" : ""));
      const std::string before = Slurp(c.output);
      const int fd = OpenOut(c.output, flags);
      ASSERT_GE(fd, 0);
      ChildSetup setup;
      setup.out = fd;
      setup.err_path = (dir_ / "err").string();
      if (c.stdin_is_output) setup.in = open(c.output.c_str(), O_RDONLY | O_CLOEXEC);
      const int raw = Wait(Start(c.args, setup));
      if (setup.in >= 0) close(setup.in);
      close(fd);
      EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
      EXPECT_EQ(Slurp(dir_ / "err"), "tarnelo-cli: " + c.named + ": el archivo de salida es el de entrada\n");
      // Nothing written: appended, the file is as it was; emptied, the
      // shell did it.
      EXPECT_EQ(Slurp(c.output), flags == O_APPEND ? before : "");
      std::ofstream(c.output, std::ios::binary) << before;
    }
  }
  // Not the same file: a terminal or the null device both ways, another file.
  const int null_out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ChildSetup setup;
  setup.in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  setup.out = null_out;
  setup.err_path = (dir_ / "err").string();
  EXPECT_EQ(ExitStatus(Wait(Start({"-"}, setup))), 0) << Slurp(dir_ / "err");
  close(setup.in);
  close(null_out);
  EXPECT_EQ(Cli("'" + text + "'").status, 0);
}

// A file decoded into a pipe goes through twice, a check and then the text:
// what it gains in between was not checked and is not decoded, and a file
// that shrinks in between is a fault.
TEST_F(CliFaults, TheDecodesSecondPassStopsAtWhatTheFirstChecked) {
  const std::size_t n = 17 * kMiB;
  struct Case {
    const char* name;
    bool grows;
  };
  for (const Case& c : {Case{"grows", true}, Case{"shrinks", false}}) {
    SCOPED_TRACE(c.name);
    const std::string input = File("largo.e", Digits(n));
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ChildSetup setup;
    setup.out = out[1];
    setup.err_path = (dir_ / "err").string();
    const pid_t child = Start({"--decode", "--code", code_, input}, setup);
    close(out[1]);
    // The check writes nothing: the first byte is the second pass's, which
    // then waits on the pipe, a few blocks into the file.
    pollfd ready{out[0], POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 60000), 1);
    if (c.grows) {
      std::ofstream(input, std::ios::binary | std::ios::app) << Digits(2 * kMiB);
    } else {
      ASSERT_EQ(truncate(input.c_str(), static_cast<off_t>(n / 2)), 0);
    }
    std::string decoded;
    char buffer[1 << 16];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
      decoded.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    const int raw = Wait(child);
    ASSERT_TRUE(WIFEXITED(raw)) << raw;
    if (c.grows) {
      EXPECT_EQ(WEXITSTATUS(raw), 0) << Slurp(dir_ / "err");
      EXPECT_EQ(decoded.size(), n);
      EXPECT_TRUE(decoded == Letters(n));
    } else {
      EXPECT_EQ(WEXITSTATUS(raw), 1);
      EXPECT_EQ(Slurp(dir_ / "err"), "tarnelo-cli: «" + input + "» se ha acortado mientras se decodificaba\n");
      EXPECT_LE(decoded.size(), n / 2);
    }
  }
}

}  // namespace
}  // namespace tarnelo::testing
