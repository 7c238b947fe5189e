#include "res/version_block.h"

namespace tarnelo {

const VersionBlock& TarneloVersionBlock() {
  static constexpr VersionBlock kBlock{
      {1, 0, 0, 1},
      {1, 0, 0, 1},
      0x0C0A,
      1200,
      "",
      "Aplicación MFC tarnelo",
      "1, 0, 0, 1",
      "tarnelo",
      "",
      "",
      "tarnelo.EXE",
      "Aplicación tarnelo",
      "1, 0, 0, 1",
      "",
      "",
      "",
  };
  return kBlock;
}

std::string VersionAndLicence(std::string_view program) {
  const VersionBlock& v = TarneloVersionBlock();
  std::string text(program);
  for (int i = 0; i < 4; ++i) {
    text += i == 0 ? ' ' : '.';
    text += std::to_string(v.file_version[i]);
  }
  text += "\nLicencia MIT <https://opensource.org/license/mit>: software libre, sin ninguna garantía.\n";
  return text;
}

}  // namespace tarnelo
