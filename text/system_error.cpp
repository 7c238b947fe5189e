/*
 * Turns an errno value into a Spanish phrase, trying three sources in order: a fixed table, the C
 * library's translation, and a generic phrase built from the number. The table comes first, so the
 * errors it holds read the same whether or not a Spanish locale is installed. The number arrives
 * as a parameter, so library calls made here that set errno do not change which error is
 * described.
 */
#include "text/system_error.h"

#include <locale.h>

#include <cerrno>
#include <cctype>
#include <cstring>
#include <string>

namespace tarnelo {
namespace {

// Returns a string literal, which the caller need not free, or nullptr for a number outside the
// table, which sends SystemErrorText on to the next source. 0 is answered here, so it never
// reaches the library, which would describe it as success.
const char* OwnText(int error_number) {
  switch (error_number) {
    case 0: return "error desconocido";
    case EPERM: return "la operación no está permitida";
    case ENOENT: return "el archivo o la carpeta no existe";
    case ESRCH: return "el proceso no existe";
    case EINTR: return "la llamada al sistema se ha interrumpido";
    case EIO: return "error de entrada/salida";
    case ENXIO: return "el dispositivo o la dirección no existe";
    case E2BIG: return "la lista de argumentos es demasiado larga";
    case ENOEXEC: return "el formato del ejecutable no es válido";
    case EBADF: return "el descriptor de archivo no es válido (¿está cerrado?)";
    case ECHILD: return "no hay procesos hijos";
    // EWOULDBLOCK is the same number on Linux: a case of its own would be a duplicate and not
    // compile.
    case EAGAIN: return "el recurso no está disponible por ahora";
    case ENOMEM: return "no hay memoria suficiente";
    case EACCES: return "no tiene permiso";
    case EFAULT: return "la dirección no es válida";
    case EBUSY: return "el dispositivo o el recurso está ocupado";
    case EEXIST: return "el archivo ya existe";
    case EXDEV: return "el enlace atravesaría dispositivos";
    case ENODEV: return "el dispositivo no existe";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case EISDIR: return "es una carpeta";
    case EINVAL: return "un argumento no es válido";
    case ENFILE: return "el sistema tiene demasiados archivos abiertos";
    case EMFILE: return "el proceso tiene demasiados archivos abiertos";
    case ENOTTY: return "no es un terminal";
    case ETXTBSY: return "el archivo está en uso";
    case EFBIG: return "el archivo es demasiado grande";
    case ENOSPC: return "no queda espacio en el disco";
    case ESPIPE: return "no se puede desplazar en una tubería";
    case EROFS: return "el sistema de archivos es de solo lectura";
    case EMLINK: return "hay demasiados enlaces";
    case EPIPE: return "la tubería se ha cerrado (no hay quien lea)";
    case ERANGE: return "el resultado está fuera de rango";
    case EDEADLK: return "se ha evitado un bloqueo mutuo de recursos";
    case ENAMETOOLONG: return "el nombre es demasiado largo";
    case ENOLCK: return "no quedan bloqueos disponibles";
    case ENOSYS: return "la función no está implementada";
    case ENOTEMPTY: return "la carpeta no está vacía";
    case ELOOP: return "hay demasiados enlaces simbólicos encadenados";
    case ENODATA: return "no hay datos disponibles";
    case EOVERFLOW: return "el valor es demasiado grande para su tipo de dato";
    case EILSEQ: return "la secuencia de bytes no es válida";
    // Linux gives EOPNOTSUPP this number too, so this case covers both.
    case ENOTSUP: return "la operación no se admite";
    case ECONNRESET: return "el otro extremo ha cortado la conexión";
    case ENOTCONN: return "no hay conexión";
    case ETIMEDOUT: return "se ha agotado el tiempo de espera";
    case ECONNREFUSED: return "la conexión se ha rechazado";
    case EHOSTUNREACH: return "no hay ruta hasta el equipo";
    case ESTALE: return "el archivo de red ya no es válido";
    case EDQUOT: return "se ha superado la cuota de disco";
    case ECANCELED: return "la operación se ha cancelado";
    case EREMOTEIO: return "error de entrada/salida remota";
    case ENOMEDIUM: return "no hay ningún medio en la unidad";
    case EMEDIUMTYPE: return "el tipo de medio no es el adecuado";
    default: return nullptr;
  }
}

// The C library's own text in Spanish, or "" when the machine has no
// Spanish locale or no translation for it.
std::string CatalogueText(int error_number) {
  // Looked up once, on the first call that gets this far, and kept for the life of the process.
  // The program's own locale is left as it is.
  static const locale_t spanish = [] {
    // The first name installed wins. LC_CTYPE is taken along with LC_MESSAGES so that the
    // translated text comes out in that locale's UTF-8.
    for (const char* name : {"es_ES.UTF-8", "es_ES.utf8", "es_MX.UTF-8", "es_AR.UTF-8", "es_US.UTF-8"})
      if (locale_t l = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(0))) return l;
    return static_cast<locale_t>(0);
  }();
  if (spanish == static_cast<locale_t>(0)) return {};
  // The "C" locale gives the untranslated text, wanted only for the comparison below.
  const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  // Copied into a string because the next strerror_l call may overwrite the buffer it returned.
  const std::string english = c != static_cast<locale_t>(0) ? strerror_l(error_number, c) : "";
  if (c != static_cast<locale_t>(0)) freelocale(c);
  std::string text = strerror_l(error_number, spanish);
  // A message the catalogue lacks comes back in English, so equal texts mean there is no
  // translation.
  if (text.empty() || text == english) return {};
  // A clause in a sentence of ours.
  if (static_cast<unsigned char>(text[0]) < 0x80) text[0] = static_cast<char>(std::tolower(text[0]));
  return text;
}

}  // namespace

// The result is never empty: each source is passed over when it has nothing, and the last always
// has the number.
std::string SystemErrorText(int error_number) {
  if (const char* own = OwnText(error_number)) return own;
  if (std::string text = CatalogueText(error_number); !text.empty()) return text;
  const char* name = strerrorname_np(error_number);
  // strerrorname_np gives null for a number it does not know, and the parentheses are then left
  // out. With no Spanish text found, EPROTO, 71 on most Linux machines, gives "error del sistema
  // número 71 (EPROTO)".
  return "error del sistema número " + std::to_string(error_number) + (name != nullptr ? std::string(" (") + name + ")" : "");
}

}  // namespace tarnelo
