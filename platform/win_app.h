// The application object: start-up, the message loop (the toolkit's), the
// profile with its recent-file list, the document template and the
// application-wide commands (new, open, recent files, exit).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>

#include "platform/command_line.h"
#include "platform/object.h"

class wxFileConfig;

namespace tarnelo {

class CFrameWnd;
class CSingleDocTemplate;
class RecentFileList;

class CWinApp : public wxApp, public CObject {
 public:
  CWinApp();
  ~CWinApp() override;

  // The program's start-up: what InitInstance needs of the environment,
  // the resources, then InitInstance.
  bool StartUp();
  virtual bool InitInstance() = 0;
  virtual int ExitInstance();

  // The layer's start-up calls; see the program's InitInstance.
  void SetRegistryKey(const std::string& vendor);
  void LoadStdProfileSettings(unsigned max_recent_files = 4);
  void SaveStdProfileSettings();
  void AddDocTemplate(CSingleDocTemplate* doc_template);
  void ParseCommandLine(CCommandLineInfo& info);
  bool ProcessShellCommand(CCommandLineInfo& info);

  // The command line as the system gave it, bytes and all (AfxWinMain's,
  // or a test's); ParseCommandLine takes the file's name from it.
  void SetRawArguments(std::vector<std::string> args) { m_rawArguments = std::move(args); }

  void AddToRecentFileList(const std::string& path);
  const RecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
  CSingleDocTemplate* GetDocTemplate() const;
  CFrameWnd* GetMainWnd() const { return m_pMainWnd; }
  const std::string& GetProfilePath() const { return m_profilePath; }

  // A whole number of the program's settings, in `section` of the profile;
  // `default_value` when it is not there. Writing saves the profile at once.
  int GetProfileInt(const std::string& section, const std::string& entry, int default_value) const;
  bool WriteProfileInt(const std::string& section, const std::string& entry, int value);

  void OnFileNew();
  void OnFileOpen();
  void OnAppExit();
  void OnOpenRecentFile(unsigned id);

 protected:
  // Registers the program's resources (ids, XRC, icons, shortcut tables).
  virtual void LoadResources() {}

  CFrameWnd* m_pMainWnd = nullptr;

 private:
  // Says in Spanish, once, that there is no display, in place of wx's
  // English line; AfxWinMain then exits with status 1.
  bool Initialize(int& arg_count, wxChar** args) override;
  bool OnInit() override;
  int OnExit() override;
  void UpdateRecentFileMenu();

  std::vector<std::unique_ptr<CSingleDocTemplate>> m_templates;
  std::unique_ptr<RecentFileList> m_pRecentFileList;
  std::unique_ptr<wxFileConfig> m_pProfile;
  std::string m_profilePath;
  std::vector<std::string> m_rawArguments;
  bool m_resourcesLoaded = false;
};

CWinApp* AfxGetApp();

// Kept for the shape of start-up: there are no ActiveX controls here, and
// GTK draws its controls itself.
inline void AfxEnableControlContainer() {}
inline void Enable3dControls() {}

// Runs the program whose application object the toolkit creates: its exit
// status, 1 when the toolkit finds no display.
int AfxWinMain(int argc, char** argv);

}  // namespace tarnelo
