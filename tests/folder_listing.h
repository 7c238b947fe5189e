// Shared by the tests of saving: what a folder holds after a save, to show
// that no temporary or copy is left behind.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarnelo::testing {

// The names in `dir`, hidden ones too, sorted.
inline std::vector<std::string> ListFolder(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* entry = ::readdir(d)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tarnelo::testing
