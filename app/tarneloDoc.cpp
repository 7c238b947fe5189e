#include "app/tarneloDoc.h"

#include "app/document_text.h"
#include "app/tarneloView.h"
#include "app/text_limit.h"

namespace tarnelo {

TARNELO_IMPLEMENT_DYNCREATE(CTarneloDoc)

CTarneloView* CTarneloDoc::Form() const {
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
  if (ar.IsStoring())
    ar.Write(EncodeDocumentText(form->GetDocumentText()));
  else
    form->TakeDocumentText(DecodeDocumentText(ar.Data()));
}

std::uint64_t CTarneloDoc::GetMaxFileSize() const {
  return kMaxWindowText;
}

std::string CTarneloDoc::DescribeTooBigFile(const std::string& path, std::uint64_t size) const {
  return tarnelo::DescribeTooBigFile(path, size);
}

void CTarneloDoc::AssertValid() const {
  CDocument::AssertValid();
}

void CTarneloDoc::Dump(std::ostream& dc) const {
  CDocument::Dump(dc);
}

}  // namespace tarnelo
