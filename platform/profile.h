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

// The home folder is $HOME, or the user's entry in the password database
// when HOME is unset; empty when neither gives an absolute folder (then
// there is no profile: never one in the working folder).
std::string ProfilePath(const std::string& vendor, const std::string& application);
// A profile that cannot be read or is not text opens empty, silently: the
// program starts all the same and the next save replaces it.
std::unique_ptr<wxFileConfig> OpenProfile(const std::string& path);
// Writes the profile through a temporary file and a rename; false (and
// nothing said) when it cannot, e.g. a folder stands in its place.
[[nodiscard]] bool SaveProfile(wxFileConfig& profile, const std::string& path);

// Only entries that are absolute paths are kept: a damaged profile may hold
// anything. Paths are kept byte for byte: one that is not plain UTF-8 text
// (a byte of another encoding, a control character) is stored as a file://
// address, and nothing in a value is taken for an environment variable.
void ReadRecentFileList(wxFileConfig& profile, RecentFileList& list);
void WriteRecentFileList(wxFileConfig& profile, const RecentFileList& list);

// Saves `list` into the profile at `path`, on top of what another window
// may have saved there since (see RecentFileList::Rebase); `profile`
// becomes what was written. Windows saving at once take turns.
[[nodiscard]] bool SaveRecentFileList(const std::string& path, RecentFileList& list,
                                      std::unique_ptr<wxFileConfig>& profile);

}  // namespace tarnelo
