// The command line of the desktop program: nothing, or the file to open.
#pragma once

#include <string>
#include <vector>

namespace tarnelo {

class CCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen };

  // Called once per argument; the first one that is not an option is the
  // file, and a file:// address is taken as its path. Options (a leading
  // '-') are the toolkit's and are skipped; after "--" every argument is a
  // file's name as it is. Files after the first are kept in m_notOpened:
  // there is one document.
  void ParseParam(const std::string& param);

  ShellCommand m_nShellCommand = FileNew;
  std::string m_strFileName;
  std::vector<std::string> m_notOpened;
  bool m_afterDoubleDash = false;
};

// The program's arguments byte for byte. wx drops an argument its locale
// cannot convert (a file name that is not UTF-8) and GTK takes its own
// options out: `raw` is what the system gave (program name first),
// `converted` what wx kept; the result is `raw` without GTK's options.
std::vector<std::string> ReconcileArguments(const std::vector<std::string>& raw,
                                            const std::vector<std::string>& converted);

// Whether `arg` is an address ("file:/...", or any "scheme://...") rather
// than a file's name.
bool IsAddress(const std::string& arg);
// The path of a local file's address: file:///path or file://localhost/path
// (or file:/path), its %XX sequences decoded, as the desktop's recent list
// hands them over. Another host or scheme, a bad %XX or a decoded NUL is
// refused, saying why.
[[nodiscard]] bool PathOfFileAddress(const std::string& address, std::string* path, std::string* err);

// Checks the arguments (program name first) before the toolkit starts: the
// options GTK takes (--display, --class, --name, --gtk-*, --gdk-*,
// --g-fatal-warnings, --sync) with their values, files, file:// addresses and "--".
// Any other option, an option without its value, or an address that is not
// a local file's is wrong usage.
[[nodiscard]] bool CheckDesktopArguments(const std::vector<std::string>& args, std::string* err);

// What the window says of files given beside the one it opened.
std::string NotOpenedText(const std::vector<std::string>& paths);

}  // namespace tarnelo
