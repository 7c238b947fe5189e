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

}  // namespace tarnelo
