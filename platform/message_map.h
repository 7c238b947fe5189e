// Message-map entries: a command, its enabled state, or a control's
// notification routed to a member without arguments. No exception leaves a
// handler: it is reported and the event ends there.
#pragma once

#include <wx/event.h>

#include "platform/command_ids.h"

namespace tarnelo {

// What a handler of a command's state may set.
class CCmdUI {
 public:
  explicit CCmdUI(wxUpdateUIEvent& event) : m_event(event) {}
  void Enable(bool enabled = true) { m_event.Enable(enabled); }

 private:
  wxUpdateUIEvent& m_event;
};

void ReportHandlerFailure();

template <class F>
void CallHandler(F&& call) {
  try {
    call();
  } catch (...) {
    ReportHandlerFailure();
  }
}

template <class T>
void OnCommand(T* target, unsigned command, void (T::*handler)()) {
  target->Bind(wxEVT_MENU, [target, handler](wxCommandEvent&) {
    CallHandler([&] { (target->*handler)(); });
  }, WxIdOfCommand(command));
}

// The same handler for a range of ids, given the id.
template <class T>
void OnCommandRange(T* target, unsigned first, unsigned last, void (T::*handler)(unsigned)) {
  target->Bind(wxEVT_MENU, [target, handler](wxCommandEvent& event) {
    CallHandler([&] { (target->*handler)(CommandOfWxId(event.GetId())); });
  }, WxIdOfCommand(first), WxIdOfCommand(last));
}

template <class T>
void OnUpdateCommandUI(T* target, unsigned command, void (T::*handler)(CCmdUI*)) {
  target->Bind(wxEVT_UPDATE_UI, [target, handler](wxUpdateUIEvent& event) {
    CCmdUI ui(event);
    CallHandler([&] { (target->*handler)(&ui); });
  }, WxIdOfCommand(command));
}

// A control's notification (a button click, a change of text).
template <class T, class Event>
void OnNotify(T* target, const wxEventTypeTag<Event>& type, int id, void (T::*handler)()) {
  target->Bind(type, [target, handler](Event& event) {
    event.Skip();
    CallHandler([&] { (target->*handler)(); });
  }, id);
}

}  // namespace tarnelo
