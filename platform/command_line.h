// The command line of the desktop program: nothing, or the file to open.
#pragma once

#include <string>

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

}  // namespace tarnelo
