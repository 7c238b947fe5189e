/*
 * Walks the keyboard focus from one control to its neighbour and uses that to let Ctrl+Tab out of
 * a grid. The window's controls are gathered into one flat list, which is turned to start at the
 * current control and searched for the first one that can take the focus.
 */
#include "platform/grid_keys.h"

#include <algorithm>
#include <vector>

#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/splitter.h>
#include <wx/toplevel.h>

namespace tarnelo {
namespace {

// Only plain containers are gone into: a grid's or a list's parts are
// theirs, and the keyboard comes to the control as a whole.
bool IsContainer(const wxWindow* window) {
  const wxClassInfo* kind = window->GetClassInfo();
  return kind == wxCLASSINFO(wxPanel) || kind == wxCLASSINFO(wxSplitterWindow);
}

void CollectControls(wxWindow* parent, wxWindow* control, std::vector<wxWindow*>& order) {
  for (wxWindow* child : parent->GetChildren()) {
    if (child->IsTopLevel()) continue;
    // `control` is listed even when it is itself a plain panel, or the search for it would fail.
    if (child != control && IsContainer(child))
      CollectControls(child, control, order);
    else
      order.push_back(child);
  }
}

}  // namespace

void FocusNextControl(wxWindow* control, bool forward) {
  std::vector<wxWindow*> order;
  CollectControls(wxGetTopLevelParent(control), control, order);
  if (!forward) std::reverse(order.begin(), order.end());
  const auto at = std::find(order.begin(), order.end(), control);
  if (at == order.end()) return;
  // Of A B C D with C current, forward tries D, A, B; backward, the list already reversed, B, A,
  // D.
  std::rotate(order.begin(), at, order.end());
  for (wxWindow* window : order) {
    if (window != control && window->IsShownOnScreen() && window->IsEnabled() &&
        window->CanAcceptFocusFromKeyboard()) {
      window->SetFocus();
      return;
    }
  }
}

void LeaveGridOnCtrlTab(wxGrid* grid) {
  grid->Bind(wxEVT_GRID_TABBING, [grid](wxGridEvent& event) {
    if (!event.ControlDown()) {
      event.Skip();
      return;
    }
    if (grid->IsCellEditControlEnabled()) grid->DisableCellEditControl();
    FocusNextControl(grid, !event.ShiftDown());
  });
}

}  // namespace tarnelo
