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
std::unique_ptr<wxFileConfig> OpenProfile(const std::string& path);

void ReadRecentFileList(wxFileConfig& profile, RecentFileList& list);
void WriteRecentFileList(wxFileConfig& profile, const RecentFileList& list);

}  // namespace tarnelo
