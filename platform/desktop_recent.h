// The desktop's shared list of recent files (GTK's recent manager), which
// file choosers and the desktop's "Recientes" show, besides the program's
// own list of four.
#pragma once

#include <string>

namespace tarnelo {

// Adds the file at `path` (absolute, UTF-8). Nothing is reported: the list
// is a convenience of the desktop, written by GTK when the loop is idle.
void AddToDesktopRecentFiles(const std::string& path);

}  // namespace tarnelo
