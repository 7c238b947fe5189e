#include "app/info_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "res/version_block.h"
#include "text/system_error.h"

namespace tarnelo {

namespace {

constexpr std::string_view kHelp =
    "Uso: tarnelo [ARCHIVO]\n"
    "Abre la ventana de tarnelo, que construye el código de Huffman óptimo de un texto;\n"
    "con ARCHIVO, abre ese archivo al empezar.\n"
    "\n"
    "Opciones:\n"
    "  -h, --help      muestra esta ayuda y termina\n"
    "  -V, --version   muestra la versión y termina\n"
    "  --              lo que sigue es el nombre del archivo, aunque empiece por -\n"
    "\n"
    "Para guiones y textos grandes está tarnelo-cli (tarnelo-cli --help).\n";

// A failed write (a full disk, a closed output) is an error, as in tarnelo-cli.
int Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "tarnelo: no se puede escribir la salida: %s\n", SystemErrorText(errno).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

bool AnswerInfoOption(int argc, const char* const* argv, int* exit_status) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return false;
    if (arg == "-h" || arg == "--help") {
      *exit_status = Print(kHelp);
      return true;
    }
    if (arg == "-V" || arg == "--version") {
      *exit_status = Print(VersionAndLicence("tarnelo"));
      return true;
    }
  }
  return false;
}

}  // namespace tarnelo
