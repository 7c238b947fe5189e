// A form view: a view whose window is a panel laid out by a dialog template,
// with data exchange between its controls and its values and the edit
// commands on whichever of its boxes has the focus.
#pragma once

#include <wx/panel.h>

#include "platform/data_exchange.h"
#include "platform/view.h"

class wxTextCtrl;

namespace tarnelo {

class CCmdUI;

class CFormView : public wxPanel, public CView {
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

  virtual void DoDataExchange(CDataExchange* pDX);
  // After the template is loaded: find controls, set their kinds.
  virtual void OnCreateControls() {}

  void AssertValid() const override;

 protected:
  // Edit boxes of the template, set up for the data exchange and the edit
  // commands. A long-paragraph box gets display line breaks.
  wxTextCtrl* EditBox(int id);
  void SetLongParagraphBox(int id);
  // Typing in box `id` is limited to digits.
  void SetDigitsOnly(int id);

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
  wxSize m_templateSize;
};

}  // namespace tarnelo
