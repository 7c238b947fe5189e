// The reduction table and the tree as handouts: --table in each format,
// --tree tikz and --standalone, for a text and for a source, with the
// escaping each format needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli_support.h"

namespace {

using tarnelo::testing::CliFixture;

class CliHandout : public CliFixture {};

// One small text in every format: the same columns, headers and figures.
TEST_F(CliHandout, EveryFormatOfTheTableOfASmallText) {
  struct Case {
    std::string format, expected;
  };
  const std::string latex_head =
      "% Tabla de reducción de tarnelo. Necesita en el preámbulo:\n"
      "%   \\usepackage[T1]{fontenc}\n"
      "%   \\usepackage{booktabs}\n"
      "%   \\usepackage{xcolor}\n"
      "% Fondo naranja: los nodos que agrupa la etapa de esa columna; en negrita: el\n"
      "% nodo que formó la etapa anterior; en azul, el dígito que recibe cada nodo.\n"
      "\\providecommand{\\tarneloAgrupado}[1]{{\\setlength{\\fboxsep}{1.5pt}\\colorbox[RGB]{255,226,184}{#1}}}\n"
      "\\providecommand{\\tarneloDigito}[1]{\\textcolor[RGB]{26,79,160}{\\textbf{#1}}}\n";
  const Case cases[] = {
      {"text",
       "Símbolo  Probabilidad  Cuenta  Col. 1  Código\n"
       "a        0.666667      2*(0)   +3      0\n"
       "b        0.333333      1*(1)           1\n"
       "* nodo que la etapa de esa columna agrupa; + nodo que formó la etapa anterior; (d) dígito que recibe\n"},
      {"tsv",
       "Símbolo\tProbabilidad\tCuenta\tDígito\tCol. 1\tDígito\tCódigo\n"
       "a\t0.666667\t2\t0\t3\t\t0\n"
       "b\t0.333333\t1\t1\t\t\t1\n"},
      {"csv",
       "Símbolo,Probabilidad,Cuenta,Dígito,Col. 1,Dígito,Código\r\n"
       "\"a\",0.666667,2,0,3,,\"0\"\r\n"
       "\"b\",0.333333,1,1,,,\"1\"\r\n"},
      {"markdown",
       "| Símbolo | Probabilidad | Cuenta | Dígito | Col. 1 | Dígito | Código |\n"
       "| :--- | ---: | ---: | ---: | ---: | ---: | :--- |\n"
       "| a | 0.666667 | 2 | 0 | 3 |  | 0 |\n"
       "| b | 0.333333 | 1 | 1 |  |  | 1 |\n"},
      {"latex", latex_head +
                    "\\begin{tabular}{lrrrl}\n"
                    "\\toprule\n"
                    "Símbolo & Probabilidad & Cuenta & Col. 1 & Código \\\\\n"
                    "\\midrule\n"
                    "a & 0.666667 & \\tarneloAgrupado{2}\\,\\tarneloDigito{0} & \\textbf{3} & \\texttt{0} \\\\\n"
                    "b & 0.333333 & \\tarneloAgrupado{1}\\,\\tarneloDigito{1} &  & \\texttt{1} \\\\\n"
                    "\\bottomrule\n"
                    "\\end{tabular}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const auto run = Cli("--table " + c.format, "aab");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.err, "");
  }
  // The text is the table of --reduction, alone.
  const auto reduction = Cli("--reduction", "aab");
  EXPECT_NE(reduction.out.find("\nTabla de reducción\n" + cases[0].expected), std::string::npos) << reduction.out;
}

// A ternary source of decimals: its own unit, and the dummy row that
// completes the first stage in every format.
TEST_F(CliHandout, ASourceWithADummyRowInItsOwnUnit) {
  const std::string source = File("fuente.txt", "a 0.4\nb 0.3\nc 0.2\nd 0.1\n");
  struct Case {
    std::string format;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"text", {"Símbolo   Probabilidad  Col. 1   Código\n", "ficticio  0*(2)                  —\n",
                "\nficticio: nodo de probabilidad 0"}},
      {"tsv", {"Símbolo\tProbabilidad\tDígito\tCol. 1\tDígito\tCódigo\n", "\nficticio\t0\t2\t\t\t\n"}},
      {"csv", {"\r\n\"c\",0.2,0,0.3,2,\"20\"\r\n", "\r\n\"ficticio\",0,2,,,\r\n"}},
      {"markdown", {"\n| c | 0.2 | 0 | 0.3 | 2 | 20 |\n", "\n| ficticio | 0 | 2 |  |  | — |\n"}},
      {"latex",
       {"\nc & \\tarneloAgrupado{0.2}\\,\\tarneloDigito{0} & \\textbf{0.3}\\,\\tarneloDigito{2} & \\texttt{20} \\\\\n",
        "\n\\textit{ficticio} & \\tarneloAgrupado{0}\\,\\tarneloDigito{2} &  & --- \\\\\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const auto run = Cli("--source '" + source + "' -n 3 --table " + c.format);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& piece : c.pieces) EXPECT_NE(run.out.find(piece), std::string::npos) << piece << run.out;
  }
  // Fractions are quoted in CSV, so that a spreadsheet keeps them as text.
  const std::string fractions = File("fracciones.txt", "a 1/2\nb 1/4\nc 1/4\n");
  const auto csv = Cli("--source '" + fractions + "' --table csv");
  EXPECT_EQ(csv.out,
            "Símbolo,Fracción,Dígito,Col. 1,Dígito,Código\r\n"
            "\"a\",\"1/2\",,\"1/2\",0,\"0\"\r\n"
            "\"b\",\"1/4\",0,\"1/2\",1,\"10\"\r\n"
            "\"c\",\"1/4\",1,,,\"11\"\r\n");
}

// RFC 4180: a field with a quote or a comma is quoted, its quotes doubled.
TEST_F(CliHandout, CsvQuotesAQuoteAndACommaAsRfc4180Has) {
  const auto run = Cli("--table csv", "\"\",,,a");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\r\n\",\",0.5,3,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\r\n\"\"\"\",0.333333,2,"), std::string::npos) << run.out;
  // Every line ends in CR LF, and no bare LF is left.
  std::size_t lines = 0;
  for (std::size_t at = run.out.find('\n'); at != std::string::npos; at = run.out.find('\n', at + 1)) {
    ASSERT_GT(at, 0u);
    EXPECT_EQ(run.out[at - 1], '\r');
    ++lines;
  }
  EXPECT_EQ(lines, 4u);
}

// Every special character of LaTeX and of Markdown is escaped where a
// symbol stands; a space and a control are named.
TEST_F(CliHandout, SymbolsAreEscapedForLatexAndMarkdown) {
  const auto latex = Cli("--table latex", "a_b&c%$#{}~^\\ \t|ñ");
  ASSERT_EQ(latex.status, 0) << latex.err;
  for (const char* symbol : {"\\_", "\\&", "\\%", "\\$", "\\#", "\\{", "\\}", "\\textasciitilde{}",
                             "\\textasciicircum{}", "\\textbackslash{}", "\\textvisiblespace{}", "TAB",
                             "\\textbar{}", "ñ", "a", "b", "c"})
    EXPECT_NE(latex.out.find("\n" + std::string(symbol) + " & "), std::string::npos) << symbol << latex.out;
  // Past the comments, no special character stands bare in a row's symbol.
  const std::size_t body = latex.out.find("\\midrule\n");
  ASSERT_NE(body, std::string::npos);
  for (std::size_t at = latex.out.find('\n', body); at + 1 < latex.out.size(); at = latex.out.find('\n', at + 1)) {
    const char first = latex.out[at + 1];
    EXPECT_EQ(std::string("_&%$#{}~^|").find(first), std::string::npos) << latex.out.substr(at + 1, 20);
  }

  const auto markdown = Cli("--table markdown", "a|b*_`[");
  ASSERT_EQ(markdown.status, 0) << markdown.err;
  for (const char* symbol : {"\\|", "\\*", "\\_", "\\`", "\\[", "a", "b"})
    EXPECT_NE(markdown.out.find("\n| " + std::string(symbol) + " | "), std::string::npos) << symbol << markdown.out;
}

// The tree for forest: digits on the edges, the unused digit dashed, the
// code words at the leaves, the weights in the source's unit.
TEST_F(CliHandout, TheTreeAsTikzWithTheUnusedDigitDashed) {
  const std::string source = File("fuente.txt", "a 5\nb 4\nc 3\nd 2\n");
  const auto run = Cli("--source '" + source + "' -n 3 --tree tikz");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("% Árbol del código de tarnelo. Necesita en el preámbulo:\n", 0), 0u) << run.out;
  const std::string forest = run.out.substr(run.out.find("\\begin{forest}\n"));
  EXPECT_EQ(forest,
            "\\begin{forest}\n"
            "  for tree={draw, align=center, font=\\small, inner sep=2pt, l sep=8mm, s sep=2mm}\n"
            "  [{1}, rounded corners\n"
            "    [{a\\\\5/14\\\\\\texttt{0}}, tarnelo hoja, edge label={node[tarnelo digito]{0}}]\n"
            "    [{5/14}, rounded corners, edge label={node[tarnelo digito]{1}}\n"
            "      [{c\\\\3/14\\\\\\texttt{10}}, tarnelo hoja, edge label={node[tarnelo digito]{0}}]\n"
            "      [{d\\\\1/7\\\\\\texttt{11}}, tarnelo hoja, edge label={node[tarnelo digito]{1}}]\n"
            "      [{sin uso}, dashed, edge=dashed, edge label={node[tarnelo digito]{2}}]\n"
            "    ]\n"
            "    [{b\\\\2/7\\\\\\texttt{2}}, tarnelo hoja, edge label={node[tarnelo digito]{2}}]\n"
            "  ]\n"
            "\\end{forest}\n");
  // A text's tree weighs in counts, its root the text's length.
  const auto text = Cli("--tree tikz", "aab");
  EXPECT_NE(text.out.find("\n  [{3}, rounded corners\n"), std::string::npos) << text.out;
}

// --standalone makes a whole document of the fragment, which it holds as
// it is; without it, the fragment alone.
TEST_F(CliHandout, StandaloneWrapsTheFragmentInADocument) {
  for (const std::string& option : {std::string("--table latex"), std::string("--tree tikz")}) {
    SCOPED_TRACE(option);
    const auto fragment = Cli(option, "abracadabra");
    const auto document = Cli(option + " --standalone", "abracadabra");
    ASSERT_EQ(document.status, 0) << document.err;
    EXPECT_EQ(fragment.out.find("\\documentclass"), std::string::npos);
    EXPECT_EQ(document.out.rfind("\\documentclass[border=1cm]{standalone}\n\\usepackage[utf8]{inputenc}\n", 0), 0u)
        << document.out;
    EXPECT_NE(document.out.find("\\begin{document}\n" + fragment.out + "\\end{document}\n"), std::string::npos)
        << document.out;
    const std::string package = option == "--tree tikz" ? "\\usepackage{forest}\n" : "\\usepackage{booktabs}\n";
    EXPECT_NE(document.out.find(package), std::string::npos);
  }
  const auto refused = Cli("--table csv --standalone", "abc");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("«--standalone» necesita «--table latex» o «--tree tikz»"), std::string::npos)
      << refused.err;
}

}  // namespace
