/*
 * Keeps the list by replaying changes. Adding and removing both log a change and apply it, while
 * loading applies an addition for each saved path. A rebase reloads the list and applies the log
 * again.
 */
#include "platform/recent_file_list.h"

#include <algorithm>

namespace tarnelo {

void RecentFileList::Apply(const Change& change) {
  const auto old = std::find(m_entries.begin(), m_entries.end(), change.path);
  if (old != m_entries.end()) m_entries.erase(old);
  if (!change.added) return;
  m_entries.insert(m_entries.begin(), change.path);
  if (m_entries.size() > m_maxEntries) m_entries.resize(m_maxEntries);
}

void RecentFileList::Add(const std::string& path) {
  if (path.empty() || m_maxEntries == 0) return;
  m_unsaved.push_back({true, path});
  Apply(m_unsaved.back());
}

void RecentFileList::Remove(std::size_t index) {
  if (index >= m_entries.size()) return;
  // Logged by path, not index, as a rebase can shift positions.
  m_unsaved.push_back({false, m_entries[index]});
  Apply(m_unsaved.back());
}

void RecentFileList::Load(const std::vector<std::string>& saved) {
  m_entries.clear();
  m_unsaved.clear();
  // From the oldest, so that each goes in front of the ones before it.
  for (auto it = saved.rbegin(); it != saved.rend(); ++it)
    if (!it->empty()) Apply({true, *it});
}

void RecentFileList::Rebase(const std::vector<std::string>& saved) {
  // Taken out first because Load clears the log, then put back, as the changes are still unsaved.
  std::vector<Change> unsaved = std::move(m_unsaved);
  Load(saved);
  for (const Change& change : unsaved) Apply(change);
  m_unsaved = std::move(unsaved);
}

}  // namespace tarnelo
