// A form view: a view whose window is a panel laid out by a dialog template,
// with data exchange between its controls and its values and the edit
// commands on whichever of its boxes has the focus. The view scrolls: when
// its window is smaller than the template, scroll bars reach every control.
#pragma once

#include <string_view>

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include "platform/data_exchange.h"
#include "platform/view.h"

class wxTextCtrl;

namespace tarnelo {

class CCmdUI;
class LongTextView;

class CFormView : public wxScrolled<wxPanel>, public CView {
 public:
  explicit CFormView(unsigned template_id) : m_nIDTemplate(template_id) {}

  bool Create(CFrameWnd* frame) override;
  wxWindow* GetWindow() override { return this; }

  // Writes the values into the controls (false) or reads them (true).
  bool UpdateData(bool save_and_validate = true);
  void OnInitialUpdate() override;
  // Shrinks the parent frame to the template's size; a frame already
  // smaller keeps its size.
  void ResizeParentToFit();
  // The panel laid out by the template, at its size, scrolled in the view.
  wxPanel* GetTemplatePage() const { return m_page; }

  virtual void DoDataExchange(CDataExchange* pDX);
  // After the template is loaded: find controls, set their kinds.
  virtual void OnCreateControls() {}

  // Scrolls as little as brings `control` of the page into sight (its top
  // left corner, when it is bigger than the view).
  void ScrollToShow(wxWindow* control);

  void AssertValid() const override;
  void AdjustScrollbars() override;

 protected:
  // The page's own handler scrolls to the focus, as little as it can.
  bool ShouldScrollToChildOnFocus(wxWindow*) override { return false; }

  // Edit boxes of the template, set up for the data exchange and the edit
  // commands. A long-paragraph box (read-only, one paragraph of megabytes)
  // is replaced by a view that draws only the lines in sight.
  wxTextCtrl* EditBox(int id);
  void SetLongParagraphBox(int id);
  // Typing in box `id` is limited to digits.
  void SetDigitsOnly(int id);
  // Control `id` is named `utf8_name` for screen readers and labelled by
  // the template's static text that starts with that name.
  void LabelControl(int id, std::string_view utf8_name);

  // The focused read-only long-paragraph view of this form, if any.
  LongTextView* FocusedLongTextView();

  void OnEditUndo();
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  void OnUpdateEditUndo(CCmdUI* cmd_ui);
  void OnUpdateEditCut(CCmdUI* cmd_ui);
  void OnUpdateEditCopy(CCmdUI* cmd_ui);
  void OnUpdateEditPaste(CCmdUI* cmd_ui);

 private:
  unsigned m_nIDTemplate;
  wxPanel* m_page = nullptr;
  wxSize m_templateSize;
};

}  // namespace tarnelo
