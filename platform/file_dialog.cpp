#include "platform/file_dialog.h"

#include <gtk/gtk.h>
#include <wx/filename.h>

#include "platform/framework_texts.h"
#include "platform/wx_text.h"

namespace tarnelo {

CFileDialog::CFileDialog(bool open, wxWindow* parent, const std::string& default_path)
    : wxFileDialog(parent,
                   Utf8(open ? kTextOpenFileTitle : kTextSaveFileTitle),
                   wxFileName(Utf8(default_path)).GetPath(),
                   wxFileName(Utf8(default_path)).GetFullName(),
                   Utf8(kTextAllFilesFilter),
                   open ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE | wxFD_OVERWRITE_PROMPT) {}

int CFileDialog::DoModal() {
  const int result = ShowModal();
  if (result == wxID_OK && m_pathName.empty()) {
    // The name byte for byte from GTK: wx's GetPath is empty for a name
    // that is not UTF-8, and the choice would pass for a cancel.
    GtkWidget* widget = GetHandle();
    if (widget != nullptr && GTK_IS_FILE_CHOOSER(widget)) {
      if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(widget))) {
        m_pathName = name;
        g_free(name);
      }
    }
    if (m_pathName.empty()) m_pathName = ToUtf8(GetPath());
  }
  return m_pathName.empty() ? wxID_CANCEL : result;
}

}  // namespace tarnelo
