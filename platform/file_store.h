// Whole-file reads and writes for documents. A save goes through a hidden
// temporary file in the same folder and a rename, so a failed or killed save
// leaves the old file whole; temporaries of saves whose process has died
// are removed by the next save of the same file. Messages are Spanish and
// name the file.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace tarnelo {

enum class ReadOutcome { kRead, kFailed, kTooBig };

// Reads the file whole, unless it holds more than `max_bytes` (then
// `size` is its size and nothing is read). `error` is set on kFailed.
ReadOutcome ReadFileUpTo(const std::string& path, std::uint64_t max_bytes,
                         std::string& contents, std::string& error, std::uint64_t& size);
bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error);
enum class FilePermissions {
  kKeep,   // those of the file being replaced
  kUsual,  // rw for all, less the umask
};
bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string& error,
                         FilePermissions permissions = FilePermissions::kKeep);

// A short Spanish reason for an errno value.
std::string DescribeErrno(int error_number);

// The steps at which a read or a save can fail.
enum class FileStep { kOpenForReading, kRead, kCreateTemporary, kWrite, kRename };
// Called before each step (kWrite before each piece of at most 1 MiB) with
// the file's path; a non-zero errno makes the step fail with it. For tests,
// which cannot otherwise make a disk full or, as root, a folder unwritable.
using FileFaultHook = std::function<int(FileStep step, const std::string& path)>;
void SetFileFaultHook(FileFaultHook hook);  // an empty hook: no faults

// The prefix of the save temporaries of `path`'s file name, in its folder.
std::string TemporaryPrefix(const std::string& file_name);

}  // namespace tarnelo
