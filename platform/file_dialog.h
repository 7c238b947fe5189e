// The file dialogs for opening and saving documents, with the path chosen.
#pragma once

#include <string>

#include <wx/filedlg.h>

namespace tarnelo {

class CFileDialog : public wxFileDialog {
 public:
  // `open`: pick an existing file; otherwise a name to save under.
  CFileDialog(bool open, wxWindow* parent, const std::string& default_path = {});

  // wxID_OK when a file was chosen.
  int DoModal();
  const std::string& GetPathName() const { return m_pathName; }
  // Chooses `path` as if the user had (a dialog answered without being shown).
  void SetPathName(const std::string& path) { m_pathName = path; }

 private:
  std::string m_pathName;
};

}  // namespace tarnelo
