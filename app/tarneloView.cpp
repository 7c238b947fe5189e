#include "app/tarneloView.h"

#include <cassert>

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/coding/code_menu.h"
#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "app/text_limit.h"
#include "app/views/code_views.h"
#include "command/order.h"
#include "platform/edit_box.h"
#include "platform/frame_wnd.h"
#include "platform/message_box.h"
#include "platform/message_map.h"
#include "platform/number_text.h"
#include "text/line_breaks.h"

namespace tarnelo {

TARNELO_IMPLEMENT_DYNCREATE(CTarneloView)

CTarneloView::CTarneloView() : CFormView(IDD_CODING_FORM) {
  // CodingFormValues starts with the form's initial values: zeros, order 2
  // and three empty strings.
}

CTarneloView::~CTarneloView() = default;

bool CTarneloView::HoldsTarneloDocument() const {
  return CView::GetDocument() == nullptr ||
         dynamic_cast<CTarneloDoc*>(CView::GetDocument()) != nullptr;
}

CTarneloDoc* CTarneloView::GetDocument() const {
  assert(HoldsTarneloDocument());
  return static_cast<CTarneloDoc*>(CView::GetDocument());
}

bool CTarneloView::PreCreateWindow() {
  return CFormView::PreCreateWindow();
}

void CTarneloView::OnCreateControls() {
  SetDigitsOnly(IDC_ORDER);
  SetDigitsOnly(IDC_ENTROPY);
  SetDigitsOnly(IDC_AVG_LENGTH);
  SetLongParagraphBox(IDC_ENCODED);
  // What a screen reader calls each box: the static text that describes it,
  // without the arrow or the instructions after the heading.
  LabelControl(IDC_TEXT, "PASOS A SEGUIR");
  LabelControl(IDC_ORDER, "Orden del código (Por defecto binario)");
  LabelControl(IDC_ENCODED, "Texto codificado mediante algoritmo HUFFMANN");
  LabelControl(IDC_CODE_TABLE, "Código óptimo para el texto aplicando Huffmann");
  LabelControl(IDC_ENTROPY, "Valor de entropía");
  LabelControl(IDC_AVG_LENGTH, "Longitud media del código");

  OnNotify(this, wxEVT_BUTTON, IDC_ENCODE, &CTarneloView::OnEncode);
  OnNotify(this, wxEVT_TEXT, IDC_TEXT, &CTarneloView::OnChangeText);
  OnNotify(this, wxEVT_TEXT, IDC_ORDER, &CTarneloView::OnChangeOrder);
  OnNotify(this, wxEVT_TEXT, IDC_ENCODED, &CTarneloView::OnChangeEncoded);
  OnNotify(this, wxEVT_TEXT, IDC_CODE_TABLE, &CTarneloView::OnChangeCodeTable);
  m_codeViews = std::make_unique<CodeViews>(this, m_lastResult);
  m_codeMenu = std::make_unique<CodeMenu>(this, m_lastResult, [this] { return OrderShown(); });
}

std::int32_t CTarneloView::OrderShown() {
  // What the box holds when it is an order, without a message for what is
  // not: the form says so at its own "Codificar".
  std::int32_t order = 0;
  if (wxTextCtrl* box = EditBox(IDC_ORDER); box != nullptr && ParseInt(GetBoxText(box), order) &&
                                            CheckOrder(order, nullptr))
    return order;
  return m_order;
}

void CTarneloView::DoDataExchange(CDataExchange* pDX) {
  CFormView::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ENTROPY, m_entropy);
  DDX_Text(pDX, IDC_AVG_LENGTH, m_averageLength);
  ExchangeInputs(pDX);
  DDX_Text(pDX, IDC_ENCODED, m_encodedText);
  DDX_Text(pDX, IDC_CODE_TABLE, m_codeTable);
}

void CTarneloView::ExchangeInputs(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_ORDER, m_order);
  DDX_Text(pDX, IDC_TEXT, m_text);
}

bool CTarneloView::ReadInputs() {
  CDataExchange dx(this, true);
  ExchangeInputs(&dx);
  return !dx.m_bFailed;
}

void CTarneloView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  if (m_documentText.has_value()) {
    if (auto* box = EditBox(IDC_TEXT)) SetBoxText(box, *m_documentText);
    m_documentText.reset();
  }
  if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
  ResizeParentToFit();
}

void CTarneloView::OnEncode() {
  // The input check every door runs, before anything is transferred or
  // changed. A pasted text too long for the window would block it for many
  // seconds (and its encoded text would take ten times its size).
  if (wxTextCtrl* text = EditBox(IDC_TEXT)) {
    std::string symbols = GetBoxText(text);
    std::string reason;
    std::size_t at = 0;
    TextFault fault = TextFault::kNone;
    if (!CheckText(&symbols, TextForm::kUtf8, kWindowDoor, &at, &fault, &reason)) {
      text->SetFocus();
      if (fault == TextFault::kTooLong) {
        AfxMessageBox(DescribeTooLongText(reason));
      } else {
        AfxMessageBox(Sentence(reason));
        text->SetSelection(static_cast<long>(at), static_cast<long>(at) + 1);
      }
      return;
    }
    // The check's conversion is the form's text but for its line breaks:
    // the box keeps it, and the transfer takes it from there instead of
    // converting megabytes again.
    if (RememberedFormText(text) == nullptr) RememberFormText(text, ToCrLf(symbols));
  }
  // A refused box has been reported and focused; nothing the user typed is
  // overwritten and nothing is encoded with stale values. The results are
  // not read: the request replaces them.
  if (!ReadInputs()) return;
  EncodeResult result;
  std::string error;
  bool encoded;
  {
    // A long text takes a moment to code and to lay out in the boxes.
    wxBusyCursor busy;
    encoded = RunEncodeRequest(*this, m_codeMenu->Place(), &result, &error);
    if (encoded) {
      UpdateData(false);
      // The windows beside the form follow it.
      m_lastResult.Set(std::make_shared<const EncodeResult>(std::move(result)));
    }
  }
  if (!encoded) {
    // The order: the request runs the input check's rule.
    AfxMessageBox(Sentence(error));
    if (auto* box = EditBox(IDC_ORDER)) {
      box->SetFocus();
      box->SelectAll();
    }
  }
}

std::string CTarneloView::GetDocumentText() const {
  auto* box = dynamic_cast<const wxTextCtrl*>(FindWindow(IDC_TEXT));
  return box != nullptr ? GetBoxText(box) : std::string();
}

void CTarneloView::TakeDocumentText(std::string box_utf8) {
  m_entropy = 0.0f;
  m_averageLength = 0.0f;
  m_text.clear();
  m_encodedText.clear();
  m_codeTable.clear();
  m_documentText = std::move(box_utf8);
  m_lastResult.Set(nullptr);
}

void CTarneloView::ResetFormValues() {
  static_cast<CodingFormValues&>(*this) = CodingFormValues{};
  m_documentText.reset();
  m_lastResult.Set(nullptr);
}

void CTarneloView::OnChangeText() {
  if (CTarneloDoc* doc = GetDocument()) doc->SetModifiedFlag();
}

void CTarneloView::AssertValid() const {
  CFormView::AssertValid();
  assert(HoldsTarneloDocument());
}

void CTarneloView::Dump(std::ostream& dc) const {
  CFormView::Dump(dc);
}

}  // namespace tarnelo
