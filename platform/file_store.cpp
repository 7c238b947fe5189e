#include "platform/file_store.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace tarnelo {
namespace {

constexpr std::size_t kWritePiece = std::size_t{1} << 20;

FileFaultHook& FaultHook() {
  static FileFaultHook hook;
  return hook;
}

// The errno the hook injects at `step`, or 0.
int Fault(FileStep step, const std::string& path) {
  const FileFaultHook& hook = FaultHook();
  return hook ? hook(step, path) : 0;
}

std::string Quoted(const std::string& path) {
  return "\xC2\xAB" + path + "\xC2\xBB";  // « »
}

bool WriteAll(int fd, const std::string& path, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    if (const int fault = Fault(FileStep::kWrite, path)) {
      errno = fault;
      return false;
    }
    const std::size_t piece = std::min(kWritePiece, contents.size() - done);
    const ssize_t n = ::write(fd, contents.data() + done, piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// Removes the temporaries of `name` left by saves whose process is gone
// (killed, or the machine stopped, between writing and renaming).
void RemoveStrayTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::string prefix = TemporaryPrefix(name);
  while (const dirent* entry = ::readdir(dir)) {
    const char* file = entry->d_name;
    if (std::strncmp(file, prefix.c_str(), prefix.size()) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(file + prefix.size(), &end, 10);
    if (end == file + prefix.size() || *end != '-' || pid <= 0) continue;
    if (pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlink((folder + "/" + file).c_str());
  }
  ::closedir(dir);
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) {
  FaultHook() = std::move(hook);
}

std::string TemporaryPrefix(const std::string& file_name) {
  // Hidden, so file dialogs do not offer it, and never taken for the file.
  return "." + file_name + ".tarnelo-";
}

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

ReadOutcome ReadFileUpTo(const std::string& path, std::uint64_t max_bytes,
                         std::string& contents, std::string& error, std::uint64_t& size) {
  const auto cannot = [&](const char* verb, int error_number) {
    error = std::string("No se puede ") + verb + " " + Quoted(path) + ": " +
            DescribeErrno(error_number) + ".";
    return ReadOutcome::kFailed;
  };
  int fd = -1;
  if (const int fault = Fault(FileStep::kOpenForReading, path)) {
    errno = fault;
  } else {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return cannot("abrir", errno);
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      ::close(fd);
      return cannot("abrir", EISDIR);
    }
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > max_bytes) {
      ::close(fd);
      size = static_cast<std::uint64_t>(info.st_size);
      return ReadOutcome::kTooBig;
    }
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    ssize_t n = -1;
    if (const int fault = Fault(FileStep::kRead, path))
      errno = fault;
    else
      n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      return cannot("leer", saved);
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
    // A file that grows while it is read, or one without a size (a pipe).
    if (data.size() > max_bytes) {
      ::close(fd);
      size = data.size();
      return ReadOutcome::kTooBig;
    }
  }
  ::close(fd);
  contents = std::move(data);
  size = contents.size();
  return ReadOutcome::kRead;
}

bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error) {
  std::uint64_t size = 0;
  return ReadFileUpTo(path, std::numeric_limits<std::uint64_t>::max(), contents, error, size) ==
         ReadOutcome::kRead;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string& error, FilePermissions permissions) {
  struct stat old_info {};
  const bool had_file = ::stat(path.c_str(), &old_info) == 0 && S_ISREG(old_info.st_mode);
  const auto fail = [&](int error_number) {
    error = "No se puede guardar " + Quoted(path) + ": " + DescribeErrno(error_number) + ".";
    if (had_file) error += " El archivo anterior no ha cambiado.";
    return false;
  };
  std::string folder, name;
  SplitPath(path, folder, name);
  std::string temp =
      folder + "/" + TemporaryPrefix(name) + std::to_string(::getpid()) + "-XXXXXX";
  int fd = -1;
  if (const int fault = Fault(FileStep::kCreateTemporary, path))
    errno = fault;
  else
    fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(errno);
  // Keep the permissions of the file being replaced; a new file gets the
  // usual ones (mkstemp would leave it readable by its owner only).
  if (had_file && permissions == FilePermissions::kKeep) {
    ::fchmod(fd, old_info.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  bool ok = WriteAll(fd, path, contents) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok) {
    if (const int fault = Fault(FileStep::kRename, path)) {
      ok = false;
      saved = fault;
    } else if (::rename(temp.c_str(), path.c_str()) != 0) {
      ok = false;
      saved = errno;
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return fail(saved);
  }
  RemoveStrayTemporaries(folder, name);
  return true;
}

}  // namespace tarnelo
