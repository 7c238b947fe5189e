// A window's creation parameters, which PreCreateWindow may change.
#pragma once

#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

namespace tarnelo {

struct CREATESTRUCT {
  wxPoint pos = wxDefaultPosition;
  wxSize size = wxDefaultSize;
  long style = wxDEFAULT_FRAME_STYLE;
  wxString title;
};

}  // namespace tarnelo
