/*
 * Carries a document between its file and its views. Opening and saving both pass through a
 * CArchive that Serialize reads or fills, and the modified flag is cleared only after that has
 * succeeded. Each open or save also records the file's stamp, which later saves and window
 * activations compare with the disk to notice a change made elsewhere. Views and document point at
 * each other, and whichever is destroyed first clears the other's pointer.
 */
#include "platform/document.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "platform/doc_template.h"
#include "platform/file_dialog.h"
#include "platform/file_store.h"
#include "platform/frame_wnd.h"
#include "platform/framework_texts.h"
#include "platform/message_box.h"
#include "platform/message_map.h"
#include "platform/view.h"
#include "platform/win_app.h"
#include "platform/wx_text.h"

namespace tarnelo {

CView::~CView() {
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

void CView::AssertValid() const {
  CObject::AssertValid();
  assert(m_pFrame != nullptr);  // a view is made in its frame
}

CDocument::CDocument() {
  OnCommand(this, kIdFileSave, &CDocument::OnFileSave);
  OnCommand(this, kIdFileSaveAs, &CDocument::OnFileSaveAs);
}

// The document does not own its views. One that outlives it must find a null pointer, or its
// destructor would call RemoveView on a destroyed document.
CDocument::~CDocument() {
  for (CView* view : m_viewList) view->m_pDocument = nullptr;
}

void CDocument::AssertValid() const {
  CObject::AssertValid();
  for ([[maybe_unused]] const CView* view : m_viewList) assert(view->m_pDocument == this);
}

void CDocument::Serialize(CArchive&) {}

bool CDocument::OnNewDocument() {
  m_strPathName.clear();
  NoteFileOnDisk({}, false);
  SetModifiedFlag(false);
  return true;
}

std::uint64_t CDocument::GetMaxFileSize() const {
  return std::numeric_limits<std::uint64_t>::max();
}

std::string CDocument::DescribeTooBigFile(const std::string& path, std::uint64_t size) const {
  return "No se puede abrir \xC2\xAB" + DisplayPath(path) + "\xC2\xBB: ocupa " +
         std::to_string(size) + " bytes, m\xC3\xA1s de " + std::to_string(GetMaxFileSize()) + ".";
}

// Leaves the path and title alone: the template calls SetPathName only after this returns true, so
// a refused file keeps the old name.
bool CDocument::OnOpenDocument(const std::string& path) {
  // Taken before the read: a change while it reads shows as one later.
  const FileStamp stamp = StampOfFile(path);
  std::string contents;
  std::string error;
  std::uint64_t size = 0;
  switch (ReadFileUpTo(path, GetMaxFileSize(), &contents, &size, &error)) {
    case ReadOutcome::kRead: break;
    case ReadOutcome::kFailed:
      AfxMessageBox(error, MessageKind::kError);
      return false;
    case ReadOutcome::kTooBig:
      AfxMessageBox(DescribeTooBigFile(path, size), MessageKind::kError);
      return false;
  }
  // Serialize replaces the contents whole, or refuses the file before it
  // changes anything.
  CArchive ar(CArchive::load, std::move(contents), DisplayPath(path));
  Serialize(ar);
  if (ar.IsRefused()) {
    AfxMessageBox(ar.Refusal(), MessageKind::kError);
    return false;
  }
  // Held until the template collects it with TakeOpenNotice, after the view's initial update.
  m_openNotice = ar.Notice();
  SetModifiedFlag(false);
  NoteFileOnDisk(stamp, false);
  return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
  CArchive ar(CArchive::store, {}, DisplayPath(path));
  Serialize(ar);
  std::string error;
  if (!SaveFile(path, ar.Data(), FilePermissions::kKeep, &error)) {
    AfxMessageBox(error, MessageKind::kError);
    return false;
  }
  SetModifiedFlag(false);
  // Stamped after the write, so the document's own save is not taken for a change by another
  // program.
  NoteFileOnDisk(StampOfFile(path), true);
  return true;
}

// True means the caller may go on, not that the text was saved: answering no returns true and
// leaves the modified flag set.
bool CDocument::SaveModified() {
  if (!IsModified()) return true;
  switch (AfxAskYesNoCancel(SaveChangesPrompt(m_strTitle.empty() ? kUntitledTitle : m_strTitle))) {
    case SaveAnswer::kYes: return DoFileSave();
    case SaveAnswer::kNo: return true;
    case SaveAnswer::kCancel: return false;
  }
  return false;
}

bool CDocument::DoFileSave() {
  return DoSave(m_strPathName);
}

bool CDocument::DoSave(const std::string& path) {
  std::string target = path;
  if (target.empty()) {
    CView* view = GetFirstView();
    wxWindow* owner = view != nullptr ? view->GetParentFrame() : nullptr;
    CFileDialog dialog(false, owner, m_strPathName.empty() ? m_strTitle : m_strPathName);
    if (dialog.DoModal() != wxID_OK) return false;
    target = dialog.GetPathName();
  } else if (FileStamp now; AbsolutePath(target) == m_strPathName && ChangedOnDisk(&now)) {
    // Told now: the activation that follows the question does not ask again.
    m_toldStamp = now;
    const std::string question =
        ChangedOnDiskText(DisplayPath(m_strPathName), m_stampFromSave) + " " + std::string(kSaveAnywayQuestion);
    if (!AfxAskYesNo(question, true)) return false;
  }
  // The new name is taken only once the write has succeeded; after a failure the document keeps
  // its old path, title and modified flag.
  if (!OnSaveDocument(target)) return false;
  SetPathName(target);
  return true;
}

void CDocument::OnFileSave() {
  DoFileSave();
}

// The empty path makes DoSave ask for a name even when the document already has one.
void CDocument::OnFileSaveAs() {
  DoSave(std::string());
}

// `now` is filled only when there is a path and a recorded file to compare with, so callers read
// it only after a true result.
bool CDocument::ChangedOnDisk(FileStamp* now) const {
  if (m_strPathName.empty() || !m_diskStamp.exists) return false;
  *now = StampOfFile(m_strPathName);
  // A file removed meanwhile is not asked about: saving makes it again, and
  // there is nothing to load.
  return now->exists && *now != m_diskStamp;
}

void CDocument::NoteFileOnDisk(const FileStamp& stamp, bool saved) {
  m_diskStamp = stamp;
  m_stampFromSave = saved;
  m_toldStamp = {};
}

void CDocument::OnFrameActivated() {
  FileStamp now;
  if (!ChangedOnDisk(&now) || now == m_toldStamp) return;
  // Set before the question is shown, since closing it activates the frame again. If the recorded
  // stamp is A and the disk has B, B is asked about once; a later C differs from B and is asked
  // about anew.
  m_toldStamp = now;
  const bool modified = IsModified();
  std::string question = ChangedOnDiskText(DisplayPath(m_strPathName), m_stampFromSave);
  if (modified) question += " " + std::string(kReloadLosesEdits);
  question += " " + std::string(kReloadQuestion);
  if (!AfxAskYesNo(question, modified) || m_pDocTemplate == nullptr) return;
  // Opened again as the menu opens it, without asking to save the edits the
  // user has just given up; a file that no longer opens keeps them.
  const std::string path = m_strPathName;
  // With the flag clear, SaveModified inside OpenDocumentFile returns true at once instead of
  // asking.
  SetModifiedFlag(false);
  if (m_pDocTemplate->OpenDocumentFile(path) == nullptr) SetModifiedFlag(modified);
}

void CDocument::SetPathName(const std::string& path, bool add_to_recent) {
  // Byte for byte: a name need not be UTF-8; the title shows it readably.
  m_strPathName = AbsolutePath(path);
  // For "/tmp/a.txt" the last slash is at 4, so the title is "a.txt"; without a slash, npos + 1
  // wraps to 0 and the whole name is kept.
  SetTitle(DisplayPath(m_strPathName.substr(m_strPathName.rfind('/') + 1)));
  if (add_to_recent && AfxGetApp() != nullptr) AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::SetTitle(const std::string& title) {
  m_strTitle = title;
  UpdateFrameTitles();
}

void CDocument::UpdateFrameTitles() {
  for (CView* view : m_viewList) {
    if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle();
  }
}

void CDocument::AddView(CView* view) {
  assert(view->m_pDocument == nullptr);
  m_viewList.push_back(view);
  view->m_pDocument = this;
}

// Called from the view's destructor too, so it must not use the view beyond clearing its pointer.
void CDocument::RemoveView(CView* view) {
  m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), view), m_viewList.end());
  view->m_pDocument = nullptr;
}

}  // namespace tarnelo
