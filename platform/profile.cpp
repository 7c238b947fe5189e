#include "platform/profile.h"

#include <cstdlib>

#include <wx/fileconf.h>
#include <wx/filename.h>

#include "platform/recent_file_list.h"
#include "platform/wx_text.h"

namespace tarnelo {
namespace {
constexpr const char* kRecentSection = "/Recent File List";
}

std::string ProfilePath(const std::string& vendor, const std::string& application) {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr)
    base = std::string(home) + "/.config";
  else
    base = ".";
  return base + "/" + vendor + "/" + application + ".ini";
}

std::unique_ptr<wxFileConfig> OpenProfile(const std::string& path) {
  const wxString file = Utf8(path);
  wxFileName::Mkdir(wxFileName(file).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  return std::make_unique<wxFileConfig>(wxString(), wxString(), file, wxString(),
                                        wxCONFIG_USE_LOCAL_FILE);
}

void ReadRecentFileList(wxFileConfig& profile, RecentFileList& list) {
  list.Clear();
  profile.SetPath(Utf8(kRecentSection));
  // Read from the oldest so that adding puts each in front.
  for (std::size_t i = list.MaxEntries(); i >= 1; --i) {
    wxString path;
    if (profile.Read(wxString::Format(wxS("File%zu"), i), &path) && !path.empty())
      list.Add(ToUtf8(path));
  }
  profile.SetPath(wxS("/"));
}

void WriteRecentFileList(wxFileConfig& profile, const RecentFileList& list) {
  profile.DeleteGroup(Utf8(kRecentSection));
  profile.SetPath(Utf8(kRecentSection));
  for (std::size_t i = 0; i < list.Entries().size(); ++i)
    profile.Write(wxString::Format(wxS("File%zu"), i + 1), Utf8(list.Entries()[i]));
  profile.SetPath(wxS("/"));
  profile.Flush();
}

}  // namespace tarnelo
