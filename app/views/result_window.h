// A window of its own beside the form that shows the form's last result and
// follows the next "Codificar"; until there is one it says so. A line at its
// head says which result it shows (ResultHeading). Esc and Ctrl+W close it.
#pragma once

#include <memory>
#include <string>

#include <wx/frame.h>

#include "app/last_result.h"
#include "command/encode_result.h"

class wxPanel;
class wxStaticText;

namespace tarnelo {

class ResultWindow : public wxFrame {
 public:
  ResultWindow(wxWindow* parent, const wxString& title, LastEncodeResult& source);

  // The result shown, or nullptr.
  const std::shared_ptr<const EncodeResult>& Shown() const { return m_shown; }
  // The sentence shown in place of the content, or "" while it is shown.
  wxString NoResultText() const;
  // The line above the content, or "" while there is no content.
  wxString HeadingText() const;

 protected:
  // Subclasses build their controls on Content() in their constructor, then
  // call Follow(), which shows the current result and every next one.
  wxPanel* Content() const { return m_content; }
  // What the windows share: the last result, and the row selected in one.
  LastEncodeResult& Source() const { return m_source; }
  void Follow();
  // Fills the content from `result`, which has at least one symbol.
  virtual void ShowResult(const EncodeResult& result) = 0;

 private:
  void ShowLatest();

  LastEncodeResult::Subscription m_subscription;
  LastEncodeResult& m_source;
  std::shared_ptr<const EncodeResult> m_shown;
  wxStaticText* m_none = nullptr;
  wxStaticText* m_heading = nullptr;
  wxPanel* m_content = nullptr;
};

// Which code a window shows: "Texto del formulario", or "Fuente de 5
// símbolos" for the source dialog's (with the blocks' length for an
// extension), since the form then shows another; and, for one built with
// "Código de mínima varianza", that it is: the choice lasts only a run, so a
// window that shows such a code says so.
std::string ResultHeading(const EncodeResult& result);

// Puts `text` (UTF-8) on the clipboard; false when the clipboard is busy.
bool CopyToClipboard(const std::string& text);

// Asks for a file name to save under and writes `contents` there, saying
// why when it cannot. `suggested` is the file name offered; a name typed
// without any extension gets `extension` (".csv"), when one is given.
void SaveWithDialog(wxWindow* parent, const std::string& title, const std::string& suggested,
                    const std::string& wildcard, const std::string& contents, const std::string& extension = {});

}  // namespace tarnelo
