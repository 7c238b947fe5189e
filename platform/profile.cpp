#include "platform/profile.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <glib.h>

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

constexpr std::string_view kFileAddress = "file://";
constexpr std::size_t kMaxPath = 4096;

// A path that goes into the profile as it is: UTF-8 text without control
// characters or a space at the end (which wxFileConfig would trim).
bool IsPlainPath(const std::string& path) {
  if (path.empty() || DisplayPath(path) != path) return false;
  for (unsigned char c : path)
    if (c < 32 || c == 127) return false;
  return path.back() != ' ' && path.back() != '\t';
}

std::string ToProfileValue(const std::string& path) {
  if (IsPlainPath(path)) return path;
  gchar* address = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (address == nullptr) return {};
  std::string value = address;
  g_free(address);
  return value;
}

// The path a value stands for, or empty when it is not an absolute path.
std::string FromProfileValue(const std::string& value) {
  std::string path;
  if (value.compare(0, kFileAddress.size(), kFileAddress) == 0) {
    if (gchar* name = g_filename_from_uri(value.c_str(), nullptr, nullptr)) {
      path = name;
      g_free(name);
    }
  } else if (IsPlainPath(value)) {
    path = value;
  }
  if (path.empty() || path[0] != '/' || path.size() > kMaxPath) return {};
  return path;
}

// The home folder: $HOME, or the password database's when it is unset.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* entry = ::getpwuid(::geteuid());
      entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
    return entry->pw_dir;
  return {};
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

namespace {

std::unique_ptr<wxFileConfig> ProfileFrom(const std::string& bytes) {
  const std::string sound = SoundLines(bytes);
  wxMemoryInputStream in(sound.data(), sound.size());
  auto profile = std::make_unique<wxFileConfig>(in, wxConvUTF8);
  // A path holding "$HOME" is that path, not the home folder.
  profile->SetExpandEnvVars(false);
  return profile;
}

// The profile file's contents, or nullptr when they cannot be read.
std::unique_ptr<wxFileConfig> ReadProfile(const std::string& path) {
  wxLogNull quiet;
  std::string bytes;
  std::string error;
  std::uint64_t size = 0;
  switch (ReadFileUpTo(path, kMaxProfileSize, &bytes, &size, &error)) {
    case ReadOutcome::kRead: break;
    case ReadOutcome::kTooBig: return nullptr;
    case ReadOutcome::kFailed:
      // None yet: an empty one.
      if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) break;
      return nullptr;
  }
  if (!IsValidUtf8(bytes) || bytes.find('\0') != std::string::npos) return nullptr;
  return ProfileFrom(bytes);
}

// Holds the profile's folder locked while it lives, so that windows saving
// at once do not lose each other's lists.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
  }
  ~FolderLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int m_fd;
};

}  // namespace

std::string ProfilePath(const std::string& vendor, const std::string& application) {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
    base = xdg;
  else if (const std::string home = HomeFolder(); !home.empty())
    base = home + "/.config";
  else
    return {};
  return base + "/" + vendor + "/" + application + ".ini";
}

std::unique_ptr<wxFileConfig> OpenProfile(const std::string& path) {
  // wx would show its complaints (a folder it cannot make, a line it cannot
  // parse) as message boxes; a damaged profile is not the user's concern.
  wxLogNull quiet;
  if (path.empty()) return ProfileFrom({});
  wxFileName::Mkdir(wxFileName(Utf8(path)).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  std::unique_ptr<wxFileConfig> profile = ReadProfile(path);
  return profile != nullptr ? std::move(profile) : ProfileFrom({});
}

bool SaveProfile(wxFileConfig& profile, const std::string& path) {
  if (path.empty()) return false;
  wxLogNull quiet;
  wxMemoryOutputStream out;
  if (!profile.Save(out, wxConvUTF8)) return false;
  std::string bytes(out.GetLength(), '\0');
  out.CopyTo(bytes.data(), bytes.size());
  std::string error;
  return SaveFile(path, bytes, FilePermissions::kUsual, &error);
}

bool SaveRecentFileList(const std::string& path, RecentFileList& list,
                        std::unique_ptr<wxFileConfig>& profile) {
  if (path.empty()) return false;
  FolderLock lock(path.substr(0, path.rfind('/')));
  // What is on disk now: another window may have saved its list since. One
  // that cannot be read is replaced, as at start-up.
  if (std::unique_ptr<wxFileConfig> saved = ReadProfile(path)) {
    RecentFileList on_disk(list.MaxEntries());
    ReadRecentFileList(*saved, on_disk);
    list.Rebase(on_disk.Entries());
    profile = std::move(saved);
  }
  if (profile == nullptr) profile = ProfileFrom({});
  WriteRecentFileList(*profile, list);
  if (!SaveProfile(*profile, path)) return false;
  list.MarkSaved();
  return true;
}

void ReadRecentFileList(wxFileConfig& profile, RecentFileList& list) {
  profile.SetExpandEnvVars(false);
  profile.SetPath(Utf8(kRecentSection));
  std::vector<std::string> saved;
  for (std::size_t i = 1; i <= list.MaxEntries(); ++i) {
    wxString value;
    if (!profile.Read(wxString::Format(wxS("File%zu"), i), &value)) continue;
    if (std::string path = FromProfileValue(ToUtf8(value)); !path.empty())
      saved.push_back(std::move(path));
  }
  profile.SetPath(wxS("/"));
  list.Load(saved);
}

void WriteRecentFileList(wxFileConfig& profile, const RecentFileList& list) {
  profile.DeleteGroup(Utf8(kRecentSection));
  profile.SetPath(Utf8(kRecentSection));
  std::size_t key = 0;
  for (const std::string& path : list.Entries()) {
    const std::string value = ToProfileValue(path);
    if (!value.empty()) profile.Write(wxString::Format(wxS("File%zu"), ++key), Utf8(value));
  }
  profile.SetPath(wxS("/"));
}

}  // namespace tarnelo
