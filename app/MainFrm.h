// The main frame: no toolbar and no status bar.
#pragma once

#include "platform/frame_wnd.h"

namespace tarnelo {

class CMainFrame : public CFrameWnd {
  TARNELO_DECLARE_DYNCREATE(CMainFrame)

 public:
  bool PreCreateWindow(CREATESTRUCT& cs) override;

  void AssertValid() const override;
  void Dump(std::ostream& dc) const override;
};

}  // namespace tarnelo
