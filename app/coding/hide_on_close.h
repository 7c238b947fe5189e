// The Código menu's dialogs stay alive for the run: closing one (its close
// box or "Cerrar") only hides it, so it keeps what the user put in it until
// it is opened again.
#pragma once

#include <wx/dialog.h>

namespace tarnelo {

inline void HideOnClose(wxDialog& dialog) {
  dialog.Bind(wxEVT_BUTTON, [&dialog](wxCommandEvent&) { dialog.Hide(); }, wxID_CANCEL);
  dialog.Bind(wxEVT_CLOSE_WINDOW, [&dialog](wxCloseEvent& event) {
    if (event.CanVeto()) {
      event.Veto();
      dialog.Hide();
    } else {
      event.Skip();
    }
  });
}

}  // namespace tarnelo
