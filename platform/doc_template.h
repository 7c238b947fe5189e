// The single-document template: one document, one frame and one view for
// the whole run. New and Open reuse them: ask to save, then start a new
// document or read the file, then the view's initial update again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tarnelo {

class CDocument;
class CFrameWnd;
struct CRuntimeClass;

class CSingleDocTemplate {
 public:
  CSingleDocTemplate(unsigned resource_id, const CRuntimeClass* document_class,
                     const CRuntimeClass* frame_class, const CRuntimeClass* view_class);
  ~CSingleDocTemplate();
  CSingleDocTemplate(const CSingleDocTemplate&) = delete;
  CSingleDocTemplate& operator=(const CSingleDocTemplate&) = delete;

  // An empty path starts a new document. Returns nullptr when the user
  // cancelled, or the file could not be read (then nothing has changed).
  CDocument* OpenDocumentFile(const std::string& path);
  // Whether the last OpenDocumentFile failed because the file could not be
  // opened (not because the user cancelled).
  bool LastOpenFailed() const { return m_lastOpenFailed; }

  // Field `field` of the document string (a DocStringField).
  std::string_view GetDocString(int field) const;

  CFrameWnd* GetFrame() const { return m_pFrame; }

  // The frame is going away: the document goes with it.
  void OnFrameClosed();

 private:
  void SetDefaultTitle(CDocument* doc);
  bool CreateDocumentAndFrame();

  unsigned m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  std::unique_ptr<CDocument> m_pOnlyDoc;
  CFrameWnd* m_pFrame = nullptr;  // owned by the toolkit
  bool m_lastOpenFailed = false;
};

}  // namespace tarnelo
