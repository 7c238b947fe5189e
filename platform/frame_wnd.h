// The main frame: menu, shortcut table and icon of its resource id, the
// view filling its client area, and the routing of commands: the view
// first, then the document, the frame and the application. A command is
// carried out only while it is enabled, whether it comes from the menu or a
// shortcut key.
#pragma once

#include <string>

#include <wx/frame.h>

#include "platform/create_struct.h"
#include "platform/object.h"

class wxMenuBar;

namespace tarnelo {

class CDocument;
class CSingleDocTemplate;
class CView;
class RecentFileList;

class CFrameWnd : public wxFrame, public CObject {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  virtual bool PreCreateWindow(CREATESTRUCT& cs);
  // Creates the window, its menu, shortcuts and icon, and the view. On
  // failure the template that asked destroys the frame.
  bool LoadFrame(unsigned resource_id, CSingleDocTemplate* doc_template, CDocument* doc,
                 const CRuntimeClass* view_class);
  // The view's initial update, then the title.
  void InitialUpdateFrame();
  void OnUpdateFrameTitle();
  void RecalcLayout();

  CView* GetActiveView() const { return m_pViewActive; }
  CDocument* GetActiveDocument() const;

  // Shows the list where the menu has its "recent file" entry.
  void UpdateRecentFileMenu(const RecentFileList& list);

  // Whether command `id` is enabled now, as its menu item would show it.
  bool IsCommandEnabled(unsigned command);

  void DetachTemplate() { m_pTemplate = nullptr; }

  void AssertValid() const override;

 protected:
  bool TryBefore(wxEvent& event) override;

 private:
  bool IsWxIdEnabled(int id);
  bool RouteToViewAndDocument(wxEvent& event);
  bool IsFromView(const wxEvent& event) const;
  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnUpdateNoPane(class CCmdUI* cmd_ui);
  void OnNoPane() {}

  unsigned m_nIDResource = 0;  // of the menu, shortcuts, icon and title
  CSingleDocTemplate* m_pTemplate = nullptr;
  CView* m_pViewActive = nullptr;
  wxWindow* m_pViewWindow = nullptr;
  wxString m_recentPlaceholder;  // the menu's greyed entry for an empty list
  wxEvent* m_routing = nullptr;  // the event being routed, not to route twice
};

}  // namespace tarnelo
