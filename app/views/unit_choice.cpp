/*
 * Builds a labelled drop-down in a caller's sizer and translates between its list positions and
 * `WeightUnit`. The control's selection is the only state kept here, so the names, the enumerators
 * and both conversions must agree on one order.
 */
#include "app/views/unit_choice.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include "platform/accessibility.h"
#include "platform/wx_text.h"

namespace tarnelo {

namespace {

// The items in the order of WeightUnit.
constexpr const char* kUnitNames[] = {"Recuentos", "Probabilidades", "Fracciones"};

}  // namespace

wxChoice* AddUnitChoice(wxWindow* parent, wxSizer* bar, std::function<void()> changed) {
  auto* label = new wxStaticText(parent, wxID_ANY, Utf8("&Valores:"));
  auto* choice = new wxChoice(parent, wxID_ANY);
  choice->SetName(wxS("valores"));
  for (const char* name : kUnitNames) choice->Append(Utf8(name));
  choice->SetSelection(0);
  LabelForReaders(choice, label, "Valores");
  bar->Add(label, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
  bar->Add(choice, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 12);
  choice->Bind(wxEVT_CHOICE, [changed = std::move(changed)](wxCommandEvent&) { changed(); });
  // The label's mnemonic: a GTK label does not pass it on to the control
  // beside it, so the window does.
  wxWindow* window = wxGetTopLevelParent(parent);
  // The key is consumed only when it moves the focus. While the choice is hidden, Alt+V falls
  // through to `Skip()`, as every other key must, or the window's controls would receive no
  // typing.
  window->Bind(wxEVT_CHAR_HOOK, [choice](wxKeyEvent& event) {
    if (event.GetModifiers() == wxMOD_ALT && (event.GetKeyCode() == 'V' || event.GetKeyCode() == 'v') &&
        choice->IsShownOnScreen()) {
      choice->SetFocus();
      return;
    }
    event.Skip();
  });
  return choice;
}

WeightUnit ChosenUnit(const wxChoice* choice) {
  const int selection = choice->GetSelection();
  // Position 0 and no selection at all (wxNOT_FOUND, -1) both give counts.
  return selection == 1 ? WeightUnit::kProbabilities : selection == 2 ? WeightUnit::kFractions : WeightUnit::kCounts;
}

void ChooseUnit(wxChoice* choice, WeightUnit unit) {
  // The enumerator's value is used directly as the list position.
  choice->SetSelection(static_cast<int>(unit));
}

}  // namespace tarnelo
