/*
 * Carries the form's text between the view and a file. Storing encodes whatever the text box
 * holds; loading decodes the bytes, checks the length and only then hands the text to the form.
 * The document keeps no copy, so both directions go through the view that Form() finds.
 */
#include "app/tarneloDoc.h"

#include "app/document_text.h"
#include "app/tarneloView.h"
#include "app/text_limit.h"
#include "platform/file_store.h"

namespace tarnelo {

TARNELO_IMPLEMENT_DYNCREATE(CTarneloDoc)

CTarneloView* CTarneloDoc::Form() const {
  // Null when no view is attached or the first one is of another class, so callers test it.
  return dynamic_cast<CTarneloView*>(GetFirstView());
}

bool CTarneloDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return false;
  // A new document is an empty form, not the old one's leftovers.
  if (CTarneloView* form = Form()) form->ResetFormValues();
  return true;
}

void CTarneloDoc::Serialize(CArchive& ar) {
  CTarneloView* form = Form();
  if (form == nullptr) return;
  if (ar.IsStoring()) {
    ar.Write(EncodeDocumentText(form->GetDocumentText()));
    return;
  }
  // Checked whole before the form takes it: a refused file changes nothing.
  DocumentText text;
  std::string reason;
  if (!DecodeDocumentText(ar.Data(), &text, &reason)) {
    ar.Refuse("No se puede abrir \xC2\xAB" + ar.GetFileName() + "\xC2\xBB: " + reason + ".");
    return;
  }
  if (text.characters > kMaxWindowText) {
    ar.Refuse(DescribeTooLongFile(ar.GetFileName(), text.characters));
    return;
  }
  // Damaged UTF-8 does not refuse the file. The notice is built before the next line moves the
  // text out.
  if (text.damaged_utf8_at) ar.SetNotice(DescribeDamagedUtf8(ar.GetFileName(), text));
  form->TakeDocumentText(std::move(text.box_utf8));
}

std::uint64_t CTarneloDoc::GetMaxFileSize() const {
  return kMaxWindowFileBytes;
}

std::string CTarneloDoc::DescribeTooBigFile(const std::string& path, std::uint64_t size) const {
  return tarnelo::DescribeTooBigFile(DisplayPath(path), size);
}

void CTarneloDoc::AssertValid() const {
  CDocument::AssertValid();
}

void CTarneloDoc::Dump(std::ostream& dc) const {
  CDocument::Dump(dc);
}

}  // namespace tarnelo
