/*
 * Words the messages that turn away a text too large for the window and point the user to
 * tarnelo-cli.
 */
#include "app/text_limit.h"

namespace tarnelo {

std::string DescribeTooBigFile(const std::string& name, std::uint64_t bytes) {
  // Judged by size alone, so it gives bytes: the bound is 4 * 8 000 000 + 3 = 32 000 003.
  return "No se puede abrir \xC2\xAB" + name + "\xC2\xBB: ocupa " + GroupDigits(bytes) +
         " bytes, m\xC3\xA1s que cualquier texto de " + GroupDigits(kMaxWindowText) +
         " caracteres, lo m\xC3\xA1s que abre la ventana. Para textos m\xC3\xA1s grandes use "
         "tarnelo-cli.";
}

std::string DescribeTooLongFile(const std::string& name, std::uint64_t characters) {
  return "No se puede abrir \xC2\xAB" + name + "\xC2\xBB: tiene " + GroupDigits(characters) +
         " caracteres y la ventana abre textos de hasta " + GroupDigits(kMaxWindowText) +
         ". Para textos m\xC3\xA1s grandes use tarnelo-cli.";
}

std::string DescribeTooLongText(const std::string& reason) {
  return Sentence(reason) + " Para textos m\xC3\xA1s grandes use tarnelo-cli.";
}

}  // namespace tarnelo
