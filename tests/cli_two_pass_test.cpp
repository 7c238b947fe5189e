// tarnelo-cli on a regular file, read in two passes and never held: the
// same output, byte for byte, as the same text through a pipe, in every mode
// that takes the two passes; and a file that changes between them refused,
// its output cut back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/cli_support.h"

namespace {

class CliTwoPassTest : public tarnelo::testing::CliFixture {
 protected:
  // A shell command line's exit status, standard output and errors.
  tarnelo::testing::CliRun Run(const std::string& command) {
    const std::string out = (dir_ / "out").string();
    const std::string err = (dir_ / "err").string();
    const int raw = std::system((command + " > '" + out + "' 2> '" + err + "'").c_str());
    return {ExitStatus(raw), Slurp(out), Slurp(err)};
  }
  const std::string cli_ = std::string("'") + TARNELO_CLI + "'";
};

// Prose of one-, two- and three-byte characters over many chunks of the
// reader, so that its chunks end inside characters of every length.
std::string Utf8Prose(std::size_t size) {
  static const std::vector<std::string> pieces = {"a", "e", "o", "s", "n", " ", " ", "á", "ñ", "\n",
                                                  "—", "“", "€", "…", "t", "l", "Ü", ",", "\r\n"};
  std::mt19937 random(23);
  std::geometric_distribution<std::size_t> pick(0.22);
  std::string text;
  while (text.size() < size) text += pieces[std::min(pick(random), pieces.size() - 1)];
  return text;
}

// Every mode the two passes take gives what the pipe gives, at 1, 4 and 15
// threads, read by name and as standard input, into a file and a pipe.
TEST_F(CliTwoPassTest, AFileGivesWhatAPipeOfItGives) {
  const std::string path = File("text", Utf8Prose(std::size_t{5} << 20));
  const std::string code = (dir_ / "code.json").string();
  ASSERT_EQ(Run(cli_ + " --json -n 5 '" + path + "' > '" + code + "'; cat '" + code + "'").status, 0);
  const std::string bytes_code = (dir_ / "bytes_code.json").string();
  ASSERT_EQ(Run(cli_ + " --json --bytes '" + path + "' > '" + bytes_code + "'; cat '" + bytes_code + "'").status,
            0);
  const std::vector<std::string> modes = {
      "",       "--bytes", "--json -n 3", "--bytes --json -n 10", "--min-variance -n 4", "--tally",
      "--tally --json --bytes", "--tally --bytes", "--code '" + code + "'",
      "--json --code '" + code + "'", "--bytes --code '" + bytes_code + "'",
      // The views of the method and the check, from the first pass alone
      // or with the second's encoded text.
      "--reduction", "--reduction --json --bytes -n 7", "--tree dot -n 3", "--table csv", "--all-orders --json",
      "--compare-codes -n 4", "--check '" + code + "'", "--check '" + bytes_code + "' --bytes --json"};
  for (const std::string& mode : modes) {
    SCOPED_TRACE(mode);
    const tarnelo::testing::CliRun expected = Run("cat '" + path + "' | " + cli_ + " --threads 4 " + mode);
    ASSERT_EQ(expected.status, 0) << expected.err;
    ASSERT_GT(expected.out.size(), 100u);
    for (const char* threads : {"1", "4", "15"}) {
      SCOPED_TRACE(threads);
      const std::string run = cli_ + " --threads " + threads + " " + mode;
      for (const std::string& command :
           {run + " '" + path + "'", run + " < '" + path + "'", run + " '" + path + "' | cat"}) {
        SCOPED_TRACE(command);
        const tarnelo::testing::CliRun got = Run(command);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.err, "");
        EXPECT_TRUE(got.out == expected.out)
            << "output differs (" << got.out.size() << " against " << expected.out.size() << " bytes)";
      }
    }
  }
}

// A symbol the given code lacks is told at its place, as one pass tells it,
// before anything is written.
TEST_F(CliTwoPassTest, ASymbolWithoutAWordIsToldAtItsPlace) {
  std::string text = Utf8Prose(std::size_t{5} << 20);
  const std::string code = File("code.json", "");
  ASSERT_EQ(Run(cli_ + " --json '" + File("text", text) + "' > '" + code + "'; true").status, 0);
  text.insert(std::size_t{3} << 20, "Z");
  const std::string path = File("text", text);
  for (const char* mode : {"", "--bytes "}) {
    SCOPED_TRACE(mode);
    const tarnelo::testing::CliRun expected =
        Run("cat '" + path + "' | " + cli_ + " " + mode + "--code '" + code + "'");
    ASSERT_EQ(expected.status, 1);
    ASSERT_NE(expected.err.find("no tiene palabra en el código"), std::string::npos) << expected.err;
    for (const char* threads : {"1", "15"}) {
      const tarnelo::testing::CliRun got =
          Run(cli_ + " --threads " + threads + " " + mode + "--code '" + code + "' '" + path + "'");
      EXPECT_EQ(got.status, 1);
      EXPECT_EQ(got.err, expected.err);
      EXPECT_EQ(got.out, "");
    }
  }
}

// The file changed once the first pass is over (a shim loaded with
// LD_PRELOAD changes it as the second pass starts to read it): a byte more,
// a byte fewer, or a byte written over, which leaves the size and changes a
// piece's tally. The run fails with its message, and a file on standard
// output is cut back to what it held.
TEST_F(CliTwoPassTest, AFileChangedBetweenThePassesIsRefused) {
#ifndef TARNELO_CHANGE_SHIM
  GTEST_SKIP() << "the shim is not loaded under the sanitizers";
#else
  const std::string text = "abc" + Utf8Prose(std::size_t{5} << 20) + "final";
  const std::string code = (dir_ / "code.json").string();
  ASSERT_EQ(Run(cli_ + " --json '" + File("text", text) + "' > '" + code + "'; true").status, 0);
  // A letter written over, in the first chunk and in the last.
  const std::vector<std::string> changes = {"grow", "shrink", "swap:1", "swap:" + std::to_string(text.size() - 2)};
  const std::vector<std::string> modes = {"", "--bytes ", "--json ", "--code '" + code + "' "};
  for (const std::string& change : changes) {
    for (const std::string& mode : modes) {
      for (const char* threads : {"1", "4"}) {
        for (const bool piped : {false, true}) {
          SCOPED_TRACE(change + ", " + mode + threads + (piped ? ", into a pipe" : ""));
          const std::string path = File("text", text);
          const std::string out = File("encoded", "antes\n");
          const std::string run = "TARNELO_CHANGE_FILE='" + path + "' TARNELO_CHANGE=" + change +
                                  " LD_PRELOAD='" + TARNELO_CHANGE_SHIM + "' " + cli_ + " --threads " + threads +
                                  " " + mode + "'" + path + "'";
          const tarnelo::testing::CliRun got =
              Run(piped ? "( (" + run + "; echo $? > '" + out + ".status') | cat >> '" + out + "'; exit $(cat '" +
                                out + ".status') )"
                          : run + " >> '" + out + "'");
          EXPECT_EQ(got.status, 1);
          EXPECT_EQ(got.err, "tarnelo-cli: «" + path + "» ha cambiado mientras se codificaba\n");
          if (!piped) {
            EXPECT_EQ(Slurp(out), "antes\n");
          }
        }
      }
    }
  }
  // Unchanged, the same run through the shim encodes.
  const std::string path = File("text", text);
  const tarnelo::testing::CliRun unchanged = Run("LD_PRELOAD='" + std::string(TARNELO_CHANGE_SHIM) + "' " + cli_ +
                                                   " --threads 4 '" + path + "' > /dev/null");
  EXPECT_EQ(unchanged.status, 0) << unchanged.err;
#endif
}

}  // namespace
