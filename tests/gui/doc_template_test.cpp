// The document template makes the document, the frame and the view
// together, and when one of them cannot be made, unmakes the rest: no
// window is left behind and nothing leaks.
#include <wx/toplevel.h>

#include "tests/gui/gui_fixture.h"
#include "app/resource.h"
#include "platform/doc_template.h"
#include "platform/document.h"
#include "platform/form_view.h"
#include "platform/frame_wnd.h"

namespace tarnelo::testing {

// A frame and a form that can be told to refuse their windows.
class TestFrame : public CFrameWnd {
  TARNELO_DECLARE_DYNCREATE(TestFrame)

 public:
  TestFrame() { ++alive; }
  ~TestFrame() override { --alive; }
  bool PreCreateWindow(CREATESTRUCT& cs) override {
    return !refuse && CFrameWnd::PreCreateWindow(cs);
  }

  static inline int alive = 0;
  static inline bool refuse = false;
};

class TestForm : public CFormView {
  TARNELO_DECLARE_DYNCREATE(TestForm)

 public:
  TestForm() : CFormView(IDD_CODING_FORM) {}
  bool PreCreateWindow() override { return !refuse && CFormView::PreCreateWindow(); }

  static inline bool refuse = false;
};

class TestDocument : public CDocument {
  TARNELO_DECLARE_DYNCREATE(TestDocument)
};

TARNELO_IMPLEMENT_DYNCREATE(TestFrame)
TARNELO_IMPLEMENT_DYNCREATE(TestForm)
TARNELO_IMPLEMENT_DYNCREATE(TestDocument)

namespace {

class DocTemplate : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());  // the program's resources, which the frame loads
  }
  void TearDown() override {
    TestFrame::refuse = false;
    TestForm::refuse = false;
    TarneloWindow::TearDown();
  }

  // The frames the toolkit still holds, once it has deleted what it could.
  size_t TopLevelWindows() {
    Settle();
    wxTheApp->ProcessIdle();
    return wxTopLevelWindows.size();
  }
};

TEST_F(DocTemplate, WhatCannotBeMadeWholeIsUnmadeAndLeavesNoWindow) {
  struct Case {
    const char* what;
    bool frame_refuses;
    bool form_refuses;
  };
  const Case cases[] = {{"the frame refuses its window", true, false},
                        {"the form refuses its window", false, true}};
  const size_t windows = TopLevelWindows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFrame::refuse = c.frame_refuses;
    TestForm::refuse = c.form_refuses;
    CSingleDocTemplate doc_template(IDR_MAINFRAME, TARNELO_RUNTIME_CLASS(TestDocument),
                                    TARNELO_RUNTIME_CLASS(TestFrame),
                                    TARNELO_RUNTIME_CLASS(TestForm));
    EXPECT_EQ(doc_template.OpenDocumentFile(""), nullptr);
    EXPECT_EQ(doc_template.GetFrame(), nullptr);
    EXPECT_EQ(TopLevelWindows(), windows);
    EXPECT_EQ(TestFrame::alive, 0);
  }
}

TEST_F(DocTemplate, FrameMadeWholeHasItsFormAndGoesWhenClosed) {
  const size_t windows = TopLevelWindows();
  {
    CSingleDocTemplate doc_template(IDR_MAINFRAME, TARNELO_RUNTIME_CLASS(TestDocument),
                                    TARNELO_RUNTIME_CLASS(TestFrame),
                                    TARNELO_RUNTIME_CLASS(TestForm));
    CDocument* doc = doc_template.OpenDocumentFile("");
    ASSERT_NE(doc, nullptr);
    CFrameWnd* frame = doc_template.GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(dynamic_cast<TestForm*>(frame->GetActiveView()), nullptr);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_EQ(TopLevelWindows(), windows + 1);
    frame->Close(true);
    EXPECT_EQ(doc_template.GetFrame(), nullptr);
  }
  EXPECT_EQ(TopLevelWindows(), windows);
  EXPECT_EQ(TestFrame::alive, 0);
}

}  // namespace
}  // namespace tarnelo::testing
