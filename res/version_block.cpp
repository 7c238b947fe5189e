/*
 * Gives the program's identity and a description of its build and machine, as Spanish UTF-8 text.
 * VersionAndLicence takes its number from the constant block that TarneloVersionBlock returns by
 * reference. BuildDetails does not use the block: it mixes facts fixed by the preprocessor when
 * this source is compiled with others asked of the processor, the kernel and the C library at run
 * time.
 */
#include "res/version_block.h"

#include <gnu/libc-version.h>
#include <sys/utsname.h>

#include <string>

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
  // Built from the numbers in file_version, not from file_version_text, so a new version has to
  // change both fields of the block.
  for (int i = 0; i < 4; ++i) {
    text += i == 0 ? ' ' : '.';
    text += std::to_string(v.file_version[i]);
  }
  text += "\nCopyright (C) 2026 Los autores de tarnelo.\n"
          "Licencia MIT <https://opensource.org/license/mit>: software libre, sin ninguna garantía.\n";
  return text;
}

std::string BuildDetails(std::string_view toolkit) {
  // The compiler joins adjacent literals, so TARNELO_BUILD_TYPE has to be a string literal.
  std::string text = "Compilación: " TARNELO_BUILD_TYPE;
#if defined(_FORTIFY_SOURCE) && _FORTIFY_SOURCE > 0
  text += ", _FORTIFY_SOURCE=" + std::to_string(_FORTIFY_SOURCE);
#endif
#if defined(__SSP_STRONG__) || defined(__SSP_ALL__)
  text += ", protector de pila";
#endif
#if defined(__SANITIZE_ADDRESS__)
  text += ", AddressSanitizer";
#endif
  text += "\nCompilador: ";
#if defined(__clang__)
  // Clang defines __GNUC__ too, so it has to be tested before GCC.
  text += "Clang " __clang_version__;
#elif defined(__GNUC__)
  text += "GCC " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
          std::to_string(__GNUC_PATCHLEVEL__);
#endif
  // Keeps the two year digits: 202002 / 100 is 2020, and % 100 leaves 20.
  text += ", C++" + std::to_string(__cplusplus / 100 % 100);
#if defined(__GLIBCXX__)
  text += ", libstdc++ " + std::to_string(__GLIBCXX__);
#endif
  // The instructions the code chooses at compile time, and the processor's.
  text += "\nProcesador: instrucciones usadas:";
  std::string used;
#if defined(__SSE2__)
  used += " SSE2";
#endif
#if defined(__SSE4_2__)
  used += " SSE4.2";
#endif
#if defined(__AVX2__)
  used += " AVX2";
#endif
  text += used.empty() ? " las de la arquitectura base" : used;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  text += "; el procesador tiene:";
  if (__builtin_cpu_supports("sse2")) text += " SSE2";
  if (__builtin_cpu_supports("sse4.2")) text += " SSE4.2";
  if (__builtin_cpu_supports("avx2")) text += " AVX2";
  if (__builtin_cpu_supports("avx512f")) text += " AVX-512F";
  if (__builtin_cpu_supports("bmi2")) text += " BMI2";
#endif
  text += "\nSistema: ";
  // If uname fails, the line goes straight on to the glibc version.
  if (utsname u{}; uname(&u) == 0) text = text + u.sysname + " " + u.release + " " + u.machine + ", ";
  // The library loaded at run time, which may be newer than the one built against.
  text += std::string("glibc ") + gnu_get_libc_version() + "\n";
  if (!toolkit.empty()) text.append("Interfaz: ").append(toolkit).append("\n");
  return text;
}

}  // namespace tarnelo
