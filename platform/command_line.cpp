#include "platform/command_line.h"

#include "platform/file_store.h"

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

std::vector<std::string> ReconcileArguments(const std::vector<std::string>& raw,
                                            const std::vector<std::string>& converted) {
  std::vector<std::string> kept;
  std::size_t next = 0;  // in `converted`
  for (const std::string& arg : raw) {
    if (DisplayPath(arg) != arg) {
      kept.push_back(arg);  // dropped by wx before GTK saw it
    } else if (next < converted.size() && converted[next] == arg) {
      kept.push_back(arg);
      ++next;
    }
    // else: an option of GTK's, or its value
  }
  return kept;
}

}  // namespace tarnelo
