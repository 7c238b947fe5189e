/*
 * Holds the command line's grammar as constant tables, together with the functions that encode a
 * text and print the result. A mode's row joins the options that select it, those it takes, those
 * it refuses with a reason, and the function that runs it. The functions at the end hand the
 * tables out and derive the synopsis and the reasons for refusals from the same rows. The modes
 * that encode a text or show a view of its code go through RunEncode, which works in two passes
 * over the file where it can and otherwise reads the whole text first. Either way the usual
 * results come first, then the view, then the final check of standard output, and a failure at any
 * step is reported and ends the run with a nonzero status.
 */
#include "cli/modes.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/code_modes.h"
#include "cli/input.h"
#include "cli/method_output.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/output_guard.h"
#include "cli/output_pipe.h"
#include "cli/two_pass.h"
#include "cli/write_check.h"
#include "command/encode_request.h"
#include "command/encoder.h"
#include "res/version_block.h"

namespace tarnelo {

namespace {

// Stands for failed output as well as failed input: PrintAndFinish returns it although it reads
// nothing.
constexpr int kExitBadInput = 1;
// Returned in this file when the engine refuses to build the code, which happens after the input
// has been read without a fault.
constexpr int kExitUsage = 2;

void Complain(const std::string& message) { cli::ReportFault(message); }

// --help and --version: their text, checked like every other output.
int PrintAndFinish(const std::string& text) {
  std::string error;
  // The short circuit keeps the message of the first fault: FinishOutput does not run after a
  // failed write, so it cannot replace `error`.
  if (!WriteText(text, stdout, &error) || !FinishOutput(stdout, &error)) {
    Complain(error);
    return kExitBadInput;
  }
  return 0;
}

// --version: the version, copyright and licence lines; with --verbose also
// what a report of a fault needs of the build and the machine.
std::string VersionText(bool verbose) {
  std::string text = VersionAndLicence("tarnelo-cli");
  if (verbose) text += BuildDetails({});
  return text;
}

// Minimum variance is purely a rule for ties: a merged node placed above its equals is merged
// again later, which evens out the lengths. In binary, weights 4, 2, 2, 1, 1 get lengths 2, 2, 2,
// 3, 3 this way and 1, 2, 3, 4, 4 the other way; the average is 2.2 digits in both.
MergedNodePlace PlaceOf(const CliOptions& o) {
  return o.min_variance ? MergedNodePlace::kAboveEqual : MergedNodePlace::kBelowEqual;
}

// The code of a regular file's text, in two passes over it: its tally
// first, then its encoded text, each piece read again; the views of the
// method need only the tally.
int RunEncodeInTwoPasses(TwoPassFile& file, const CliOptions& o) {
  Source tally;
  std::string error;
  if (!file.Tally(&tally, &error)) {
    Complain(error);
    return kExitBadInput;
  }
  EncodeResult result;
  if (!EncodeSource(tally, o.order, PlaceOf(o), &result, &error)) {
    Complain(error);
    return kExitUsage;
  }
  // The tally of a text: the result is the text's but for the text itself.
  result.from_source = false;
  // Built from the counts of the first pass and applied to what the second one reads, so the
  // second pass relies on meeting the same symbols.
  const CodeTableForEncoding table(result, file.Symbols());
  // Nothing is encoded yet: the second pass runs when a writer calls this. It holds `file` and
  // `table` by reference, so both must outlive the writing. When a view stands alone, no writer
  // receives it and the text is not encoded at all.
  const EncodedTextWriter encoded = [&](int fd, std::string* err) {
    std::uint64_t length = 0;
    return file.Encode(table, fd, &length, err);
  };
  EnlargePipe(STDOUT_FILENO);
  const MethodOptions& method = o.method;
  bool written = true;
  if (WritesUsualResults(method)) {
    // In JSON the reduction has to go inside the object being written, so its members are passed
    // along here and WriteMethodOutput then adds nothing for it. In plain text it is the reverse:
    // the results are written here and the table follows from WriteMethodOutput.
    written = o.json ? WriteJson(result, encoded, stdout, method.reduction ? ReductionJsonMembers(result) : "", &error)
                     : WriteResults(result, encoded, stdout, &error);
  }
  // The order matters: a view must follow the usual results, and FinishOutput comes last so that
  // it covers everything written. The first failure stops the chain and its message is the one
  // reported.
  if (!written || !WriteMethodOutput(result, method, o.json, stdout, true, &error) || !FinishOutput(stdout, &error)) {
    Complain(error);
    return kExitBadInput;
  }
  // Only a run whose whole output was written gets here; the failures above return without it.
  file.LeaveAtEnd();
  return 0;
}

// The code of a text, and the views of the method on it.
int RunEncode(const CliOptions& o) {
  // A regular file's text is never held, but cut into an extension's blocks.
  if (o.extension <= 1) {
    // A null pointer means that this input is not handled in two passes. No fault is reported at
    // this point: control falls through to ReadSymbols, which reports its own. The file object
    // lives until the run returns, and the callee only borrows it.
    if (const std::unique_ptr<TwoPassFile> file = TwoPassFile::Open(o.path, o.bytes))
      return RunEncodeInTwoPasses(*file, o);
  }
  std::string text;
  std::string error;
  if (!ReadSymbols(o.path, o.bytes, text, &error)) {
    Complain(error);
    return kExitBadInput;
  }
  // The empty text has no blocks: its code is the empty one, as without
  // --extension.
  if (o.extension > 1 && !text.empty())
    return cli::RunTextExtension(std::move(text), o.extension, o.order, PlaceOf(o), o.bytes, o.json, o.method);
  // The text is handed over to the result: a big text is held once.
  EncodeResult result;
  // --bytes takes every byte, 0 too; a text never holds a 0 here.
  const bool encoded = o.bytes ? EncodeBytes(std::move(text), o.order, PlaceOf(o), &result, &error)
                               : EncodeText(std::move(text), o.order, PlaceOf(o), &result, &error);
  // `text` has been moved from by now, on failure too, so whatever is still needed has to come
  // from `result`.
  if (!encoded) {
    Complain(error);
    return kExitUsage;
  }
  EnlargePipe(STDOUT_FILENO);
  std::FILE* out = stdout;
  const MethodOptions& method = o.method;
  bool written = true;
  // The same sequence as at the end of RunEncodeInTwoPasses, except that the writers take the text
  // from `result`. A change to the order or to the exit statuses belongs in both places, or the
  // same options would behave differently for a file and a pipe.
  if (WritesUsualResults(method)) {
    written = o.json ? WriteJson(result, out, method.reduction ? ReductionJsonMembers(result) : "", &error)
                     : WriteResults(result, out, true, &error);
  }
  if (!written || !WriteMethodOutput(result, method, o.json, out, true, &error) || !FinishOutput(out, &error)) {
    Complain(error);
    return kExitBadInput;
  }
  return 0;
}

// Serves every mode with --source except the check. Those rows differ only in the options they
// admit and refuse; which view is printed depends on `o.method`.
int RunSourceMode(const CliOptions& o) {
  return cli::RunSource(o.sources, o.order, PlaceOf(o), o.bytes, o.normalize, o.extension, o.json, o.method);
}

using O = Opt;

// clang-format off
// (The tables keep a row per line.)
constexpr OptionRow kOptions[] = {
    {O::kOrder, "-n", "--order", "N", "orden del código, de 2 a 10 (2 por defecto)"},
    {O::kJson, "", "--json", "", "salida en un objeto JSON"},
    {O::kBytes, "", "--bytes", "", "cada byte es un símbolo, el 0 también; sin conversión\ndesde UTF-8"},
    {O::kThreads, "", "--threads", "N",
     "hilos para textos grandes, de 1 a 1024 (por defecto,\nlos núcleos disponibles; 1, uno solo)"},
    {O::kReduction, "", "--reduction", "",
     "tras los resultados, la tabla de reducción y las\nestadísticas del código"},
    {O::kTree, "", "--tree", "FORMATO",
     "solo el árbol del código, en formato dot (Graphviz),\nsvg o tikz (LaTeX, con el paquete forest)"},
    {O::kTable, "", "--table", "FORMATO",
     "solo la tabla de reducción, en formato text, csv, tsv,\nmarkdown o latex"},
    {O::kStandalone, "", "--standalone", "",
     "con --table latex o --tree tikz, un documento completo\nque pdflatex compila; sin ella, un fragmento"},
    {O::kAllOrders, "", "--all-orders", "", "solo la comparación de los órdenes 2 a 10"},
    {O::kCompareCodes, "", "--compare-codes", "",
     "solo la comparación de los códigos de Huffman, Shannon,\nFano y de longitud fija"},
    {O::kMinVariance, "", "--min-variance", "",
     "el código de mínima varianza: la misma longitud media,\nlongitudes más parejas"},
    {O::kTally, "", "--tally", "", "los recuentos del texto, una línea «SÍMBOLO RECUENTO»\npor símbolo"},
    {O::kSource, "", "--source", "FUENTE...",
     "el código de una fuente de líneas «SÍMBOLO PESO»\n(recuentos, decimales o fracciones; un peso 0 es un\n"
     "símbolo que la fuente no emite, y lleva palabra); las\nprobabilidades suman 1 exactamente; los recuentos de\n"
     "varios archivos se suman, las probabilidades no se\ncombinan; con --reduction, --tree, --table o\n"
     "--all-orders como un texto, sin las cifras del texto\ncodificado"},
    {O::kNormalize, "", "--normalize", "",
     "con --source, toma los decimales y fracciones que no\nsuman 1 relativos a su suma, exactamente"},
    {O::kExtension, "", "--extension", "K",
     "el código de la K-ésima extensión, de 1 a 8: bloques de\nK símbolos con el producto de sus pesos; con un texto,\n"
     "la de su recuento, y el texto se codifica por bloques\n(su longitud, múltiplo de K)"},
    {O::kCode, "", "--code", "CÓDIGO",
     "codifica con el código de CÓDIGO (lo que escribió\n--json) en lugar de construirlo"},
    {O::kDecode, "", "--decode", "", "decodifica el texto codificado con el código de --code"},
    {O::kCheck, "", "--check", "CÓDIGO",
     "comprueba el código de CÓDIGO (de --json o escrito a\nmano) para el texto o la fuente: si es un código\n"
     "prefijo del orden, completo y óptimo"},
    {O::kHelp, "-h", "--help", "", "muestra esta ayuda y termina"},
    {O::kVersion, "-V", "--version", "", "muestra la versión y termina"},
    {O::kVerbose, "", "--verbose", "", "con --version, también lo que pide un informe de fallos"},
    {O::kFile, "", "ARCHIVO|-", "", ""},
};
// Compares counts only: an Opt added without a row stops the build, but a row repeated in place of
// another would not. It relies on kCount staying last in an enumeration without gaps.
static_assert(std::size(kOptions) == static_cast<std::size_t>(Opt::kCount));

// Each row gives an option, the option it cannot go without, and the reason in words for the user:
// --decode needs --code because the text was encoded with that code.
constexpr Need kNeeds[] = {
    {O::kDecode, O::kCode, "el código con que se codificó el texto"},
    {O::kVerbose, O::kVersion, "añade a la versión el bloque de versión del programa"},
    {O::kNormalize, O::kSource, "toma relativos a su suma los pesos de una fuente"},
};

// What each mode takes, in the order of its synopsis.
constexpr Opt kTakesVersion[] = {O::kVerbose};
// Shared by plain encoding, --reduction and --compare-codes, so an option added here is opened to
// all three. The file operand is listed like an option and so gets its place in the synopsis.
constexpr Opt kTakesText[] = {O::kOrder,   O::kExtension, O::kMinVariance, O::kJson,
                               O::kBytes,   O::kThreads,   O::kFile};
// Shared by --tree and --table. It has --standalone where the list above has --json, because these
// modes write a format of their own. Whether that format is a LaTeX one is not something this
// table can express.
constexpr Opt kTakesTree[] = {O::kOrder, O::kExtension, O::kMinVariance, O::kStandalone,
                              O::kBytes, O::kThreads,   O::kFile};
// Leaves out --order and --extension, for which kAllOrdersRefusals gives the reasons. The options
// a mode takes and those it refuses must not overlap.
constexpr Opt kTakesAllOrders[] = {O::kMinVariance, O::kJson, O::kBytes, O::kThreads, O::kFile};
constexpr Opt kTakesTally[] = {O::kExtension, O::kJson, O::kBytes, O::kThreads, O::kFile};
constexpr Opt kTakesCode[] = {O::kJson, O::kBytes, O::kThreads, O::kFile};
constexpr Opt kTakesDecode[] = {O::kBytes, O::kThreads, O::kFile};
// The lists for a source repeat those for a text with --normalize in place of the file operand,
// since the files of a source come as values of --source. This holds for the plain, tree,
// all-orders and check lists, so a change to one of a pair usually concerns the other.
constexpr Opt kTakesSource[] = {O::kOrder, O::kExtension, O::kMinVariance, O::kJson,
                                O::kBytes, O::kThreads,   O::kNormalize};
constexpr Opt kTakesSourceTree[] = {O::kOrder, O::kExtension, O::kMinVariance, O::kStandalone,
                                    O::kBytes, O::kThreads,   O::kNormalize};
constexpr Opt kTakesCheck[] = {O::kJson, O::kBytes, O::kThreads, O::kFile};
constexpr Opt kTakesSourceCheck[] = {O::kJson, O::kBytes, O::kThreads, O::kNormalize};
constexpr Opt kTakesSourceAllOrders[] = {O::kMinVariance, O::kJson, O::kBytes, O::kThreads, O::kNormalize};

// These lists hold the options that together select a mode. They also open its synopsis, in the
// order given here and by their long names, so reordering one changes the help.
constexpr Opt kHelpFlag[] = {O::kHelp};
constexpr Opt kVersionFlag[] = {O::kVersion};
constexpr Opt kTallyFlag[] = {O::kTally};
// Two selectors, so that --decode with --code outweighs the single selector of the --code mode.
// The synopsis begins "--decode --code CÓDIGO".
constexpr Opt kDecodeFlags[] = {O::kDecode, O::kCode};
constexpr Opt kCodeFlag[] = {O::kCode};
constexpr Opt kCheckFlag[] = {O::kCheck};
// Lists --check first, unlike the other pairs with --source, so the synopsis begins "--check
// CÓDIGO --source FUENTE...".
constexpr Opt kSourceCheck[] = {O::kCheck, O::kSource};
constexpr Opt kSourceTree[] = {O::kSource, O::kTree};
constexpr Opt kSourceTable[] = {O::kSource, O::kTable};
constexpr Opt kSourceAllOrders[] = {O::kSource, O::kAllOrders};
constexpr Opt kSourceReduction[] = {O::kSource, O::kReduction};
constexpr Opt kSourceFlag[] = {O::kSource};
constexpr Opt kTreeFlag[] = {O::kTree};
constexpr Opt kTableFlag[] = {O::kTable};
constexpr Opt kAllOrdersFlag[] = {O::kAllOrders};
constexpr Opt kReductionFlag[] = {O::kReduction};
constexpr Opt kCompareCodesFlag[] = {O::kCompareCodes};
constexpr Opt kSourceCompareCodes[] = {O::kSource, O::kCompareCodes};

// Reasons shared by several rows have a name, so that the same refusal reads the same in each
// mode. They are views of literals, which last as long as the program, so the tables can hold them
// without owning any text.
constexpr std::string_view kFromCode = "el código de «--code» ya está construido";
constexpr std::string_view kCodeOrder = "el orden es el del código de «--code»";
constexpr std::string_view kTreeAlone = "«--tree» escribe solo el árbol, en dot, svg o tikz";
constexpr std::string_view kTableAlone = "«--table» escribe solo la tabla de reducción";
constexpr std::string_view kAllOrdersAlone = "«--all-orders» escribe solo la comparación de los órdenes";
constexpr std::string_view kCodesAlone = "«--compare-codes» escribe solo la comparación de los códigos";
constexpr std::string_view kEveryOrder = "la comparación recorre los órdenes 2 a 10";
constexpr std::string_view kSourceFile = "una fuente se lee de los archivos de «--source»";
constexpr std::string_view kSourceOnly = "se construye el código de una fuente, no el de un texto";

constexpr std::string_view kCodeBlocks = "los bloques, si los hay, son los del código de «--code»";
constexpr std::string_view kPlainOrders = "la comparación de los órdenes es la del código sin extender";

// A refusal gives one option a reason of its own; an option that is neither taken nor listed gets
// the general reason of the mode's row. With --tally, --order is told that a count has no order,
// while --min-variance is told that a count builds no code.
constexpr Refusal kTallyRefusals[] = {{O::kOrder, "un recuento no tiene orden"}};
constexpr Refusal kDecodeRefusals[] = {{O::kOrder, kCodeOrder},
                                       {O::kMinVariance, kFromCode},
                                       {O::kJson, "el texto decodificado se escribe tal cual"},
                                       {O::kExtension, kCodeBlocks}};
// --source is listed because --source and --code have one selector each: the lower row in kModes,
// --code, is then the mode, and --source is the option to refuse.
constexpr Refusal kCodeRefusals[] = {{O::kOrder, kCodeOrder},
                                     {O::kMinVariance, kFromCode},
                                     {O::kSource, "el código es el del archivo de «--code»"},
                                     {O::kExtension, kCodeBlocks}};
constexpr std::string_view kCheckOrder = "el orden es el del código de «--check»";
constexpr std::string_view kCheckOptimum = "la longitud media óptima es la misma en el código de mínima varianza";
constexpr std::string_view kCheckCode = "el código es el del archivo de «--check»";
constexpr std::string_view kCheckBlocks = "«--check» juzga el código de los símbolos, sin extender";
constexpr Refusal kCheckRefusals[] = {
    {O::kOrder, kCheckOrder}, {O::kMinVariance, kCheckOptimum}, {O::kCode, kCheckCode}, {O::kExtension, kCheckBlocks}};
// The refusals of a text's check plus the file operand, since the source being checked is read
// from the files of --source.
constexpr Refusal kSourceCheckRefusals[] = {{O::kOrder, kCheckOrder},
                                            {O::kMinVariance, kCheckOptimum},
                                            {O::kCode, kCheckCode},
                                            {O::kFile, kSourceFile},
                                            {O::kExtension, kCheckBlocks}};
constexpr Refusal kSourceTreeRefusals[] = {
    {O::kJson, kTreeAlone}, {O::kReduction, kTreeAlone}, {O::kTable, kTreeAlone}, {O::kFile, kSourceFile}};
constexpr Refusal kSourceAllOrdersRefusals[] = {{O::kOrder, kEveryOrder},     {O::kReduction, kAllOrdersAlone},
                                                {O::kTree, kAllOrdersAlone},
                                                {O::kFile, kSourceFile},
                                                {O::kExtension, kPlainOrders}};
// Used by both --source and --source --reduction, so a reason added here must be true of the two.
constexpr Refusal kSourceRefusals[] = {
    {O::kFile, kSourceFile}, {O::kTally, "una fuente ya da sus recuentos"}};
constexpr Refusal kTreeRefusals[] = {{O::kJson, kTreeAlone}, {O::kReduction, kTreeAlone}, {O::kTable, kTreeAlone}};
// With --tree and --table both given, each mode has one selector and --table is the lower row, so
// the run is a table and --tree is refused with the reason given here.
constexpr Refusal kTableRefusals[] = {{O::kJson, kTableAlone}, {O::kReduction, kTableAlone}, {O::kTree, kTableAlone}};
constexpr Refusal kSourceTableRefusals[] = {
    {O::kJson, kTableAlone}, {O::kReduction, kTableAlone}, {O::kTree, kTableAlone}, {O::kFile, kSourceFile}};
constexpr Refusal kAllOrdersRefusals[] = {{O::kOrder, kEveryOrder},
                                          {O::kReduction, kAllOrdersAlone},
                                          {O::kTree, kAllOrdersAlone},
                                          {O::kExtension, kPlainOrders}};
constexpr Refusal kCompareCodesRefusals[] = {
    {O::kReduction, kCodesAlone}, {O::kTree, kCodesAlone}, {O::kAllOrders, kCodesAlone}};
constexpr Refusal kSourceCompareCodesRefusals[] = {
    {O::kReduction, kCodesAlone}, {O::kTree, kCodesAlone}, {O::kAllOrders, kCodesAlone}, {O::kFile, kSourceFile}};

using M = Mode;

// In the order --help shows them. The run's mode is the row with the most
// selectors all given (--help and --version before all), and among those
// the last: a row further down reads a more particular input.
const ModeRow kModes[] = {
    {M::kEncode, "la codificación de un texto", {}, kTakesText, {}, "", false, RunEncode},
    {M::kReduction, "--reduction", kReductionFlag, kTakesText, {}, "", false, RunEncode},
    {M::kTree, "--tree", kTreeFlag, kTakesTree, kTreeRefusals, "", false, RunEncode},
    {M::kTable, "--table", kTableFlag, kTakesTree, kTableRefusals, "", false, RunEncode},
    {M::kAllOrders, "--all-orders", kAllOrdersFlag, kTakesAllOrders, kAllOrdersRefusals, "", false, RunEncode},
    {M::kCompareCodes, "--compare-codes", kCompareCodesFlag, kTakesText, kCompareCodesRefusals, "", false, RunEncode},
    {M::kTally, "--tally", kTallyFlag, kTakesTally, kTallyRefusals, "un recuento no construye ningún código", false,
     [](const CliOptions& o) { return cli::RunTally(o.path, o.bytes, o.extension, o.json); }},
    {M::kSource, "--source", kSourceFlag, kTakesSource, kSourceRefusals, kSourceOnly, false, RunSourceMode},
    {M::kSourceReduction, "--source --reduction", kSourceReduction, kTakesSource, kSourceRefusals, kSourceOnly, false,
     RunSourceMode},
    {M::kSourceTree, "--source --tree", kSourceTree, kTakesSourceTree, kSourceTreeRefusals, kSourceOnly, false,
     RunSourceMode},
    {M::kSourceTable, "--source --table", kSourceTable, kTakesSourceTree, kSourceTableRefusals, kSourceOnly, false,
     RunSourceMode},
    {M::kSourceAllOrders, "--source --all-orders", kSourceAllOrders, kTakesSourceAllOrders, kSourceAllOrdersRefusals,
     kSourceOnly, false, RunSourceMode},
    {M::kSourceCompareCodes, "--source --compare-codes", kSourceCompareCodes, kTakesSource,
     kSourceCompareCodesRefusals, kSourceOnly, false, RunSourceMode},
    {M::kCode, "--code", kCodeFlag, kTakesCode, kCodeRefusals, "«--code» escribe solo el texto codificado", false,
     [](const CliOptions& o) { return cli::RunEncodeWithCode(o.code_path, o.path, o.bytes, o.json); }},
    {M::kDecode, "--decode", kDecodeFlags, kTakesDecode, kDecodeRefusals,
     "la decodificación escribe solo el texto, con el código de «--code»", false,
     [](const CliOptions& o) { return cli::RunDecode(o.code_path, o.path, o.bytes); }},
    {M::kCheck, "--check", kCheckFlag, kTakesCheck, kCheckRefusals, "«--check» escribe solo su veredicto", false,
     [](const CliOptions& o) { return cli::RunCheck(o.check_path, o.path, {}, o.bytes, false, o.json); }},
    {M::kSourceCheck, "--check --source", kSourceCheck, kTakesSourceCheck, kSourceCheckRefusals,
     "«--check» escribe solo su veredicto", false,
     [](const CliOptions& o) { return cli::RunCheck(o.check_path, "", o.sources, o.bytes, o.normalize, o.json); }},
    {M::kVersion, "--version", kVersionFlag, kTakesVersion, {}, "", true,
     [](const CliOptions& o) { return PrintAndFinish(VersionText(o.verbose)); }},
    {M::kHelp, "--help", kHelpFlag, {}, {}, "", true, [](const CliOptions&) { return PrintAndFinish(CliHelpText()); }},
};
// clang-format on

}  // namespace

// The span points into a constant table that lasts as long as the program, so callers may keep it,
// and references to its rows, without copying.
std::span<const OptionRow> CliOptionRows() {
  return kOptions;
}

const OptionRow& RowOf(Opt id) {
  for (const OptionRow& row : kOptions)
    if (row.id == id) return row;
  return kOptions[0];  // not reached: every option has its row
}

std::span<const Need> CliNeeds() {
  return kNeeds;
}

std::span<const ModeRow> CliModes() {
  return kModes;
}

// A Mode added to the enumeration needs its row in kModes: no assertion beside that table compares
// the counts, and a mode without a row would be given the last one, --help.
const ModeRow& RowOf(Mode mode) {
  for (const ModeRow& row : kModes)
    if (row.mode == mode) return row;
  return kModes[std::size(kModes) - 1];  // not reached: every mode has its row
}

// The short name is used only if it is asked for and exists; otherwise the long one stands in.
// --order gives "-n N" or "--order N", --json gives "--json" either way, and the file operand,
// with neither a short name nor a value, gives "ARCHIVO|-".
std::string OptionSynopsis(Opt id, bool short_name) {
  const OptionRow& row = RowOf(id);
  std::string text(row.short_name.empty() || !short_name ? row.long_name : row.short_name);
  if (!row.value.empty()) text.append(" ").append(row.value);
  return text;
}

// An option and its value stay in one token, as in "[-n N]", so a line broken between tokens does
// not separate them. A mode without selectors, such as plain encoding, yields only the bracketed
// ones.
std::vector<std::string> SynopsisTokens(const ModeRow& mode) {
  std::vector<std::string> tokens;
  // The mode by its long names, the rest as short as they go.
  for (Opt selector : mode.selectors) tokens.push_back(OptionSynopsis(selector, false));
  for (Opt option : mode.takes) tokens.push_back("[" + OptionSynopsis(option, true) + "]");
  return tokens;
}

std::string Synopsis(const ModeRow& mode) {
  std::string text;
  // The space goes before every token but the first, which the empty `text` reveals, so none is
  // left at the end. The version mode gives "--version [--verbose]".
  for (const std::string& token : SynopsisTokens(mode)) text += (text.empty() ? "" : " ") + token;
  return text;
}

// Does not check whether the mode takes the option, so the answer makes sense only for one already
// found not to belong. When decoding, --json finds its own reason in the list, while --tree is not
// there and gets the general one, that only the text is written.
std::string_view RefusalReason(const ModeRow& mode, Opt option) {
  for (const Refusal& refusal : mode.refusals)
    if (refusal.option == option) return refusal.reason;
  return mode.reason;
}

}  // namespace tarnelo
