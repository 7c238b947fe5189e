/*
 * Answers the help and version options straight from argv, printing to standard output and handing
 * back the exit status. The arguments are scanned in order and the first option recognised
 * decides, so the help wins in "--help --version". When nothing matches, *exit_status is left
 * untouched and the caller goes on with its own check of the arguments.
 */
#include "app/info_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <wx/version.h>

#include "res/version_block.h"
#include "text/system_error.h"

namespace tarnelo {

namespace {

constexpr std::string_view kHelp =
    "Uso: tarnelo [ARCHIVO]\n"
    "Abre la ventana de tarnelo, que construye el código de Huffman óptimo de un\n"
    "texto; con ARCHIVO (un nombre o una dirección file://), abre ese archivo al\n"
    "empezar.\n"
    "\n"
    "Opciones:\n"
    "  -h, --help      muestra esta ayuda y termina\n"
    "  -V, --version   muestra la versión y termina; con --verbose, también lo que\n"
    "                  pide un informe de fallos\n"
    "  --              lo que sigue es el nombre del archivo, aunque empiece por -\n"
    "Se admiten también las opciones de GTK, como --display=PANTALLA.\n"
    "\n"
    "Estado de salida: 0 si todo va bien, 1 si no se puede abrir la pantalla (o\n"
    "escribir la ayuda), 2 si el uso es incorrecto (una opción desconocida).\n"
    "\n"
    "Para guiones y textos grandes está tarnelo-cli (tarnelo-cli --help).\n";

// A failed write (a full disk, a closed output) is an error, as in tarnelo-cli.
int Print(std::string_view text) {
  // The count returned here can be ignored: a short write sets the stream's error flag, which
  // ferror still reports below even if the flush succeeds.
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "tarnelo: no se puede escribir la salida: %s\n", SystemErrorText(errno).c_str());
    return 1;
  }
  return 0;
}

// The toolkit: wxWidgets as built (asking the library needs it started),
// GTK as it runs.
std::string ToolkitVersions() {
  return "wxWidgets " wxVERSION_NUM_DOT_STRING ", GTK " + std::to_string(gtk_get_major_version()) + "." +
         std::to_string(gtk_get_minor_version()) + "." + std::to_string(gtk_get_micro_version());
}

}  // namespace

bool AnswerInfoOption(int argc, const char* const* argv, int* exit_status) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // What follows is a file name, so a file called --help can still be opened.
    if (arg == "--") return false;
    if (arg == "-h" || arg == "--help") {
      *exit_status = Print(kHelp);
      return true;
    }
    if (arg == "-V" || arg == "--version") {
      std::string text = VersionAndLicence("tarnelo");
      // A second pass over the arguments lets --verbose stand on either side: "--verbose -V" gives
      // the details too, as the outer loop passes over what it does not know.
      for (int j = 1; j < argc; ++j)
        if (std::string_view(argv[j]) == "--verbose") text += BuildDetails(ToolkitVersions());
      *exit_status = Print(text);
      return true;
    }
  }
  return false;
}

}  // namespace tarnelo
