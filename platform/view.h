// A view of a document, shown in the frame's client area. The form view is
// the only kind here.
#pragma once

#include "platform/object.h"

class wxWindow;

namespace tarnelo {

class CDocument;
class CFrameWnd;

class CView : public CObject {
 public:
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  CFrameWnd* GetParentFrame() const { return m_pFrame; }

  // Before the view's window is made; false stops it.
  virtual bool PreCreateWindow() { return true; }
  // Creates the view's window as a child of `frame`.
  virtual bool Create(CFrameWnd* frame) = 0;
  virtual wxWindow* GetWindow() = 0;
  // Called when the frame first shows a document and at each New or Open.
  virtual void OnInitialUpdate() {}

  void AssertValid() const override;

 protected:
  CFrameWnd* m_pFrame = nullptr;

 private:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};

}  // namespace tarnelo
