// The "Ver" menu's windows: each command opens its window beside the form,
// or brings it forward when it is open already. A window opens where it was
// last closed, at its size then (kept in the profile).
#pragma once

#include <type_traits>  // wx/weakref.h needs it and does not include it

#include <wx/weakref.h>

#include "app/last_result.h"
#include "app/views/result_window.h"

namespace tarnelo {

class CodeViews {
 public:
  // Routes the five commands that reach `form` (the view, which the frame
  // asks first); the windows show `source`.
  CodeViews(wxWindow* form, LastEncodeResult& source);

  // Opens (or raises) the window of command `id`; nullptr for another id.
  ResultWindow* Open(unsigned id);

 private:
  // Sets the new window of command `id` where it goes, and has it saved
  // there when it closes.
  void Place(ResultWindow& window, unsigned id) const;

  wxWindow* m_form;
  LastEncodeResult& m_source;
  wxWeakRef<ResultWindow> m_windows[5];
};

}  // namespace tarnelo
