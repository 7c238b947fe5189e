#include "cli/code_modes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <nlohmann/json.hpp>

#include "cli/code_file_stream.h"
#include "cli/input.h"
#include "cli/output.h"
#include "cli/output_guard.h"
#include "cli/output_pipe.h"
#include "cli/two_pass.h"
#include "cli/write_check.h"
#include "command/block_text.h"
#include "command/code_book.h"
#include "command/code_check.h"
#include "command/extension.h"
#include "text/sentence.h"
#include "text/cp1252.h"
#include "text/shown.h"
#include "text/utf8.h"
#include "command/decoder.h"
#include "command/encoded_blocks.h"
#include "threads/parallel.h"
#include "command/encoder.h"
#include "command/source.h"
#include "command/encode_request.h"
#include "command/order.h"
#include "text/system_error.h"

namespace tarnelo::cli {

using tarnelo::ReadSymbols;

namespace {

constexpr int kExitBadInput = 1;
// A code has a word for at most each byte, 0 too (--bytes).
constexpr std::size_t kMaxCodeEntries = 256;
// Read and write blocks of the streaming modes.
constexpr std::size_t kBlock = std::size_t{256} << 10;

int Complain(const std::string& message, int status = kExitBadInput) {
  ReportFault(message);
  return status;
}

int Finish() {
  std::string err;
  if (!FinishOutput(stdout, &err)) return Complain(err);
  return 0;
}

std::string Name(const std::string& path) { return path == "-" ? "la entrada estándar" : "«" + path + "»"; }

// Why a text of n characters does not cut into blocks of k, or "" when it
// does.
std::string LeftOver(std::size_t n, std::size_t k, bool bytes) {
  const std::size_t left = n % k;
  if (left == 0) return {};
  const char* one = bytes ? "byte" : "carácter";
  const char* many = bytes ? "bytes" : "caracteres";
  return std::string(bytes ? "la entrada tiene " : "el texto tiene ") +
         CountOf(static_cast<long long>(n), one, many) + ", que no se dividen en bloques de " + std::to_string(k) +
         ": " + (left == 1 ? "sobra " : "sobran ") + CountOf(static_cast<long long>(left), one, many);
}

// A block of the input as a message shows it, with where it starts.
std::string ShownBlock(std::string_view block, std::size_t at, bool bytes) {
  if (!bytes)
    return "el bloque «" + ShownInput(Windows1252ToUtf8(block)) + "» (carácter " + std::to_string(at + 1) + ")";
  std::string shown = "el bloque";
  for (const char c : block) {
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02X", static_cast<unsigned char>(c));
    shown += hex;
  }
  return shown + " (byte " + std::to_string(at + 1) + ")";
}

// Where a JSON parser stopped, as line and character, both counted from 1,
// counted over the `at` bytes before it that `read` gives, a piece at a
// time (an empty piece: no more).
std::string JsonFaultPlace(std::size_t byte_count, const std::function<std::string_view()>& read) {
  // The parser counts the bytes it read: the fault is at the last one.
  std::size_t at = byte_count == 0 ? 0 : byte_count - 1;
  std::size_t line = 1, character = 1;
  for (std::string_view piece; at > 0 && !(piece = read()).empty();) {
    for (std::size_t i = 0; i < piece.size() && at > 0; ++i, --at) {
      if (piece[i] == '\n') {
        ++line;
        character = 1;
      } else if (!IsUtf8Continuation(piece[i])) {
        ++character;
      }
    }
  }
  return "en la línea " + std::to_string(line) + ", carácter " + std::to_string(character);
}

// The code of a JSON text, read from `input` (anything nlohmann's parser
// reads); `place` says where a syntax error is from the parser's count.
template <typename Input>
bool ParseCodeFrom(Input&& input, const std::function<std::string(std::size_t)>& place, CodeBook* code,
                   std::string* err);

}  // namespace

bool ParseCodeFile(std::string_view text, CodeBook* code, std::string* err) {
  const auto place = [text](std::size_t byte_count) {
    bool given = false;
    return JsonFaultPlace(byte_count, [&] { return std::exchange(given, true) ? std::string_view() : text; });
  };
  return ParseCodeFrom(text, place, code, err);
}

namespace {

template <typename Input>
bool ParseCodeFrom(Input&& input, const std::function<std::string(std::size_t)>& place, CodeBook* code,
                   std::string* err) {
  // Only the code is kept as it is parsed: the file --json writes holds the
  // encoded text too, and a parsed JSON value takes many times its text, so
  // every other member, and anything past a code's entries, is dropped
  // unheld (the parser counts depth inside a dropped value too). The first
  // entry of "symbols" that is a list is told by its place.
  std::string key;
  std::size_t entries = 0, dropped_entry = 0;
  bool too_many = false, in_symbols = false;
  const auto keep = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using E = nlohmann::json::parse_event_t;
    const bool starts = event == E::object_start || event == E::array_start;
    if (depth == 0) return event != E::array_start;
    if (depth == 1 && event == E::key) {
      key = parsed.get<std::string>();
      return key == "order" || key == "symbols" || key == "extension";
    }
    if (depth == 1 && starts) {
      in_symbols = key == "symbols" && event == E::array_start;
      return in_symbols;
    }
    if (depth == 1 && event == E::array_end) in_symbols = false;
    if (depth == 2 && in_symbols && (starts || event == E::value)) {
      if (++entries > kMaxCodeEntries) too_many = true;
      if (event == E::array_start && dropped_entry == 0) dropped_entry = entries;
      return !too_many && event != E::array_start;
    }
    if (depth == 3 && event == E::key) {
      const auto& name = parsed.get_ref<const std::string&>();
      return name == "byte" || name == "symbol" || name == "code";
    }
    return depth < 3 || !starts;
  };
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(std::forward<Input>(input), keep);
  } catch (const nlohmann::json::parse_error& e) {
    *err = "no es JSON válido: error de sintaxis " + place(e.byte);
    return false;
  } catch (const nlohmann::json::exception&) {
    // A number too big for 64 bits, which the parser refuses by throwing.
    *err = "no es JSON válido: tiene un número demasiado grande";
    return false;
  }
  if (!doc.is_object()) {
    *err = "no es un objeto JSON";
    return false;
  }
  if (too_many) {
    *err = "«symbols» tiene más de " + std::to_string(kMaxCodeEntries) +
           " símbolos, y un código tiene como mucho uno por cada byte, del 0 al 255";
    return false;
  }
  if (dropped_entry != 0) {
    *err = "el símbolo " + std::to_string(dropped_entry) +
           " de «symbols» no tiene «byte» (de 0 a 255) y «code» (un texto)";
    return false;
  }
  const auto order = doc.find("order");
  const auto symbols = doc.find("symbols");
  if (order == doc.end() || !order->is_number_integer() || symbols == doc.end() || !symbols->is_array()) {
    *err = "le falta «order» (un número entero) o «symbols» (una lista)";
    return false;
  }
  // An order past 64 bits is told as written, not wrapped.
  const bool huge = order->is_number_unsigned() && order->get<std::uint64_t>() > INT64_MAX;
  if (std::string range; !CheckOrder(huge ? INT64_MAX : order->get<std::int64_t>(), &range)) {
    *err = "orden del código no válido: " + order->dump() + " (" + range + ")";
    return false;
  }
  code->order = static_cast<std::int32_t>(order->get<std::int64_t>());
  code->entries.clear();
  code->blocks.clear();
  std::size_t k = 1;
  if (const auto extension = doc.find("extension"); extension != doc.end()) {
    if (!extension->is_number_integer() || extension->get<std::int64_t>() < 1 ||
        extension->get<std::int64_t>() > kMaxExtension) {
      *err = "«extension» no es un número entero de 1 a " + std::to_string(kMaxExtension);
      return false;
    }
    k = extension->get<std::size_t>();
  }
  if (k > 1) code->blocks.assign(256, std::string());
  for (std::size_t i = 0; i < symbols->size(); ++i) {
    const nlohmann::json& s = (*symbols)[i];
    const std::string which = "el símbolo " + std::to_string(i + 1) + " de «symbols»";
    const bool by_symbol = s.is_object() && !s.contains("byte") && s.contains("symbol");
    const bool sound = s.is_object() && s.contains("code") && s["code"].is_string() &&
                       (by_symbol || (s.contains("byte") && s["byte"].is_number_integer() &&
                                      s["byte"].get<std::int64_t>() >= 0 && s["byte"].get<std::int64_t>() <= 255));
    if (!sound) {
      *err = which + " no tiene «byte» (de 0 a 255) y «code» (un texto)";
      if (by_symbol) *err = which + " no tiene «code» (un texto)";
      return false;
    }
    unsigned char byte = 0;
    if (k > 1) {
      // The block as --json wrote it: its characters' UTF-8, also for --bytes.
      std::string block =
          s.contains("symbol") && s["symbol"].is_string() ? s["symbol"].get<std::string>() : std::string();
      std::string why;
      if (!Utf8ToWindows1252InPlace(block, nullptr, &why) || block.size() != k) {
        *err = which + " no tiene en «symbol» un bloque de " + std::to_string(k) + " caracteres";
        return false;
      }
      byte = by_symbol ? static_cast<unsigned char>(std::min<std::size_t>(i + 1, 255))
                       : static_cast<unsigned char>(s["byte"].get<int>());
      code->blocks[byte] = std::move(block);
    } else if (by_symbol) {
      const bool is_text = s["symbol"].is_string();
      std::string symbol = is_text ? s["symbol"].get<std::string>() : std::string();
      const std::string given = is_text ? "«" + ShownInput(symbol) + "»" : ShownInput(s["symbol"].dump());
      const bool one = !symbol.empty() && Utf8CharacterLength(symbol) == symbol.size();
      std::string why;
      if (!one || !Utf8ToWindows1252InPlace(symbol, nullptr, &why) || symbol.size() != 1) {
        *err = which + ": «symbol» es " + given + ", y debe ser un solo carácter con forma en Windows-1252";
        return false;
      }
      byte = static_cast<unsigned char>(symbol[0]);
    } else {
      byte = static_cast<unsigned char>(s["byte"].get<int>());
    }
    code->entries.push_back({byte, s["code"].get<std::string>()});
  }
  return true;
}

// The code of a regular file, parsed as it is read: a file --json wrote
// holds the encoded text too, gigabytes for a big text, and only the code
// is kept of it, so that memory stays that of the code (the encoded text's
// digits never reach the parser). nullopt when `path` is no regular file,
// for the reader that names what it is.
std::optional<bool> ParseCodeInFile(const std::string& path, CodeBook* code, std::string* err) {
  if (path == "-") return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(file, &std::fclose);
  return ParseCodeFile(file, code, err);
}

}  // namespace

bool ParseCodeFile(std::FILE* file, CodeBook* code, std::string* err) {
  const CodeFileStream stream(file);
  const auto place = [file, &stream](std::size_t byte_count) {
    byte_count = stream.FileBytes(byte_count);
    std::rewind(file);
    std::string block(64 << 10, '\0');
    return JsonFaultPlace(byte_count, [&] {
      return std::string_view(block.data(), std::fread(block.data(), 1, block.size(), file));
    });
  };
  const bool parsed = ParseCodeFrom(stream, place, code, err);
  if (std::ferror(file)) {
    *err = "no se puede leer: " + SystemErrorText(errno);
    return false;
  }
  return parsed;
}

namespace {

// A code or source file's bytes: any byte but 0, which no such file holds
// (a source names byte 0 as \x00).
[[nodiscard]] bool ReadFileBytes(const std::string& path, std::string& text, std::string* err) {
  if (!ReadSymbols(path, true, text, err)) return false;
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    *err = DescribeNulByte(nul);
    return false;
  }
  return true;
}

// The code of a file as it is written, its words not checked.
bool ReadCodeFile(const std::string& path, CodeBook* code, std::string* err) {
  std::optional<bool> parsed = ParseCodeInFile(path, code, err);
  if (!parsed.has_value()) {
    std::string text;
    if (!ReadFileBytes(path, text, err)) return false;
    parsed = ParseCodeFile(text, code, err);
  }
  if (*parsed) return true;
  *err = "archivo de código " + Name(path) + ": " + *err;
  return false;
}

// A code to encode or decode with: read, then checked whole.
bool LoadCode(const std::string& path, CodeBook* code, std::string* err) {
  if (!ReadCodeFile(path, code, err)) return false;
  if (!CheckCodeBook(*code, err)) {
    *err = "archivo de código " + Name(path) + ": " + *err;
    return false;
  }
  return true;
}

// A NUL byte refused in a source file, told with its line as every other
// fault of a source is: the file is read again up to it (standard input
// cannot be, and keeps the message as it was).
std::string SourceNulMessage(const std::string& path, const std::string& message) {
  std::FILE* file = path == "-" ? nullptr : std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Name(path) + ": " + message;
  std::size_t offset = 0, line = 1;
  char block[64 << 10];
  bool found = false;
  for (std::size_t got; !found && (got = std::fread(block, 1, sizeof block, file)) > 0;) {
    for (std::size_t i = 0; i < got && !found; ++i) {
      found = block[i] == '\0';
      if (!found) offset += 1, line += block[i] == '\n';
    }
  }
  std::fclose(file);
  // Only the NUL the message names: any other fault is told as it was.
  if (!found || DescribeNulByte(offset) != message) return Name(path) + ": " + message;
  return Name(path) + ": línea " + std::to_string(line) + ": " + message;
}

// The weights of the --source files, added; false with the message to give.
bool ReadSources(const std::vector<std::string>& paths, bool bytes, bool normalize, Source* merged, std::string* err) {
  for (const std::string& path : paths) {
    std::string text;
    if (!ReadFileBytes(path, text, err)) {
      if (err->rfind("hay un byte NUL", 0) == 0) *err = SourceNulMessage(path, *err);
      return false;
    }
    Source one;
    std::size_t line = 0;
    if (!ParseSource(text, bytes ? SymbolSyntax::kBytes : SymbolSyntax::kText, normalize, &one, &line, err)) {
      *err = Name(path) + ": " + *err;
      return false;
    }
    // Probabilities of different files are on different scales: only
    // counts add up.
    if (one.Probabilities() && paths.size() > 1) {
      *err = Name(path) + " da probabilidades: varias fuentes solo se suman si dan recuentos";
      return false;
    }
    merged->form = one.form;
    if (!AddSource(one, merged, err)) return false;
  }
  return true;
}

}  // namespace

int RunTally(const std::string& path, bool bytes, int extension, bool json) {
  std::string text, err;
  Source tally;
  std::uint64_t length = 0;
  // A regular file is tallied in one pass over it, never held.
  if (const std::unique_ptr<TwoPassFile> file = TwoPassFile::Open(path, bytes)) {
    if (!file->Tally(&tally, &err)) return Complain(err);
    length = file->Symbols();
    file->LeaveAtEnd();
  } else {
    if (!ReadSymbols(path, bytes, text, &err)) return Complain(err);
    tally = TallyText(text);
    length = text.size();
  }
  // The empty text has no blocks: its tally stays empty.
  if (extension > 1 && length != 0) {
    if (const std::string left = LeftOver(length, static_cast<std::size_t>(extension), bytes); !left.empty())
      return Complain(left);
    Source extended;
    if (!ExtendSource(tally, extension, &extended, &err)) return Complain(err);
    tally = std::move(extended);
  }
  if (json ? !WriteTallyJson(tally, stdout, &err)
           : !WriteText(FormatSource(tally, bytes ? SymbolSyntax::kBytes : SymbolSyntax::kText), stdout, &err))
    return Complain(err);
  return Finish();
}

int RunSource(const std::vector<std::string>& paths, int order, MergedNodePlace place, bool bytes, bool normalize,
              int extension, bool json, const MethodOptions& method) {
  Source merged;
  std::string err;
  if (!ReadSources(paths, bytes, normalize, &merged, &err)) return Complain(err);
  if (extension > 1) {
    Source extended;
    if (!ExtendSource(merged, extension, &extended, &err)) return Complain(err);
    merged = std::move(extended);
  }
  EncodeResult result;
  if (!EncodeSource(merged, order, place, &result, &err)) return Complain(err);
  // A source has no text: the figures that count one are left out.
  if (WritesUsualResults(method) &&
      !(json ? WriteJson(result, stdout, method.reduction ? ReductionJsonMembers(result, false) : "", &err)
             : WriteResults(result, stdout, false, &err)))
    return Complain(err);
  if (!WriteMethodOutput(result, method, json, stdout, false, &err)) return Complain(err);
  return Finish();
}

int RunTextExtension(std::string text, int k, int order, MergedNodePlace place, bool bytes, bool json,
                     const MethodOptions& method) {
  std::string err;
  if (const std::string left = LeftOver(text.size(), static_cast<std::size_t>(k), bytes); !left.empty())
    return Complain(left);
  Source extended;
  EncodeResult result;
  if (!ExtendSource(TallyText(text), k, &extended, &err) || !EncodeSource(extended, order, place, &result, &err))
    return Complain(err);
  // Every block of the text is one of the extension's. The text is cut in
  // place, so that a big text is still held once.
  if (!CutIntoBlocks(text, result.blocks, &text, nullptr, &err)) return Complain(err);
  const EncodeResult encoded = BlockTextResult(result, std::move(text));
  EnlargePipe(STDOUT_FILENO);
  // The counts are products, not the text's: the figures that count a
  // text are left out, as for a source.
  if (WritesUsualResults(method) &&
      !(json ? WriteJson(result, encoded, stdout, method.reduction ? ReductionJsonMembers(result, false) : "", &err)
             : WriteResults(result, encoded, stdout, &err)))
    return Complain(err);
  if (!WriteMethodOutput(result, method, json, stdout, false, &err)) return Complain(err);
  return Finish();
}

namespace {

// "el carácter «x» (carácter 5) no tiene palabra en el código «c.json»"
std::string NoWordMessage(unsigned char s, std::uint64_t i, bool bytes, const std::string& code_path) {
  std::string shown;
  if (bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", s);
    shown = std::string("el byte ") + hex + " (byte " + std::to_string(i + 1) + ")";
  } else {
    const char c = static_cast<char>(s);
    shown = "el carácter «" + ShownInput(Windows1252ToUtf8(std::string_view(&c, 1))) + "» (carácter " +
            std::to_string(i + 1) + ")";
  }
  return shown + " no tiene palabra en el código " + Name(code_path);
}

// A regular file with a code of single symbols: the first pass checks it and
// finds a symbol the code lacks before anything is written, the second
// encodes it.
int EncodeFileWithCode(TwoPassFile& file, const CodeBook& code, const std::string& code_path, bool bytes, bool json) {
  std::string err;
  Source tally;
  if (!file.Tally(&tally, &err)) return Complain(err);
  bool missing[256];
  std::fill(std::begin(missing), std::end(missing), true);
  for (const CodeBook::Entry& e : code.entries) missing[e.symbol] = false;
  if (std::any_of(tally.entries.begin(), tally.entries.end(), [&](const Source::Entry& e) { return missing[e.symbol]; })) {
    std::uint64_t at = 0;
    unsigned char symbol = 0;
    if (!file.FindFirst(missing, &at, &symbol, &err)) return Complain(err);
    return Complain(NoWordMessage(symbol, at, bytes, code_path));
  }
  const CodeTableForEncoding table(code, file.Symbols());
  EnlargePipe(STDOUT_FILENO);
  if (json && !WriteText("{\"encoded\":\"", stdout, &err)) return Complain(err);
  errno = 0;
  if (std::fflush(stdout) != 0) return Complain(WriteErrorMessage(errno));
  std::uint64_t length = 0;
  if (!file.Encode(table, STDOUT_FILENO, &length, &err)) return Complain(err);
  if (json && !WriteText("\"}\n", stdout, &err)) return Complain(err);
  file.LeaveAtEnd();
  return Finish();
}

}  // namespace

int RunEncodeWithCode(const std::string& code_path, const std::string& path, bool bytes, bool json) {
  CodeBook code;
  std::string err;
  if (!LoadCode(code_path, &code, &err)) return Complain(err);
  // A regular file is read twice, never held: the code of single symbols
  // needs no more than its tally and each piece again.
  if (code.blocks.empty()) {
    if (const std::unique_ptr<TwoPassFile> file = TwoPassFile::Open(path, bytes))
      return EncodeFileWithCode(*file, code, code_path, bytes, json);
  }
  std::string text;
  if (!ReadSymbols(path, bytes, text, &err)) return Complain(err);
  if (!code.blocks.empty()) {
    // The text goes on as the symbols of its blocks.
    const auto k = static_cast<std::size_t>(BlockLength(code.blocks));
    if (const std::string left = LeftOver(text.size(), k, bytes); !left.empty()) return Complain(left);
    std::string blocks;
    std::size_t at = 0;
    if (!CutIntoBlocks(text, code.blocks, &blocks, &at, &err))
      return Complain(ShownBlock(std::string_view(text).substr(at, k), at, bytes) + " no tiene palabra en el código " +
                      Name(code_path));
    text = std::move(blocks);
  }

  const auto* symbols = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const CodeTableForEncoding table(code, n);
  // Checked whole before anything is written, so a refused text writes
  // nothing.
  unsigned char missing[256];
  std::fill(std::begin(missing), std::end(missing), 1);
  for (const CodeBook::Entry& e : code.entries) missing[e.symbol] = 0;
  // A stretch without a missing symbol is passed over without a branch a
  // character; only the stretch that has one is looked at again.
  constexpr std::size_t kStretch = 4096;
  std::size_t i = n;
  for (std::size_t at = 0; at < n && i == n; at += kStretch) {
    const std::size_t end = std::min(n, at + kStretch);
    unsigned char any = 0;
    for (std::size_t k = at; k < end; ++k) any |= missing[symbols[k]];
    if (any == 0) continue;
    i = at;
    while (missing[symbols[i]] == 0) ++i;
  }
  if (i < n) return Complain(NoWordMessage(symbols[i], i, bytes, code_path));
  // The encoded text holds only digits and spaces: it goes between the
  // quotes as it is.
  if (json && !WriteText("{\"encoded\":\"", stdout, &err)) return Complain(err);
  const auto write = [&](std::string_view piece) { return WriteText(piece, stdout, &err); };
  if (n >= kParallelMinText) {
    if (!StreamEncodedBlocks(table, symbols, n, table.EncodedLength(symbols, n), write)) return Complain(err);
  } else {
    const std::size_t step = kBlock / table.MaxBytesPerSymbol() + 1;
    std::string block(step * table.MaxBytesPerSymbol() + CodeTableForEncoding::kSlack, '\0');
    for (std::size_t at = 0; at < n; at += step) {
      const std::size_t k = std::min(step, n - at);
      if (!write(std::string_view(block.data(), table.Encode(symbols + at, k, block.data())))) return Complain(err);
    }
  }
  if (json && !WriteText("\"}\n", stdout, &err)) return Complain(err);
  return Finish();
}

int RunCheck(const std::string& code_path, const std::string& path, const std::vector<std::string>& sources, bool bytes,
             bool normalize, bool json) {
  CodeBook code;
  std::string err;
  if (!ReadCodeFile(code_path, &code, &err)) return Complain(err);
  // The optimum below is the code of single symbols.
  if (!code.blocks.empty())
    return Complain("archivo de código " + Name(code_path) + ": es un código de bloques de " +
                    std::to_string(BlockLength(code.blocks)) +
                    " caracteres, y «--check» juzga el código de los símbolos de un texto o una fuente");
  if (std::string range; !CheckOrder(code.order, &range))
    return Complain("archivo de código " + Name(code_path) + ": orden del código no válido: " +
                    std::to_string(code.order) + " (" + range + ")");
  // Huffman's code of the same symbols at the code's order: the optimum.
  EncodeResult optimal;
  if (sources.empty()) {
    // The check needs the counts alone: a regular file's text is never held.
    if (const std::unique_ptr<TwoPassFile> file = TwoPassFile::Open(path, bytes)) {
      Source tally;
      if (!file->Tally(&tally, &err) ||
          !EncodeSource(tally, code.order, MergedNodePlace::kBelowEqual, &optimal, &err))
        return Complain(err);
      optimal.from_source = false;  // a text's counts
      file->LeaveAtEnd();
    } else {
      std::string text;
      if (!ReadSymbols(path, bytes, text, &err)) return Complain(err);
      if (!(bytes ? EncodeBytes(std::move(text), code.order, MergedNodePlace::kBelowEqual, &optimal, &err)
                  : EncodeText(std::move(text), code.order, &optimal, &err)))
        return Complain(err);
    }
  } else {
    Source merged;
    if (!ReadSources(sources, bytes, normalize, &merged, &err)) return Complain(err);
    if (!EncodeSource(merged, code.order, MergedNodePlace::kBelowEqual, &optimal, &err)) return Complain(err);
  }
  CodeCheck check;
  if (!CheckCode(code, optimal, &check, &err)) return Complain(err);
  std::string out;
  if (json) {
    // Fractions as the statistics write them, "2/1" for a whole number too.
    const auto fraction = [](const std::string& f) { return f.find('/') == std::string::npos ? f + "/1" : f; };
    nlohmann::ordered_json doc = {{"prefix_free", check.prefix_free},
                                  {"complete", check.complete},
                                  {"optimal", check.optimal},
                                  {"kraft_fraction", fraction(check.kraft_fraction)},
                                  {"average_length", nullptr},
                                  {"optimal_average_length", fraction(check.optimal_average_length)},
                                  {"reasons", CheckReasons(check)}};
    if (!check.average_length.empty()) doc["average_length"] = fraction(check.average_length);
    out = doc.dump() + "\n";
  } else {
    for (const std::string& line : CheckLines(check)) out += line + "\n";
  }
  if (!WriteText(out, stdout, &err)) return Complain(err);
  if (const int status = Finish(); status != 0) return status;
  if (check.Passed()) return 0;
  // A code that fails is an answer, not a fault: its verdict stays where
  // standard output went, which a fault's status would take back.
  ReleaseOutput();
  return kExitBadInput;
}

namespace {

// The decoded text of a pipe is held up to this size (the CLI's memory
// allowance beside its blocks), so that a fault found later leaves standard
// output empty; past it the text streams on.
constexpr std::size_t kHeldBytes = std::size_t{16} << 20;

// The UTF-8 form of each Windows-1252 byte, at most 3 bytes.
struct Utf8Forms {
  char bytes[256][4] = {};
  unsigned char length[256] = {};
  Utf8Forms() {
    for (int b = 1; b < 256; ++b) {
      std::string form;
      AppendWindows1252AsUtf8(static_cast<unsigned char>(b), form);
      std::memcpy(bytes[b], form.data(), form.size());
      length[b] = static_cast<unsigned char>(form.size());
    }
  }
};

// Converts n symbols into `out`, which has room for 3 * n + 4 bytes;
// returns the bytes written. Runs of 8 ASCII symbols are copied as they are.
std::size_t SymbolsToUtf8(const unsigned char* in, std::size_t n, char* out) {
  static const Utf8Forms forms;
  char* o = out;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, in + i, sizeof eight);
    if ((eight & 0x8080808080808080) == 0) {
      std::memcpy(o, &eight, sizeof eight);
      o += 8;
      continue;
    }
    for (std::size_t k = i; k < i + 8; ++k) {
      std::memcpy(o, forms.bytes[in[k]], 4);
      o += forms.length[in[k]];
    }
  }
  for (; i < n; ++i) {
    std::memcpy(o, forms.bytes[in[i]], 4);
    o += forms.length[in[i]];
  }
  return static_cast<std::size_t>(o - out);
}

// Decodes what `fd` holds from where it stands to its end, or up to `limit`
// bytes, in blocks, handing each block's symbols to `take` (none when it is
// empty: a check alone); `*read` is the bytes it took in. False with *err
// set on a read error, a fault of the encoded text or when `take` fails.
bool DecodeInput(int fd, const std::string& path, const CodeBook& code, std::uint64_t limit,
                 const std::function<bool(const unsigned char*, std::size_t, std::string*)>& take,
                 std::uint64_t* read_bytes, std::string* err) {
  Decoder decoder(code);
  const auto in = std::make_unique<char[]>(kBlock);
  const auto symbols = std::make_unique<unsigned char[]>(kBlock);
  DecodeFault fault;
  *read_bytes = 0;
  for (;;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, limit - *read_bytes));
    if (want == 0) break;
    const ssize_t n = read(fd, in.get(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *err = "no se puede leer " + Name(path) + ": " + SystemErrorText(errno);
      return false;
    }
    if (n == 0) break;
    *read_bytes += static_cast<std::uint64_t>(n);
    std::size_t written = 0;
    if (!decoder.Feed(std::string_view(in.get(), static_cast<std::size_t>(n)), symbols.get(), &written, &fault, err)) {
      *err = "texto codificado no válido: " + *err;
      return false;
    }
    if (take && !take(symbols.get(), written, err)) return false;
  }
  if (!decoder.Finish(&fault, err)) {
    *err = "texto codificado no válido: " + *err;
    return false;
  }
  return true;
}

}  // namespace

// Standard output gets the decoded text only once the whole input has
// decoded: the text is held until the input ends, up to kHeldBytes. Past
// that, a file on standard output that the run's guard takes back whole is
// written as the text comes and cut back on a fault; otherwise a longer
// regular file is decoded twice, first as a check that writes nothing, then
// up to the length checked, and a longer pipe streams on.
int RunDecode(const std::string& code_path, const std::string& path, bool bytes) {
  CodeBook code;
  std::string err;
  if (!LoadCode(code_path, &code, &err)) return Complain(err);
  // A text never holds a 0: a code that decodes to one is for --bytes.
  for (const CodeBook::Entry& e : code.entries) {
    const bool zero = code.blocks.empty() ? e.symbol == 0 : code.blocks[e.symbol].find('\0') != std::string::npos;
    if (!bytes && zero)
      return Complain("archivo de código " + Name(code_path) + ": la palabra «" + ShownInput(e.word) +
                      "» da el byte 0, que un texto no puede contener: se decodifica con --bytes");
  }

  const bool from_stdin = path == "-";
  const int fd = from_stdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Complain("no se puede abrir " + Name(path) + ": " + SystemErrorText(errno));
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    if (!from_stdin) close(fd);
    return Complain(Name(path) + " es una carpeta, no un archivo");
  }
  const off_t start = S_ISREG(info.st_mode) ? lseek(fd, 0, SEEK_CUR) : -1;
  const bool seekable = start >= 0;

  // The decoded text is held while it fits kHeldBytes. Past that, a pipe's
  // is written and the rest streams; a file's is dropped, the first pass
  // goes on as a check alone, and a second one writes.
  enum class Past { kWrite, kCheck } past = seekable && !OutputTakesBack() ? Past::kCheck : Past::kWrite;
  bool holding = true;
  bool checking = false;
  std::string converted;
  std::string held;
  const auto put = [&](const unsigned char* symbols, std::size_t n, std::string* write_err) {
    if (checking) return true;
    std::string_view text(reinterpret_cast<const char*>(symbols), n);
    if (!bytes) {
      converted.resize(3 * n + 4);
      converted.resize(SymbolsToUtf8(symbols, n, converted.data()));
      text = converted;
    }
    if (holding) {
      if (held.size() + text.size() <= kHeldBytes) {
        held.append(text);
        return true;
      }
      holding = false;
      if (past == Past::kCheck) {
        checking = true;
        std::string().swap(held);
        return true;
      }
      if (!WriteText(held, stdout, write_err)) return false;
      std::string().swap(held);
    }
    return WriteText(text, stdout, write_err);
  };

  // A code of blocks gives each block's symbol: its characters go on.
  std::string expanded;
  const auto take = [&](const unsigned char* symbols, std::size_t n, std::string* write_err) {
    if (code.blocks.empty() || checking) return put(symbols, n, write_err);
    expanded.clear();
    AppendBlocks(symbols, n, code.blocks, expanded);
    return put(reinterpret_cast<const unsigned char*>(expanded.data()), expanded.size(), write_err);
  };
  std::uint64_t checked = 0;
  bool ok = DecodeInput(fd, path, code, UINT64_MAX, take, &checked, &err);
  if (ok && checking) {
    checking = false;
    if (lseek(fd, start, SEEK_SET) != start) {
      err = "no se puede volver al principio de " + Name(path) + ": " + SystemErrorText(errno);
      ok = false;
    }
    // What the file gained since the check is not decoded: it was not checked.
    std::uint64_t again = 0;
    ok = ok && DecodeInput(fd, path, code, checked, take, &again, &err);
    if (ok && again != checked) {
      err = Name(path) + " se ha acortado mientras se decodificaba";
      ok = false;
    }
  }
  if (!from_stdin) close(fd);
  if (ok && !held.empty() && !WriteText(held, stdout, &err)) ok = false;
  if (!ok) return Complain(err);
  return Finish();
}

}  // namespace tarnelo::cli
