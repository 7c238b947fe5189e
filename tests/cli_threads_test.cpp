// tarnelo-cli on texts long enough for the worker threads: the output is the
// same byte for byte for every thread count and every way in (a file, a file
// on standard input, a pipe), as the single-threaded run gives it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli_support.h"

namespace {

// Above the length from which tally and encoding go to the threads.
constexpr std::size_t kLongText = std::size_t{6} << 20;

class CliThreadsTest : public tarnelo::testing::CliFixture {
 protected:
  // Standard output (and standard error with `with_errors`) of a shell
  // command line, and its exit status.
  std::pair<int, std::string> Run(const std::string& command, bool with_errors = false) {
    const std::string out = (dir_ / "out").string();
    const int raw = std::system((command + " > '" + out + "'" + (with_errors ? " 2>&1" : "")).c_str());
    return {ExitStatus(raw), Slurp(out)};
  }
};

// Prose-like UTF-8: words of Spanish letters, accented letters (two bytes),
// dashes and quotes (three bytes), and line breaks.
std::string LongUtf8Text() {
  static const std::vector<std::string> pieces = {
      "a", "e", "o", "s", "n", "r", "l", "d", "t", "c", "u", "m", "p", " ", " ", " ",
      "á", "é", "í", "ó", "ú", "ñ", "ü", "Ñ", ",", ".", "\n", "\r\n", "—", "“", "”", "€"};
  std::mt19937 random(7);
  std::geometric_distribution<std::size_t> pick(0.18);
  std::string text;
  text.reserve(kLongText + 8);
  while (text.size() < kLongText) text += pieces[std::min(pick(random), pieces.size() - 1)];
  return text;
}

// A skewed text: one letter nearly everywhere and rarer ones in clusters, so
// that code words run to dozens of digits and some stretches of the encoded
// text are far longer than the average.
std::string SkewedText() {
  std::string text(kLongText, 'a');
  std::mt19937 random(11);
  for (int symbol = 0; symbol < 40; ++symbol) {
    const std::size_t count = std::size_t{1} << (symbol % 20);
    const std::size_t at = random() % (text.size() - count);
    for (std::size_t i = 0; i < count; ++i) text[at + i] = static_cast<char>('A' + symbol);
  }
  return text;
}

TEST_F(CliThreadsTest, OutputIsTheSameForEveryThreadCountAndInput) {
  const std::string cli = std::string("'") + TARNELO_CLI + "'";
  struct Case {
    const char* name;
    std::string text;
    const char* options;
  };
  const std::vector<Case> cases = {
      {"utf8 text mode", LongUtf8Text(), "-n 3"},
      {"utf8 as bytes", LongUtf8Text(), "--bytes"},
      {"utf8 json", LongUtf8Text(), "--json -n 7"},
      {"skewed", SkewedText(), "--bytes -n 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File("text", c.text);
    const auto [status, reference] = Run(cli + " --threads 1 " + c.options + " '" + path + "'");
    ASSERT_EQ(status, 0);
    ASSERT_GT(reference.size(), c.text.size());
    for (const char* threads : {"1", "2", "3", "8", "15"}) {
      const std::string run = cli + " --threads " + threads + " " + c.options;
      for (const std::string& command : {run + " '" + path + "'", run + " < '" + path + "'",
                                         "cat '" + path + "' | " + run + " -"}) {
        SCOPED_TRACE(command);
        const auto [code, out] = Run(command);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(out == reference) << "output differs (" << out.size() << " against "
                                      << reference.size() << " bytes)";
      }
    }
  }
}

// A regular file takes the encoded text at its offsets, from every thread at
// once; a pipe or a file opened for appending takes it in order. Either way
// it lands where the file stood, between what came before and after.
TEST_F(CliThreadsTest, OutputIsTheSameIntoEveryKindOfOutput) {
  const std::string cli = std::string("'") + TARNELO_CLI + "'";
  const std::string path = File("text", LongUtf8Text());
  const std::string out = (dir_ / "out").string();
  const auto [status, bare] = Run(cli + " --threads 1 -n 4 '" + path + "'");
  ASSERT_EQ(status, 0);
  const std::string reference = "antes\n" + bare + "después\n";
  for (const char* threads : {"1", "4", "15"}) {
    const std::string run = cli + " --threads " + threads + " -n 4 '" + path + "'";
    struct Case {
      const char* what;
      std::string command;
    };
    const std::vector<Case> cases = {
        {"file", "{ echo antes; " + run + "; echo después; } > '" + out + "'"},
        {"appended", "echo antes > '" + out + "'; " + run + " >> '" + out + "'; echo después >> '" + out + "'"},
        {"pipe", "{ echo antes; " + run + "; echo después; } | cat > '" + out + "'"},
        {"file over a longer one", "head -c 60000000 /dev/zero > '" + out + "'; { echo antes; " + run +
                                       "; echo después; } 1<> '" + out + "'; truncate -s " +
                                       std::to_string(reference.size()) + " '" + out + "'"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", threads " + threads);
      ASSERT_EQ(ExitStatus(std::system(c.command.c_str())), 0);
      const std::string got = Slurp(out);
      EXPECT_TRUE(got == reference) << "output differs (" << got.size() << " against " << reference.size()
                                    << " bytes)";
    }
  }
}

// A fault in a long text is reported as one pass reports it, wherever the
// pieces it is read in fall: a 0 anywhere outranks a conversion fault, and
// the first conversion fault is named by its byte and character.
TEST_F(CliThreadsTest, FaultsInLongTextsAreReportedAsInOnePass) {
  const std::string cli = std::string("'") + TARNELO_CLI + "'";
  const std::string base = LongUtf8Text();
  const std::size_t piece = std::size_t{256} << 10;
  struct Fault {
    std::size_t at;
    std::string bytes;
  };
  const std::vector<std::vector<Fault>> cases = {
      {{piece * 3 - 1, std::string(1, '\0')}},
      {{piece * 5 + 2, "\xE2\x80"}},  // a cut-short form just past a piece's start
      {{piece * 7 - 2, "\xF0\x9F\x98\x80"}},  // no form, across a piece's end
      {{piece * 2 + 1, "\x80\x80\x80\x80\x80"}},
      {{piece * 9, "\xC3"}, {piece * 20, std::string(1, '\0')}},  // the first fault wins
      {{piece * 9, std::string(1, '\0')}, {piece * 20, "\xC3"}},
      {{kLongText - 3, "\xE2\x82"}},
  };
  for (const auto& faults : cases) {
    std::string text = base;
    for (const Fault& f : faults) text.replace(f.at, f.bytes.size(), f.bytes);
    SCOPED_TRACE(testing::Message() << "fault at " << faults[0].at);
    const std::string path = File("text", text);
    const auto [status, reference] = Run(cli + " --threads 1 '" + path + "'", true);
    EXPECT_EQ(status, 1);
    ASSERT_NE(reference.find("tarnelo-cli: "), std::string::npos);
    for (const char* threads : {"2", "15"}) {
      const std::string run = cli + " --threads " + threads;
      for (const std::string& command : {run + " '" + path + "'", run + " < '" + path + "'",
                                         "cat '" + path + "' | " + run}) {
        SCOPED_TRACE(command);
        const auto [code, out] = Run(command, true);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(out, reference);
      }
    }
  }
}

// A file of more bytes than the longest text is counted before its buffer is
// made, in a pass of its own (TARNELO_CLI_MAX_TEXT brings the limit below
// the file's bytes and above its characters): the same output, and a text
// past the limit refused.
TEST_F(CliThreadsTest, FileLongerInBytesThanTheLimitIsCountedFirst) {
  const std::string cli = std::string("'") + TARNELO_CLI + "'";
  const std::string text = LongUtf8Text();
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  ASSERT_LT(characters, text.size() - 1);
  const std::string path = File("text", text);
  const auto [status, reference] = Run(cli + " --threads 1 -n 3 '" + path + "'");
  ASSERT_EQ(status, 0);
  for (const char* threads : {"2", "15"}) {
    SCOPED_TRACE(threads);
    const std::string run = std::string(" ") + cli + " --threads " + threads + " -n 3 '" + path + "'";
    const auto [code, out] = Run("TARNELO_CLI_MAX_TEXT=" + std::to_string(text.size() - 1) + run);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out == reference) << "output differs (" << out.size() << " against " << reference.size()
                                  << " bytes)";
    const auto [refused, message] =
        Run("TARNELO_CLI_MAX_TEXT=" + std::to_string(characters - 1) + run, true);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(message.rfind("tarnelo-cli: el texto tiene ", 0), 0u) << message;
  }
}

// A code built before (--json) encodes a long text as the whole run does,
// through the same tables and threads, and into a pipe as into a file.
TEST_F(CliThreadsTest, EncodingWithAGivenCodeIsTheWholeRunsEncodedText) {
  const std::string cli = std::string("'") + TARNELO_CLI + "'";
  for (const char* mode : {"", "--bytes "}) {
    SCOPED_TRACE(mode);
    const std::string path = File("text", SkewedText() + LongUtf8Text());
    const std::string code = (dir_ / "code.json").string();
    ASSERT_EQ(ExitStatus(std::system((cli + " --json " + mode + "'" + path + "' > '" + code + "'").c_str())), 0);
    const std::string encoded = nlohmann::json::parse(Slurp(code))["encoded"].get<std::string>();
    for (const char* threads : {"1", "4"}) {
      SCOPED_TRACE(threads);
      const std::string command = cli + " --threads " + threads + " " + mode + "--code '" + code + "' '" + path + "'";
      const auto [status, out] = Run(command);
      ASSERT_EQ(status, 0);
      EXPECT_TRUE(out == encoded) << out.size() << " bytes against " << encoded.size();
      const auto [piped_status, piped] = Run(command + " | cat");
      EXPECT_EQ(piped_status, 0);
      EXPECT_TRUE(piped == encoded);
    }
  }
}

// Every mode of tarnelo-cli on a long text, as a command line in which "%"
// stands for the program and its --threads option.
struct Mode {
  const char* name;
  std::string command;
};

class CliThreadShimTest : public CliThreadsTest {
 protected:
  void SetUp() override {
#ifndef TARNELO_THREAD_SHIM
    GTEST_SKIP() << "the thread shim is not loaded under the sanitizers";
#else
    CliThreadsTest::SetUp();
    text_ = File("text", LongUtf8Text());
    const std::string code = (dir_ / "code.json").string();
    ASSERT_EQ(ExitStatus(std::system((Cli("1") + " --json '" + text_ + "' > '" + code + "'").c_str())), 0);
    File("encoded", nlohmann::json::parse(Slurp(code))["encoded"].get<std::string>());
    ASSERT_EQ(ExitStatus(std::system((Cli("1") + " --tally '" + text_ + "' > '" + Path("tally") + "'").c_str())), 0);
#endif
  }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  static std::string Cli(const std::string& threads) {
    return std::string("'") + TARNELO_CLI + "' --threads " + threads;
  }

  std::vector<Mode> Modes() const {
    const std::string text = "'" + text_ + "'";
    const std::string code = "'" + Path("code.json") + "'";
    return {
        {"encode a file", "% -n 3 " + text},
        {"encode standard input", "% -n 3 < " + text},
        {"encode a pipe", "cat " + text + " | % -n 3 -"},
        {"encode into a pipe", "% -n 3 " + text + " | cat"},
        {"bytes", "% --bytes " + text},
        {"json", "% --json -n 5 " + text},
        {"reduction", "% --reduction -n 4 " + text},
        {"tree", "% --tree dot " + text},
        {"all orders", "% --all-orders " + text},
        {"tally", "% --tally " + text},
        {"tally of a pipe", "cat " + text + " | % --tally"},
        {"tally as json", "% --tally --json " + text},
        {"source", "% --source '" + Path("tally") + "'"},
        {"code", "% --code " + code + " " + text},
        {"code into a pipe", "% --code " + code + " " + text + " | cat"},
        {"code from a pipe", "cat " + text + " | % --code " + code},
        {"code as json", "% --code " + code + " --json " + text},
        {"decode", "% --decode --code " + code + " '" + Path("encoded") + "'"},
        {"decode a pipe", "cat '" + Path("encoded") + "' | % --decode --code " + code},
    };
  }

  // The mode's command line with tarnelo-cli under the shim.
  std::string Shimmed(const Mode& mode, const std::string& threads, const std::string& env) const {
    std::string command = mode.command;
    const std::string run = env + " LD_PRELOAD='" + std::string(kShim) + "' TARNELO_THREAD_MARKER='" +
                            Path("marker") + "' " + Cli(threads);
    command.replace(command.find('%'), 1, run);
    return command;
  }

  bool AskedForAThread() const { return std::filesystem::exists(dir_ / "marker"); }

#ifdef TARNELO_THREAD_SHIM
  static constexpr const char* kShim = TARNELO_THREAD_SHIM;
  static constexpr const char* kAllocShim = TARNELO_ALLOC_SHIM;
#else
  static constexpr const char* kShim = "";
  static constexpr const char* kAllocShim = "";
#endif
  std::string text_;
};

TEST_F(CliThreadShimTest, OneThreadAsksForNoOtherInAnyMode) {
  // The shim sees the threads of a run that has them.
  ASSERT_EQ(Run(Shimmed(Modes()[0], "4", "")).first, 0);
  ASSERT_TRUE(AskedForAThread());
  for (const Mode& mode : Modes()) {
    SCOPED_TRACE(mode.name);
    std::filesystem::remove(dir_ / "marker");
    const auto [status, out] = Run(Shimmed(mode, "1", ""));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(out.empty());
    EXPECT_FALSE(AskedForAThread());
  }
}

// Threads the system will not start leave the work to the calling thread:
// the same output, and no abort.
TEST_F(CliThreadShimTest, ThreadsTheSystemRefusesLeaveTheSameOutput) {
  for (const Mode& mode : Modes()) {
    SCOPED_TRACE(mode.name);
    std::string reference = mode.command;
    reference.replace(reference.find('%'), 1, Cli("1"));
    const auto [status, expected] = Run(reference);
    ASSERT_EQ(status, 0);
    std::filesystem::remove(dir_ / "marker");
    const auto [code, out] = Run(Shimmed(mode, "8", "TARNELO_REFUSE_THREADS=1"), true);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(out == expected) << "output differs (" << out.size() << " against " << expected.size() << " bytes)";
  }
}

// Memory that runs out on a helper (each of its allocations of 64 KiB or
// more fails) is told as on the calling thread: the Spanish message and exit
// status 1, or the whole output where the mode asked for no such block on a
// helper; never an abort.
TEST_F(CliThreadShimTest, MemoryRunningOutOnAHelperIsToldNotAborted) {
  for (const Mode& mode : Modes()) {
    // Into a pipe the status and errors would be cat's.
    if (mode.command.ends_with("| cat")) continue;
    SCOPED_TRACE(mode.name);
    std::string reference = mode.command;
    reference.replace(reference.find('%'), 1, Cli("1"));
    const auto [status, expected] = Run(reference);
    ASSERT_EQ(status, 0);
    std::string command = mode.command;
    command.replace(command.find('%'), 1,
                    "TARNELO_FAIL_HELPER_ALLOC=65536 LD_PRELOAD='" + std::string(kAllocShim) + "' " + Cli("8"));
    const std::string err = Path("err");
    const auto [code, out] = Run(command + " 2> '" + err + "'");
    if (code == 0) {
      EXPECT_TRUE(out == expected) << "output differs (" << out.size() << " against " << expected.size() << " bytes)";
    } else {
      EXPECT_EQ(code, 1);
      EXPECT_EQ(Slurp(err), "tarnelo-cli: no hay memoria suficiente para este texto\n");
    }
  }
  // Into a regular file the helpers encode into buffers of their own: the
  // fault is certain there.
  const std::string text = "'" + text_ + "'";
  const auto [code, out] =
      Run("TARNELO_FAIL_HELPER_ALLOC=65536 LD_PRELOAD='" + std::string(kAllocShim) + "' " + Cli("8") + " " + text);
  EXPECT_EQ(code, 1);
}

TEST_F(CliThreadsTest, ThreadCountMustBePositive) {
  const std::string cli = std::string("'") + TARNELO_CLI + "'";
  const std::string path = File("text", "abc");
  for (const char* threads : {"0", "-1", "x"}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(Run(cli + " --threads " + threads + " '" + path + "' 2>/dev/null").first, 2);
  }
}

}  // namespace
