// "Decodificar...": an encoded text pasted in, decoded with the code of the
// last "Codificar", and the text shown; or the fault, with the offending
// word selected in the pasted text.
#pragma once

#include <wx/dialog.h>

#include "app/last_result.h"

class wxStaticText;
class wxTextCtrl;

namespace tarnelo {

class DecodeDialog : public wxDialog {
 public:
  static constexpr int kIdDecode = 0x7280;

  DecodeDialog(wxWindow* parent, LastEncodeResult& source);

  wxTextCtrl* Input() const { return m_input; }
  wxTextCtrl* Output() const { return m_output; }
  wxStaticText* Message() const { return m_message; }

  // What the "Decodificar" button does.
  void Decode();

 private:
  LastEncodeResult& m_source;
  wxTextCtrl* m_input;
  wxTextCtrl* m_output;
  wxStaticText* m_message;
};

}  // namespace tarnelo
