/*
 * Shows modal message boxes owned by the application's top window and turns the button pressed
 * into an answer. ReportHandlerFailure uses the same box to tell the user about an exception that
 * CallHandler caught.
 */
#include "platform/message_box.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "platform/message_map.h"

namespace tarnelo {
namespace {

wxString Utf8(std::string_view text) {
  return wxString::FromUTF8(text.data(), text.size());
}

// Null without an application object; the dialog is then given no parent.
wxWindow* Owner() {
  return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

// The caption of every message box.
wxString AppName() {
  return wxTheApp != nullptr ? wxTheApp->GetAppName() : wxString();
}

}  // namespace

void AfxMessageBox(std::string_view utf8_text, MessageKind kind) {
  long style = wxOK;
  switch (kind) {
    case MessageKind::kWarning: style |= wxICON_WARNING; break;
    case MessageKind::kError: style |= wxICON_ERROR; break;
    case MessageKind::kInformation: style |= wxICON_INFORMATION; break;
  }
  wxMessageDialog dialog(Owner(), Utf8(utf8_text), AppName(), style);
  dialog.ShowModal();
}

SaveAnswer AfxAskYesNoCancel(std::string_view utf8_text) {
  wxMessageDialog dialog(Owner(), Utf8(utf8_text), AppName(),
                         wxYES_NO | wxCANCEL | wxICON_QUESTION);
  switch (dialog.ShowModal()) {
    case wxID_YES: return SaveAnswer::kYes;
    case wxID_NO: return SaveAnswer::kNo;
    // Any result but Yes or No, such as dismissing the box, counts as Cancel.
    default: return SaveAnswer::kCancel;
  }
}

bool AfxAskYesNo(std::string_view utf8_text, bool default_no) {
  wxMessageDialog dialog(Owner(), Utf8(utf8_text), AppName(),
                         wxYES_NO | wxICON_QUESTION | (default_no ? wxNO_DEFAULT : wxYES_DEFAULT));
  return dialog.ShowModal() == wxID_YES;
}

void ReportHandlerFailure() {
  try {
    // Rethrows the exception being handled to sort it by type, so this must run inside a catch
    // block; with no exception in hand, a bare throw ends the program.
    throw;
  } catch (const std::bad_alloc&) {
    // bad_alloc is itself a std::exception, so it has to be caught first.
    AfxMessageBox("No hay memoria suficiente para completar la operación.",
                  MessageKind::kError);
  } catch (const std::exception& e) {
    AfxMessageBox(std::string("La operación no se pudo completar: ") + e.what(),
                  MessageKind::kError);
  } catch (...) {
    AfxMessageBox("La operación no se pudo completar.", MessageKind::kError);
  }
}

}  // namespace tarnelo
