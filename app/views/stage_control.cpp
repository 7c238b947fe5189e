/*
 * Lets the user walk through the positions of a reduction with two buttons, a slider or the arrow
 * keys. All of these end in MoveTo, which clamps the target, updates the controls and then runs
 * the owner's callback. Reset loads new stages without running that callback, so the owner redraws
 * by itself afterwards.
 */
#include "app/views/stage_control.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "command/reduction_stages.h"
#include "platform/accessibility.h"
#include "platform/wx_text.h"

namespace tarnelo {

StageControl::StageControl(wxWindow* parent, std::function<void()> changed)
    : wxPanel(parent), m_changed(std::move(changed)) {
  SetName(wxS("etapas"));
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  m_previous = new wxButton(this, wxID_ANY, Utf8("Etapa anterior (←)"));
  m_next = new wxButton(this, wxID_ANY, Utf8("Etapa siguiente (→)"));
  m_slider = new wxSlider(this, wxID_ANY, 0, 0, 1, wxDefaultPosition, wxSize(220, -1));
  m_slider->SetName(wxS("etapa"));
  m_line = new wxStaticText(this, wxID_ANY, wxString());
  sizer->Add(m_previous, 0, wxRIGHT, 6);
  sizer->Add(m_next, 0, wxRIGHT, 6);
  sizer->Add(m_slider, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
  sizer->Add(m_line, 1, wxALIGN_CENTRE_VERTICAL);
  SetSizer(sizer);
  // A screen reader hears the slider by its name, and the line beside it.
  LabelForReaders(m_slider, m_line, "Etapa");
  m_previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveTo(m_position - 1); });
  m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveTo(m_position + 1); });
  m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { MoveTo(m_slider->GetValue()); });
}

// Keeps the pointer without owning it, so the stages have to live until another Reset replaces
// them.
void StageControl::Reset(const ReductionStages* stages) {
  m_stages = stages;
  m_end = stages != nullptr ? stages->End() : 0;
  m_position = m_end;
  // With m_end at 0 the range is still 0 to 1, so that the slider has two distinct ends.
  m_slider->SetRange(0, std::max(1, m_end));
  ShowPosition();
}

void StageControl::MoveTo(int position) {
  position = std::clamp(position, 0, m_end);
  if (position == m_position) {
    // A thumb dragged to 1 while m_end is 0 is clamped to 0 and put back here.
    m_slider->SetValue(m_position);
    return;
  }
  m_position = position;
  ShowPosition();
  m_changed();
}

bool StageControl::Step(const wxKeyEvent& event) {
  if (event.GetModifiers() != wxMOD_NONE || m_stages == nullptr) return false;
  if (event.GetKeyCode() == WXK_LEFT || event.GetKeyCode() == WXK_NUMPAD_LEFT) {
    // The key counts as handled even at position 0, where nothing moves.
    MoveTo(m_position - 1);
    return true;
  }
  if (event.GetKeyCode() == WXK_RIGHT || event.GetKeyCode() == WXK_NUMPAD_RIGHT) {
    MoveTo(m_position + 1);
    return true;
  }
  return false;
}

void StageControl::ShowPosition() {
  m_slider->SetValue(m_position);
  m_previous->Enable(m_position > 0);
  m_next->Enable(m_position < m_end);
  m_line->SetLabel(m_stages != nullptr ? Utf8(m_stages->Describe(m_position)) : wxString());
}

}  // namespace tarnelo
