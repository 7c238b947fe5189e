// Whole-file reads and writes for documents and the profile. Messages are
// Spanish and name the file as the user gave it.
//
// A read looks at what the name stands for before opening it, so a named
// pipe or a device is refused without blocking.
//
// A save writes to the file the user sees: a symbolic link is followed to
// its target, which gets the text; a file with other hard links, or whose
// owner could not be kept on a new file, is written in place after its old
// contents are copied aside; otherwise the text goes to a temporary file
// beside it (".tarnelo-" and six characters, whatever the file's name) that
// is renamed over it. Owner, group and mode are kept. Whatever step fails,
// the old file is left whole. A save's temporary is locked while it is in
// use; one whose process has died is removed by the next save in its folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarnelo {

enum class ReadOutcome { kRead, kFailed, kTooBig };

// Reads the regular file at `path` whole, unless it holds more than
// `max_bytes`: then `*size` is its size and nothing is kept. `*err` is set
// on kFailed.
[[nodiscard]] ReadOutcome ReadFileUpTo(const std::string& path, std::uint64_t max_bytes,
                                       std::string* contents, std::uint64_t* size,
                                       std::string* err);
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string* contents,
                                 std::string* err);

enum class FilePermissions {
  kKeep,   // those of the file being replaced (a new one gets kUsual)
  kUsual,  // rw for all, less the umask
};
[[nodiscard]] bool SaveFile(const std::string& path, std::string_view contents,
                            FilePermissions permissions, std::string* err);

// What shows that a file changed without reading it: which file its name
// stands for (links followed), its size and its modification time.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file at `path` now; `exists` is false when there is none.
FileStamp StampOfFile(const std::string& path);

// A short Spanish reason for an errno value.
std::string DescribeErrno(int error_number);
// `path` fit for a message or a title: each byte that is not part of a
// UTF-8 character shows as U+FFFD.
std::string DisplayPath(std::string_view path);
// `path` made absolute against the working folder, without "." parts and
// repeated slashes; byte for byte otherwise (any byte a name may hold).
std::string AbsolutePath(const std::string& path);

// The steps at which a read or a save can fail.
enum class FileStep {
  kOpenForReading,
  kRead,
  kCheckWritable,    // whether the user may write the file (access())
  kCreateTemporary,  // the temporary file, or the copy of the old contents
  kWrite,            // each piece of at most 1 MiB, to any file of the save
  kRename,
};
// Called before each step with the path the user gave; a non-zero errno
// makes the step fail with it. For tests, which cannot otherwise make a disk
// full or, as root, a file or folder unwritable.
using FileFaultHook = std::function<int(FileStep step, const std::string& path)>;
void SetFileFaultHook(FileFaultHook hook);  // an empty hook: no faults

// The name prefix of save temporaries, in the folder of the file saved.
inline constexpr std::string_view kTemporaryPrefix = ".tarnelo-";

}  // namespace tarnelo
