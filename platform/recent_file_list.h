// The recent-file list: the most recently used files first, each once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarnelo {

class RecentFileList {
 public:
  explicit RecentFileList(std::size_t max_entries) : m_maxEntries(max_entries) {}

  // Puts `path` first, dropping an older entry for it and the last entry
  // when the list is full.
  void Add(const std::string& path);
  void Remove(std::size_t index);
  void Clear() { m_entries.clear(); }

  std::size_t MaxEntries() const { return m_maxEntries; }
  const std::vector<std::string>& Entries() const { return m_entries; }

 private:
  std::size_t m_maxEntries;
  std::vector<std::string> m_entries;
};

}  // namespace tarnelo
