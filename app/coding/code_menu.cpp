/*
 * Binds the menu's commands to the form and keeps the minimum-variance choice. Each dialog is
 * built the first time it is asked for, as a child of the form's top-level window, and later calls
 * show and raise the same one. The weak references turn null when a dialog is destroyed, so the
 * next call builds another. What the source dialog encodes is published through m_source, which
 * the other two dialogs are given as well.
 */
#include "app/coding/code_menu.h"

#include <algorithm>
#include <memory>

#include <wx/display.h>
#include <wx/toplevel.h>

#include "app/coding/code_ids.h"
#include "app/resource.h"
#include "command/encode_request.h"
#include "platform/message_map.h"

namespace tarnelo {

namespace {

// Beside the form where the screen has room, so that neither hides the
// other's boxes.
void PlaceBeside(wxWindow* top, wxWindow* dialog) {
  const int display = wxDisplay::GetFromWindow(top);
  const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  const wxRect form = top->GetScreenRect();
  const wxSize size = dialog->GetSize();
  // std::clamp needs a low bound no higher than the high one, so the outer max covers a dialog
  // wider than the screen. On a screen from 0 to 1919, a form ending at 1500 and a dialog 600
  // wide, 1508 comes back to 1319 and the dialog overlaps the form.
  const int x = std::clamp(form.GetRight() + 8, screen.x, std::max(screen.x, screen.GetRight() - size.x));
  const int y = std::clamp(form.y, screen.y, std::max(screen.y, screen.GetBottom() - size.y));
  dialog->Move(x, y);
}

}  // namespace

// The handlers capture this and are not unbound here, so the menu has to live as long as the form
// delivers events.
CodeMenu::CodeMenu(wxWindow* form, LastEncodeResult& source, std::function<std::int32_t()> form_order)
    : m_form(form), m_source(source), m_formOrder(std::move(form_order)) {
  form->Bind(wxEVT_MENU, [this](wxCommandEvent&) { CallHandler([&] { OpenDecode(); }); },
             WxIdOfCommand(kIdCodeDecode));
  form->Bind(wxEVT_MENU, [this](wxCommandEvent&) { CallHandler([&] { OpenSource(); }); },
             WxIdOfCommand(kIdCodeSource));
  form->Bind(wxEVT_MENU, [this](wxCommandEvent&) { CallHandler([&] { OpenCheck(); }); },
             WxIdOfCommand(kIdCodeCheck));
  form->Bind(wxEVT_MENU, [this](wxCommandEvent&) { CallHandler([&] { ToggleMinimumVariance(); }); },
             WxIdOfCommand(kIdCodeMinimumVariance));
  // The check mark is read from the flag, so toggling only has to flip it.
  form->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(m_minimumVariance); },
             WxIdOfCommand(kIdCodeMinimumVariance));
  // The form's "&Codificar" from any of its boxes, whatever GTK makes of
  // the mnemonic there. The windows beside the form are its children, whose
  // keys come up here too: theirs are their own.
  wxWindow* top = wxGetTopLevelParent(form);
  top->Bind(wxEVT_CHAR_HOOK, [form, top](wxKeyEvent& event) {
    wxWindow* button = form->FindWindow(IDC_ENCODE);
    auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (event.GetModifiers() == wxMOD_ALT && (event.GetKeyCode() == 'C' || event.GetKeyCode() == 'c') &&
        from != nullptr && wxGetTopLevelParent(from) == top && button != nullptr && button->IsEnabled() &&
        button->IsShownOnScreen()) {
      // Sent as the button's own event, so its usual handler runs. Returning without Skip ends the
      // key here, so the mnemonic does not press the button again.
      wxCommandEvent click(wxEVT_BUTTON, IDC_ENCODE);
      click.SetEventObject(button);
      button->GetEventHandler()->ProcessEvent(click);
      return;
    }
    event.Skip();
  });
}

// Counts from the next encoding on; a result already published is not rebuilt.
void CodeMenu::ToggleMinimumVariance() {
  m_minimumVariance = !m_minimumVariance;
}

// On failure the last result stays as it was. On success a copy is published, and the caller keeps
// its own to read.
bool CodeMenu::EncodeSourceForViews(const Source& source, std::int32_t order, EncodeResult* result,
                                    std::string* err) {
  if (!EncodeSource(source, order, Place(), result, err)) return false;
  m_source.Set(std::make_shared<const EncodeResult>(*result));
  return true;
}

DecodeDialog* CodeMenu::OpenDecode() {
  if (m_decode.get() == nullptr) {
    m_decode = new DecodeDialog(wxGetTopLevelParent(m_form), m_source);
    PlaceBeside(wxGetTopLevelParent(m_form), m_decode.get());
  }
  m_decode->Show();
  m_decode->Raise();
  return m_decode.get();
}

SourceDialog* CodeMenu::OpenSource() {
  if (m_sourceDialog.get() == nullptr) {
    // The form's order is asked for only here: a dialog brought back keeps the order typed in it.
    m_sourceDialog = new SourceDialog(
        wxGetTopLevelParent(m_form),
        [this](const Source& source, std::int32_t order, EncodeResult* result, std::string* err) {
          return EncodeSourceForViews(source, order, result, err);
        },
        m_formOrder());
    PlaceBeside(wxGetTopLevelParent(m_form), m_sourceDialog.get());
  }
  m_sourceDialog->Show();
  m_sourceDialog->Raise();
  return m_sourceDialog.get();
}

CheckDialog* CodeMenu::OpenCheck() {
  if (m_check.get() == nullptr) {
    m_check = new CheckDialog(wxGetTopLevelParent(m_form), m_source);
    PlaceBeside(wxGetTopLevelParent(m_form), m_check.get());
  }
  m_check->Show();
  m_check->Raise();
  return m_check.get();
}

}  // namespace tarnelo
