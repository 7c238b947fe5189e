#include "platform/command_line.h"

namespace tarnelo {

void CCommandLineInfo::ParseParam(const std::string& param) {
  if (!m_afterDoubleDash && param == "--") {
    m_afterDoubleDash = true;
    return;
  }
  if (!m_afterDoubleDash && param.size() > 1 && param.front() == '-') return;
  if (m_nShellCommand == FileOpen) return;
  m_nShellCommand = FileOpen;
  m_strFileName = param;
}

}  // namespace tarnelo
