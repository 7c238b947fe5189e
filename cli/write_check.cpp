#include "cli/write_check.h"

#include <cerrno>
#include <cstring>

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
    default: return std::strerror(error_number);
  }
}

bool Failed(int error_number, std::string* err) {
  if (err != nullptr) *err = "no se puede escribir la salida: " + WriteReason(error_number);
  return false;
}

// The first write made around a stream's buffer that failed, and its error.
std::FILE* g_failed_stream = nullptr;
int g_failed_errno = 0;

bool NotedFailure(std::FILE* out, std::string* err) {
  return out == g_failed_stream && !Failed(g_failed_errno, err);
}

}  // namespace

void NoteWriteFailure(std::FILE* out, int error_number) {
  if (g_failed_stream != nullptr) return;
  g_failed_stream = out;
  g_failed_errno = error_number;
}

bool WriteText(std::string_view text, std::FILE* out, std::string* err) {
  if (NotedFailure(out, err)) return false;
  if (std::ferror(out)) return Failed(0, err);
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) return Failed(errno, err);
  return true;
}

bool FinishOutput(std::FILE* out, std::string* err) {
  if (NotedFailure(out, err)) return false;
  errno = 0;
  const bool flushed = std::fflush(out) == 0;
  const int saved = errno;
  if (!flushed || std::ferror(out)) return Failed(saved, err);
  return true;
}

}  // namespace tarnelo
