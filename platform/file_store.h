// Whole-file reads and writes for documents. A save goes through a temporary
// file in the same folder and a rename, so a failed save leaves the old file
// whole. Messages are Spanish and name the file.
#pragma once

#include <string>

namespace tarnelo {

bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error);
bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string& error);

// A short Spanish reason for an errno value.
std::string DescribeErrno(int error_number);

}  // namespace tarnelo
