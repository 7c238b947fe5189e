/*
 * Hands a file to GTK's recent manager as a URI, giving up quietly when either conversion fails
 * and freeing both GLib strings itself.
 */
#include "platform/desktop_recent.h"

#include <gtk/gtk.h>

namespace tarnelo {

void AddToDesktopRecentFiles(const std::string& path) {
  gchar* filename = g_filename_from_utf8(path.c_str(), -1, nullptr, nullptr, nullptr);
  if (filename == nullptr) return;
  gchar* uri = g_filename_to_uri(filename, nullptr, nullptr);
  g_free(filename);
  if (uri == nullptr) return;
  gtk_recent_manager_add_item(gtk_recent_manager_get_default(), uri);
  g_free(uri);
}

}  // namespace tarnelo
