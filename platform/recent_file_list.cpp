#include "platform/recent_file_list.h"

#include <algorithm>

namespace tarnelo {

void RecentFileList::Add(const std::string& path) {
  if (path.empty() || m_maxEntries == 0) return;
  const auto old = std::find(m_entries.begin(), m_entries.end(), path);
  if (old != m_entries.end()) m_entries.erase(old);
  m_entries.insert(m_entries.begin(), path);
  if (m_entries.size() > m_maxEntries) m_entries.resize(m_maxEntries);
}

void RecentFileList::Remove(std::size_t index) {
  if (index < m_entries.size())
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace tarnelo
