// The recent-file list: the most recently used files first, each once.
// Several windows may share the saved list, so the list remembers what
// this window changed since it was last saved, to replay it on top of what
// another window saved meanwhile.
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
  // The saved list as it was read: nothing left to save.
  void Load(const std::vector<std::string>& saved);
  void Clear() { Load({}); }

  // The list becomes `saved` (what is on disk now) with this window's
  // changes since the last save applied to it, in the order they were made.
  void Rebase(const std::vector<std::string>& saved);
  // The list has been written: its changes are part of the saved list.
  void MarkSaved() { m_unsaved.clear(); }

  std::size_t MaxEntries() const { return m_maxEntries; }
  const std::vector<std::string>& Entries() const { return m_entries; }

 private:
  struct Change {
    bool added;  // false: removed
    std::string path;
  };
  void Apply(const Change& change);

  std::size_t m_maxEntries;
  std::vector<std::string> m_entries;
  std::vector<Change> m_unsaved;
};

}  // namespace tarnelo
