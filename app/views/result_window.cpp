/*
 * Keeps a frame in step with the last encoding result and gives its subclasses the clipboard and
 * saving helpers. The constructor lays out a sentence, a heading and a content panel; Follow then
 * subscribes to the source, and each notification runs ShowLatest. That stores the result, shows
 * either the sentence or the heading with the content, and hands a result with symbols to the
 * subclass through ShowResult.
 */
#include "app/views/result_window.h"

#include <filesystem>
#include <system_error>

#include <wx/clipbrd.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/file_dialog.h"
#include "platform/file_store.h"
#include "platform/message_box.h"
#include "platform/wx_text.h"
#include "text/sentence.h"

namespace tarnelo {

ResultWindow::ResultWindow(wxWindow* parent, const wxString& title, LastEncodeResult& source)
    : wxFrame(parent, wxID_ANY, title + wxS(" - tarnelo"), wxDefaultPosition, wxSize(900, 600)),
      m_source(source) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_none = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxALIGN_CENTRE_HORIZONTAL);
  m_heading = new wxStaticText(this, wxID_ANY, wxString());
  m_heading->SetName(wxS("encabezado"));
  m_heading->SetFont(m_heading->GetFont().Bold());
  m_content = new wxPanel(this);
  sizer->Add(m_none, 0, wxEXPAND | wxALL, 24);
  sizer->Add(m_heading, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
  sizer->Add(m_content, 1, wxEXPAND);
  SetSizer(sizer);
  // Esc and Ctrl+W close it, as Esc closes the dialogs; from any control,
  // before the control sees the key.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((event.GetModifiers() == wxMOD_NONE && key == WXK_ESCAPE) ||
        (event.GetModifiers() == wxMOD_CONTROL && (key == 'W' || key == 'w'))) {
      Close();
      return;
    }
    event.Skip();
  });
}

// Has to run after the subclass has built its controls, because ShowLatest can reach ShowResult at
// once. The base constructor can't do it: ShowResult is pure virtual there.
void ResultWindow::Follow() {
  m_subscription = m_source.Subscribe([this] { ShowLatest(); });
  ShowLatest();
}

// The hidden label keeps its last sentence, so the shown flag decides, not the text. IsShown reads
// the control's own flag, which holds even before the frame is on screen.
wxString ResultWindow::NoResultText() const {
  return m_none->IsShown() ? m_none->GetLabel() : wxString();
}

wxString ResultWindow::HeadingText() const {
  return m_heading->IsShown() ? m_heading->GetLabel() : wxString();
}

void ResultWindow::ShowLatest() {
  // Sharing ownership keeps this result alive for the subclass until the next one replaces it.
  m_shown = m_source.Get();
  const bool has_symbols = m_shown != nullptr && m_shown->SymbolCount() > 0;
  if (m_shown == nullptr) {
    m_none->SetLabel(Utf8("Todavía no hay ningún resultado: escriba un texto en el formulario y "
                          "pulse «Codificar»."));
  } else if (!has_symbols) {
    m_none->SetLabel(Utf8("El último texto codificado está vacío: no tiene símbolos que mostrar."));
  }
  m_none->Show(!has_symbols);
  m_heading->Show(has_symbols);
  m_content->Show(has_symbols);
  if (has_symbols) {
    m_heading->SetLabel(Utf8(ResultHeading(*m_shown)));
    ShowResult(*m_shown);
  }
  Layout();
  // With only the sentence shown no control takes the keyboard: the window
  // does, so that its keys (Esc, Ctrl+W) still reach it.
  SetCanFocus(!has_symbols);
  // The focus moves to the content only if the frame itself had it, so a new result doesn't take
  // the keyboard from a control in use.
  if (!has_symbols)
    SetFocus();
  else if (FindFocus() == this)
    m_content->SetFocus();
}

std::string ResultHeading(const EncodeResult& result) {
  std::string heading;
  if (!result.from_source) {
    heading = "Texto del formulario";
  } else {
    heading = "Fuente de " + CountOf(result.SymbolCount(), "símbolo", "símbolos");
    // An extension's symbols are blocks, all of one length.
    const Symbol first = result.SymbolCount() > 0 ? result.Symbols().front().label : 0;
    // The first symbol's label is the index into the blocks. A first block of size 2 adds "
    // (bloques de 2)"; size 1 adds nothing.
    if (!result.blocks.empty() && result.blocks[first].size() > 1)
      heading += " (bloques de " + std::to_string(result.blocks[first].size()) + ")";
  }
  if (result.merged_place == MergedNodePlace::kAboveEqual) heading += ", código de mínima varianza";
  return heading;
}

bool CopyToClipboard(const std::string& text) {
  wxClipboardLocker lock;
  if (!lock) return false;
  // The clipboard takes ownership of the data object; the locker closes the clipboard on return.
  return wxTheClipboard->SetData(new wxTextDataObject(Utf8(text)));
}

void SaveWithDialog(wxWindow* parent, const std::string& title, const std::string& suggested,
                    const std::string& wildcard, const std::string& contents, const std::string& extension) {
  CFileDialog dialog(false, parent, suggested);
  dialog.SetMessage(Utf8(title));
  dialog.SetWildcard(Utf8(wildcard));
  if (dialog.DoModal() != wxID_OK) return;
  std::string path = dialog.GetPathName();
  // "tabla" becomes "tabla.csv", but "tabla.v2" stays as typed, since ".v2" already counts as an
  // extension.
  if (!extension.empty() && !std::filesystem::path(path).has_extension()) {
    path += extension;
    // The dialog asked about the name as typed, not this one.
    std::error_code ec;
    // With the error code, a failed lookup counts as no file instead of throwing, and SaveFile
    // then reports any trouble.
    if (std::filesystem::exists(path, ec) &&
        !AfxAskYesNo("El archivo «" + std::filesystem::path(path).filename().string() +
                         "» ya existe. ¿Desea reemplazarlo?",
                     true))
      return;
  }
  std::string error;
  if (!SaveFile(path, contents, FilePermissions::kUsual, &error))
    AfxMessageBox(error, MessageKind::kError);
}

}  // namespace tarnelo
