#include "platform/file_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnelo {
namespace {

std::string Quoted(const std::string& path) {
  return "\xC2\xAB" + path + "\xC2\xBB";  // « »
}

bool WriteAll(int fd, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string DescribeErrno(int error_number) {
  switch (error_number) {
    case ENOENT: return "el archivo o la carpeta no existe";
    case EACCES:
    case EPERM: return "no tiene permiso";
    case EISDIR: return "es una carpeta";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case ENOSPC: return "no queda espacio en el disco";
    case EROFS: return "el sistema de archivos es de solo lectura";
    case EDQUOT: return "se ha superado la cuota de disco";
    case EIO: return "error de entrada/salida";
    case ENAMETOOLONG: return "el nombre es demasiado largo";
    case EFBIG: return "el archivo es demasiado grande";
    default: return std::strerror(error_number);
  }
}

bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "No se puede abrir " + Quoted(path) + ": " + DescribeErrno(errno) + ".";
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    error = "No se puede abrir " + Quoted(path) + ": " + DescribeErrno(EISDIR) + ".";
    return false;
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      error = "No se puede leer " + Quoted(path) + ": " + DescribeErrno(saved) + ".";
      return false;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  contents = std::move(data);
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string& error) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error = "No se puede guardar " + Quoted(path) + ": " + DescribeErrno(errno) + ".";
    return false;
  }
  // Keep the permissions of the file being replaced; a new file gets the
  // usual ones (mkstemp would leave it readable by its owner only).
  struct stat old_info {};
  if (::stat(path.c_str(), &old_info) == 0) {
    ::fchmod(fd, old_info.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = "No se puede guardar " + Quoted(path) + ": " + DescribeErrno(saved) +
            ". El archivo anterior no ha cambiado.";
  }
  return ok;
}

}  // namespace tarnelo
