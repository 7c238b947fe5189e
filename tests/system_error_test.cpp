// Every error number speaks Spanish, whatever the locale: the C library's
// own texts are English under LANG=C, the locale the programs run in.
#include <gtest/gtest.h>

#include <locale.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "text/system_error.h"

namespace {

TEST(SystemErrorText, NoErrorNumberIsToldInEnglish) {
  const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ASSERT_NE(c, static_cast<locale_t>(0));
  for (int e = 0; e <= 140; ++e) {
    SCOPED_TRACE(e);
    const std::string text = tarnelo::SystemErrorText(e);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text, strerror_l(e, c));
    // A clause of a sentence: lower case, no final stop.
    EXPECT_FALSE(text[0] >= 'A' && text[0] <= 'Z') << text;
    EXPECT_NE(text.back(), '.') << text;
  }
  freelocale(c);
}

TEST(SystemErrorText, TheFilesAndOutputsFaultsHaveTheirOwnWords) {
  const struct {
    int error_number;
    const char* text;
  } cases[] = {
      {ENOENT, "el archivo o la carpeta no existe"},
      {EBADF, "el descriptor de archivo no es válido (¿está cerrado?)"},
      {ENOSPC, "no queda espacio en el disco"},
      {EACCES, "no tiene permiso"},
      {EPIPE, "la tubería se ha cerrado (no hay quien lea)"},
      {EAGAIN, "el recurso no está disponible por ahora"},
  };
  for (const auto& c : cases) EXPECT_EQ(tarnelo::SystemErrorText(c.error_number), c.text);
  // Past the table: the catalogue's Spanish, or the number and its name.
  const std::string unknown = tarnelo::SystemErrorText(100000);
  EXPECT_NE(unknown.find("100000"), std::string::npos) << unknown;
}

}  // namespace
