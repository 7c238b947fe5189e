#include "app/views/code_views.h"

#include <algorithm>
#include <string>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/toplevel.h>

#include "app/views/result_windows.h"
#include "app/views/view_ids.h"
#include "platform/message_map.h"
#include "platform/win_app.h"

namespace tarnelo {

namespace {

// Each window's place and size in the profile, under its own name.
constexpr const char* kPlacementSection = "View Placement";
constexpr const char* kViewNames[] = {"Reduction", "Tree", "Statistics", "Orders", "Codes"};

std::string ViewName(const ResultWindow& window) {
  if (dynamic_cast<const ReductionWindow*>(&window) != nullptr) return kViewNames[0];
  if (dynamic_cast<const TreeWindow*>(&window) != nullptr) return kViewNames[1];
  if (dynamic_cast<const StatisticsWindow*>(&window) != nullptr) return kViewNames[2];
  if (dynamic_cast<const OrdersWindow*>(&window) != nullptr) return kViewNames[3];
  return kViewNames[4];
}

wxRect ClientAreaAt(const wxPoint& point, const wxWindow* fallback) {
  int display = wxDisplay::GetFromPoint(point);
  if (display == wxNOT_FOUND) display = wxDisplay::GetFromWindow(fallback);
  return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

// `rect` moved (and shrunk where it must be) into `area`, whole.
wxRect Inside(wxRect rect, const wxRect& area) {
  rect.width = std::min(rect.width, area.width);
  rect.height = std::min(rect.height, area.height);
  rect.x = std::clamp(rect.x, area.x, area.GetRight() + 1 - rect.width);
  rect.y = std::clamp(rect.y, area.y, area.GetBottom() + 1 - rect.height);
  return rect;
}

void SavePlacement(const wxTopLevelWindow& window, const std::string& name) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || window.IsIconized() || window.IsMaximized()) return;
  const wxRect rect = window.GetRect();
  // A profile that cannot be written keeps the window's first place.
  (void)(app->WriteProfileInt(kPlacementSection, name + "X", rect.x) &&
         app->WriteProfileInt(kPlacementSection, name + "Y", rect.y) &&
         app->WriteProfileInt(kPlacementSection, name + "Width", rect.width) &&
         app->WriteProfileInt(kPlacementSection, name + "Height", rect.height));
}

bool SavedPlacement(const std::string& name, wxRect* rect) {
  const CWinApp* app = AfxGetApp();
  if (app == nullptr) return false;
  constexpr int kNone = -1000000;
  const int x = app->GetProfileInt(kPlacementSection, name + "X", kNone);
  const int y = app->GetProfileInt(kPlacementSection, name + "Y", kNone);
  const int width = app->GetProfileInt(kPlacementSection, name + "Width", 0);
  const int height = app->GetProfileInt(kPlacementSection, name + "Height", 0);
  if (x == kNone || y == kNone || width < 100 || height < 100) return false;
  *rect = wxRect(x, y, width, height);
  return true;
}

}  // namespace

CodeViews::CodeViews(wxWindow* form, LastEncodeResult& source) : m_form(form), m_source(source) {
  for (const unsigned id : {kIdViewReduction, kIdViewTree, kIdViewStatistics, kIdViewOrders, kIdViewCodes}) {
    form->Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { CallHandler([&] { Open(id); }); },
               WxIdOfCommand(id));
  }
  // The windows still open close with the main window, without a close of
  // their own: their places are kept as it closes.
  wxWindow* top = wxGetTopLevelParent(form);
  top->Bind(wxEVT_CLOSE_WINDOW, [top](wxCloseEvent& event) {
    event.Skip();
    for (wxWindow* child : top->GetChildren()) {
      if (auto* window = dynamic_cast<ResultWindow*>(child); window != nullptr && window->IsShown())
        SavePlacement(*window, ViewName(*window));
    }
  });
}

ResultWindow* CodeViews::Open(unsigned id) {
  if (id < kIdViewReduction || id > kIdViewCodes) return nullptr;
  wxWeakRef<ResultWindow>& slot = m_windows[id - kIdViewReduction];
  // One closed a moment ago is gone, though not yet deleted.
  if (slot.get() != nullptr && wxTheApp->IsScheduledForDestruction(slot.get())) slot = nullptr;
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
    Place(*slot, id);
  }
  slot->Show();
  slot->Raise();
  return slot.get();
}

void CodeViews::Place(ResultWindow& window, unsigned id) const {
  const unsigned index = id - kIdViewReduction;
  const std::string name = ViewName(window);
  wxWindow* top = wxGetTopLevelParent(m_form);
  const wxRect form = top->GetScreenRect();
  wxRect rect;
  if (SavedPlacement(name, &rect)) {
    // Where it was last, but whole on a display that is there now.
    rect = Inside(rect, ClientAreaAt(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2), top));
  } else {
    // Beside the form, not over it: to its right where the screen has room,
    // else to its left, else cascaded down from its corner; each a little
    // lower than the one before, so that none hides another's title.
    const wxRect screen = ClientAreaAt(wxPoint(form.x + form.width / 2, form.y + form.height / 2), top);
    constexpr int kGap = 8;
    const int step = 32 * static_cast<int>(index);
    rect = wxRect(wxPoint(form.GetRight() + 1 + kGap, form.y + step), window.GetSize());
    if (rect.GetRight() > screen.GetRight()) {
      rect.x = form.x - kGap - rect.width;
      if (rect.x < screen.x) rect.SetPosition(form.GetPosition() + wxPoint(32 + step, 32 + step));
    }
    rect = Inside(rect, screen);
  }
  window.SetSize(rect);
  window.Bind(wxEVT_CLOSE_WINDOW, [&window, name](wxCloseEvent& event) {
    event.Skip();
    SavePlacement(window, name);
  });
}

}  // namespace tarnelo
