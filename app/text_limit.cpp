#include "app/text_limit.h"

namespace tarnelo {

std::string GroupDigits(std::uint64_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ' ');
  return digits;
}

std::string DescribeTooBigFile(const std::string& name, std::uint64_t bytes) {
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

std::string DescribeTooLongText(std::uint64_t characters) {
  return "El texto tiene " + GroupDigits(characters) +
         " caracteres y la ventana codifica textos de hasta " + GroupDigits(kMaxWindowText) +
         ". Para textos m\xC3\xA1s grandes use tarnelo-cli.";
}

}  // namespace tarnelo
