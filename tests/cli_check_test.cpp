// tarnelo-cli --check end to end: a code file, written by --json or by hand,
// judged against a text or a source, its verdict as text and as JSON, and
// its exit statuses; and the code file's "symbol" without "byte", which
// --code and --decode read too.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

#include "tests/cli_support.h"

namespace {

using tarnelo::testing::CliRun;

// Adds to the shared fixture a way to write code files by hand, so that a test can choose code
// words that the program itself would not produce, faulty ones included.
class CliCheck : public tarnelo::testing::CliFixture {
 protected:
  // A code file of `order` from its "symbols" entries, as JSON text.
  std::string CodeFile(const std::string& name, int order, const std::string& symbols) {
    // The entries are pasted in as they stand, without escaping or checking, so the caller
    // supplies the commas between them and valid JSON inside them. The result is what File
    // returns, which the tests put in a command line as a path.
    return File(name, "{\"order\":" + std::to_string(order) + ",\"symbols\":[" + symbols + "]}");
  }
};

// A round trip: the code that --json writes for a text is fed back to --check with the same text
// and has to pass.
TEST_F(CliCheck, TheCodeOfJsonIsAnOptimalPrefixCode) {
  for (const char* order : {"2", "3", "10"}) {
    SCOPED_TRACE(order);
    const std::string code = File("code.json", Cli("--json -n " + std::string(order), "abracadabra").out);
    const CliRun run = Cli("--check '" + code + "'", "abracadabra");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Código prefijo de orden " + std::string(order) + ": sí.");
    // The loop looks at the first line and the verdict on optimality, and leaves completeness out.
    // At order 10 the five symbols of the text take one digit each, so the Kraft sum is 5/10: the
    // code is optimal without being complete.
    EXPECT_NE(run.out.find("\nÓptimo: sí: "), std::string::npos) << run.out;
  }
  const std::string code = File("code.json", Cli("--json", "abracadabra").out);
  const CliRun run = Cli("--check '" + code + "'", "abracadabra");
  // The text has 11 characters: a five times, b and r twice, c and d once. Huffman's merges weigh
  // 2, 4, 6 and 11, which add up to 23 digits, hence the mean of 23/11.
  EXPECT_EQ(run.out,
            "Código prefijo de orden 2: sí.\n"
            "Completo: sí: la suma de Kraft es 1.\n"
            "Óptimo: sí: su longitud media, 23/11, es la del código de Huffman.\n");
  const CliRun json = Cli("--check '" + code + "' --json", "abracadabra");
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out,
            "{\"prefix_free\":true,\"complete\":true,\"optimal\":true,\"kraft_fraction\":\"1/1\","
            "\"average_length\":\"23/11\",\"optimal_average_length\":\"23/11\",\"reasons\":[]}\n");
}

// A file written by hand: "symbol" alone, in UTF-8, in any order.
TEST_F(CliCheck, AHandWrittenCodeIsJudgedWithItsReasons) {
  struct Case {
    std::string symbols;
    int status;
    std::string json;  // after its three truth values
    std::string first_line;
  };
  // The mean weighs each word's length by the symbol's count. In the second case that is 5·1 + 2·2
  // + 2·2 + 3 + 3 = 19, below Huffman's 23, yet the code is not optimal because it is not
  // prefix-free. In the last case no word begins another, but c and d have none: that alone makes
  // prefix_free false, and the mean is null while the Kraft sum, 1/2 + 1/4 + 1/8, is still given.
  const Case cases[] = {
      // Lengths 1 3 3 3 3: not Huffman's, as short.
      {R"({"symbol":"d","code":"111"},{"symbol":"a","code":"0"},{"symbol":"b","code":"100"},)"
       R"({"symbol":"r","code":"101"},{"symbol":"c","code":"110"})",
       0, R"("prefix_free":true,"complete":true,"optimal":true,"kraft_fraction":"1/1","average_length":"23/11")",
       "Código prefijo de orden 2: sí."},
      {R"({"symbol":"a","code":"0"},{"symbol":"b","code":"01"},{"symbol":"r","code":"10"},)"
       R"({"symbol":"c","code":"110"},{"symbol":"d","code":"111"})",
       1, R"("prefix_free":false,"complete":false,"optimal":false,"kraft_fraction":"5/4","average_length":"19/11")",
       "Código prefijo de orden 2: no: «01», la palabra de «b», empieza por «0», la palabra de «a»."},
      // Complete, one digit too long for a and b.
      {R"({"symbol":"a","code":"00"},{"symbol":"b","code":"01"},{"symbol":"r","code":"10"},)"
       R"({"symbol":"c","code":"110"},{"symbol":"d","code":"111"})",
       1, R"("prefix_free":true,"complete":true,"optimal":false,"kraft_fraction":"1/1","average_length":"24/11")",
       "Código prefijo de orden 2: sí."},
      {R"({"symbol":"a","code":"0"},{"symbol":"b","code":"10"},{"symbol":"r","code":"110"})", 1,
       R"("prefix_free":false,"complete":false,"optimal":false,"kraft_fraction":"7/8","average_length":null)",
       "Código prefijo de orden 2: no: «c», del texto, no tiene palabra; «d», del texto, no tiene palabra."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbols);
    const std::string code = CodeFile("mine.json", 2, c.symbols);
    // Here "-" stands on the command line, while the JSON run below leaves it out and puts --json
    // first; both have to reach the same exit status.
    const CliRun run = Cli("--check '" + code + "' -", "abracadabra");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.first_line);
    const CliRun json = Cli("--json --check '" + code + "'", "abracadabra");
    EXPECT_EQ(json.status, c.status);
    // Compares the object from its opening brace up to the key optimal_average_length, so the
    // three truth values, the Kraft sum and the mean are matched as text, in their order. The two
    // remaining keys are checked after parsing.
    EXPECT_EQ(json.out.substr(0, json.out.find(",\"optimal_average_length\"")), "{" + c.json);
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["optimal_average_length"], "23/11");
    // Reasons and exit status go together: an empty list with 0, at least one reason with 1.
    EXPECT_EQ(doc["reasons"].empty(), c.status == 0);
  }
  // Every reason, the Kraft sum's and the average length's after the faults.
  const std::string code = CodeFile("mine.json", 2, R"({"symbol":"a","code":"0"},{"symbol":"b","code":"01"})");
  // In "abba" both letters occur twice, so lengths 1 and 2 give a mean of (2·1 + 2·2) / 4 = 3/2,
  // where one digit each would give 1. The Kraft sum is 1/2 + 1/4 = 3/4. The comparison below
  // fixes the order of the reasons as well as their wording.
  const nlohmann::json doc = nlohmann::json::parse(Cli("--json --check '" + code + "'", "abba").out);
  EXPECT_EQ(doc["reasons"], nlohmann::json::parse(
                                R"(["«01», la palabra de «b», empieza por «0», la palabra de «a»",)"
                                R"( "la suma de Kraft es 3/4, menor que 1",)"
                                R"( "no es un código prefijo; su longitud media es 3/2, y la del código de Huffman, 1"])"));
}

TEST_F(CliCheck, ASourceIsCheckedByItsWeights) {
  const std::string source = File("s.txt", "a 0.4\nb 0.2\nc 0.2\nd 0.1\ne 0.1\n");
  // Huffman's L is 2.2 = 11/5; lengths 2 2 2 3 3 give it too.
  const std::string code = CodeFile("mine.json", 2,
                                    R"({"symbol":"a","code":"00"},{"symbol":"b","code":"01"},)"
                                    R"({"symbol":"c","code":"10"},{"symbol":"d","code":"110"},)"
                                    R"({"symbol":"e","code":"111"})");
  // No text is passed: the weights take the place of the counts. The mean is 0.4·2 + 0.2·2 + 0.2·2
  // + 0.1·3 + 0.1·3 = 2.2, and it is printed as the exact fraction 11/5.
  const CliRun run = Cli("--check '" + code + "' --source '" + source + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Código prefijo de orden 2: sí.\n"
            "Completo: sí: la suma de Kraft es 1.\n"
            "Óptimo: sí: su longitud media, 11/5, es la del código de Huffman.\n");
  const std::string short_of_one = CodeFile("less.json", 2,
                                            R"({"symbol":"a","code":"0"},{"symbol":"b","code":"10"},)"
                                            R"({"symbol":"c","code":"110"},{"symbol":"d","code":"1110"})");
  // The code lacks a word for e, which the source lists with weight 0.1. The message says "de la
  // fuente" here, where a check against a text says "del texto".
  const CliRun missing = Cli("--check '" + short_of_one + "' --source '" + source + "'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("«e», de la fuente, no tiene palabra"), std::string::npos) << missing.out;
  // Not summing to 1: taken over their sum with --normalize only.
  const std::string thirds = File("t.txt", "a 0.333\nb 0.333\nc 0.333\n");
  const std::string ternary = CodeFile("t.json", 3, R"({"symbol":"a","code":"0"},{"symbol":"b","code":"1"},)"
                                                    R"({"symbol":"c","code":"2"})");
  // The weights add up to 0.999. Divided by that sum each is exactly 1/3, and one ternary digit
  // per symbol is then optimal, so the same two files pass once --normalize is given.
  EXPECT_EQ(Cli("--check '" + ternary + "' --source '" + thirds + "'").status, 1);
  EXPECT_EQ(Cli("--check '" + ternary + "' --source '" + thirds + "' --normalize").status, 0);
}

TEST_F(CliCheck, BytesModeReadsTheSymbolAsJsonWritesIt) {
  // Byte 0xE9 is "é" in Windows-1252, as --json --bytes writes its symbol.
  const std::string code = CodeFile("b.json", 2, R"({"symbol":"é","code":"0"},{"symbol":"x","code":"1"})");
  // The input is three raw bytes, E9 78 E9, and is not valid UTF-8. With --bytes each byte is a
  // symbol, so the code's "é" has to match the byte E9.
  EXPECT_EQ(Cli("--check '" + code + "' --bytes", "\xE9x\xE9").status, 0);
  EXPECT_EQ(Cli("--check '" + code + "'", "éxé").status, 0);
  // The same word in UTF-8 is the bytes C3 A9 78 C3 A9. Read with --bytes it holds no E9, so the
  // word for "é" goes unused and the check fails.
  const CliRun utf8_bytes = Cli("--check '" + code + "' --bytes", "éxé");
  EXPECT_EQ(utf8_bytes.status, 1);
  EXPECT_NE(utf8_bytes.out.find("«é» tiene la palabra «0», pero no está en el texto"), std::string::npos)
      << utf8_bytes.out;
}

// What --code has always read, it reads the same; "symbol" alone is new.
TEST_F(CliCheck, CodeAndDecodeReadASymbolWithoutItsByte) {
  const std::string by_hand = CodeFile("hand.json", 3,
                                       R"({"symbol":"a","code":"0"},{"symbol":"b","code":"2"},)"
                                       R"({"symbol":"r","code":"10"},{"symbol":"c","code":"11"},)"
                                       R"({"symbol":"d","code":"12"})");
  const std::string written = File("code.json", Cli("--json -n 3", "abracadabra").out);
  const CliRun hand = Cli("--code '" + by_hand + "'", "abracadabra");
  EXPECT_EQ(hand.status, 0) << hand.err;
  // The outputs are equal only if the hand-written file has the very words that --json -n 3 gives.
  // Another code with the same lengths would be just as short but would fail here, so a change in
  // how words are assigned means updating by_hand.
  EXPECT_EQ(hand.out, Cli("--code '" + written + "'", "abracadabra").out);
  File("enc", hand.out);
  const CliRun decoded = Cli("--decode --code '" + by_hand + "' '" + (dir_ / "enc").string() + "'");
  EXPECT_EQ(decoded.status, 0) << decoded.err;
  // The comparison is exact, so decoding may not add a line break at the end.
  EXPECT_EQ(decoded.out, "abracadabra");
  // With both, "byte" is the symbol, as before.
  const std::string both = CodeFile("both.json", 2, R"({"byte":98,"symbol":"a","code":"0"},)"
                                                    R"({"byte":97,"symbol":"b","code":"1"})");
  // Byte 98 is b and byte 97 is a, so the "symbol" values are swapped on purpose. Going by "byte",
  // the text "ab" gives 1 and then 0; going by "symbol" it would give 0 and then 1.
  EXPECT_EQ(Cli("--code '" + both + "'", "ab").out, " 1 0");
}

TEST_F(CliCheck, BadCodeFilesExitOneAndWrongUsageTwo) {
  struct Case {
    std::string file;
    std::string message;
  };
  // Each file breaks one rule, from the outer object inwards. In the fifth, "€" is accepted, since
  // Windows-1252 has it, and the fault is reported for symbol 2, which shows that counting starts
  // at 1. In the last, a byte out of range is an error even though a usable "symbol" stands beside
  // it.
  const Case cases[] = {
      {"[1, 2]", "no es un objeto JSON"},
      {R"({"order":2})", "le falta «order» (un número entero) o «symbols» (una lista)"},
      {R"({"order":11,"symbols":[{"symbol":"a","code":"0"}]})", "orden del código no válido: 11"},
      {R"({"order":2,"symbols":[{"symbol":"ab","code":"0"}]})",
       "el símbolo 1 de «symbols»: «symbol» es «ab», y debe ser un solo carácter con forma en Windows-1252"},
      {R"({"order":2,"symbols":[{"symbol":"€","code":"0"},{"symbol":"ā","code":"1"}]})",
       "el símbolo 2 de «symbols»: «symbol» es «ā»"},
      {R"({"order":2,"symbols":[{"symbol":7,"code":"0"}]})", "«symbol» es 7"},
      {R"({"order":2,"symbols":[{"symbol":"a"}]})", "el símbolo 1 de «symbols» no tiene «code» (un texto)"},
      {R"({"order":2,"symbols":[{"code":"0"}]})",
       "el símbolo 1 de «symbols» no tiene «byte» (de 0 a 255) y «code» (un texto)"},
      {R"({"order":2,"symbols":[{"byte":300,"symbol":"a","code":"0"}]})",
       "el símbolo 1 de «symbols» no tiene «byte» (de 0 a 255) y «code» (un texto)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string code = File("bad.json", c.file);
    const CliRun run = Cli("--check '" + code + "'", "abracadabra");
    EXPECT_EQ(run.status, 1);
    // Standard output stays empty, so a script reading it never takes part of a verdict for a
    // result.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("tarnelo-cli: archivo de código «" + code + "»: "), std::string::npos) << run.err;
    // Searched for anywhere in the message, because some cases give just a part of it.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  const std::string code = File("code.json", Cli("--json", "abracadabra").out);
  const CliRun missing = Cli("--check '" + (dir_ / "none.json").string() + "'", "abracadabra");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.json"), std::string::npos) << missing.err;
  // The code file is standard output too: refused before either is touched.
  const std::string command = std::string("'") + TARNELO_CLI + "' --check '" + code + "' >> '" + code + "' 2> '" +
                              (dir_ / "err").string() + "' < /dev/null";
  // The shell opens the output with >>, which leaves the code file's content in place; a plain >
  // would empty it before the program starts, and the comparison below could not tell whether the
  // program wrote to it.
  EXPECT_EQ(ExitStatus(std::system(command.c_str())), 1);
  EXPECT_NE(Slurp(dir_ / "err").find("el archivo de salida es el de entrada"), std::string::npos)
      << Slurp(dir_ / "err");
  EXPECT_EQ(Slurp(code), Cli("--json", "abracadabra").out);
  // The code file is good here, so the failure comes from the empty text, which has no symbols to
  // average over.
  const CliRun empty = Cli("--check '" + code + "'", "");
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.err.find("el texto está vacío"), std::string::npos) << empty.err;

  // Usage faults: no file after --check, options that may not be combined with it, and a text file
  // together with --source. The test creates none of the files named, so status 2, and not the 1
  // of a missing code file, shows that the arguments are judged first.
  for (const char* args : {"--check", "--check c.json -n 3", "--check c.json --min-variance",
                                  "--check c.json --code d.json", "t.txt --check c.json --source s"}) {
    SCOPED_TRACE(args);
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("Pruebe «tarnelo-cli --help» para más información."), std::string::npos) << run.err;
  }
}

}  // namespace
