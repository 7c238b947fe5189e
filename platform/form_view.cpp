#include "platform/form_view.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "platform/accessibility.h"
#include "platform/edit_box.h"
#include "platform/frame_wnd.h"
#include "platform/long_text_view.h"
#include "platform/message_map.h"
#include "platform/resources.h"
#include "platform/wx_text.h"

namespace tarnelo {

bool CFormView::Create(CFrameWnd* frame) {
  m_pFrame = frame;
  if (!PreCreateWindow()) return false;
  if (!wxScrolled<wxPanel>::Create(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL))
    return false;
  // The template's controls sit on a page of their own, at the template's
  // size; the view scrolls the page, and brings a control that takes the
  // focus into sight.
  m_page = wxXmlResource::Get()->LoadPanel(this, ResourceName(m_nIDTemplate));
  if (m_page == nullptr) return false;
  m_templateSize = m_page->GetSize();
  SetVirtualSize(m_templateSize);
  // Bars that stay, as a form view's do, rather than GTK's overlay ones that
  // show only under the pointer: a cut form must look cut.
  if (auto* scrolled = static_cast<GtkWidget*>(GetHandle()); scrolled != nullptr && GTK_IS_SCROLLED_WINDOW(scrolled))
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scrolled), FALSE);
  const int unit = std::max(1, m_page->GetCharHeight());
  SetScrollRate(unit, unit);
  // The toolkit's helper follows the focus onto the page only at times, and
  // then puts a box bigger than the view at its top edge, hiding its label.
  m_page->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
    event.Skip();
    if (event.GetWindow() != nullptr && event.GetWindow()->GetParent() == m_page)
      ScrollToShow(event.GetWindow());
  });
  // A centred static text of a template is one line, centred both ways in
  // its rectangle; GTK would wrap it and set it at the top.
  for (wxWindow* child : m_page->GetChildren()) {
    auto* text = dynamic_cast<wxStaticText*>(child);
    auto* widget = text != nullptr ? static_cast<GtkWidget*>(text->GetHandle()) : nullptr;
    if (widget == nullptr || !GTK_IS_LABEL(widget) || !text->HasFlag(wxALIGN_CENTRE_HORIZONTAL)) continue;
    GtkLabel* label = GTK_LABEL(widget);
    gtk_label_set_line_wrap(label, FALSE);
    gtk_label_set_single_line_mode(label, TRUE);
    gtk_label_set_xalign(label, 0.5f);
    gtk_label_set_yalign(label, 0.5f);
    // Our sans is a little wider than the template's font in places ("Orden
    // del código (Por defecto binario)  ------>" by a few pixels): such a
    // text is drawn that much smaller, so it shows whole in its rectangle.
    const int needed = text->GetTextExtent(text->GetLabelText()).x;
    const int room = text->GetSize().x;
    if (needed > room && room > 0) {
      PangoAttrList* attributes = pango_attr_list_new();
      pango_attr_list_insert(attributes, pango_attr_scale_new(static_cast<double>(room - 1) / needed));
      gtk_label_set_attributes(label, attributes);
      pango_attr_list_unref(attributes);
    }
  }
  // Every edit box takes part in the edit commands; a box that must behave
  // otherwise is set again by OnCreateControls.
  for (wxWindow* child : m_page->GetChildren()) {
    if (auto* box = dynamic_cast<wxTextCtrl*>(child)) AttachEditBox(box);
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
  if (wxTextCtrl* box = EditBox(id)) ReplaceWithLongTextView(box);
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

void CFormView::LabelControl(int id, std::string_view utf8_name) {
  wxWindow* control = FindWindow(id);
  if (control == nullptr || m_page == nullptr) return;
  wxWindow* label = nullptr;
  for (wxWindow* child : m_page->GetChildren()) {
    auto* text = dynamic_cast<wxStaticText*>(child);
    if (text != nullptr && ToUtf8(text->GetLabelText()).starts_with(utf8_name)) {
      label = child;
      break;
    }
  }
  LabelForReaders(control, label, utf8_name);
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

void CFormView::ScrollToShow(wxWindow* control) {
  int unit_x = 0;
  int unit_y = 0;
  GetScrollPixelsPerUnit(&unit_x, &unit_y);
  if (unit_x <= 0 || unit_y <= 0) return;
  // The first scroll unit that shows [start, start + size) of the page in a
  // view `view` long, now at `first`.
  const auto first_unit = [](int first, int unit, int start, int size, int view) {
    const int shown = first * unit;
    if (start < shown) return start / unit;
    if (start + size <= shown + view) return first;
    if (size > view) return start < shown + view ? first : start / unit;  // its top is enough
    return (start + size - view + unit - 1) / unit;
  };
  const wxPoint at = control->GetPosition();  // on the page, which the view scrolls whole
  const wxSize size = control->GetSize();
  const wxSize view = GetClientSize();
  const wxPoint start = GetViewStart();
  const int x = first_unit(start.x, unit_x, at.x, size.x, view.x);
  const int y = first_unit(start.y, unit_y, at.y, size.y, view.y);
  if (x != start.x || y != start.y) Scroll(x, y);
}

void CFormView::AdjustScrollbars() {
  // When the window grows, the toolkit's helper pulls the scroll position
  // back into the shorter range without moving the page, which would stay
  // shifted with no bar left to bring it back. So the page goes home first
  // and returns to the nearest position the new range allows.
  const wxPoint start = GetViewStart();
  if (start != wxPoint(0, 0)) Scroll(0, 0);
  wxScrolled<wxPanel>::AdjustScrollbars();
  const int x = std::min(start.x, std::max(0, GetScrollRange(wxHORIZONTAL) - GetScrollThumb(wxHORIZONTAL)));
  const int y = std::min(start.y, std::max(0, GetScrollRange(wxVERTICAL) - GetScrollThumb(wxVERTICAL)));
  if (x != 0 || y != 0) Scroll(x, y);
}

void CFormView::AssertValid() const {
  CView::AssertValid();
}

void CFormView::OnEditUndo() { Undo(FocusedEditBox(this)); }
void CFormView::OnEditCut() { Cut(FocusedEditBox(this)); }
void CFormView::OnEditCopy() {
  if (LongTextView* view = FocusedLongTextView())
    view->Copy();
  else
    Copy(FocusedEditBox(this));
}
void CFormView::OnEditPaste() { Paste(FocusedEditBox(this)); }

void CFormView::OnUpdateEditUndo(CCmdUI* cmd_ui) { cmd_ui->Enable(CanUndo(FocusedEditBox(this))); }
void CFormView::OnUpdateEditCut(CCmdUI* cmd_ui) { cmd_ui->Enable(CanCut(FocusedEditBox(this))); }
void CFormView::OnUpdateEditCopy(CCmdUI* cmd_ui) {
  const LongTextView* view = FocusedLongTextView();
  cmd_ui->Enable(view != nullptr ? view->HasSelection() : CanCopy(FocusedEditBox(this)));
}

LongTextView* CFormView::FocusedLongTextView() {
  auto* view = dynamic_cast<LongTextView*>(wxWindow::FindFocus());
  for (wxWindow* w = view; w != nullptr; w = w->GetParent()) {
    if (w == this) return view;
  }
  return nullptr;
}
void CFormView::OnUpdateEditPaste(CCmdUI* cmd_ui) {
  cmd_ui->Enable(CanPaste(FocusedEditBox(this)));
}

}  // namespace tarnelo
