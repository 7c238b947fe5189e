// Data exchange between a form's controls and its values, in the order the
// form lists them. Reading, a box that does not hold a valid value gets a
// Spanish warning, the focus and a selection, and the transfer stops there:
// that value and the ones after it keep what they held.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class wxTextCtrl;
class wxWindow;

namespace tarnelo {

class CDataExchange {
 public:
  CDataExchange(wxWindow* dialog, bool save_and_validate)
      : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

  // The edit box `id` of the dialog, or nullptr (the transfer then fails).
  wxTextCtrl* PrepareEditCtrl(int id);
  // Warns, focuses the box, selects [from, to) of it (all when from < 0)
  // and stops the transfer.
  void Fail(wxTextCtrl* box, std::string_view utf8_message, long from = -1, long to = -1);

  bool m_bSaveAndValidate;
  wxWindow* m_pDlgWnd;
  bool m_bFailed = false;
};

void DDX_Text(CDataExchange* pDX, int id, float& value);
void DDX_Text(CDataExchange* pDX, int id, std::int32_t& value);
// Strings are Windows-1252 with CR LF line breaks. Reading converts a
// box's text only when the box does not remember its form text already.
void DDX_Text(CDataExchange* pDX, int id, std::string& value);

// How many control texts the exchange has converted to form strings in this
// process, for the tests: a conversion of megabytes is the cost to count.
[[nodiscard]] std::uint64_t FormTextConversions();

}  // namespace tarnelo
