#include "platform/form_view.h"

#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "platform/edit_box.h"
#include "platform/frame_wnd.h"
#include "platform/message_map.h"
#include "platform/resources.h"

namespace tarnelo {

bool CFormView::Create(CFrameWnd* frame) {
  m_pFrame = frame;
  if (!PreCreateWindow()) return false;
  if (!wxXmlResource::Get()->LoadPanel(this, frame, ResourceName(m_nIDTemplate))) return false;
  m_templateSize = GetSize();
  // Every edit box takes part in the edit commands; a box that must behave
  // otherwise is set again by OnCreateControls.
  for (wxWindow* child : GetChildren()) {
    if (auto* box = dynamic_cast<wxTextCtrl*>(child)) AttachEditBox(box, BoxKind::kPlain);
  }
  OnCreateControls();

  OnCommand(this, kIdEditUndo, &CFormView::OnEditUndo);
  OnCommand(this, kIdEditCut, &CFormView::OnEditCut);
  OnCommand(this, kIdEditCopy, &CFormView::OnEditCopy);
  OnCommand(this, kIdEditPaste, &CFormView::OnEditPaste);
  OnUpdateCommandUI(this, kIdEditUndo, &CFormView::OnUpdateEditUndo);
  OnUpdateCommandUI(this, kIdEditCut, &CFormView::OnUpdateEditCut);
  OnUpdateCommandUI(this, kIdEditCopy, &CFormView::OnUpdateEditCopy);
  OnUpdateCommandUI(this, kIdEditPaste, &CFormView::OnUpdateEditPaste);
  return true;
}

wxTextCtrl* CFormView::EditBox(int id) {
  return dynamic_cast<wxTextCtrl*>(FindWindow(id));
}

void CFormView::SetLongParagraphBox(int id) {
  if (wxTextCtrl* box = EditBox(id)) AttachEditBox(box, BoxKind::kLongParagraph);
}

void CFormView::SetDigitsOnly(int id) {
  wxTextCtrl* box = EditBox(id);
  if (box == nullptr) return;
  box->Bind(wxEVT_CHAR, [](wxKeyEvent& event) {
    const int key = event.GetUnicodeKey();
    // Control keys (editing, moving, shortcuts) pass; printable non-digits
    // do not.
    if (key != WXK_NONE && key >= 32 && key != 127 && (key < '0' || key > '9') &&
        !event.HasAnyModifiers()) {
      wxBell();
      return;
    }
    event.Skip();
  });
}

bool CFormView::UpdateData(bool save_and_validate) {
  CDataExchange dx(this, save_and_validate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}

void CFormView::DoDataExchange(CDataExchange*) {}

void CFormView::OnInitialUpdate() {
  UpdateData(false);
}

void CFormView::ResizeParentToFit() {
  CFrameWnd* frame = GetParentFrame();
  if (frame == nullptr) return;
  frame->RecalcLayout();
  const wxSize current = frame->GetClientSize();
  frame->SetClientSize(std::min(m_templateSize.x, current.x), std::min(m_templateSize.y, current.y));
  frame->RecalcLayout();
}

void CFormView::AssertValid() const {
  CView::AssertValid();
}

void CFormView::OnEditUndo() { Undo(FocusedEditBox(this)); }
void CFormView::OnEditCut() { Cut(FocusedEditBox(this)); }
void CFormView::OnEditCopy() { Copy(FocusedEditBox(this)); }
void CFormView::OnEditPaste() { Paste(FocusedEditBox(this)); }

void CFormView::OnUpdateEditUndo(CCmdUI* cmd_ui) { cmd_ui->Enable(CanUndo(FocusedEditBox(this))); }
void CFormView::OnUpdateEditCut(CCmdUI* cmd_ui) { cmd_ui->Enable(CanCut(FocusedEditBox(this))); }
void CFormView::OnUpdateEditCopy(CCmdUI* cmd_ui) { cmd_ui->Enable(CanCopy(FocusedEditBox(this))); }
void CFormView::OnUpdateEditPaste(CCmdUI* cmd_ui) {
  cmd_ui->Enable(CanPaste(FocusedEditBox(this)));
}

}  // namespace tarnelo
