// The profile: the program's settings under the vendor key and the
// application's name. On Linux it is the file
//   $XDG_CONFIG_HOME/<vendor>/<application>.ini   (~/.config when unset)
// with the registry's sections as groups, e.g. [Recent File List].
#pragma once

#include <memory>
#include <string>

class wxFileConfig;

namespace tarnelo {

class RecentFileList;

std::string ProfilePath(const std::string& vendor, const std::string& application);
// A profile that cannot be read or is not text opens empty, silently: the
// program starts all the same and the next save replaces it.
std::unique_ptr<wxFileConfig> OpenProfile(const std::string& path);
// Writes the profile through a temporary file and a rename; false (and
// nothing said) when it cannot, e.g. a folder stands in its place.
bool SaveProfile(wxFileConfig& profile, const std::string& path);

// Only entries that look like paths are kept: a damaged profile may hold
// anything.
void ReadRecentFileList(wxFileConfig& profile, RecentFileList& list);
void WriteRecentFileList(wxFileConfig& profile, const RecentFileList& list);

}  // namespace tarnelo
