/*
 * Moves values between a dialog's controls and a form's variables, one DDX_Text call per control,
 * with m_bSaveAndValidate choosing the direction. The calls share the CDataExchange: once one sets
 * m_bFailed, PrepareEditCtrl gives nullptr to the later ones, which return with their values
 * untouched. The string overload also uses the form text remembered for a box, so that text
 * already converted is not converted again.
 */
#include "platform/data_exchange.h"

#include <wx/textctrl.h>
#include <wx/window.h>

#include "platform/box_text.h"
#include "platform/edit_box.h"
#include "platform/long_text_view.h"
#include "platform/message_box.h"
#include "platform/number_text.h"

namespace tarnelo {
namespace {

// Raised before each conversion when reading, so a failed one counts too.
std::uint64_t g_form_text_conversions = 0;

// Digits with an optional sign and spaces around: a whole number, perhaps
// one too big for the value.
bool IsWholeNumber(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t");
  if (first == std::string_view::npos) return false;
  text = text.substr(first, last - first + 1);
  // Only one sign is taken off, so "+-5" is not whole.
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::uint64_t FormTextConversions() {
  return g_form_text_conversions;
}

wxTextCtrl* CDataExchange::PrepareEditCtrl(int id) {
  if (m_bFailed) return nullptr;
  // A control of another type gives nullptr as well and fails the transfer like a missing one.
  auto* box = dynamic_cast<wxTextCtrl*>(m_pDlgWnd->FindWindow(id));
  if (box == nullptr) m_bFailed = true;  // a template without the control
  return box;
}

void CDataExchange::Fail(wxTextCtrl* box, std::string_view utf8_message, long from, long to) {
  m_bFailed = true;
  AfxMessageBox(utf8_message, MessageKind::kWarning);
  box->SetFocus();
  if (from < 0)
    box->SelectAll();
  else
    box->SetSelection(from, to);
}

void DDX_Text(CDataExchange* pDX, int id, float& value) {
  wxTextCtrl* box = pDX->PrepareEditCtrl(id);
  if (box == nullptr) return;
  if (!pDX->m_bSaveAndValidate) {
    SetBoxText(box, FormatFloat(value));
  } else if (!ParseFloat(GetBoxText(box), value)) {
    pDX->Fail(box, "Escriba un número.");
  }
}

void DDX_Text(CDataExchange* pDX, int id, std::int32_t& value) {
  wxTextCtrl* box = pDX->PrepareEditCtrl(id);
  if (box == nullptr) return;
  if (!pDX->m_bSaveAndValidate) {
    SetBoxText(box, FormatInt(value));
  } else if (const std::string text = GetBoxText(box); !ParseInt(text, value)) {
    // "3000000000" is whole but past the int32 range and gets the limits; "3.5" gets the plain
    // message.
    pDX->Fail(box, IsWholeNumber(text) ? "Escriba un número entero entre -2147483648 y 2147483647."
                                       : "Escriba un número entero.");
  }
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
  if (auto* view = dynamic_cast<LongTextView*>(pDX->m_pDlgWnd->FindWindow(id)); view != nullptr && !pDX->m_bFailed) {
    // Read-only: the user cannot have changed it, so reading takes back
    // what was written.
    if (!pDX->m_bSaveAndValidate) {
      // Text that reads the same in both forms is compared and set directly, without building a
      // converted copy.
      if (IsSameInBox(value)) {
        if (view->GetText() != value) view->SetText(std::string_view(value));
      } else if (std::string shown = FormTextToBox(value); view->GetText() != shown) {
        view->SetText(std::string_view(shown));
      }
      return;
    }
    ++g_form_text_conversions;
    if (BoxToFormResult result = BoxTextToForm(view->GetText()); result.ok) value = std::move(result.form_text);
    return;
  }
  wxTextCtrl* box = pDX->PrepareEditCtrl(id);
  if (box == nullptr) return;
  if (!pDX->m_bSaveAndValidate) {
    // Rewriting a box with what it already shows would only lose its caret,
    // its scroll position and its undo step.
    if (const std::string* held = RememberedFormText(box);
        held != nullptr && *held == value && RememberedFormTextShowsBoxText(box))
      return;
    std::string shown = FormTextToBox(value);
    if (GetBoxText(box) != shown) SetBoxText(box, shown);
    return;
  }
  if (const std::string* held = RememberedFormText(box)) {
    value = *held;
    return;
  }
  ++g_form_text_conversions;
  BoxToFormResult result = BoxTextToForm(GetBoxText(box));
  if (!result.ok) {
    // The index counts from 0, so index 4 selects [4, 5), the one character that did not convert.
    const long at = static_cast<long>(result.char_index);
    pDX->Fail(box, result.message, at, at + 1);
    return;
  }
  value = std::move(result.form_text);
  // Kept so the next read can take the remembered text above instead of converting again.
  RememberFormText(box, value);
}

}  // namespace tarnelo
