// tarnelo-cli's refusals end to end: each says where the fault is, counted
// from 1 and named by what it counts, bounds what it reads before it reads
// it, and quotes input without anything a terminal would obey.
#include <gtest/gtest.h>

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

// The file --json writes is a code file however long its encoded text: the
// code is what is kept of it, and what else it holds is dropped as it is
// parsed, padding too (its memory is measured by hand: a 300 MB padding
// peaks at the file's size).
TEST_F(CliMessages, ACodeFileKeepsOnlyItsCode) {
  std::string text;
  for (int i = 0; i < 300'000; ++i) text += static_cast<char>('a' + i % 7 * (i % 3));
  const std::string file = File("long.txt", text);
  const std::string json = Cli("--json '" + file + "'").out;
  ASSERT_GT(json.size(), std::size_t{1} << 20) << "the encoded text makes it long";
  const std::string code = File("long.json", json);
  const std::string encoded = Cli("--code '" + code + "' '" + file + "'").out;
  EXPECT_EQ(Cli("--decode --code '" + code + "'", encoded).out, text);

  std::string padded = R"({"order":2,"padding":[)";
  for (int i = 0; i < 100'000; ++i) padded += R"([0,{"a":[1,2]}],)";
  padded += R"(0],"symbols":[{"byte":97,"code":"0","x":[1,{"y":2}]},{"symbol":"b","code":"1"}],"more":{"a":[]}})";
  const std::string pad = File("pad.json", padded);
  EXPECT_EQ(Cli("--code '" + pad + "'", "abba").out, " 0 1 1 0");

  const struct {
    std::string symbols, message;
  } cases[] = {
      {R"({"byte":97,"code":"0"},[1],[2])", "el símbolo 2 de «symbols» no tiene «byte» (de 0 a 255) y «code» (un texto)"},
      {R"({"byte":97,"code":["0"]})", "el símbolo 1 de «symbols» no tiene «byte» (de 0 a 255) y «code» (un texto)"},
      {std::string(R"({"byte":97,"code":"0"},)") + [] {
         std::string many;
         for (int i = 0; i < 255; ++i) many += R"({"byte":98,"code":"1"},)";
         return many;
       }() + "0",
       "«symbols» tiene más de 255 símbolos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string bad = File("bad.json", R"({"order":2,"symbols":[)" + c.symbols + "]}");
    for (const CliRun& run : EveryCodeMode(bad)) {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("archivo de código «" + bad + "»: " + c.message), std::string::npos) << run.err;
    }
  }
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
