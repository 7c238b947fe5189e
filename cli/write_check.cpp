/*
 * Turns a failed stdio write into false plus a Spanish sentence, which both output calls build
 * through the same helper. They clear errno just before writing or flushing, so a failure that
 * sets none gets the generic reason kept for 0.
 */
#include "cli/write_check.h"

#include <cerrno>

#include "text/system_error.h"

namespace tarnelo {
namespace {

std::string WriteReason(int error_number) {
  switch (error_number) {
    case ENOSPC: return "no queda espacio en el disco";
    case EDQUOT: return "se ha superado la cuota de disco";
    case EFBIG: return "el archivo es demasiado grande";
    case EBADF: return "la salida est\xC3\xA1 cerrada";
    case EPIPE: return "la salida se ha cerrado";
    case EIO: return "error de entrada/salida";
    case 0: return "error de escritura";
    default: return SystemErrorText(error_number);
  }
}

bool Failed(int error_number, std::string* err) {
  if (err != nullptr) *err = WriteErrorMessage(error_number);
  return false;
}

}  // namespace

std::string WriteErrorMessage(int error_number) {
  return "no se puede escribir la salida: " + WriteReason(error_number);
}

bool WriteText(std::string_view text, std::FILE* out, std::string* err) {
  // The stream's error flag outlasts the call that set it, while errno may have changed since, so
  // the reason is passed as unknown.
  if (std::ferror(out)) return Failed(0, err);
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) return Failed(errno, err);
  return true;
}

bool FinishOutput(std::FILE* out, std::string* err) {
  errno = 0;
  const bool flushed = std::fflush(out) == 0;
  // Taken at once, before ferror() or the building of the message can change errno.
  const int saved = errno;
  if (!flushed || std::ferror(out)) return Failed(saved, err);
  return true;
}

}  // namespace tarnelo
