// The command line of the desktop program: nothing, or the file to open.
#pragma once

#include <string>
#include <vector>

namespace tarnelo {

class CCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen };

  // Called once per argument; the first one that is not an option is the
  // file. Options (a leading '-') are the toolkit's and are skipped.
  void ParseParam(const std::string& param);

  ShellCommand m_nShellCommand = FileNew;
  std::string m_strFileName;
  bool m_afterDoubleDash = false;
};

// The program's arguments byte for byte. wx drops an argument its locale
// cannot convert (a file name that is not UTF-8) and GTK takes its own
// options out: `raw` is what the system gave (program name first),
// `converted` what wx kept; the result is `raw` without GTK's options.
std::vector<std::string> ReconcileArguments(const std::vector<std::string>& raw,
                                            const std::vector<std::string>& converted);

}  // namespace tarnelo
