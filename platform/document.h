// The document: its file, its title, whether it has changed, and the saving
// and opening around its Serialize. Reading and writing the file happen
// whole before or after the document changes, so a failure changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <wx/event.h>

#include "platform/archive.h"
#include "platform/file_store.h"
#include "platform/object.h"

namespace tarnelo {

class CSingleDocTemplate;
class CView;

class CDocument : public wxEvtHandler, public CObject {
 public:
  CDocument();
  ~CDocument() override;

  virtual bool OnNewDocument();
  virtual bool OnOpenDocument(const std::string& path);
  virtual bool OnSaveDocument(const std::string& path);
  virtual void Serialize(CArchive& ar);
  // The largest file the document opens, and what the user is told of a
  // bigger one, which is not read at all.
  virtual std::uint64_t GetMaxFileSize() const;
  virtual std::string DescribeTooBigFile(const std::string& path, std::uint64_t size) const;

  // Asks to save a changed document; false when the user cancels or the
  // save fails.
  virtual bool SaveModified();
  bool DoFileSave();
  // Saves under `path`, or under a name the user picks when `path` is
  // empty; the document takes the name it was saved under.
  bool DoSave(const std::string& path);

  void OnFileSave();
  void OnFileSaveAs();

  // The window has the focus again: when another program has changed the
  // document's file since it was opened or saved, the user is told, once
  // for each change, and asked whether to load it again (unsaved edits are
  // dropped only then).
  void OnFrameActivated();

  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

  const std::string& GetPathName() const { return m_strPathName; }
  void SetPathName(const std::string& path, bool add_to_recent = true);
  const std::string& GetTitle() const { return m_strTitle; }
  // What the user must be told of the file just opened (see CArchive), once.
  std::string TakeOpenNotice() { return std::exchange(m_openNotice, {}); }
  void SetTitle(const std::string& title);

  void AddView(CView* view);
  void RemoveView(CView* view);
  CView* GetFirstView() const { return m_viewList.empty() ? nullptr : m_viewList.front(); }
  CSingleDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  void AssertValid() const override;

 private:
  friend class CSingleDocTemplate;

  void UpdateFrameTitles();
  // The file on disk is not the one the document last read or wrote.
  bool ChangedOnDisk(FileStamp* now) const;
  void NoteFileOnDisk(const FileStamp& stamp, bool saved);

  std::string m_strTitle;
  std::string m_strPathName;
  bool m_bModified = false;
  std::string m_openNotice;
  // The document's file as it was opened or last saved, and the change the
  // user was last told of.
  FileStamp m_diskStamp;
  bool m_stampFromSave = false;
  FileStamp m_toldStamp;
  CSingleDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_viewList;
};

}  // namespace tarnelo
