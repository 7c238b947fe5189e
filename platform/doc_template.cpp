#include "platform/doc_template.h"

#include "platform/document.h"
#include "platform/frame_wnd.h"
#include "platform/framework_texts.h"
#include "platform/message_box.h"
#include "platform/object.h"
#include "platform/resource_strings.h"

namespace tarnelo {
namespace {

// The one place a frame that could not be made whole goes: once its window
// exists, the toolkit deletes it when it is safe to.
void DestroyFrame(CFrameWnd* frame) {
  frame->DetachTemplate();
  if (frame->GetHandle() != nullptr)
    frame->Destroy();
  else
    delete frame;
}

}  // namespace

CSingleDocTemplate::CSingleDocTemplate(unsigned resource_id, const CRuntimeClass* document_class,
                                       const CRuntimeClass* frame_class,
                                       const CRuntimeClass* view_class)
    : m_nIDResource(resource_id),
      m_pDocClass(document_class),
      m_pFrameClass(frame_class),
      m_pViewClass(view_class) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pFrame != nullptr) m_pFrame->DetachTemplate();
}

std::string_view CSingleDocTemplate::GetDocString(int field) const {
  return ResourceText(m_nIDResource, field);
}

bool CSingleDocTemplate::CreateDocumentAndFrame() {
  auto* doc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
  auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
  if (doc == nullptr || frame == nullptr) {
    delete doc;
    if (frame != nullptr) DestroyFrame(frame);
    return false;
  }
  m_pOnlyDoc.reset(doc);
  doc->m_pDocTemplate = this;
  if (!frame->LoadFrame(m_nIDResource, this, doc, m_pViewClass)) {
    m_pOnlyDoc.reset();
    DestroyFrame(frame);
    return false;
  }
  m_pFrame = frame;
  return true;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const std::string& path) {
  m_lastOpenFailed = false;
  bool created = false;
  if (m_pOnlyDoc == nullptr) {
    if (!CreateDocumentAndFrame()) return nullptr;
    created = true;
  } else if (!m_pOnlyDoc->SaveModified()) {
    return nullptr;
  }
  CDocument* doc = m_pOnlyDoc.get();

  bool ok;
  if (path.empty()) {
    SetDefaultTitle(doc);
    ok = doc->OnNewDocument();
  } else {
    ok = doc->OnOpenDocument(path);
    if (ok) doc->SetPathName(path);
  }
  if (!ok) {
    m_lastOpenFailed = true;
    if (created) {
      CFrameWnd* frame = m_pFrame;
      OnFrameClosed();
      DestroyFrame(frame);
    }
    return nullptr;
  }
  AfxAssertValidObject(doc);
  m_pFrame->InitialUpdateFrame();
  // Said once the text is in the window, before anything can be saved over
  // the file.
  if (const std::string notice = doc->TakeOpenNotice(); !notice.empty())
    AfxMessageBox(notice, MessageKind::kWarning);
  return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* doc) {
  // The document-name field names an untitled document; the new-document
  // name is for choosing among several templates, which one template never
  // does.
  std::string_view name = GetDocString(kDocName);
  if (name.empty()) name = kUntitledTitle;
  doc->SetTitle(std::string(name));
}

void CSingleDocTemplate::OnFrameClosed() {
  m_pOnlyDoc.reset();
  m_pFrame = nullptr;
}

}  // namespace tarnelo
