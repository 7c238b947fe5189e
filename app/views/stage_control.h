// The stage control of the reduction table and the tree: "Etapa anterior",
// "Etapa siguiente", a slider over every position of the reduction
// (command/reduction_stages.h) and a line that says which one is shown. A
// new result starts at the end, which shows the whole.
#pragma once

#include <functional>

#include <wx/panel.h>

class wxButton;
class wxKeyEvent;
class wxSlider;
class wxStaticText;

namespace tarnelo {

class ReductionStages;

class StageControl : public wxPanel {
 public:
  // `changed` runs after the user moves to another position.
  StageControl(wxWindow* parent, std::function<void()> changed);

  // The positions of `stages` (nullptr: none), at the end.
  void Reset(const ReductionStages* stages);
  int Position() const { return m_position; }
  int End() const { return m_end; }
  // Moves to `position` (kept within 0 to End()), and runs `changed` when
  // that is another.
  void MoveTo(int position);
  // ← one back, → one on, with no modifier; false for any other key.
  bool Step(const wxKeyEvent& event);

  wxButton* Previous() const { return m_previous; }
  wxButton* Next() const { return m_next; }
  wxSlider* Slider() const { return m_slider; }
  wxStaticText* Line() const { return m_line; }

 private:
  void ShowPosition();

  const ReductionStages* m_stages = nullptr;
  std::function<void()> m_changed;
  int m_position = 0;
  int m_end = 0;
  wxButton* m_previous = nullptr;
  wxButton* m_next = nullptr;
  wxSlider* m_slider = nullptr;
  wxStaticText* m_line = nullptr;
};

}  // namespace tarnelo
