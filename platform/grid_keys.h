// Ctrl+Tab and Ctrl+Shift+Tab out of a grid, as GTK's controls that take Tab
// for themselves let the keyboard out: a grid keeps Tab (and without this
// Ctrl+Tab too) for moving between its cells.
#pragma once

class wxGrid;
class wxWindow;

namespace tarnelo {

// Gives the focus to the control after `control` in its window's tab order
// (before it when `forward` is false), around the end, passing over what is
// hidden or disabled. The controls inside `control` are passed over too.
void FocusNextControl(wxWindow* control, bool forward);

// Ctrl+Tab in `grid` goes on to the next control, Ctrl+Shift+Tab back to the
// one before; Tab and Shift+Tab are left to the grid and its other handlers.
void LeaveGridOnCtrlTab(wxGrid* grid);

}  // namespace tarnelo
