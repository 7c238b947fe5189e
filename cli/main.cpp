// tarnelo-cli: the window's encode request for scripts and big files.
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/output.h"
#include "cli/output_pipe.h"
#include "cli/write_check.h"
#include "command/encode_request.h"
#include "engine/parallel.h"
#include "engine/workspace.h"
#include "res/version_block.h"
#include "text/cp1252.h"

namespace {

constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

void Complain(const std::string& message) {
  std::fprintf(stderr, "tarnelo-cli: %s\n", message.c_str());
}

// The whole order text must be a whole number from 2 to 10.
bool ParseOrder(const std::string& text, std::int32_t& order) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, order);
  return ec == std::errc() && ptr == end && order >= tarnelo::kMinOrder &&
         order <= tarnelo::kMaxOrder;
}

// Reads a whole file (or standard input for "-"); a regular file is read
// into a buffer of its exact size, so the text is held once.
bool ReadInput(const std::string& path, std::string& text, std::string& error) {
  const bool from_stdin = path == "-";
  const std::string name = from_stdin ? "la entrada estándar" : "«" + path + "»";
  const int fd = from_stdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "no se puede abrir " + name + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    error = name + " es una carpeta, no un archivo";
    if (!from_stdin) close(fd);
    return false;
  }
  std::size_t capacity = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) + 1 : 1 << 16;
  text.resize(capacity);
  std::size_t size = 0;
  for (;;) {
    if (size == text.size()) text.resize(text.size() * 2);
    const ssize_t n = read(fd, text.data() + size, text.size() - size);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "no se puede leer " + name + ": " + std::strerror(errno);
      if (!from_stdin) close(fd);
      return false;
    }
    size += static_cast<std::size_t>(n);
  }
  if (!from_stdin) close(fd);
  text.resize(size);
  return true;
}

// Bad input: nothing reaches standard output, and the message says where.
bool CheckAndConvert(std::string& text, bool bytes, std::string& error) {
  if (const void* nul = std::memchr(text.data(), 0, text.size())) {
    error = "byte NUL en el byte " +
            std::to_string(static_cast<const char*>(nul) - text.data()) +
            ": un texto no puede contener el carácter 0";
    return false;
  }
  if (!bytes) {
    if (const auto problem = tarnelo::Utf8ToWindows1252InPlace(text)) {
      error = tarnelo::DescribeConversionError(*problem);
      return false;
    }
  }
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
    error = "texto demasiado largo: " + std::to_string(text.size()) +
            " caracteres (como mucho " + std::to_string(INT32_MAX) + ")";
    return false;
  }
  return true;
}

std::string VersionText() {
  const tarnelo::VersionBlock& v = tarnelo::TarneloVersionBlock();
  std::string text = "tarnelo-cli " + std::to_string(v.file_version[0]) + "." +
                     std::to_string(v.file_version[1]) + "." + std::to_string(v.file_version[2]) +
                     "." + std::to_string(v.file_version[3]) + "\n";
  auto field = [&](std::string_view name, std::string_view value) {
    if (!value.empty()) text.append(name).append(": ").append(value).append("\n");
  };
  field("FileDescription", v.file_description);
  field("FileVersion", v.file_version_text);
  field("InternalName", v.internal_name);
  field("OriginalFilename", v.original_filename);
  field("ProductName", v.product_name);
  field("ProductVersion", v.product_version_text);
  return text;
}

// --help and --version: their text, checked like every other output.
int PrintAndFinish(const std::string& text) {
  std::string error;
  if (!tarnelo::WriteText(text, stdout, &error) || !tarnelo::FinishOutput(stdout, &error)) {
    Complain(error);
    return kExitBadInput;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Construye un código de Huffman óptimo de orden N para los caracteres de un texto."};
  app.name("tarnelo-cli");
  std::string order_text = "2";
  bool json = false;
  bool bytes = false;
  std::string path = "-";
  int threads = tarnelo::AvailableCores();
  app.add_option("-n,--order", order_text, "orden del código, de 2 a 10 (2 por defecto)");
  app.add_flag("--json", json, "salida en un objeto JSON");
  app.add_flag("--bytes", bytes, "cada byte es un símbolo; sin conversión desde UTF-8");
  app.add_option("--threads", threads, "hilos para textos grandes (por defecto, los núcleos disponibles; 1, uno solo)")
      ->check(CLI::Range(1, 1024));
  app.add_option("FILE", path, "archivo de texto; sin él, o con -, la entrada estándar");
  app.set_version_flag("--version", VersionText());

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return PrintAndFinish(app.help());
  } catch (const CLI::CallForVersion&) {
    return PrintAndFinish(VersionText());
  } catch (const CLI::ParseError& e) {
    Complain(e.what());
    return kExitUsage;
  }

  tarnelo::CodingFormValues form;
  if (!ParseOrder(order_text, form.m_order)) {
    Complain("orden no válido: «" + order_text + "» (debe ser un número entero de 2 a 10)");
    return kExitUsage;
  }

  std::string text;
  std::string error;
  if (!ReadInput(path, text, error) || !CheckAndConvert(text, bytes, error)) {
    Complain(error);
    return kExitBadInput;
  }

  tarnelo::SetWorkerThreads(threads);
  form.m_text = std::move(text);
  tarnelo::RunEncodeRequest(form, tarnelo::EncodedTextDelivery::kStream);

  tarnelo::EnlargePipe(STDOUT_FILENO);
  std::FILE* out = stdout;
  if (json)
    tarnelo::WriteJson(form, out);
  else
    tarnelo::WriteResults(form, out);
  if (std::string write_error; !tarnelo::FinishOutput(out, &write_error)) {
    Complain(write_error);
    return kExitBadInput;
  }
  return 0;
}
