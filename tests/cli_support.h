// Shared by the CLI's end-to-end tests: a folder of the test's own, and
// tarnelo-cli run in it with its output, errors and exit status captured.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarnelo::testing {

struct CliRun {
  int status;
  std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The exit status of a std::system or waitpid status; -1 for a signal.
inline int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

class CliFixture : public ::testing::Test {
 protected:
  static std::string Slurp(const std::filesystem::path& path) { return testing::Slurp(path); }
  static int ExitStatus(int raw) { return testing::ExitStatus(raw); }

  void SetUp() override {
    char pattern[] = "/tmp/tarnelo-cli-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string File(const std::string& name, const std::string& content) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // Runs tarnelo-cli with `args` (shell words) and `input` on standard input.
  CliRun Cli(const std::string& args, const std::string& input = "") {
    const std::string in = File("stdin", input);
    const std::string command = std::string("'") + TARNELO_CLI + "' " + args + " < '" + in + "' > '" +
                                (dir_ / "out").string() + "' 2> '" + (dir_ / "err").string() + "'";
    const int raw = std::system(command.c_str());
    return {ExitStatus(raw), Slurp(dir_ / "out"), Slurp(dir_ / "err")};
  }

  // Runs a shell command line; `{cli}` stands for tarnelo-cli. Only its
  // standard error is kept.
  CliRun Shell(std::string command) {
    const std::string cli = std::string("'") + TARNELO_CLI + "'";
    for (std::size_t at; (at = command.find("{cli}")) != std::string::npos;)
      command.replace(at, 5, cli);
    const std::string full = "( " + command + " ) 2> '" + (dir_ / "err").string() + "'";
    const int raw = std::system(full.c_str());
    return {ExitStatus(raw), "", Slurp(dir_ / "err")};
  }

  std::filesystem::path dir_;
};

}  // namespace tarnelo::testing
