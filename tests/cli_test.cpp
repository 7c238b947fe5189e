// tarnelo-cli end to end: the binary run on real files and standard input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "command/input_check.h"
#include "tests/cli_support.h"
#include "tests/reference_huffman.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tarnelo::testing::CliRun;

using CliTest = tarnelo::testing::CliFixture;

TEST_F(CliTest, PrintsTheFourResultsUnderTheWindowsLabels) {
  const CliRun run = Cli("", "abracadabra");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Código óptimo para el texto aplicando Huffmann\n"
            "` a ` => 1\n` b ` => 01\n` r ` => 000\n` c ` => 0010\n` d ` => 0011\n"
            "\nTexto codificado mediante algoritmo HUFFMANN\n"
            " 1 01 000 1 0010 1 0011 1 01 000 1\n"
            "\nValor de entropía\n2.04037\n"
            "\nLongitud media del código\n2.09091\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, JsonHoldsTheListingsAndRoundTrippingFigures) {
  const CliRun run = Cli("--bytes --json -n 3", "abracadabra");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"order\":3,\"symbols\":["
            "{\"byte\":97,\"symbol\":\"a\",\"count\":5,\"code\":\"0\","
            "\"probability\":0.45454545454545453,\"length\":1},"
            "{\"byte\":98,\"symbol\":\"b\",\"count\":2,\"code\":\"2\","
            "\"probability\":0.18181818181818182,\"length\":1},"
            "{\"byte\":114,\"symbol\":\"r\",\"count\":2,\"code\":\"10\","
            "\"probability\":0.18181818181818182,\"length\":2},"
            "{\"byte\":99,\"symbol\":\"c\",\"count\":1,\"code\":\"11\","
            "\"probability\":0.09090909090909091,\"length\":2},"
            "{\"byte\":100,\"symbol\":\"d\",\"count\":1,\"code\":\"12\","
            "\"probability\":0.09090909090909091,\"length\":2}],"
            "\"entropy\":1.2873324,\"average_length\":1.3636365,"
            "\"encoded\":\" 0 2 10 0 11 0 12 0 2 10 0\","
            "\"table\":\"\\r\\n` a ` => 0\\r\\n` b ` => 2\\r\\n` r ` => 10\\r\\n` c ` => 11\\r\\n` d ` => 12\"}\n");
}

// The worked examples hold through the JSON output too.
TEST_F(CliTest, WorkedExamplesThroughJson) {
  struct Case {
    std::string text;
    int order;
    std::string words, entropy, average;
  };
  const Case cases[] = {
      {"abracadabra", 2, "a 1, b 01, r 000, c 0010, d 0011", "2.04037", "2.09091"},
      {"abracadabra", 3, "a 0, b 2, r 10, c 11, d 12", "1.28733", "1.36364"},
      {"mississippi", 2, "i 1, s 00, p 010, m 011", "1.82307", "1.90909"},
      {"aabbccdd", 2, "a 10, b 11, c 00, d 01", "2", "2"},
      {"aaabbbcccddd", 3, "a 1, b 2, c 00, d 01", "", ""},
      {"AAAAABBBBCCCDDE", 2, "A 00, B 01, C 10, D 110, E 111", "2.14926", "2.2"},
      {"abcde", 4, "a 1, b 2, c 3, d 00, e 01", "", ""},
  };
  auto six = [](double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return std::string(buffer);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CliRun run = Cli("--bytes --json -n " + std::to_string(c.order), c.text);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    std::string words;
    double weighted_length = 0;
    for (const auto& symbol : json["symbols"]) {
      if (!words.empty()) words += ", ";
      words += symbol["symbol"].get<std::string>() + " " + symbol["code"].get<std::string>();
      // Each symbol's probability is its share of the text, and its length
      // that of its code word; together they give the average length.
      EXPECT_EQ(symbol["probability"].get<double>(),
                symbol["count"].get<double>() / static_cast<double>(c.text.size()));
      EXPECT_EQ(symbol["length"].get<std::size_t>(), symbol["code"].get<std::string>().size());
      weighted_length += symbol["probability"].get<double>() * symbol["length"].get<double>();
    }
    EXPECT_EQ(words, c.words);
    EXPECT_NEAR(weighted_length, json["average_length"].get<double>(), 1e-6);
    if (!c.entropy.empty()) {
      EXPECT_EQ(six(json["entropy"].get<double>()), c.entropy);
      EXPECT_EQ(six(json["average_length"].get<double>()), c.average);
    }
  }
}

TEST_F(CliTest, TextModeConvertsUtf8AndBytesModeTakesEveryByte) {
  const std::string file = File("ñ.txt", "ñña\r\n");
  CliRun text = Cli("--json '" + file + "'");
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("{\"byte\":241,\"symbol\":\"ñ\",\"count\":2,\"code\":\"1\","), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("` SL ` =>"), std::string::npos);
  CliRun bytes = Cli("--bytes --json '" + file + "'");
  EXPECT_EQ(bytes.status, 0);
  // Each UTF-8 byte of "ñ" is a symbol of its own, shown as its
  // Windows-1252 character.
  EXPECT_NE(bytes.out.find("{\"byte\":195,\"symbol\":\"Ã\",\"count\":2"), std::string::npos) << bytes.out;
}

// A random binary file of all 256 byte values: --bytes codes it with the
// reference Huffman's lengths, the code file names byte 0, and --code and
// --decode take it back to itself byte for byte. Without --bytes, the same
// code does not decode: a text never holds a 0.
TEST_F(CliTest, BytesModeCodesAndDecodesEveryByteValue) {
  std::mt19937 rng(256);
  std::string bytes;
  std::uint64_t counts[256] = {};
  for (int b = 0; b < 256; ++b) {
    const auto n = std::uniform_int_distribution<std::uint64_t>(1, b % 16 == 0 ? 200 : 30)(rng);
    counts[b] = n;
    bytes.append(static_cast<std::size_t>(n), static_cast<char>(b));
  }
  std::shuffle(bytes.begin(), bytes.end(), rng);
  // Small, and past 128 KiB, which a regular file reads in two passes.
  for (const int copies : {1, 40}) {
    SCOPED_TRACE(copies);
    std::string repeated;
    for (int i = 0; i < copies; ++i) repeated += bytes;
    const std::string file = File("all.bin", repeated);
    for (const int order : {2, 3, 7, 10}) {
      SCOPED_TRACE(order);
      const std::string n = " -n " + std::to_string(order);
      const CliRun run = Cli("--bytes --json" + n + " '" + file + "'");
      ASSERT_EQ(run.status, 0) << run.err;
      const nlohmann::json doc = nlohmann::json::parse(run.out);
      ASSERT_EQ(doc["symbols"].size(), 256u);
      std::uint64_t weighted = 0;
      bool zero = false;
      for (const auto& symbol : doc["symbols"]) {
        const int b = symbol["byte"].get<int>();
        EXPECT_EQ(symbol["count"].get<std::uint64_t>(), copies * counts[b]) << b;
        weighted += counts[b] * symbol["code"].get<std::string>().size();
        if (b == 0) zero = symbol["symbol"].get<std::string>() == std::string(1, '\0');
      }
      EXPECT_TRUE(zero) << "byte 0 with its symbol";
      const std::vector<std::uint64_t> weights(counts, counts + 256);
      EXPECT_EQ(weighted, tarnelo::reference::OptimalWeightedLength(weights, order));

      const std::string code = File("code.json", run.out);
      const CliRun encoded = Cli("--bytes --code '" + code + "' '" + file + "'");
      ASSERT_EQ(encoded.status, 0) << encoded.err;
      EXPECT_EQ(encoded.out, doc["encoded"].get<std::string>());
      const CliRun decoded = Cli("--bytes --decode --code '" + code + "'", encoded.out);
      ASSERT_EQ(decoded.status, 0) << decoded.err;
      EXPECT_TRUE(decoded.out == repeated) << "the decoded bytes differ";
      const CliRun as_text = Cli("--decode --code '" + code + "'", encoded.out);
      EXPECT_EQ(as_text.status, 1);
      EXPECT_EQ(as_text.out, "");
      EXPECT_NE(as_text.err.find("da el byte 0, que un texto no puede contener: se decodifica con --bytes"),
                std::string::npos)
          << as_text.err;
    }
  }
}

// Byte 0 through every mode that names a symbol: the tally writes it \x00,
// a source of --bytes reads it so (a raw 0 byte still refused, and \x00 in
// a text's source), the JSON, the reduction table and the tree name it.
TEST_F(CliTest, ByteZeroInTalliesSourcesAndViews) {
  struct Case {
    std::string args, input;
    int status;
    std::string part;  // of standard output, or of the message
  };
  using namespace std::string_literals;
  const std::string zeros = "a\0a\0\0b"s;
  const Case cases[] = {
      {"--bytes --tally", zeros, 0, "a 2\n\\x00 3\nb 1\n"},
      {"--bytes --tally --json", zeros, 0, R"({"byte":0,"symbol":"\u0000","count":3})"},
      {"--bytes --json", zeros, 0, R"({"byte":0,"symbol":"\u0000","count":3,"code":"0",)"},
      {"--bytes", zeros, 0, "` \0 ` => 0\n` a ` => 10\n` b ` => 11\n"s},
      {"--bytes --source -", "\\x00 3\na 2\nb 1\n", 0, "` \0 ` => 0\n` a ` => 10\n"s},
      // The text modes refuse the 0 as before.
      {"", zeros, 1, "hay un byte NUL en el byte 2"},
      {"--tally", zeros, 1, "hay un byte NUL en el byte 2"},
      {"--bytes --table text", zeros, 0, "0x00     0.5"},
      {"--bytes --tree dot", zeros, 0, "label=\"0x00\\n3\\n0\""},
      {"--source -", "\\x00 3\na 2\n", 1, "línea 1: el byte 0 no puede ser un símbolo"},
      {"--bytes --source -", std::string("a 2\n\0 3\n", 8), 1, "hay un byte NUL en el byte 5"},
      {"--bytes --code '{code}'", zeros, 0, " 10 0 10 0 0 11"},
  };
  const std::string code = File("zeros.json", Cli("--bytes --json", zeros).out);
  for (Case c : cases) {
    SCOPED_TRACE(c.args);
    if (const std::size_t at = c.args.find("{code}"); at != std::string::npos) c.args.replace(at, 6, code);
    const CliRun run = Cli(c.args, c.input);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE((c.status == 0 ? run.out : run.err).find(c.part), std::string::npos) << run.out << run.err;
  }
}

TEST_F(CliTest, EmptyTextGivesEmptyListingsAndZeros) {
  const CliRun run = Cli("--json", "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"order\":2,\"symbols\":[],\"entropy\":0,\"average_length\":0,\"encoded\":\"\",\"table\":\"\"}\n");
}

TEST_F(CliTest, OrderOutOfRangeGivesTheInputChecksReason) {
  // The window and the CLI refuse an order for the same reason, in the same words.
  for (const char* order : {"1", "11", "abc"}) {
    SCOPED_TRACE(order);
    const CliRun run = Cli(std::string("-n ") + order, "abc");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(tarnelo::DescribeOrderRange()), std::string::npos) << run.err;
  }
}

TEST_F(CliTest, WrongUsageExitsTwo) {
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"-n 1", "«1»"},     {"-n 11", "«11»"},   {"-n 0", "«0»"},
      {"--order=-1", "«-1»"}, {"-n ''", "«»"},    {"-n abc", "«abc»"},
      {"-n 2.5", "«2.5»"}, {"-n 3x", "«3x»"},   {"-n 99999999999", "«99999999999»"},
      {"--frobnicate", "opción desconocida: «--frobnicate»"}, {"-x", "opción desconocida: «-x»"},
      {"-n", "«--order» (-n) necesita un valor"}, {"--order", "necesita un valor"},
      {"--json=1", "«--json» no admite un valor"}, {"--bytes=no", "«--bytes» no admite un valor"},
      {"a.txt b.txt", "sobra el argumento «b.txt»"}, {"-n 3 -n 11", "«11»"},
      {"--decode", "«--decode» necesita «--code»"}, {"--tally --source x", "«--tally» no va con"},
      {"--source a --code b", "«--source» no va con «--code»"}, {"--code", "«--code» necesita un valor"},
      {"--source", "«--source» necesita uno o más archivos"}, {"--tally=1", "«--tally» no admite un valor"},
      {"--min-variance=no", "«--min-variance» no admite un valor"},
      {"--tree", "«--tree» necesita un valor: dot, svg o tikz"}, {"--tree png", "formato de árbol no válido: «png»"},
      {"--reduction --tally", "«--reduction» no va con «--tally»"},
      {"--tree dot --code b", "«--tree» no va con «--code»"},
      {"--all-orders --source a --tally", "«--tally» no va con «--source --all-orders»"},
      // No option is passed over: one the mode does not take is wrong
      // usage, even with its default value.
      {"--tally -n 2", "«-n» no va con «--tally»: un recuento no tiene orden"},
      {"--tally --min-variance", "«--min-variance» no va con «--tally»"},
      {"--code b -n 5", "«-n» no va con «--code»"},
      {"--decode --code b --json", "«--json» no va con «--decode»"},
      {"--verbose", "«--verbose» necesita «--version»"},
      {"--threads", "«--threads» necesita un valor"}, {"--threads ''", "hilos no válido: «»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliRun run = Cli(c.args, "abc");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tarnelo-cli: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Spanish only, and a pointer to the help on the last line.
    for (const char* english : {"The following", "required", "missing", "not expected", "Usage", "Run with"})
      EXPECT_EQ(run.err.find(english), std::string::npos) << run.err;
    const std::string hint = "\nPruebe «tarnelo-cli --help» para más información.\n";
    EXPECT_TRUE(run.err.size() > hint.size() &&
                run.err.compare(run.err.size() - hint.size(), hint.size(), hint) == 0)
        << run.err;
  }
}

// --tally --json: the symbols in order of first appearance, as the text
// tally lists them, with --bytes too.
TEST_F(CliTest, TallyAsJson) {
  const CliRun run = Cli("--tally --json", "abracadabra\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\"symbols\":[{\"byte\":97,\"symbol\":\"a\",\"count\":5},{\"byte\":98,\"symbol\":\"b\",\"count\":2},"
            "{\"byte\":114,\"symbol\":\"r\",\"count\":2},{\"byte\":99,\"symbol\":\"c\",\"count\":1},"
            "{\"byte\":100,\"symbol\":\"d\",\"count\":1},{\"byte\":10,\"symbol\":\"\\n\",\"count\":1}]}\n");
  const CliRun bytes = Cli("--bytes --tally --json", "ñaa");
  EXPECT_EQ(bytes.status, 0) << bytes.err;
  EXPECT_EQ(bytes.out,
            "{\"symbols\":[{\"byte\":195,\"symbol\":\"Ã\",\"count\":1},{\"byte\":177,\"symbol\":\"±\",\"count\":1},"
            "{\"byte\":97,\"symbol\":\"a\",\"count\":2}]}\n");
  // The same counts as the text tally, in the same order.
  const nlohmann::json doc = nlohmann::json::parse(Cli("--tally --json", "mississippi").out);
  std::string lines;
  for (const auto& symbol : doc["symbols"])
    lines += symbol["symbol"].get<std::string>() + " " + std::to_string(symbol["count"].get<int>()) + "\n";
  EXPECT_EQ(lines, Cli("--tally", "mississippi").out);
}

// --code C --json: the encoded text alone, inside {"encoded": ...}; a
// character without a word still leaves standard output empty.
TEST_F(CliTest, EncodeWithACodeAsJson) {
  const std::string code = File("abra.json", Cli("--json -n 3", "abracadabra").out);
  const CliRun run = Cli("--json --code '" + code + "'", "abracadabra");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"encoded\":\" 0 2 10 0 11 0 12 0 2 10 0\"}\n");
  EXPECT_EQ(nlohmann::json::parse(run.out)["encoded"], Cli("--code '" + code + "'", "abracadabra").out);
  const CliRun missing = Cli("--json --code '" + code + "'", "abz");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
}

TEST_F(CliTest, RepeatedOptionTakesItsLastValue) {
  const CliRun last = Cli("-n 11 --order 3 --json --json", "abracadabra");
  const CliRun once = Cli("--order 3 --json", "abracadabra");
  EXPECT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(last.out, once.out);
  EXPECT_NE(last.out.find("\"order\":3"), std::string::npos);
}

TEST_F(CliTest, OptionsEndAtDoubleDash) {
  File("-n", "abracadabra");
  const std::string out = (dir_ / "out").string();
  const CliRun run = Shell("cd '" + dir_.string() + "' && {cli} --json -- -n > '" + out + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(Slurp(out).find("\"count\":5"), std::string::npos);
}

TEST_F(CliTest, BadInputExitsOneWithNothingOnStandardOutput) {
  const std::string unreadable = File("locked.txt", "abc");
  chmod(unreadable.c_str(), 0);
  const bool root = geteuid() == 0;  // root reads it anyway
  struct Case {
    std::string args, input, message;
  };
  std::vector<Case> cases = {
      {"'" + (dir_ / "missing.txt").string() + "'", "", "missing.txt"},
      {"'" + dir_.string() + "'", "", "carpeta"},
      {"", std::string("ab\0c", 4), "byte 3"},
      {"", "abc\xFF" "d", "byte 4"},
      {"", "hola 😀", "😀"},
      {"", "αβγ", "U+03B1"},
  };
  if (!root) cases.push_back({"'" + unreadable + "'", "", "locked.txt"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " " + ::testing::PrintToString(c.input));
    const CliRun run = Cli(c.args, c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tarnelo-cli: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST_F(CliTest, HelpIsSpanishWithValueNamesExitStatusesAndAnExample) {
  // --help wins over every other option and value.
  for (const char* flag : {"--help", "-h", "-n 99 --help", "--tally -n 3 --verbose --help", "--version --help"}) {
    SCOPED_TRACE(flag);
    const CliRun help = Cli(flag);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Uso: tarnelo-cli [-n N] [--extension K] [--min-variance] [--json] [--bytes]\n"
                             "                 [--threads N] [ARCHIVO|-]\n",
                             0),
              0u)
        << help.out;
    for (const char* part : {"  -n, --order N ", "      --json ", "      --bytes ", "      --threads N ", "  -h, --help ",
                             "  -V, --version ", "Estado de salida:", "  2  uso incorrecto",
                             "Ejemplo:\n  printf abracadabra | tarnelo-cli --order 3\n"})
      EXPECT_NE(help.out.find(part), std::string::npos) << part;
    for (const char* english : {"Usage", "Options", "Print this", "TEXT", "Positionals"})
      EXPECT_EQ(help.out.find(english), std::string::npos) << english;
  }
}

TEST_F(CliTest, VersionIsTheVersionCopyrightAndLicence) {
  for (const char* flag : {"--version", "-V"}) {
    SCOPED_TRACE(flag);
    const CliRun version = Cli(flag);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out,
              "tarnelo-cli 1.0.0.1\n"
              "Copyright (C) 2026 Los autores de tarnelo.\n"
              "Licencia MIT <https://opensource.org/license/mit>: software libre, sin ninguna garantía.\n");
  }
  const CliRun verbose = Cli("--version --verbose");
  EXPECT_EQ(verbose.status, 0);
  // --version wins too, over anything but --help.
  EXPECT_EQ(Cli("--decode -n 99 --version --verbose").out, verbose.out);
  EXPECT_EQ(verbose.out.rfind(Cli("--version").out, 0), 0u);
  // What a report of a fault needs on Linux, not a Windows version block.
  EXPECT_NE(verbose.out.find("\nCompilación: "), std::string::npos) << verbose.out;
  EXPECT_EQ(verbose.out.find("ProductName"), std::string::npos) << verbose.out;
}

TEST_F(CliTest, EveryOutputToAFullDiskFailsWithAMessage) {
  const std::string input = File("texto.txt", "abracadabra");
  ASSERT_EQ(Shell("{cli} --tally '" + input + "' > '" + (dir_ / "t.tally").string() + "'").status, 0);
  ASSERT_EQ(Shell("{cli} --json '" + input + "' > '" + (dir_ / "code.json").string() + "'").status, 0);
  ASSERT_EQ(Shell("{cli} --code '" + (dir_ / "code.json").string() + "' '" + input + "' > '" +
                  (dir_ / "t.enc").string() + "'")
                .status,
            0);
  const std::string code = " --code '" + (dir_ / "code.json").string() + "'";
  const std::vector<std::string> runs = {
      "", "--json", "--bytes -n 3", "--help", "--version", "--reduction", "--json --reduction",
      "--tree dot", "--tree svg", "--all-orders", "--json --all-orders", "--tally",
      "--source '" + (dir_ / "t.tally").string() + "' --json", code, "--tally --json", code + " --json",
      "--decode" + code + " '" + (dir_ / "t.enc").string() + "'",
  };
  for (const std::string& args : runs) {
    SCOPED_TRACE(args);
    const std::string file = args.find("--source") == std::string::npos &&
                                     args.find("--decode") == std::string::npos
                                 ? " '" + input + "'"
                                 : "";
    const CliRun run = Shell("{cli} " + args + file + " > /dev/full");
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err, "tarnelo-cli: no se puede escribir la salida: no queda espacio en el disco\n");
  }
  // Standard output closed altogether.
  const CliRun closed = Shell("{cli} '" + input + "' >&-");
  EXPECT_NE(closed.status, 0);
  EXPECT_NE(closed.err.find("no se puede escribir la salida"), std::string::npos) << closed.err;
}

TEST_F(CliTest, EndlessInputStopsAtTheLimitWithItsMessage) {
  struct Case {
    std::string what, command, message;
  };
  const auto too_long = [](const std::string& limit) {
    return "tarnelo-cli: el texto tiene más de " + limit + " caracteres y tarnelo-cli codifica textos de hasta " +
           limit + " caracteres, el límite que pone TARNELO_CLI_MAX_TEXT\n";
  };
  std::vector<Case> cases = {
      {"a NUL at once", "{cli} < /dev/zero",
       "tarnelo-cli: hay un byte NUL en el byte 1, y un texto no puede contener el carácter 0\n"},
      // Bytes take the 0s: an endless run of them stops at the limit.
      {"endless 0s in bytes", "TARNELO_CLI_MAX_TEXT=3000000 {cli} --bytes < /dev/zero", too_long("3 000 000")},
      // A limit lowered by the environment, in both forms.
      {"endless, a lowered limit", "yes | TARNELO_CLI_MAX_TEXT=3000000 {cli} --bytes", too_long("3 000 000")},
      {"endless text, a lowered limit", "yes 'año' | TARNELO_CLI_MAX_TEXT=3000000 {cli}", too_long("3 000 000")},
      {"a file past a lowered limit, unread", "TARNELO_CLI_MAX_TEXT=3 {cli} --bytes '" + File("six.txt", "abcdef") + "'",
       "tarnelo-cli: el texto tiene 6 caracteres y tarnelo-cli codifica textos de hasta 3 caracteres, el límite "
       "que pone TARNELO_CLI_MAX_TEXT\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CliRun run = Shell(c.command + " > '" + (dir_ / "out").string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(Slurp(dir_ / "out"), "");
  }
}

// Under an address-space limit (ulimit -v) an endless stream stops at a
// limit worked out from it, before memory runs out, and a text within that
// limit is encoded, to a pipe too (its encoders are threads beside the
// loops' helpers): the limit is the address space less the run's needs,
// and a stream's text is held twice as it is gathered.
TEST_F(CliTest, TheLimitFollowsTheAddressSpace) {
  if (TARNELO_SANITIZED) GTEST_SKIP() << "sanitizers reserve terabytes of address space";
  const std::regex message(
      "tarnelo-cli: el texto tiene (más de )?([0-9 ]+) caracteres y tarnelo-cli codifica textos de hasta "
      "([0-9 ]+) caracteres en esta máquina, los que caben en su memoria\\n");
  const auto limit_of = [&](const CliRun& run) -> std::uint64_t {
    std::smatch m;
    if (!std::regex_match(run.err, m, message)) {
      ADD_FAILURE() << run.err;
      return 0;
    }
    std::string digits = m[3].str();
    std::erase(digits, ' ');
    return std::stoull(digits);
  };
  for (const std::uint64_t kib : {std::uint64_t{400000}, std::uint64_t{1200000}}) {
    SCOPED_TRACE(kib);
    const std::string ulimit = "ulimit -v " + std::to_string(kib) + "; ";
    const CliRun run = Shell("yes | (" + ulimit + "{cli} --threads 4 --bytes) > /dev/null");
    EXPECT_EQ(run.status, 1);
    const std::uint64_t limit = limit_of(run);
    // Half the address space, less the stacks of eight threads, what the
    // binary and the shared C library map at start, and the rest of the
    // run's needs.
    EXPECT_LT(limit, kib * 1024 / 2);
    EXPECT_GT(limit, (kib * 1024 - (std::uint64_t{112} << 20)) / 2);
    // Just within it, the stream is encoded.
    const CliRun within = Shell("yes | head -c " + std::to_string(limit) + " | (" + ulimit +
                                "{cli} --threads 4 --bytes) > /dev/null");
    EXPECT_EQ(within.status, 0) << within.err;
  }
  // Too little address space for the threads' stacks: a short text, which
  // runs on the calling thread alone, is still encoded.
  const CliRun short_text = Shell("printf hola | (ulimit -v 150000; {cli} --threads 15) > /dev/null");
  EXPECT_EQ(short_text.status, 0) << short_text.err;
  // A regular file is read twice and never held: one of more bytes than
  // the whole address space is encoded under it, to a pipe, whose encoders
  // are threads beside the loops' helpers, and into a file, as a pipe of
  // the same text with no limit encodes it.
  const std::string file = (dir_ / "past_the_limit").string();
  const std::uint64_t size = std::uint64_t{300} << 20;
  ASSERT_EQ(Shell("yes 'año' | head -c " + std::to_string(size) + " > '" + file + "'").status, 0);
  // The output's digest, in a file of its own: Shell keeps only errors.
  const std::string sum = (dir_ / "sum").string();
  // The views of the method and the check of a code need the tally alone.
  const std::string code = (dir_ / "code.json").string();
  ASSERT_EQ(Shell("printf 'año\\n' | {cli} --json > '" + code + "'").status, 0);
  for (const std::string& mode : {std::string(), std::string("--bytes "), std::string("--reduction "),
                                  "--check '" + code + "' "}) {
    SCOPED_TRACE(mode);
    const CliRun expected = Shell("cat '" + file + "' | {cli} --threads 4 " + mode + "| md5sum > '" + sum + "'");
    ASSERT_EQ(expected.status, 0) << expected.err;
    const std::string expected_sum = Slurp(sum);
    ASSERT_EQ(expected_sum.size(), 36u);
    for (const char* threads : {"1", "15"}) {
      SCOPED_TRACE(threads);
      const std::string run = "(ulimit -v 200000; {cli} --threads " + std::string(threads) + " " + mode + "'" +
                              file + "')";
      std::filesystem::remove(sum);
      const CliRun piped = Shell(run + " | md5sum > '" + sum + "'");
      EXPECT_EQ(piped.err, "");
      EXPECT_EQ(Slurp(sum), expected_sum);
      std::filesystem::remove(sum);
      const std::string out = (dir_ / "encoded").string();
      const CliRun written = Shell(run + " > '" + out + "' && md5sum < '" + out + "' > '" + sum + "'");
      EXPECT_EQ(written.err, "");
      EXPECT_EQ(Slurp(sum), expected_sum);
      std::filesystem::remove(out);
    }
  }
  std::filesystem::remove(file);
}

// The CLI says what the one input check says, as the window does.
TEST_F(CliTest, BadTextsAreRefusedWithTheInputChecksReason) {
  const std::string texts[] = {"hola \xF0\x9F\x98\x80", "a\xC3\xB1o \xCE\xB1\xCE\xB2", "abc\xFF",
                               std::string("ab\0c", 4), "x\xE2\x82"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    std::string symbols = text;
    std::string reason;
    ASSERT_FALSE(
        tarnelo::CheckText(&symbols, tarnelo::TextForm::kUtf8, {"tarnelo-cli", UINT64_MAX}, nullptr, nullptr, &reason));
    for (const char* threads : {"1", "4"}) {
      const CliRun run = Cli(std::string("--threads ") + threads, text);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "tarnelo-cli: " + reason + "\n");
    }
  }
}

// Tallies of the pieces of a corpus past 2^32 characters: their counts are
// read and added exactly, and a sum past 64 bits is refused.
TEST_F(CliTest, TalliesPast32BitsAddExactly) {
  const std::string first = File("one.tally", "a 4294967296\nb 3000000000\n");
  const std::string second = File("two.tally", "b 4294967295\nc 1\na 9000000000000000000\n");
  const CliRun run = Cli("--json --source '" + first + "' '" + second + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  const std::vector<std::pair<std::string, std::uint64_t>> expected = {
      {"a", 9000000004294967296u}, {"b", 7294967295u}, {"c", 1u}};
  ASSERT_EQ(doc["symbols"].size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(doc["symbols"][i]["symbol"], expected[i].first);
    EXPECT_EQ(doc["symbols"][i]["count"].get<std::uint64_t>(), expected[i].second);
  }
  const CliRun over = Cli("--source '" + first + "' '" + File("max.tally", "c 18446744073709551615\n") + "'");
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.err, "tarnelo-cli: la suma de los recuentos no cabe en 64 bits\n");
  EXPECT_EQ(over.out, "");
}

TEST_F(CliTest, FileAndStandardInputAgree) {
  const std::string text = "En un lugar de la Mancha, de cuyo nombre no quiero acordarme\r\n";
  const CliRun from_file = Cli("-n 4 '" + File("q.txt", text) + "'");
  const CliRun from_stdin = Cli("-n 4 -", text);
  EXPECT_EQ(from_file.status, 0);
  EXPECT_EQ(from_file.out, from_stdin.out);
}

// Encode with --json, then decode the encoded text with that code: the text
// comes back, in text mode (Windows-1252 characters as UTF-8) and in byte
// mode, for every order.
TEST_F(CliTest, DecodeGivesTheTextBack) {
  const std::string text = "¿Qué tal, señor Peñalver? Él contestó: «bien»\r\nY más.\n";
  const std::string file = File("t.txt", text);
  for (int order = 2; order <= 10; ++order) {
    SCOPED_TRACE(order);
    const std::string code = (dir_ / "code.json").string();
    const std::string n = " -n " + std::to_string(order);
    ASSERT_EQ(Shell("{cli} --json" + n + " '" + file + "' > '" + code + "'").status, 0);
    const CliRun encoded = Cli("--code '" + code + "' '" + file + "'");
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    const CliRun decoded = Cli("--decode --code '" + code + "'", encoded.out);
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, text);
    ASSERT_EQ(Shell("{cli} --bytes --json" + n + " '" + file + "' > '" + code + "'").status, 0);
    const CliRun bytes = Cli("--bytes --decode --code '" + code + "'", Cli("--bytes --code '" + code + "' '" + file + "'").out);
    EXPECT_EQ(bytes.out, text);
  }
}

TEST_F(CliTest, BadEncodedTextsAndCodesAreRefused) {
  const std::string code = File("abra.json", Cli("--json", "abracadabra").out);
  struct Case {
    std::string code_json;  // empty: abracadabra's
    std::string input;
    const char* message;
  };
  const Case cases[] = {
      {"", " 1 01 2", "dígito «2» en el carácter 7"},
      {"", " 1 0a", "carácter no válido «a» en el carácter 5"},
      {"", " 1 001", "la última palabra, «001» en el carácter 4, está incompleta"},
      {"{\"order\":2,\"symbols\":[{\"byte\":97,\"code\":\"0\"},{\"byte\":98,\"code\":\"01\"}]}", "0",
       "no es un código prefijo: «0» es el principio de «01»"},
      {"{\"order\":2,\"symbols\":[{\"byte\":97,\"code\":\"0\"},{\"byte\":97,\"code\":\"1\"}]}", "0",
       "el byte 97 aparece dos veces"},
      {"{\"order\":12,\"symbols\":[{\"byte\":97,\"code\":\"0\"}]}", "0", "orden del código no válido: 12"},
      {"{\"order\":2}", "0", "le falta «order»"},
      {"no es json", "0", "no es JSON válido: error de sintaxis en la línea 1, carácter 2"},
      {"[1, 2]", "0", "no es un objeto JSON"},
      // A number past what the parser holds is refused, not thrown.
      {"{\"order\":2e6744073709551616,\"symbols\":[]}", "0", "tiene un número demasiado grande"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string path = c.code_json.empty() ? code : File("c.json", c.code_json);
    const CliRun run = Cli("--decode --code '" + path + "'", c.input);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  const CliRun missing = Cli("--code '" + code + "'", "abz");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("el carácter «z» (carácter 3) no tiene palabra"), std::string::npos) << missing.err;
  EXPECT_EQ(Cli("--decode", "0").status, 2) << "--decode needs --code";
}

// A fault found late leaves standard output empty: a regular file is
// checked whole before anything is written, a pipe's text is held up to
// 16 MiB. Past that a pipe streams on: what came out is a true beginning.
TEST_F(CliTest, DecodeWritesNothingWhenTheInputHasAFault) {
  // Ten symbols at order 10: a word of one digit each, so the bare digits
  // decode to as many bytes.
  const std::string code = File("ten.json", Cli("--json -n 10", "abcdefghij").out);
  const std::string letters = Cli("--decode --code '" + code + "'", "0123456789").out;
  ASSERT_EQ(letters.size(), 10u);
  const auto digits = [](std::size_t n) {
    std::string d(n, '0');
    for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<char>('0' + i % 10);
    return d;
  };
  const auto decoded = [&](std::size_t n) {
    std::string t(n, 'a');
    for (std::size_t i = 0; i < n; ++i) t[i] = letters[i % 10];
    return t;
  };
  const std::size_t kMiB = std::size_t{1} << 20;
  struct Case {
    const char* name;
    std::size_t digits;  // before the fault
    bool pipe;
    bool by_name;
  };
  const Case cases[] = {
      {"file named, fault after 1 MiB", kMiB, false, true},
      {"file on standard input, fault after 1 MiB", kMiB, false, false},
      {"pipe, fault after 1 MiB", kMiB, true, false},
      {"file, fault after 17 MiB", 17 * kMiB, false, true},
      {"pipe, fault after 16 MiB less 10 bytes", 16 * kMiB - 10, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = File("in.txt", digits(c.digits) + "x");
    const std::string out = (dir_ / "out").string();
    const std::string command = c.pipe      ? "cat '" + input + "' | {cli} --decode --code '" + code + "'"
                                : c.by_name ? "{cli} --decode --code '" + code + "' '" + input + "'"
                                            : "{cli} --decode --code '" + code + "' < '" + input + "'";
    const CliRun run = Shell(command + " > '" + out + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("carácter no válido «x» en el carácter " + std::to_string(c.digits + 1)), std::string::npos)
        << run.err;
    EXPECT_EQ(std::filesystem::file_size(out), 0u);
  }

  // Past 16 MiB into a regular file the text is written as it comes and cut
  // back on the fault, to what the file held before: after a header written
  // to the same output, and at the end of a file opened for appending
  // (which cannot be cut, so the file is decoded first as a check).
  {
    const std::string input = File("in.txt", digits(17 * kMiB) + "x");
    const std::string out = (dir_ / "out").string();
    const std::string decode = "{cli} --decode --code '" + code + "' '" + input + "'";
    const CliRun after_header = Shell("{ echo cabecera; " + decode + "; } > '" + out + "'");
    EXPECT_EQ(after_header.status, 1);
    EXPECT_EQ(Slurp(out), "cabecera\n");
    const CliRun appended = Shell(decode + " >> '" + out + "'");
    EXPECT_EQ(appended.status, 1);
    EXPECT_EQ(Slurp(out), "cabecera\n");
  }

  // Past 16 MiB from a pipe: into a file, cut back; into a pipe it streams,
  // the beginning out and the fault still named.
  const std::size_t past = 17 * kMiB + 3;
  const std::string input = File("in.txt", digits(past) + "7x");
  const std::string out = (dir_ / "out").string();
  const std::string status = (dir_ / "status").string();
  const CliRun into_file = Shell("cat '" + input + "' | {cli} --decode --code '" + code + "' > '" + out + "'");
  EXPECT_EQ(into_file.status, 1);
  EXPECT_EQ(std::filesystem::file_size(out), 0u);
  const CliRun late = Shell("cat '" + input + "' | ({cli} --decode --code '" + code + "'; echo $? > '" + status +
                            "') | cat > '" + out + "'");
  EXPECT_EQ(Slurp(status), "1\n");
  EXPECT_NE(late.err.find("en el carácter " + std::to_string(past + 2)), std::string::npos) << late.err;
  const std::string streamed = Slurp(out);
  EXPECT_GT(streamed.size(), 16 * kMiB);
  EXPECT_TRUE(decoded(past + 1).starts_with(streamed));

  // Without the fault, a pipe and a file give the whole text.
  File("in.txt", digits(past) + "\n");
  for (const std::string& how : {"cat '" + input + "' | {cli}", std::string("{cli}")}) {
    SCOPED_TRACE(how);
    const bool pipe = how != "{cli}";
    const CliRun run = Shell(how + " --decode --code '" + code + "'" + (pipe ? "" : " '" + input + "'") + " > '" +
                             out + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Slurp(out) == decoded(past));
  }

  // --code checks the whole text before it writes: a character without a
  // word far into the text leaves nothing on standard output either.
  const CliRun missing = Shell("{cli} --code '" + code + "' '" + File("t.txt", decoded(2 * kMiB) + "z") + "' > '" +
                               out + "'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("«z» (carácter " + std::to_string(2 * kMiB + 1) + ")"), std::string::npos)
      << missing.err;
  EXPECT_EQ(std::filesystem::file_size(out), 0u);
}

TEST_F(CliTest, SourcesAndTallies) {
  const CliRun five = Cli("--source -", "a 0.4\nb 0.2\nc 0.2\nd 0.1\ne 0.1\n");
  EXPECT_EQ(five.status, 0) << five.err;
  EXPECT_EQ(five.out,
            "Código óptimo para el texto aplicando Huffmann\n"
            "` a ` => 1\n` b ` => 01\n` c ` => 000\n` d ` => 0010\n` e ` => 0011\n"
            "\nValor de entropía\n2.12193\n"
            "\nLongitud media del código\n2.2\n");
  const CliRun even = Cli("--min-variance --source -", "a 0.4\nb 0.2\nc 0.2\nd 0.1\ne 0.1\n");
  EXPECT_NE(even.out.find("` a ` => 00\n` b ` => 10\n` c ` => 11\n` d ` => 010\n` e ` => 011\n"), std::string::npos)
      << even.out;
  EXPECT_NE(Cli("", "aabbbccccddddd").out.find("` d ` => 1\n"), std::string::npos);
  EXPECT_NE(Cli("--min-variance", "aabbbccccddddd").out.find("` d ` => 00\n"), std::string::npos);
  const CliRun tally = Cli("--tally", "abracadabra\n");
  EXPECT_EQ(tally.out, "a 5\nb 2\nr 2\nc 1\nd 1\n\\n 1\n");
  // Two tallies add up, the second's new symbols after the first's.
  const std::string t1 = File("1.tally", Cli("--tally", "abra").out);
  const std::string t2 = File("2.tally", Cli("--tally", "cadabra").out);
  EXPECT_EQ(Cli("--json --source '" + t1 + "' '" + t2 + "'").out,
            Cli("--json", "abracadabra").out.replace(Cli("--json", "abracadabra").out.find("\"encoded\":\""),
                                                     std::string("\"encoded\":\" 1 01 000 1 0010 1 0011 1 01 000 1\"").size(),
                                                     "\"encoded\":\"\""));
  const CliRun sum = Cli("--source -", "a 0.5\nb 0.25\n");
  EXPECT_EQ(sum.status, 1);
  EXPECT_NE(sum.err.find("las probabilidades suman 3/4 (0.75), no 1"), std::string::npos) << sum.err;
  const CliRun row = Cli("--source -", "a 1\nb dos\n");
  EXPECT_NE(row.err.find("línea 2: peso no válido «dos»"), std::string::npos) << row.err;
}

// Source files as a teacher writes them: a byte-order mark, zero weights,
// nothing to code, and probabilities rounded so that they miss 1.
TEST_F(CliTest, SourcesAsTeachersWriteThem) {
  struct Case {
    const char* args;
    const char* source;
    int status;
    const char* fragment;  // of the output, or of the message when refused
  };
  const Case cases[] = {
      {"--source", "\xEF\xBB\xBF" "a 2\nb 1\n", 0, "` a ` => 0\n` b ` => 1\n"},
      {"--source", "\xEF\xBB\xBF" "a 0.5\r\nb 0.5\r\n", 0, "` a ` => 0\n` b ` => 1\n"},
      // huffmandict (1:4, [1 0 0 0]) in Octave: lengths 1, 2, 3, 3.
      {"--source", "a 1\nb 0\nc 0\nd 0\n", 0,
       "` a ` => 0\n` b ` => 10\n` c ` => 110\n` d ` => 111\n\nValor de entropía\n0\n"
       "\nLongitud media del código\n1\n"},
      {"-n 3 --source", "a 0.5\nb 0.5\nc 0\nd 0\n", 0, "` a ` => 0\n` b ` => 1\n` c ` => 20\n` d ` => 21\n"},
      {"--source", "", 1, "/f»: la fuente no tiene símbolos\n"},
      {"--source", "\xEF\xBB\xBF\n\n", 1, "la fuente no tiene símbolos"},
      {"--source", "a 0\nb 0.0\n", 1, "todos los pesos son 0: la fuente no emite ningún símbolo"},
      {"--normalize --source", "a 0\nb 0\n", 1, "todos los pesos son 0"},
      {"--source", "a 0.333\nb 0.333\nc 0.333\n", 1,
       "/f»: las probabilidades suman 999/1000 (0.999), no 1; con --normalize se toman relativos a su suma"},
      {"--source", "a 1/3\nb 1/3\nc 1/3\n", 0, "` a ` => 1\n` b ` => 00\n` c ` => 01\n"},
      {"--normalize --source", "a 0.333\nb 0.333\nc 0.333\n", 0, "` a ` => 1\n` b ` => 00\n` c ` => 01\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " " + c.source);
    const std::string path = File("f", c.source);
    const CliRun run = Cli(std::string(c.args) + " '" + path + "'");
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_NE(run.out.find(c.fragment), std::string::npos) << run.out;
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.fragment), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "");
    }
  }
}

// 0.333 three times with --normalize is 1/3 three times, and counts 1, 1, 1:
// the same JSON, reduction and statistics included, in every source mode.
TEST_F(CliTest, NormalizedProbabilitiesAreTheExactThirds) {
  const std::string rounded = File("rounded", "a 0.333\nb 0.333\nc 0.333\n");
  const std::string thirds = File("thirds", "a 1/3\nb 1/3\nc 1/3\n");
  const std::string counts = File("counts", "a 1\nb 1\nc 1\n");
  for (const char* mode : {"--json", "--reduction --json", "--all-orders --json", "--tree dot", "-n 3 --json"}) {
    SCOPED_TRACE(mode);
    const CliRun want = Cli(std::string(mode) + " --source '" + thirds + "'");
    ASSERT_EQ(want.status, 0) << want.err;
    // The tree of decimals writes its weights in decimals: the same tree.
    std::string decimals = want.out;
    if (std::string(mode) == "--tree dot") {
      for (const auto& [fraction, decimal] : {std::pair{"\"1/3", "\"0.333333"}, std::pair{"n1/3", "n0.333333"},
                                              std::pair{"\"2/3", "\"0.666667"}})
        for (std::size_t at = decimals.find(fraction); at != std::string::npos; at = decimals.find(fraction, at))
          decimals.replace(at, std::string(fraction).size(), decimal);
      EXPECT_NE(decimals, want.out);
    }
    EXPECT_EQ(Cli(std::string(mode) + " --normalize --source '" + rounded + "'").out, decimals);
    EXPECT_EQ(Cli(std::string(mode) + " --normalize --source '" + thirds + "'").out, want.out);
    EXPECT_EQ(Cli(std::string(mode) + " --source '" + counts + "'").out, want.out);
  }
  // Zero weights leave every figure a number: no NaN, no null.
  const std::string zeros = File("zeros", "a 1\nb 0\nc 0\nd 0\n");
  const CliRun reduction = Cli("--reduction --json --source '" + zeros + "'");
  ASSERT_EQ(reduction.status, 0) << reduction.err;
  const nlohmann::json j = nlohmann::json::parse(reduction.out);
  EXPECT_EQ(reduction.out.find("null"), std::string::npos) << reduction.out;
  EXPECT_EQ(reduction.out.find("nan"), std::string::npos) << reduction.out;
  EXPECT_FALSE(j.empty());
  // --normalize is for a source only.
  for (const char* args : {"--normalize", "--tally --normalize", "--reduction --normalize", "--code c --normalize"}) {
    SCOPED_TRACE(args);
    const CliRun run = Cli(args, "abc");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("«--normalize» necesita «--source»"), std::string::npos) << run.err;
  }
}

// --extension K with a text: the code of the K-th extension of its tally,
// the text encoded block by block, and the code file that --code and
// --decode use to encode it again and to give it back.
TEST_F(CliTest, AnExtensionsCodeEncodesAndDecodesTheTextByBlocks) {
  struct Case {
    std::string options, text;
    int k;
    std::size_t blocks;
  };
  // 15 characters of 6 kinds (216 blocks of 3); in bytes, 14 of 7 kinds.
  const std::string text = "ñaña año\r\nñoño\n";
  const Case cases[] = {
      {"", text, 3, 5},
      {" -n 3 --min-variance", text, 3, 5},
      {" -n 10", text, 3, 5},
      {" --bytes", "ñaña año\r\n\n", 2, 7},
      {" -n 4", "abababbbaaaaab", 7, 2},
      {"", text, 1, 15},
  };
  for (const Case& c : cases) {
    const std::string extension = " --extension " + std::to_string(c.k) + c.options;
    SCOPED_TRACE(extension);
    const std::string file = File("t.txt", c.text);
    const std::string code = (dir_ / "code.json").string();
    ASSERT_EQ(Shell("{cli} --json" + extension + " '" + file + "' > '" + code + "'").status, 0);
    const auto json = nlohmann::json::parse(Slurp(code));
    if (c.k == 1) {
      EXPECT_FALSE(json.contains("extension"));
    } else {
      EXPECT_EQ(json["extension"], c.k);
    }
    // One word a block, each after its space.
    const std::string encoded = json["encoded"];
    EXPECT_EQ(static_cast<std::size_t>(std::count(encoded.begin(), encoded.end(), ' ')), c.blocks);
    const std::string bytes = c.options.find("bytes") != std::string::npos ? "--bytes " : "";
    const CliRun again = Cli(bytes + "--code '" + code + "' '" + file + "'");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, encoded);
    const CliRun decoded = Cli(bytes + "--decode --code '" + code + "'", again.out);
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, c.text);
    // The usual results show the same encoded text.
    const CliRun usual = Cli(extension + " '" + file + "'");
    EXPECT_NE(usual.out.find("\nTexto codificado mediante algoritmo HUFFMANN\n" + encoded + "\n"), std::string::npos)
        << usual.out;
  }
}

TEST_F(CliTest, ExtensionsThatDoNotFitOrDoNotDivideTheTextAreRefused) {
  const std::string code = File("code.json", Cli("--json --extension 2", "abab").out);
  struct Case {
    std::string args, input;
    int status;
    std::string message;
  };
  const Case cases[] = {
      // 16 symbols make 256 blocks: one too many.
      {"--extension 2", "abcdefghijklmnop", 1, "tendría más de 255 bloques; la mayor que cabe es 1"},
      {"--tally --extension 2", "abcdefghijklmnop", 1, "la mayor que cabe es 1"},
      {"--extension 6", "abcabc", 1, "la extensión 6 de 3 símbolos tendría más de 255 bloques; la mayor que cabe es 5"},
      {"--extension 2", "abc", 1, "el texto tiene 3 caracteres, que no se dividen en bloques de 2: sobra 1 carácter"},
      {"--extension 3 --reduction", "abcde", 1, "sobran 2 caracteres"},
      {"--extension 3 --tree dot", "ñandú", 1, "el texto tiene 5 caracteres"},
      {"--extension 2 --bytes", "ñ", 1, ""},  // two bytes: they divide
      {"--extension 2 --bytes", "ña", 1, "la entrada tiene 3 bytes, que no se dividen en bloques de 2: sobra 1 byte"},
      {"--tally --extension 4", "abcdef", 1, "sobran 2 caracteres"},
      {"--code '" + code + "'", "aba", 1, "sobra 1 carácter"},
      {"--code '" + code + "'", "abac", 1, "el bloque «ac» (carácter 3) no tiene palabra en el código"},
      {"--bytes --code '" + code + "'", "abac", 1, "el bloque 0x61 0x63 (byte 3) no tiene palabra"},
      // The blocks' weights would pass 2^63.
      {"--source - --extension 3", "a 4294967295\nb 1\n", 1, "los pesos de la extensión 3 no caben en la tabla"},
      {"--extension 9", "ab", 2, "extensión no válida: «9» (debe ser un número entero de 1 a 8)"},
      {"--extension 0", "ab", 2, "extensión no válida: «0»"},
      {"--extension x", "ab", 2, "extensión no válida: «x»"},
      {"--extension", "ab", 2, "la opción «--extension» necesita un valor"},
      {"--all-orders --extension 2", "ab", 2, "«--extension» no va con «--all-orders»"},
      {"--code '" + code + "' --extension 2", "ab", 2, "«--extension» no va con «--code»"},
      {"--decode --code '" + code + "' --extension 2", "0", 2, "«--extension» no va con «--decode»"},
      // The optimum --check holds a code against is that of single symbols.
      {"--check '" + code + "'", "abab", 1, "es un código de bloques de 2 caracteres"},
      {"--check '" + code + "' --extension 2", "abab", 2, "«--extension» no va con «--check»"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " < " + c.input);
    const CliRun run = Cli(c.args, c.input);
    if (c.message.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tarnelo-cli: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// K = 1 is the plain code, and the empty text has no blocks: the output is
// the one without --extension.
TEST_F(CliTest, TheFirstExtensionAndTheEmptyTextChangeNothing) {
  const std::string source = File("s.txt", "a 3/4\nb 1/4\n");
  for (const auto& [args, input] : std::vector<std::pair<std::string, std::string>>{
           {"", "abracadabra"},
           {"--json --reduction -n 3", "abracadabra"},
           {"--tree svg", "abracadabra"},
           {"--tally --json", "abracadabra"},
           {"--source '" + source + "' --reduction", ""},
           {"", ""},
           {"--json", ""}}) {
    SCOPED_TRACE(args + " < " + input);
    const CliRun plain = Cli(args, input);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(Cli(args + " --extension 1", input).out, plain.out);
    if (input.empty() && args.find("--source") == std::string::npos) {
      EXPECT_EQ(Cli(args + " --extension 3", input).out, plain.out);
    }
  }
}

// A code of blocks written by hand may leave out the bytes: its symbols are
// numbered in order.
TEST_F(CliTest, AHandWrittenCodeOfBlocksEncodesAndDecodes) {
  const std::string code = File("code.json", R"({"order":3,"extension":2,"symbols":[)"
                                             R"({"symbol":"ñu","code":"0"},{"symbol":"uñ","code":"1"},)"
                                             R"({"symbol":"uu","code":"20"},{"symbol":"ññ","code":"21"}]})");
  const CliRun encoded = Cli("--code '" + code + "'", "ñuuuññuñ");
  ASSERT_EQ(encoded.status, 0) << encoded.err;
  EXPECT_EQ(encoded.out, " 0 20 21 1");
  const CliRun decoded = Cli("--decode --code '" + code + "'", encoded.out);
  ASSERT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_EQ(decoded.out, "ñuuuññuñ");
  const CliRun uneven = Cli("--code '" + File("bad.json", R"({"order":2,"extension":2,"symbols":[)"
                                                          R"({"symbol":"abc","code":"0"}]})") + "'",
                            "ab");
  EXPECT_EQ(uneven.status, 1);
  EXPECT_NE(uneven.err.find("no tiene en «symbol» un bloque de 2 caracteres"), std::string::npos) << uneven.err;
}

TEST_F(CliTest, TheTallyOfAnExtensionListsItsBlocksWithTheProductsOfTheCounts) {
  // a 3, b 1: aa 9, ab 3, ba 3, bb 1; a space and a line break escaped as
  // the tally writes them.
  const CliRun run = Cli("--tally --extension 2", "aaab");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "aa 9\nab 3\nba 3\nbb 1\n");
  EXPECT_EQ(Cli("--tally --extension 2", "a \n ").out, "aa 1\na\\x20 2\na\\n 1\n\\x20a 2\n\\x20\\x20 4\n"
                                                           "\\x20\\n 2\n\\na 1\n\\n\\x20 2\n\\n\\n 1\n");
  // The counts 2 and 2 are divided by their common divisor first.
  const CliRun json = Cli("--tally --json --extension 2", "ñaña");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, R"({"symbols":[{"byte":1,"symbol":"ññ","count":1},{"byte":2,"symbol":"ña","count":1},)"
                      R"({"byte":3,"symbol":"añ","count":1},{"byte":4,"symbol":"aa","count":1}],"extension":2})"
                      "\n");
}

}  // namespace
