// tarnelo-cli's command line in-process: argument lists against the mode
// and values they give or the usage error they make, and the table of modes
// against the texts that describe it (--help, the manual page's synopsis,
// the bash and zsh completion files).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/modes.h"
#include "cli/options.h"

namespace {

using tarnelo::CliOptions;
using tarnelo::Mode;
using tarnelo::Opt;

// What one parse leaves behind: ok is the parser's return value, options is what it filled in and
// err the text it wrote. Tests that expect success stream err into the failure message, and those
// that expect a refusal search it.
struct Parsed {
  bool ok;
  CliOptions options;
  std::string err;
};

// Puts the program's name in front, as argv[0], so a case lists only what a user would type:
// {"-n", "3"} reaches the parser with a count of 3. The pointers are borrowed from args, which
// therefore has to stay alive and unchanged until the parser returns.
Parsed Parse(const std::vector<std::string>& args) {
  // Unlike main's argv, this array has no null pointer after the last argument, so the count is
  // the only bound the parser gets.
  std::vector<const char*> argv{"tarnelo-cli"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  Parsed parsed{false, {}, {}};
  parsed.ok = tarnelo::ParseCliOptions(static_cast<int>(argv.size()), argv.data(), &parsed.options, &parsed.err);
  return parsed;
}

// Reads the whole file byte for byte. A file that cannot be opened gives an empty string and no
// error, so a wrong path shows up later, as a failed comparison in the test that asked for the
// text.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Paths start from the source tree, through a macro the build has to define as a string, because
// the manual page and the completion files are read from there and not from an installed copy.
std::string Source(const std::string& relative) {
  return Slurp(std::string(TARNELO_SOURCE_DIR) + "/" + relative);
}

// What a parse should give: its mode and the values that differ from a
// bare run's.
struct Outcome {
  // These defaults are the expectation for an empty argument list, which the first case checks
  // with {}. Designated initializers have to follow the order of declaration, so moving a field
  // here breaks the cases that name it after one it used to precede.
  Mode mode = Mode::kEncode;
  int order = 2;
  bool json = false, bytes = false, min_variance = false, verbose = false;
  int threads = 0;  // 0: not given, the cores
  std::vector<std::string> sources;
  std::string code, path = "-", tree;
  bool normalize = false;
  std::string check;
  int extension = 1;
  std::string table;
  bool standalone = false;
};

// Each case names only the values that differ from a bare run's.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

TEST(CliOptions, ArgumentListsGiveTheirModeAndValues) {
  // The arguments come without the program's name, which Parse adds.
  struct Case {
    std::vector<std::string> args;
    Outcome outcome;
  };
  // Only the last value of a repeated option is judged: "-n 11 --order 4" passes although 11 alone
  // is refused, and "--tree=png --tree svg" passes although png is no format. In the same way the
  // 99 in "-n 99 --help" does no harm. A parser that checked each value as it read it would fail
  // these cases.
  const Case cases[] = {
      {{}, {}},
      {{"-n", "3", "--json", "texto.txt"}, {.order = 3, .json = true, .path = "texto.txt"}},
      {{"--order=7", "--bytes", "--min-variance"}, {.order = 7, .bytes = true, .min_variance = true}},
      {{"-n3"}, {.order = 3}},
      // A repeated option takes its last value; --source adds its files.
      {{"-n", "11", "--order", "4", "--threads", "2", "--threads", "5"}, {.order = 4, .threads = 5}},
      {{"--json", "--json"}, {.json = true}},
      {{"--source", "a", "b", "--source", "c", "-n", "3"},
       {.mode = Mode::kSource, .order = 3, .sources = {"a", "b", "c"}}},
      {{"--source", "a", "--reduction", "--json"}, {.mode = Mode::kSourceReduction, .json = true, .sources = {"a"}}},
      {{"--source", "a", "--tree", "svg"}, {.mode = Mode::kSourceTree, .sources = {"a"}, .tree = "svg"}},
      {{"--source", "a", "--all-orders", "--min-variance"},
       {.mode = Mode::kSourceAllOrders, .min_variance = true, .sources = {"a"}}},
      {{"--source", "a", "--normalize"}, {.mode = Mode::kSource, .sources = {"a"}, .normalize = true}},
      {{"--normalize", "--source", "a", "--all-orders"},
       {.mode = Mode::kSourceAllOrders, .sources = {"a"}, .normalize = true}},
      {{"--source", "a", "--tree", "dot", "--normalize"},
       {.mode = Mode::kSourceTree, .sources = {"a"}, .tree = "dot", .normalize = true}},
      {{"--tally", "--json", "--bytes", "t.txt"}, {.mode = Mode::kTally, .json = true, .bytes = true, .path = "t.txt"}},
      {{"--code", "c.json", "--json", "--threads", "3"},
       {.mode = Mode::kCode, .json = true, .threads = 3, .code = "c.json"}},
      {{"--code", "a.json", "--code", "c.json", "--decode", "-"}, {.mode = Mode::kDecode, .code = "c.json"}},
      {{"--check", "c.json", "--json", "t.txt"}, {.mode = Mode::kCheck, .json = true, .path = "t.txt", .check = "c.json"}},
      {{"--check", "c.json", "--source", "a", "b", "--normalize", "--bytes"},
       {.mode = Mode::kSourceCheck, .bytes = true, .sources = {"a", "b"}, .normalize = true, .check = "c.json"}},
      {{"--tree", "dot", "-n", "4"}, {.mode = Mode::kTree, .order = 4, .tree = "dot"}},
      {{"--tree=png", "--tree", "svg"}, {.mode = Mode::kTree, .tree = "svg"}},
      {{"--all-orders", "--json"}, {.mode = Mode::kAllOrders, .json = true}},
      {{"--reduction", "-n", "5"}, {.mode = Mode::kReduction, .order = 5}},
      {{"--compare-codes", "-n", "3", "--json", "--min-variance"},
       {.mode = Mode::kCompareCodes, .order = 3, .json = true, .min_variance = true}},
      {{"--compare-codes", "--source", "a", "--normalize", "-n", "4"},
       {.mode = Mode::kSourceCompareCodes, .order = 4, .sources = {"a"}, .normalize = true}},
      {{"--extension", "3", "--extension=2"}, {.extension = 2}},
      {{"--source", "a", "--extension", "8", "--tree", "dot"},
       {.mode = Mode::kSourceTree, .sources = {"a"}, .tree = "dot", .extension = 8}},
      {{"--tally", "--extension", "1"}, {.mode = Mode::kTally, .extension = 1}},
      {{"--table", "csv", "-n", "3", "--table=markdown"}, {.mode = Mode::kTable, .order = 3, .table = "markdown"}},
      {{"--source", "a", "--table", "latex", "--standalone"},
       {.mode = Mode::kSourceTable, .sources = {"a"}, .table = "latex", .standalone = true}},
      {{"--standalone", "--tree", "tikz", "--extension", "2"},
       {.mode = Mode::kTree, .tree = "tikz", .extension = 2, .standalone = true}},
      {{"--source", "a", "--tree", "tikz"}, {.mode = Mode::kSourceTree, .sources = {"a"}, .tree = "tikz"}},
      // "--" ends the options: what follows is the file.
      {{"--json", "--", "-n"}, {.json = true, .path = "-n"}},
      // --help and --version win over every other option and value.
      {{"--tally", "-n", "99", "--help"}, {.mode = Mode::kHelp}},
      {{"--verbose", "--json", "-V"}, {.mode = Mode::kVersion, .verbose = true}},
      {{"--version", "--help"}, {.mode = Mode::kHelp}},
  };
  for (const Case& c : cases) {
    std::string line;
    // The arguments are joined into a trace so that a failure shows which line of the table it
    // belongs to.
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    const Parsed p = Parse(c.args);
    // A refused line leaves nothing worth comparing, so the assertion ends the whole test here,
    // and the cases after it do not run.
    ASSERT_TRUE(p.ok) << p.err;
    const Outcome& o = c.outcome;
    EXPECT_EQ(p.options.mode, o.mode);
    // For help and version only the mode and verbose count. What the other options leave in the
    // result is not pinned down, so the comparisons below would be too strict: after "--tally -n
    // 99 --help" no order is promised.
    if (o.mode == Mode::kHelp || o.mode == Mode::kVersion) {
      EXPECT_EQ(p.options.verbose, o.verbose);
      continue;
    }
    EXPECT_EQ(p.options.order, o.order);
    EXPECT_EQ(p.options.json, o.json);
    EXPECT_EQ(p.options.bytes, o.bytes);
    EXPECT_EQ(p.options.min_variance, o.min_variance);
    EXPECT_EQ(p.options.sources, o.sources);
    EXPECT_EQ(p.options.code_path, o.code);
    EXPECT_EQ(p.options.check_path, o.check);
    EXPECT_EQ(p.options.path, o.path);
    EXPECT_EQ(p.options.method.tree, o.tree);
    EXPECT_EQ(p.options.normalize, o.normalize);
    EXPECT_EQ(p.options.extension, o.extension);
    EXPECT_EQ(p.options.method.table, o.table);
    EXPECT_EQ(p.options.method.standalone, o.standalone);
    // The three method flags have no field in Outcome; they follow from the expected mode. With
    // kSourceReduction, reduction has to be true, and all_orders and compare_codes false. A new
    // mode that sets one of these flags has to be added to its condition here.
    EXPECT_EQ(p.options.method.reduction, o.mode == Mode::kReduction || o.mode == Mode::kSourceReduction);
    EXPECT_EQ(p.options.method.all_orders, o.mode == Mode::kAllOrders || o.mode == Mode::kSourceAllOrders);
    EXPECT_EQ(p.options.method.compare_codes,
              o.mode == Mode::kCompareCodes || o.mode == Mode::kSourceCompareCodes);
    // Without --threads the number depends on the machine, so it is compared only when the case
    // names one. The check after this holds either way: there is at least one thread.
    if (o.threads != 0) {
      EXPECT_EQ(p.options.threads, o.threads);
    }
    EXPECT_GE(p.options.threads, 1);
  }
}

// Each line has to be refused, with a message that contains the given fragment. Cases that go on
// past the colon also fix the reason given to the user; the shorter ones fix only which option is
// blamed and for which mode, and leave the rest of the wording free.
TEST(CliOptions, WrongUsageNamesTheOptionAndTheMode) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // a fragment of it
  };
  // When two options each choose a mode, the one blamed does not depend on its place in the line:
  // "--all-orders --compare-codes" blames the first, "--tally --compare-codes" the second.
  // Changing which mode wins such a clash changes these messages.
  const Case cases[] = {
      // An option the mode does not take, even with its default value.
      {{"--tally", "-n", "3"}, "«-n» no va con «--tally»: un recuento no tiene orden"},
      {{"--tally", "--order", "2"}, "«--order» no va con «--tally»: un recuento no tiene orden"},
      {{"--tally", "--min-variance"}, "«--min-variance» no va con «--tally»"},
      {{"--code", "c", "-n", "5"}, "«-n» no va con «--code»: el orden es el del código de «--code»"},
      {{"--code", "c", "--min-variance"}, "«--min-variance» no va con «--code»"},
      {{"--decode", "--code", "c", "--json"}, "«--json» no va con «--decode»"},
      {{"--decode", "--code", "c", "-n", "9"}, "«-n» no va con «--decode»"},
      {{"--decode", "--code", "c", "--min-variance"}, "«--min-variance» no va con «--decode»"},
      {{"--verbose"}, "«--verbose» necesita «--version»"},
      {{"--decode"}, "«--decode» necesita «--code»"},
      // --normalize takes a source's weights over their sum: nothing else has them.
      {{"--normalize"}, "«--normalize» necesita «--source»: toma relativos a su suma los pesos de una fuente"},
      {{"--normalize", "--tally"}, "«--normalize» necesita «--source»"},
      {{"--normalize", "--reduction", "t.txt"}, "«--normalize» necesita «--source»"},
      {{"--code", "c", "--normalize"}, "«--normalize» necesita «--source»"},
      {{"--code", "c", "--source", "a", "--normalize"}, "«--source» no va con «--code»"},
      {{"--source", "a", "--normalize=1"}, "la opción «--normalize» no admite un valor"},
      {{"--all-orders", "-n", "3"}, "«-n» no va con «--all-orders»: la comparación recorre los órdenes 2 a 10"},
      {{"--tree", "dot", "--json"}, "«--json» no va con «--tree»"},
      {{"--tree", "dot", "--reduction"}, "«--reduction» no va con «--tree»"},
      {{"--tree", "dot", "--all-orders"}, "«--tree» no va con «--all-orders»"},
      {{"--all-orders", "--reduction"}, "«--reduction» no va con «--all-orders»"},
      {{"--compare-codes", "--tree", "svg"},
       "«--tree» no va con «--compare-codes»: «--compare-codes» escribe solo la comparación de los códigos"},
      {{"--all-orders", "--compare-codes"}, "«--all-orders» no va con «--compare-codes»"},
      {{"--compare-codes", "--reduction"}, "«--reduction» no va con «--compare-codes»"},
      {{"--source", "a", "--compare-codes", "t.txt"}, "«t.txt» no va con «--source --compare-codes»"},
      {{"--tally", "--compare-codes"}, "«--compare-codes» no va con «--tally»"},
      {{"--source", "a", "--tree", "dot", "--json"}, "«--json» no va con «--source --tree»"},
      {{"--source", "a", "--all-orders", "-n", "3"}, "«-n» no va con «--source --all-orders»"},
      {{"t.txt", "--source", "a"}, "«t.txt» no va con «--source»"},
      {{"--source", "a", "--code", "b"}, "«--source» no va con «--code»"},
      {{"--tally", "--source", "a"}, "«--tally» no va con «--source»"},
      {{"--tally", "--code", "b"}, "«--tally» no va con «--code»"},
      {{"--tree", "dot", "--code", "b"}, "«--tree» no va con «--code»"},
      {{"--check", "c", "-n", "3"}, "«-n» no va con «--check»: el orden es el del código de «--check»"},
      {{"--check", "c", "--min-variance"}, "«--min-variance» no va con «--check»"},
      {{"--check", "c", "--code", "d"}, "«--code» no va con «--check»: el código es el del archivo de «--check»"},
      {{"--check", "c", "--tree", "dot"}, "«--tree» no va con «--check»: «--check» escribe solo su veredicto"},
      {{"--check", "c", "--tally"}, "«--tally» no va con «--check»"},
      {{"t.txt", "--check", "c", "--source", "a"}, "«t.txt» no va con «--check --source»"},
      {{"--check", "c", "--source", "a", "-n", "3"}, "«-n» no va con «--check --source»"},
      {{"--check", "c", "--normalize"}, "«--normalize» necesita «--source»"},
      {{"--check"}, "la opción «--check» necesita un valor: el archivo del código que comprobar"},
      // Only the LaTeX of the table or the tree makes a document.
      {{"--standalone"}, "«--standalone» necesita «--table latex» o «--tree tikz»"},
      {{"--reduction", "--standalone"}, "«--standalone» necesita «--table latex» o «--tree tikz»"},
      {{"--table", "csv", "--standalone"}, "«--standalone» necesita «--table latex» o «--tree tikz»"},
      {{"--source", "a", "--tree", "dot", "--standalone"}, "«--standalone» necesita «--table latex» o «--tree tikz»"},
      {{"--table", "html"}, "formato de tabla no válido: «html» (debe ser text, csv, tsv, markdown o latex)"},
      {{"--table"}, "la opción «--table» necesita un valor: text, csv, tsv, markdown o latex"},
      {{"--table", "csv", "--json"}, "«--json» no va con «--table»: «--table» escribe solo la tabla de reducción"},
      {{"--table", "csv", "--tree", "dot"}, "«--tree» no va con «--table»"},
      {{"--table", "csv", "--reduction"}, "«--reduction» no va con «--table»"},
      {{"--source", "a", "--table", "tsv", "t.txt"}, "«t.txt» no va con «--source --table»"},
      {{"--all-orders", "--table", "text"}, "«--table» no va con «--all-orders»"},
      // Values.
      {{"-n", "1"}, "orden no válido: «1»"},
      {{"-n", "3x"}, "orden no válido: «3x»"},
      {{"-n", "3", "-n", "11"}, "«11»"},
      {{"--threads", "0"}, "número de hilos no válido: «0»"},
      {{"--tree", "png"}, "formato de árbol no válido: «png»"},
      {{"--tree", ""}, "formato de árbol no válido: «»"},
      {{"--extension", "9"}, "extensión no válida: «9» (debe ser un número entero de 1 a 8)"},
      {{"--extension", "-1"}, "extensión no válida: «-1»"},
      {{"--source", "a", "--all-orders", "--extension", "2"},
       "«--extension» no va con «--source --all-orders»: la comparación de los órdenes es la del código sin extender"},
      {{"--code", "c", "--extension", "2"}, "«--extension» no va con «--code»: los bloques, si los hay, son los del código"},
      // Lines that do not parse, --help or not.
      {{"--frobnicate"}, "opción desconocida: «--frobnicate»"},
      {{"--frobnicate", "--help"}, "opción desconocida: «--frobnicate»"},
      {{"-x"}, "opción desconocida: «-x»"},
      {{"-n"}, "la opción «--order» (-n) necesita un valor"},
      {{"--threads"}, "la opción «--threads» necesita un valor"},
      {{"--tree"}, "la opción «--tree» necesita un valor: dot, svg o tikz"},
      {{"--extension"}, "la opción «--extension» necesita un valor: un número entero de 1 a 8"},
      {{"--code"}, "la opción «--code» necesita un valor"},
      {{"--source"}, "la opción «--source» necesita uno o más archivos"},
      {{"--json=1"}, "la opción «--json» no admite un valor"},
      {{"--tally=yes"}, "la opción «--tally» no admite un valor"},
      {{"a.txt", "b.txt"}, "sobra el argumento «b.txt»"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    const Parsed p = Parse(c.args);
    // Neither check stops the test, so one run reports every line that is wrongly accepted or
    // badly explained.
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
  }
}

// Every option a mode does not take is refused in that mode, and every
// option it takes is accepted: the parser follows the table row by row.
TEST(CliOptions, EveryModeTakesWhatItsRowSaysAndNothingElse) {
  // A value that parses for each option.
  const auto words = [](Opt id) -> std::vector<std::string> {
    // The row supplies the spelling for options that need no special value, so a renamed one is
    // followed here without a change.
    const tarnelo::OptionRow& row = tarnelo::RowOf(id);
    // The file is positional: its words are the bare argument, with no option name in front.
    if (id == Opt::kFile) return {"texto.txt"};
    // 3 is valid both as an order and as a number of threads, so the two can share it.
    if (id == Opt::kOrder || id == Opt::kThreads) return {std::string(row.long_name), "3"};
    // The LaTeX formats, which --standalone takes.
    if (id == Opt::kTree) return {"--tree", "tikz"};
    if (id == Opt::kTable) return {"--table", "latex"};
    if (id == Opt::kSource) return {"--source", "f"};
    if (id == Opt::kCode) return {"--code", "c.json"};
    if (id == Opt::kCheck) return {"--check", "c.json"};
    if (id == Opt::kExtension) return {"--extension", "2"};
    // What is left is taken to be a flag. A new option that needs a value needs its own line
    // above; here it would be sent without one, and the modes that take it would fail to parse.
    return {std::string(row.long_name)};
  };
  for (const tarnelo::ModeRow& mode : tarnelo::CliModes()) {
    SCOPED_TRACE(mode.name);
    ASSERT_NE(mode.run, nullptr);
    // The selectors alone make the shortest line that chooses the mode: --source and --tree would
    // give "--source f --tree tikz". A mode without selectors starts from an empty line. The
    // checks further down add to this base, so it has to parse first.
    std::vector<std::string> base;
    for (Opt id : mode.selectors)
      for (const std::string& w : words(id)) base.push_back(w);
    const Parsed alone = Parse(base);
    ASSERT_TRUE(alone.ok) << alone.err;
    EXPECT_EQ(alone.options.mode, mode.mode);
    // Everything the row allows goes on a single line. That catches options that are accepted one
    // by one but clash together, and an option listed under takes that in fact moves the line to
    // another mode.
    std::vector<std::string> all = base;
    for (Opt id : mode.takes)
      for (const std::string& w : words(id)) all.push_back(w);
    const Parsed full = Parse(all);
    EXPECT_TRUE(full.ok) << full.err;
    EXPECT_EQ(full.options.mode, mode.mode);
    // Such a mode has no options to refuse, so the rest of the loop has nothing to test.
    if (mode.takes_everything) continue;
    for (const tarnelo::OptionRow& row : tarnelo::CliOptionRows()) {
      // Selectors count as taken as well: they are already in the base line and cannot be refused
      // there.
      const bool taken = std::count(mode.selectors.begin(), mode.selectors.end(), row.id) +
                             std::count(mode.takes.begin(), mode.takes.end(), row.id) >
                         0;
      if (taken) continue;
      SCOPED_TRACE(row.long_name);
      // The file goes first: after --source it would be a source.
      std::vector<std::string> more = base;
      const std::vector<std::string> option = words(row.id);
      more.insert(row.id == Opt::kFile ? more.begin() : more.end(), option.begin(), option.end());
      const Parsed p = Parse(more);
      if (p.ok) {
        // Only by choosing another mode: --help, --version, --decode after --code.
        EXPECT_NE(p.options.mode, mode.mode);
        continue;
      }
      // A refusal has to be about the combination: the option does not go with the mode, or it
      // needs another option. The opening quote after "necesita" matters, since "necesita un
      // valor" would only mean that words() gave the option no value, which proves nothing about
      // the mode.
      EXPECT_TRUE(p.err.find(" no va con «") != std::string::npos || p.err.find(" necesita «") != std::string::npos)
          << p.err;
    }
  }
}

// The long and short names an option text mentions: "--json", "-n".
std::set<std::string> OptionsIn(const std::string& text) {
  std::set<std::string> found;
  // The first group asks for the start of the text or a character that is no letter, digit or
  // hyphen, so "min-variance" does not yield "-variance". The second is the name: one or two
  // hyphens, a letter of either case, then lower-case letters and hyphens. "--order=7" gives
  // "--order", and "-V" is found too.
  static const std::regex option("(^|[^A-Za-z0-9-])(--?[a-zA-Z][a-z-]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    found.insert((*it)[2].str());
  return found;
}

// The set each text is compared with. Long and short names are separate entries, so a text that
// mentions "--order" but leaves out "-n" does not match.
std::set<std::string> TableOptions() {
  std::set<std::string> names;
  for (const tarnelo::OptionRow& row : tarnelo::CliOptionRows()) {
    // A row whose name does not begin with two hyphens is no option a text could spell, and
    // OptionsIn would not find it.
    if (!row.long_name.starts_with("--")) continue;
    names.insert(std::string(row.long_name));
    if (!row.short_name.empty()) names.insert(std::string(row.short_name));
  }
  return names;
}

// Makes synopses comparable however they were laid out: "  a   b " becomes "a b". Only spaces are
// folded; tabs and line breaks stay as they are.
std::string Squeeze(std::string text) {
  std::string out;
  for (char c : text) {
    // The test for empty comes first because back() may not be called on an empty string; it is
    // also what drops leading spaces.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The expected usage lines, built from the mode table. The help text and the manual page are both
// reduced to this same form, and as sets they are compared without regard to order.
std::set<std::string> TableSynopses() {
  std::set<std::string> lines;
  for (const tarnelo::ModeRow& mode : tarnelo::CliModes()) lines.insert(Squeeze("tarnelo-cli " + Synopsis(mode)));
  return lines;
}

// The "Uso:" block of --help, its continued lines joined.
std::set<std::string> HelpSynopses(const std::string& help) {
  // A usage line is gathered in current until the next one starts, and only then stored, because a
  // line cannot be known to be complete before that.
  std::set<std::string> lines;
  std::istringstream in(help);
  std::string line, current;
  for (bool first = true; std::getline(in, line); first = false) {
    if (first) {
      // With a start position of 0, rfind tests only the prefix. The five characters of "Uso: "
      // are then cut, so the first synopsis begins with the program's name like the others.
      EXPECT_EQ(line.rfind("Uso: ", 0), 0u) << line;
      line = line.substr(5);
    }
    const std::size_t text = line.find_first_not_of(' ');
    // A blank line ends the block, and what follows it in the help is not read.
    if (text == std::string::npos) break;
    // The name has to be followed by a space or stand alone, the latter for a synopsis with no
    // arguments. The 12 is the length of the name with its space.
    if (line.compare(text, 12, "tarnelo-cli ") == 0 || line.substr(text) == "tarnelo-cli") {
      if (!current.empty()) lines.insert(Squeeze(current));
      current = line.substr(text);
    } else if (text > 5) {
      // "Uso: " is five columns wide, so text that starts further in than that continues the line
      // above.
      current += " " + line.substr(text);
    } else {
      // Text at or left of that column which does not start with the program's name is no longer
      // usage.
      break;
    }
  }
  // No later line triggers the storing of the last synopsis, so it is done here.
  if (!current.empty()) lines.insert(Squeeze(current));
  return lines;
}

// The manual page's SINOPSIS: one .SY block per mode, its macros rendered
// as text.
std::set<std::string> ManSynopses(const std::string& page) {
  const std::size_t start = page.find(".SH SINOPSIS\n");
  EXPECT_NE(start, std::string::npos);
  // If no section follows, end is npos; the length is then larger than what remains, and substr
  // stops at the end of the page.
  const std::size_t end = page.find("\n.SH ", start + 1);
  std::istringstream in(page.substr(start, end - start));
  std::set<std::string> lines;
  std::string line, current;
  // Removes the zero-width and font escapes whole, then turns an escaped hyphen into a plain one:
  // "\fB\-\-json\fR" becomes "--json".
  const auto plain = [](std::string text) {
    for (const char* escape : {"\\&", "\\fB", "\\fI", "\\fR", "\\fP"})
      for (std::size_t at; (at = text.find(escape)) != std::string::npos;) text.erase(at, std::string(escape).size());
    // Only the backslash goes; the hyphen after it is part of the option's name.
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    return text;
  };
  // Macro arguments, with "..." quoting.
  const auto arguments = [](const std::string& text) {
    std::vector<std::string> args;
    std::string arg;
    // any remembers that a quote was seen, so that "" still counts as an argument although it
    // holds no characters. Inside quotes a space belongs to the argument, and the quotes
    // themselves are dropped.
    bool quoted = false, any = false;
    for (char c : text) {
      if (c == '"') {
        quoted = !quoted;
        any = true;
      } else if (c == ' ' && !quoted) {
        if (any || !arg.empty()) args.push_back(arg);
        arg.clear();
        any = false;
      } else {
        arg += c;
      }
    }
    // The last argument has no space after it to close it.
    if (any || !arg.empty()) args.push_back(arg);
    return args;
  };
  while (std::getline(in, line)) {
    const std::string macro = line.substr(0, line.find(' '));
    // A macro without arguments is the whole line, and taking the text past its end would throw,
    // hence the test on the size. Escapes are removed before the arguments are split.
    const std::string rest = line.size() > macro.size() ? plain(line.substr(macro.size() + 1)) : "";
    std::vector<std::string> args = arguments(rest);
    std::string joined;
    // Opens a block with the command's name; the macros up to .YS append to it.
    if (macro == ".SY") {
      current = rest;
      continue;
    }
    // A synopsis is stored only here, so a block that is not closed with .YS is missing from the
    // result.
    if (macro == ".YS") {
      lines.insert(Squeeze(current));
      current.clear();
      continue;
    }
    if (macro == ".OP") {
      // An optional argument: its parts are joined with spaces and put in brackets, so "-n" and
      // "N" give "[-n N]".
      for (const std::string& a : args) joined += (joined.empty() ? "" : " ") + a;
      joined = "[" + joined + "]";
    } else if (macro == ".B" || macro == ".I") {
      for (const std::string& a : args) joined += (joined.empty() ? "" : " ") + a;
    } else if (macro == ".BR" || macro == ".RB" || macro == ".IR" || macro == ".RI" || macro == ".BI" ||
               macro == ".IB") {
      // Macros that alternate two fonts set their arguments without space between them, so "[",
      // "--json" and "]" give "[--json]". Joining with spaces, as for .B and .I, would not match
      // the table.
      for (const std::string& a : args) joined += a;
    } else {
      // Anything else adds nothing, the section's heading included, so each part of a synopsis has
      // to be written with one of the macros above.
      continue;
    }
    current += " " + joined;
  }
  return lines;
}

TEST(CliOptions, HelpManPageAndCompletionsFollowTheTable) {
  const std::set<std::string> table = TableSynopses();
  const std::set<std::string> options = TableOptions();
  // Equal lines merge in a set. The sizes agree only if each mode has its own synopsis; otherwise
  // a mode could hide behind another in the comparisons that follow.
  ASSERT_EQ(table.size(), tarnelo::CliModes().size());

  const std::string help = tarnelo::CliHelpText();
  EXPECT_EQ(HelpSynopses(help), table);
  // The whole help is searched, not just its option list, so an option named anywhere in it has to
  // be in the table.
  EXPECT_EQ(OptionsIn(help), options);
  // The option list names each option with its value.
  for (const tarnelo::OptionRow& row : tarnelo::CliOptionRows()) {
    if (!row.long_name.starts_with("--")) continue;
    std::string entry = std::string(row.long_name) + (row.value.empty() ? "" : " " + std::string(row.value));
    if (!row.short_name.empty()) entry = std::string(row.short_name) + ", " + entry;
    // The newline ties the entry to the start of a line. An option with a short name is indented
    // by two spaces, as in "  -n, --order"; one without gets four more, the width of "-n, ", so
    // that the long names line up.
    EXPECT_NE(help.find("\n  " + (row.short_name.empty() ? "    " + entry : entry)), std::string::npos) << entry;
  }

  const std::string page = Source("res/man/tarnelo-cli.1");
  EXPECT_EQ(ManSynopses(page), table);
  // The synopsis and the options section name the table's options, and no
  // other (the rest of the page quotes other programs' options).
  std::string page_text = page;
  // Hyphens are escaped in the page's source, and OptionsIn looks for plain ones.
  for (std::size_t at; (at = page_text.find("\\-")) != std::string::npos;) page_text.erase(at, 1);
  const auto section = [&](const std::string& name) {
    const std::size_t at = page_text.find(".SH " + name + "\n");
    EXPECT_NE(at, std::string::npos) << name;
    return page_text.substr(at, page_text.find("\n.SH ", at + 1) - at);
  };
  const std::set<std::string> in_synopsis = OptionsIn(section("SINOPSIS"));
  // A subset is enough here, since the options section is the one that has to name them all.
  // includes needs sorted ranges, which sets give.
  EXPECT_TRUE(std::includes(options.begin(), options.end(), in_synopsis.begin(), in_synopsis.end()));
  EXPECT_EQ(OptionsIn(section("OPCIONES")), options);

  // bash: the words offered for "-" and the options whose value it completes.
  const std::string bash = Source("res/completion/tarnelo-cli");
  // The match keeps iterators into bash, so that string has to outlive it unchanged. If the list
  // is not found, group 1 reads as empty and the comparison of the words fails as well.
  const std::smatch offered = [&] {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(bash, m, std::regex("compgen -W '(-[^']*)'")));
    return m;
  }();
  std::set<std::string> words;
  std::istringstream in(offered[1].str());
  for (std::string w; in >> w;) words.insert(w);
  EXPECT_EQ(words, options);
  for (const tarnelo::OptionRow& row : tarnelo::CliOptionRows()) {
    if (row.value.empty() || row.id == Opt::kSource) continue;  // --source takes files, as a file does
    // Looks for a case label on a line of its own that has the option among its alternatives, such
    // as "-n | --order)". Finding the name elsewhere in the script would not show that its value
    // is completed.
    const std::regex pattern("\n *([-a-z]+ \\| )*" + std::string(row.long_name) + "( \\|[-a-z ]+)?\\)");
    EXPECT_TRUE(std::regex_search(bash, pattern)) << row.long_name;
  }

  // zsh: one row per option, and no option the table lacks.
  // (Its own options, _arguments' and _files', and the comments aside.)
  std::string zsh = Source("res/completion/_tarnelo-cli");
  // Without this, -s, -S and -g would be counted as options of the program.
  zsh = std::regex_replace(zsh, std::regex("#[^\n]*\n|_arguments -s -S|_files -g"), "");
  EXPECT_EQ(OptionsIn(zsh), options);
  // The set comparison shows that a name occurs; this shows that it occurs in the form of an
  // option spec. "--json[" opens a flag's description, "{-n+,--order=}" satisfies "+," for the
  // short name and "=}" for the long one, and plain pairs in braces end in "," or "}".
  for (const std::string& option : options)
    EXPECT_TRUE(zsh.find(option + "[") != std::string::npos || zsh.find(option + "=[") != std::string::npos ||
                zsh.find(option + "+,") != std::string::npos || zsh.find(option + "=}") != std::string::npos ||
                zsh.find(option + ",") != std::string::npos || zsh.find(option + "}") != std::string::npos)
        << option;
}

}  // namespace
