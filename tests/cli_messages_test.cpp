// tarnelo-cli's refusals end to end: each says where the fault is, counted
// from 1 and named by what it counts, bounds what it reads before it reads
// it, and quotes input without anything a terminal would obey.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli_support.h"

namespace {

using tarnelo::testing::CliRun;

class CliMessages : public tarnelo::testing::CliFixture {
 protected:
  // The three modes that read a code file, run on `code`.
  std::vector<CliRun> EveryCodeMode(const std::string& code) {
    return {Cli("--code '" + code + "'", "abracadabra"), Cli("--decode --code '" + code + "'", "0"),
            Cli("--check '" + code + "'", "abracadabra")};
  }
};

TEST_F(CliMessages, ACodeFilePastOneMebibyteIsRefusedUnparsed) {
  const std::string real = Cli("--json", "abracadabra").out;
  ASSERT_FALSE(real.empty());
  // A valid code with padding: parsed, it would take many times its size.
  std::string padded = real.substr(0, real.rfind('}')) + ",\"padding\":[";
  while (padded.size() <= (std::size_t{1} << 20)) padded += "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,";
  padded += "0]}";
  const std::string big = File("big.json", padded);
  for (const CliRun& run : EveryCodeMode(big)) {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("archivo de código «" + big + "»: tiene "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("como mucho 1 MiB (1 048 576 bytes)"), std::string::npos) << run.err;
  }
  // From a pipe, refused as soon as it passes the bound.
  const std::string text = File("text", "abracadabra");
  const std::string err = (dir_ / "pipe.err").string();
  const int raw = std::system(("cat '" + big + "' | '" + TARNELO_CLI + "' --check - '" + text + "' 2> '" + err + "'").c_str());
  EXPECT_EQ(ExitStatus(raw), 1);
  EXPECT_NE(Slurp(err).find("la entrada estándar: pasa de 1 048 576 bytes"), std::string::npos) << Slurp(err);
  // A code of exactly the bound is read.
  std::string edge = real;
  edge.insert(edge.rfind('}'), std::string((std::size_t{1} << 20) - real.size(), ' '));
  ASSERT_EQ(edge.size(), std::size_t{1} << 20);
  const CliRun at_bound = Cli("--code '" + File("edge.json", edge) + "'", "abracadabra");
  EXPECT_EQ(at_bound.status, 0) << at_bound.err;
}

TEST_F(CliMessages, ACodeFilesSyntaxErrorSaysItsLineAndCharacter) {
  const struct {
    std::string file, where;
  } cases[] = {
      {"{\"order\":2,\n \"symbols\": [1,,]}", "en la línea 2, carácter 16"},
      {"{\"order\":2,\n  \"symbols\": [1,\xC3\xB1 ]}", "en la línea 2, carácter 17"},  // characters, not bytes
      {"{\"order\":2,", "en la línea 1, carácter 12"},                                   // past the end
      {"", "en la línea 1, carácter 1"},
      {"no es json", "en la línea 1, carácter 2"},  // "n" starts null: "o" is the fault
      {"{\"order\":2}\n\n  x", "en la línea 3, carácter 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string code = File("bad.json", c.file);
    for (const CliRun& run : EveryCodeMode(code)) {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("archivo de código «" + code + "»: no es JSON válido: error de sintaxis " + c.where),
                std::string::npos)
          << run.err;
    }
  }
}

TEST_F(CliMessages, AnOrderPastAnyIntegerIsToldAsWritten) {
  for (const std::string order : {"18446744073709551615", "9223372036854775808", "-9223372036854775808", "4294967298"}) {
    SCOPED_TRACE(order);
    const std::string code = File("order.json", "{\"order\":" + order + ",\"symbols\":[{\"byte\":97,\"code\":\"0\"}]}");
    for (const CliRun& run : EveryCodeMode(code)) {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("orden del código no válido: " + order + " ("), std::string::npos) << run.err;
    }
  }
}

}  // namespace
