#include "platform/profile.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "platform/file_store.h"
#include "text/cp1252.h"

#include "platform/recent_file_list.h"
#include "platform/wx_text.h"

namespace tarnelo {
namespace {

constexpr const char* kRecentSection = "/Recent File List";
// Far more than four paths; a bigger file is not a profile of ours.
constexpr std::uint64_t kMaxProfileSize = 1 << 20;

bool LooksLikePath(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.size() > 4096) return false;
  for (unsigned char c : path)
    if (c < 32 || c == 127) return false;
  return true;
}

// The lines of `text` that wxFileConfig parses as it should: blank lines,
// comments, "[group]" and "key=value" with a plain key. It asserts on some
// malformed lines (an empty key, nested brackets), so those never reach it.
std::string SoundLines(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    line.remove_prefix(first);
    bool sound = false;
    if (line[0] == ';' || line[0] == '#') {
      sound = true;
    } else if (line[0] == '[') {
      const auto close = line.find(']');
      sound = close != std::string_view::npos && close > 1 &&
              line.substr(1, close - 1).find_first_of("[]=") == std::string_view::npos &&
              line.substr(close + 1).find_first_not_of(" \t") == std::string_view::npos;
    } else if (const auto equals = line.find('='); equals != std::string_view::npos && equals > 0) {
      sound = true;
      for (unsigned char c : line.substr(0, equals))
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == ' ' || c == '\\'))
          sound = false;
      if (line.substr(0, equals).find_first_not_of(" \t") == std::string_view::npos) sound = false;
    }
    if (sound) {
      out.append(line);
      out += '\n';
    }
  }
  return out;
}

}  // namespace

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
  // wx would show its complaints (a folder it cannot make, a line it cannot
  // parse) as message boxes; a damaged profile is not the user's concern.
  wxLogNull quiet;
  wxFileName::Mkdir(wxFileName(Utf8(path)).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  std::string bytes;
  std::string error;
  std::uint64_t size = 0;
  if (ReadFileUpTo(path, kMaxProfileSize, bytes, error, size) != ReadOutcome::kRead ||
      !IsValidUtf8(bytes) || bytes.find('\0') != std::string::npos)
    bytes.clear();
  bytes = SoundLines(bytes);
  wxMemoryInputStream in(bytes.data(), bytes.size());
  return std::make_unique<wxFileConfig>(in, wxConvUTF8);
}

bool SaveProfile(wxFileConfig& profile, const std::string& path) {
  wxLogNull quiet;
  wxMemoryOutputStream out;
  if (!profile.Save(out, wxConvUTF8)) return false;
  std::string bytes(out.GetLength(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  std::string error;
  return WriteFileAtomically(path, bytes, error, FilePermissions::kUsual);
}

void ReadRecentFileList(wxFileConfig& profile, RecentFileList& list) {
  list.Clear();
  profile.SetPath(Utf8(kRecentSection));
  // Read from the oldest so that adding puts each in front.
  for (std::size_t i = list.MaxEntries(); i >= 1; --i) {
    wxString path;
    if (profile.Read(wxString::Format(wxS("File%zu"), i), &path) && LooksLikePath(ToUtf8(path)))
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
}

}  // namespace tarnelo
