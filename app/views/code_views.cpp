#include "app/views/code_views.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/toplevel.h>

#include "app/views/result_windows.h"
#include "app/views/view_ids.h"
#include "platform/message_map.h"

namespace tarnelo {

CodeViews::CodeViews(wxWindow* form, LastEncodeResult& source) : m_form(form), m_source(source) {
  for (const unsigned id : {kIdViewReduction, kIdViewTree, kIdViewStatistics, kIdViewOrders, kIdViewCodes}) {
    form->Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { CallHandler([&] { Open(id); }); },
               WxIdOfCommand(id));
  }
}

ResultWindow* CodeViews::Open(unsigned id) {
  if (id < kIdViewReduction || id > kIdViewCodes) return nullptr;
  wxWeakRef<ResultWindow>& slot = m_windows[id - kIdViewReduction];
  if (slot.get() == nullptr) {
    // A window of its own beside the form; it closes with the main window.
    wxWindow* top = wxGetTopLevelParent(m_form);
    switch (id) {
      case kIdViewReduction: slot = new ReductionWindow(top, m_source); break;
      case kIdViewTree: slot = new TreeWindow(top, m_source); break;
      case kIdViewStatistics: slot = new StatisticsWindow(top, m_source); break;
      case kIdViewOrders: slot = new OrdersWindow(top, m_source); break;
      default: slot = new CodesWindow(top, m_source); break;
    }
    // Beside the form where the screen has room, each a little lower than
    // the one before, so that none hides another's title.
    const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(top) == wxNOT_FOUND
                                        ? 0u
                                        : static_cast<unsigned>(wxDisplay::GetFromWindow(top)))
                              .GetClientArea();
    const wxRect form = top->GetScreenRect();
    const wxSize size = slot->GetSize();
    const int step = 32 * static_cast<int>(id - kIdViewReduction);
    const int x = std::clamp(form.GetRight() + 8, screen.x, std::max(screen.x, screen.GetRight() - size.x));
    const int y = std::clamp(form.y + step, screen.y, std::max(screen.y, screen.GetBottom() - size.y));
    slot->Move(x, y);
  }
  slot->Show();
  slot->Raise();
  return slot.get();
}

}  // namespace tarnelo
