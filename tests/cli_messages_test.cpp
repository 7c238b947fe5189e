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
// parsed, padding too; a file is parsed as it is read, so that its size
// does not count (by hand: 300 MB of padding peak at 4 MB).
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
  EXPECT_EQ(Cli("--code - '" + File("abba", "abba") + "'", padded).out, " 0 1 1 0") << "from standard input";
  if (!TARNELO_SANITIZED) {
    // 200 MB of padding in 150 MB of address space.
    const std::string huge = (dir_ / "huge.json").string();
    ASSERT_EQ(Shell("{ printf '{\"order\":2,\"padding\":['; yes '1234567,' | head -c 200000000; "
                    "printf '0],\"symbols\":[{\"byte\":97,\"code\":\"0\"},{\"byte\":98,\"code\":\"1\"}]}'; } > '" +
                    huge + "'")
                  .status,
              0);
    const std::string out = (dir_ / "huge.out").string();
    const CliRun run =
        Shell("printf abba | (ulimit -v 150000; {cli} --threads 1 --code '" + huge + "') > '" + out + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(out), " 0 1 1 0");
    std::filesystem::remove(huge);
    // And 200 MB of encoded text, as --json writes it for a big text.
    ASSERT_EQ(Shell("{ printf '{\"order\":2,\"encoded\":\"'; yes '0110 1' | head -c 200000000 | tr -d '\\n'; "
                    "printf '\",\"symbols\":[{\"byte\":97,\"code\":\"0\"},{\"byte\":98,\"code\":\"1\"}]}'; } > '" +
                    huge + "'")
                  .status,
              0);
    const CliRun with_text =
        Shell("printf abba | (ulimit -v 150000; {cli} --threads 1 --code '" + huge + "') > '" + out + "'");
    EXPECT_EQ(with_text.status, 0) << with_text.err;
    EXPECT_EQ(Slurp(out), " 0 1 1 0");
    std::filesystem::remove(huge);
  }

  const struct {
    std::string symbols, message;
  } cases[] = {
      {R"({"byte":97,"code":"0"},[1],[2])",
       "el símbolo 2 de «symbols» no tiene «byte» (de 0 a 255) y «code» (un texto)"},
      {R"({"byte":97,"code":["0"]})", "el símbolo 1 de «symbols» no tiene «byte» (de 0 a 255) y «code» (un texto)"},
      {std::string(R"({"byte":97,"code":"0"},)") +
           [] {
             std::string many;
             for (int i = 0; i < 255; ++i) many += R"({"byte":98,"code":"1"},)";
             return many;
           }() +
           "0",
       "«symbols» tiene más de 256 símbolos, y un código tiene como mucho uno por cada byte, del 0 al 255"},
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
      // The encoded text's digits and spaces never reach the parser; the
      // place is still the file's.
      {"{\"order\":2,\"encoded\":\"0101 01x1 \\u0041 \\\" 1\",\n \"symbols\": [1,,]}", "en la línea 2, carácter 16"},
      {"{\"order\":2,\"encoded\":\"01 10\x01 1\"}", "en la línea 1, carácter 28"},  // a raw control character
      {"{\"order\":2,\"encoded\":\"01 \\u00g1 1\"}", "en la línea 1, carácter 30"},   // a \u escape's digits
      {"{\"order\":2,\"encoded\":\"01 10 1", "en la línea 1, carácter 30"},           // cut inside it
      {"{\"order\":2,\"encoded\":\"\xC3\xB1 10\xFF\"}", "en la línea 1, carácter 27"}, // not UTF-8
      // Digits broken by a letter at every step, past the runs the reader
      // leaves out: the rest reaches the parser.
      {"{\"order\":2,\"encoded\":\"" + [] {
         std::string broken;
         for (int i = 0; i < 100'000; ++i) broken += "01a";
         return broken;
       }() + "\",\n x}",
       "en la línea 2, carácter 2"},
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
  for (const std::string order :
       {"18446744073709551615", "9223372036854775808", "-9223372036854775808", "4294967298"}) {
    SCOPED_TRACE(order);
    const std::string code = File("order.json", "{\"order\":" + order + ",\"symbols\":[{\"byte\":97,\"code\":\"0\"}]}");
    for (const CliRun& run : EveryCodeMode(code)) {
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("orden del código no válido: " + order + " ("), std::string::npos) << run.err;
    }
  }
}

TEST_F(CliMessages, ASourcesFaultsNameTheFileAndTheLine) {
  const std::string long_weight = "1" + std::string(10'000'000, '7') + "x";
  const struct {
    std::string source, message;
  } cases[] = {
      {std::string("a 1\nb 2\nc\0 3\n", 13),
       ": línea 3: hay un byte NUL en el byte 10, y un texto no puede contener el carácter 0"},
      {std::string("\0", 1), ": línea 1: hay un byte NUL en el byte 1"},
      {"a 1\nb 1\x1B[2J\n", ": línea 2: peso no válido «1\\x1B[2J»"},
      {"a 1\n\\q\x1B]0;t\x07 1\n", ": línea 2: símbolo no válido «\\q\\x1B]»"},
      {"a 1\n\xE2\x80\xAE 1\n", ": línea 2: símbolo «\\u{202E}» sin forma en Windows-1252"},
      {"a 1\nb " + long_weight + "\n", ": línea 2: peso no válido «1" + std::string(39, '7') + "…»"},
      {"", ": la fuente no tiene símbolos"},
      {"\n\n", ": la fuente no tiene símbolos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string source = File("bad.src", c.source);
    const CliRun run = Cli("--source '" + source + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tarnelo-cli: «" + source + "»" + c.message, 0), 0u) << run.err.substr(0, 300);
    EXPECT_LT(run.err.size(), 400u);
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos);
  }
  // A tally written by --tally, then given a byte-order mark by an editor.
  const std::string tally = Cli("--tally", "abracadabra").out;
  const std::string plain = Cli("--source '" + File("t.src", tally) + "'").out;
  const CliRun bom = Cli("--source '" + File("bom.src", "\xEF\xBB\xBF" + tally) + "'");
  EXPECT_EQ(bom.status, 0) << bom.err;
  EXPECT_EQ(bom.out, plain);
  EXPECT_FALSE(plain.empty());
}

TEST_F(CliMessages, InputIsQuotedWithoutWhatATerminalObeys) {
  const std::string code = File("code.json", Cli("--json", "ab").out);
  const struct {
    std::string args, input, message;
  } cases[] = {
      // A character without a word: the line feed shows escaped.
      {"--code '" + code + "'", "ab\n", "el carácter «\\x0A» (carácter 3) no tiene palabra"},
      {"--bytes --code '" + code + "'", "ab\x1B", "el byte 0x1B (byte 3) no tiene palabra"},
      // An invisible character without a Windows-1252 form.
      {"", "ab\xE2\x80\xAE", "el carácter «\\u{202E}» (U+202E), en la posición 3 (byte 3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun run = Cli(c.args, c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  const std::string bad_symbol =
      File("sym.json", "{\"order\":2,\"symbols\":[{\"symbol\":\"\\u001b[2J\",\"code\":\"0\"}]}");
  const CliRun run = Cli("--code '" + bad_symbol + "'", "a");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("«symbol» es «\\x1B[2J»"), std::string::npos) << run.err;
  // A word that clears the screen, in a code's check and when it is loaded.
  const std::string bad_word = File(
      "word.json",
      "{\"order\":2,\"symbols\":[{\"symbol\":\"a\",\"code\":\"0\\u001b[2J\"},{\"symbol\":\"b\",\"code\":\"1\"}]}");
  const CliRun check = Cli("--check '" + bad_word + "'", "ab");
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("«0\\x1B[2J», la palabra de «a»"), std::string::npos) << check.out;
  const CliRun load = Cli("--code '" + bad_word + "'", "ab");
  EXPECT_NE(load.err.find("la palabra «0\\x1B[2J» del byte 97"), std::string::npos) << load.err;
  for (const CliRun& r : {check, load}) EXPECT_EQ((r.out + r.err).find('\x1B'), std::string::npos);
}

TEST_F(CliMessages, AnEncodedTextsFaultsAreCountedFromOne) {
  const std::string code = File("abra.json", Cli("--json", "abracadabra").out);
  const struct {
    std::string input, message;
  } cases[] = {
      {"x", "carácter no válido «x» en el carácter 1"},
      {" 1 01 2", "dígito «2» en el carácter 7"},
      {" 1 01\n\n", "segundo salto de línea en el carácter 7"},
      {" 1 01\r\n\r\n", "segundo salto de línea en el carácter 8"},
      {" 1\n 01", "salto de línea en el carácter 3 en medio del texto codificado"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun run = Cli("--decode --code '" + code + "'", c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  for (const std::string ok : {" 1 01\n", " 1 01\r\n", " 1 01"}) {
    const CliRun run = Cli("--decode --code '" + code + "'", ok);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ab");
  }
}

}  // namespace
