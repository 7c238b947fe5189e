#include "platform/file_store.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "text/utf8.h"
#include "text/system_error.h"

namespace tarnelo {
namespace {

constexpr std::size_t kWritePiece = std::size_t{1} << 20;
constexpr int kMaxLinkDepth = 40;  // as the kernel's own limit
constexpr std::string_view kTemporaryPattern = "XXXXXX";
// Where the old contents of a file written in place are kept when even
// putting them back failed: visible, so no later save sweeps them away.
constexpr std::string_view kKeptCopyPrefix = "tarnelo-copia-";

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
  return "\xC2\xAB" + DisplayPath(path) + "\xC2\xBB";  // « »
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, const std::string& path, std::string_view contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    if (const int fault = Fault(FileStep::kWrite, path)) return fault;
    const std::size_t piece = std::min(kWritePiece, contents.size() - done);
    const ssize_t n = ::write(fd, contents.data() + done, piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int ReadAll(int fd, std::string* out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    out->append(buffer, static_cast<std::size_t>(n));
  }
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string(1, '.');
  return path.substr(0, slash == 0 ? 1 : slash);
}

// Follows the symbolic links that `path` names, one after another, to the
// name that is not a link (which may not exist yet: a dangling link makes
// its target). 0, or an errno.
int ResolveLinks(const std::string& path, std::string* target) {
  std::string current = path;
  for (int depth = 0;; ++depth) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *target = current;
      return 0;
    }
    if (depth == kMaxLinkDepth) return ELOOP;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == link.size()) return ENAMETOOLONG;
    link.resize(static_cast<std::size_t>(n));
    if (link.empty()) return ENOENT;
    current = link[0] == '/' ? link : FolderOf(current) + "/" + link;
  }
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Creates a temporary in `folder` and locks it, so that no other save takes
// it for a leftover; -1 with errno set when it cannot.
int CreateTemporary(const std::string& folder, const std::string& user_path, std::string* temp) {
  if (const int fault = Fault(FileStep::kCreateTemporary, user_path)) {
    errno = fault;
    return -1;
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string name = folder + "/" + std::string(kTemporaryPrefix) + std::string(kTemporaryPattern);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat mine {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 &&
        ::stat(name.c_str(), &named) == 0 && SameFile(mine, named)) {
      *temp = std::move(name);
      return fd;
    }
    // Another save swept it between its creation and the lock.
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Removes the temporaries in `folder` that no live save holds: those of a
// save killed (or a machine stopped) between writing and renaming.
void RemoveStrayTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const int dir_fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != kTemporaryPrefix.size() + kTemporaryPattern.size() ||
        name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix)
      continue;
    const int fd = ::openat(dir_fd, entry->d_name,
                            O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dir_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
      ::unlinkat(dir_fd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

mode_t UsualMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string TypeReason(mode_t mode) {
  if (S_ISDIR(mode)) return "es una carpeta";
  if (S_ISFIFO(mode)) return "es una tuber\xC3\xAD" "a con nombre, no un archivo";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "es un dispositivo, no un archivo";
  if (S_ISSOCK(mode)) return "es un socket, no un archivo";
  return "no es un archivo normal";
}

struct SaveResult {
  int error = 0;                 // errno of the step that failed
  bool cannot_keep_owner = false;  // through a temporary: nothing done
  std::string kept_copy;         // in place: where the old contents are left
};

// The text goes to a new file beside the target, renamed over it.
SaveResult ReplaceThroughTemporary(const std::string& target, const std::string& user_path,
                                   std::string_view contents, const struct stat* old,
                                   FilePermissions permissions) {
  SaveResult result;
  const std::string folder = FolderOf(target);
  std::string temp;
  const int fd = CreateTemporary(folder, user_path, &temp);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  const auto give_up = [&](int error_number) {
    ::close(fd);
    ::unlink(temp.c_str());
    result.error = error_number;
    return result;
  };
  const bool keep = old != nullptr && permissions == FilePermissions::kKeep;
  struct stat made {};
  if (keep && ::fstat(fd, &made) == 0 &&
      (made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
      ::fchown(fd, old->st_uid, old->st_gid) != 0) {
    // Not the user's own file or group: only writing in place keeps them.
    result.cannot_keep_owner = true;
    return give_up(0);
  }
  // After the owner: a change of owner clears the set-id bits.
  ::fchmod(fd, keep ? old->st_mode & 07777 : UsualMode());
  if (const int e = WriteAll(fd, user_path, contents)) return give_up(e);
  if (::fsync(fd) != 0) return give_up(errno);
  if (::close(fd) != 0) {
    result.error = errno;
    ::unlink(temp.c_str());
    return result;
  }
  int e = Fault(FileStep::kRename, user_path);
  if (e == 0 && ::rename(temp.c_str(), target.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(temp.c_str());
    result.error = e;
    return result;
  }
  SyncFolder(folder);
  return result;
}

// The text is written into the target itself, so every name of it (hard
// links) sees it, after its old contents are copied to a temporary beside
// it; when the write fails they are put back. Files are documents and
// profiles, a few megabytes at most, so the old contents are held in memory.
SaveResult WriteInPlace(const std::string& target, const std::string& user_path,
                        std::string_view contents) {
  SaveResult result;
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  std::string old_contents;
  if (const int e = ReadAll(fd, &old_contents)) {
    ::close(fd);
    result.error = e;
    return result;
  }
  std::string copy;
  const int copy_fd = CreateTemporary(FolderOf(target), user_path, &copy);
  if (copy_fd < 0) {
    result.error = errno;
    ::close(fd);
    return result;
  }
  int e = WriteAll(copy_fd, user_path, old_contents);
  if (e == 0 && ::fsync(copy_fd) != 0) e = errno;
  if (e != 0) {
    ::close(copy_fd);
    ::unlink(copy.c_str());
    ::close(fd);
    result.error = e;
    return result;
  }
  const auto write_over = [&](std::string_view bytes) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return errno;
    if (const int w = WriteAll(fd, user_path, bytes)) return w;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
  };
  e = write_over(contents);
  if (e != 0) {
    result.error = e;
    if (write_over(old_contents) != 0) {
      // The copy is all that is left of the old contents: it stays, under a
      // name no save removes.
      const std::string kept = FolderOf(target) + "/" + std::string(kKeptCopyPrefix) +
                               copy.substr(copy.size() - kTemporaryPattern.size());
      result.kept_copy = ::rename(copy.c_str(), kept.c_str()) == 0 ? kept : copy;
    }
  }
  ::close(fd);
  if (result.kept_copy.empty()) ::unlink(copy.c_str());
  ::close(copy_fd);
  return result;
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) {
  FaultHook() = std::move(hook);
}

std::string DescribeErrno(int error_number) {
  // Of a file, "not permitted" is a matter of permission.
  return error_number == EPERM ? "no tiene permiso" : SystemErrorText(error_number);
}

std::string DisplayPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  while (!path.empty()) {
    const std::size_t length = Utf8CharacterLength(path);
    if (length == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      path.remove_prefix(1);
    } else {
      out.append(path.substr(0, length));
      path.remove_prefix(length);
    }
  }
  return out;
}

std::string AbsolutePath(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    std::string cwd(PATH_MAX, '\0');
    if (::getcwd(cwd.data(), cwd.size()) != nullptr) {
      cwd.resize(std::strlen(cwd.c_str()));
      cwd += '/';
      full.insert(0, cwd);
    }
  }
  std::string out;
  std::size_t at = 0;
  while (at < full.size()) {
    std::size_t end = full.find('/', at);
    if (end == std::string::npos) end = full.size();
    const std::string_view part(full.data() + at, end - at);
    if (!part.empty() && part != ".") {
      out += '/';
      out.append(part);
    }
    at = end + 1;
  }
  if (out.empty()) out.push_back('/');
  // A trailing slash says "a folder": kept, so opening it says so.
  if (full.size() > 1 && full.back() == '/' && out != "/") out += '/';
  return out;
}

FileStamp StampOfFile(const std::string& path) {
  FileStamp stamp;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return stamp;
}

ReadOutcome ReadFileUpTo(const std::string& path, std::uint64_t max_bytes, std::string* contents,
                         std::uint64_t* size, std::string* err) {
  const auto refuse = [&](const std::string& reason) {
    if (err != nullptr) *err = "No se puede abrir " + Quoted(path) + ": " + reason + ".";
    return ReadOutcome::kFailed;
  };
  const auto cannot = [&](const char* verb, int error_number) {
    if (err != nullptr)
      *err = std::string("No se puede ") + verb + " " + Quoted(path) + ": " +
             DescribeErrno(error_number) + ".";
    return ReadOutcome::kFailed;
  };
  // What the name stands for is looked at before it is opened: opening a
  // named pipe for reading waits for a writer, a device may do anything.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return cannot("abrir", errno);
  if (!S_ISREG(info.st_mode)) return refuse(TypeReason(info.st_mode));
  const auto too_big = [&](std::uint64_t bytes) {
    *size = bytes;
    return ReadOutcome::kTooBig;
  };
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return too_big(info.st_size);

  int fd = -1;
  if (const int fault = Fault(FileStep::kOpenForReading, path))
    errno = fault;
  else
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return cannot("abrir", errno);
  // Replaced by something else since it was looked at.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse(TypeReason(info.st_mode));
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(info.st_size));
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
    // A file that grows while it is read.
    if (data.size() > max_bytes) {
      ::close(fd);
      return too_big(data.size());
    }
  }
  ::close(fd);
  *size = data.size();
  *contents = std::move(data);
  return ReadOutcome::kRead;
}

bool ReadWholeFile(const std::string& path, std::string* contents, std::string* err) {
  std::uint64_t size = 0;
  return ReadFileUpTo(path, UINT64_MAX, contents, &size, err) == ReadOutcome::kRead;
}

bool SaveFile(const std::string& path, std::string_view contents, FilePermissions permissions,
              std::string* err) {
  bool had_file = false;
  const auto fail = [&](const std::string& reason, const std::string& kept_copy = {}) {
    if (err != nullptr) {
      *err = "No se puede guardar " + Quoted(path) + ": " + reason + ".";
      if (!kept_copy.empty())
        *err += " No se ha podido devolver el archivo a su contenido anterior, que est\xC3\xA1 en " +
                Quoted(kept_copy) + ".";
      else if (had_file)
        *err += " El archivo anterior no ha cambiado.";
    }
    return false;
  };
  std::string target;
  if (const int e = ResolveLinks(path, &target)) return fail(DescribeErrno(e));
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    had_file = S_ISREG(old.st_mode);
    if (!had_file) return fail(TypeReason(old.st_mode));
  } else if (errno != ENOENT) {
    return fail(DescribeErrno(errno));
  }
  if (had_file) {
    // As the platform's editors do: a file the user may not write is not
    // replaced behind its back (the folder would let the rename through).
    int e = Fault(FileStep::kCheckWritable, path);
    if (e == 0 && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) e = errno;
    if (e == EACCES || e == EPERM)
      return fail("el archivo es de solo lectura; puede guardar el texto con otro nombre con "
                  "\xC2\xAB" "Guardar como\xC2\xBB");
    if (e != 0) return fail(DescribeErrno(e));
  }
  SaveResult result;
  if (!had_file || old.st_nlink <= 1) {
    result = ReplaceThroughTemporary(target, path, contents, had_file ? &old : nullptr, permissions);
    if (result.error != 0) return fail(DescribeErrno(result.error));
  }
  if (had_file && (old.st_nlink > 1 || result.cannot_keep_owner)) {
    result = WriteInPlace(target, path, contents);
    if (result.error != 0) return fail(DescribeErrno(result.error), result.kept_copy);
  }
  RemoveStrayTemporaries(FolderOf(target));
  return true;
}

}  // namespace tarnelo
