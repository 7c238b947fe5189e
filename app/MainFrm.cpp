/*
 * Gives the main frame its dynamic-creation support and passes window creation, validity check and
 * dump on to CFrameWnd.
 */
#include "app/MainFrm.h"

namespace tarnelo {

TARNELO_IMPLEMENT_DYNCREATE(CMainFrame)

bool CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return false;
  return true;
}

void CMainFrame::AssertValid() const {
  CFrameWnd::AssertValid();
}

void CMainFrame::Dump(std::ostream& dc) const {
  CFrameWnd::Dump(dc);
}

}  // namespace tarnelo
