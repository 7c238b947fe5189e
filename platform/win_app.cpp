#include "platform/win_app.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "platform/desktop_recent.h"
#include "platform/doc_template.h"
#include "platform/file_dialog.h"
#include "platform/frame_wnd.h"
#include "platform/message_box.h"
#include "platform/message_map.h"
#include "platform/profile.h"
#include "platform/recent_file_list.h"
#include "platform/resource_strings.h"
#include "platform/wx_text.h"

namespace tarnelo {
namespace {

// The whole interface is Spanish, the toolkit's own texts too (the save
// prompt's buttons, the file dialog): GTK takes them from LANGUAGE, wx from
// its catalog. In the "C" locale wx would turn every non-ASCII text into an
// empty string, so the locale is C.UTF-8; its decimal point stays '.'.
void PrepareLanguage() {
  setenv("LANGUAGE", "es", 1);
  std::setlocale(LC_ALL, "C.UTF-8");
}

bool g_noDisplay = false;
// Start-up ended before the window showed (the file it was given could not
// be opened, which it has said): a failure, where the toolkit's -1 would
// reach the shell as 255.
bool g_startUpEnded = false;

std::vector<std::string>& MainArguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

}  // namespace

CWinApp::CWinApp() : m_rawArguments(MainArguments()) {
  OnCommandRange(this, kIdFileMruFile1, kIdFileMruLast, &CWinApp::OnOpenRecentFile);
  OnCommand(this, kIdAppExit, &CWinApp::OnAppExit);
}

CWinApp::~CWinApp() = default;

CWinApp* AfxGetApp() {
  return dynamic_cast<CWinApp*>(wxTheApp);
}

bool CWinApp::Initialize(int& arg_count, wxChar** args) {
  {
    const wxLogNull quiet;  // wx's own line, in English and with a time stamp
    if (wxApp::Initialize(arg_count, args)) return true;
  }
  g_noDisplay = true;
  std::fputs("tarnelo: no se puede abrir la pantalla; ¿está definida DISPLAY (o WAYLAND_DISPLAY)?\n", stderr);
  return false;
}

bool CWinApp::OnInit() {
  g_startUpEnded = !StartUp();
  return !g_startUpEnded;
}

int CWinApp::OnExit() {
  return ExitInstance();
}

bool CWinApp::StartUp() {
  PrepareLanguage();
  auto* translations = new wxTranslations;
  translations->SetLanguage(Utf8("es"));
  translations->AddStdCatalog();
  wxTranslations::Set(translations);
  if (!m_resourcesLoaded) {
    LoadResources();
    m_resourcesLoaded = true;
  }
  SetAppName(Utf8(ResourceText(kIdsAppName)));
  return InitInstance();
}

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  m_templates.clear();
  m_pRecentFileList.reset();
  m_pProfile.reset();
  m_pMainWnd = nullptr;
  return 0;
}

void CWinApp::SetRegistryKey(const std::string& vendor) {
  // Named before the profile is first opened, as it is part of its path.
  SetVendorName(Utf8(vendor));
  m_profilePath = ProfilePath(vendor, ToUtf8(GetAppName()));
  m_pProfile = OpenProfile(m_profilePath);
}

void CWinApp::LoadStdProfileSettings(unsigned max_recent_files) {
  m_pRecentFileList = std::make_unique<RecentFileList>(max_recent_files);
  if (m_pProfile != nullptr) ReadRecentFileList(*m_pProfile, *m_pRecentFileList);
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pProfile == nullptr || m_pRecentFileList == nullptr) return;
  // Merged with what other windows saved; a profile that cannot be written
  // keeps the changes for the next try, without a word.
  (void)SaveRecentFileList(m_profilePath, *m_pRecentFileList, m_pProfile);
}

int CWinApp::GetProfileInt(const std::string& section, const std::string& entry, int default_value) const {
  if (m_pProfile == nullptr) return default_value;
  long value = default_value;
  if (!m_pProfile->Read(Utf8("/" + section + "/" + entry), &value)) return default_value;
  return static_cast<int>(value);
}

bool CWinApp::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
  if (m_pProfile == nullptr) return false;
  if (!m_pProfile->Write(Utf8("/" + section + "/" + entry), static_cast<long>(value))) return false;
  return SaveProfile(*m_pProfile, m_profilePath);
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* doc_template) {
  m_templates.emplace_back(doc_template);
}

CSingleDocTemplate* CWinApp::GetDocTemplate() const {
  return m_templates.empty() ? nullptr : m_templates.front().get();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  std::vector<std::string> converted;
  for (int i = 0; i < argc; ++i) converted.push_back(ToUtf8(argv[i]));
  const std::vector<std::string> args =
      m_rawArguments.empty() ? converted : ReconcileArguments(m_rawArguments, converted);
  for (std::size_t i = 1; i < args.size(); ++i) info.ParseParam(args[i]);
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  CSingleDocTemplate* doc_template = GetDocTemplate();
  if (doc_template == nullptr) return false;
  const std::string path =
      info.m_nShellCommand == CCommandLineInfo::FileOpen ? info.m_strFileName : std::string();
  if (doc_template->OpenDocumentFile(path) == nullptr) return false;
  m_pMainWnd = doc_template->GetFrame();
  SetTopWindow(m_pMainWnd);
  UpdateRecentFileMenu();
  // Said once the window is up, which is where the user looks.
  if (!info.m_notOpened.empty())
    CallAfter([text = NotOpenedText(info.m_notOpened)] { AfxMessageBox(text, MessageKind::kInformation); });
  return true;
}

void CWinApp::AddToRecentFileList(const std::string& path) {
  AddToDesktopRecentFiles(path);
  if (m_pRecentFileList == nullptr) return;
  m_pRecentFileList->Add(path);
  // Saved at once, so that a window opened now, or one that exits later,
  // has it in its place.
  SaveStdProfileSettings();
  UpdateRecentFileMenu();
}

void CWinApp::UpdateRecentFileMenu() {
  CSingleDocTemplate* doc_template = GetDocTemplate();
  CFrameWnd* frame = doc_template != nullptr ? doc_template->GetFrame() : nullptr;
  if (frame != nullptr && m_pRecentFileList != nullptr)
    frame->UpdateRecentFileMenu(*m_pRecentFileList);
}

void CWinApp::OnFileNew() {
  if (CSingleDocTemplate* doc_template = GetDocTemplate())
    doc_template->OpenDocumentFile(std::string());
}

void CWinApp::OnFileOpen() {
  CSingleDocTemplate* doc_template = GetDocTemplate();
  if (doc_template == nullptr) return;
  CFileDialog dialog(true, doc_template->GetFrame());
  if (dialog.DoModal() != wxID_OK) return;
  doc_template->OpenDocumentFile(dialog.GetPathName());
}

void CWinApp::OnOpenRecentFile(unsigned id) {
  CSingleDocTemplate* doc_template = GetDocTemplate();
  if (doc_template == nullptr || m_pRecentFileList == nullptr) return;
  const std::size_t index = id - kIdFileMruFile1;
  if (index >= m_pRecentFileList->Entries().size()) return;
  const std::string path = m_pRecentFileList->Entries()[index];
  if (doc_template->OpenDocumentFile(path) == nullptr && doc_template->LastOpenFailed()) {
    // Gone, unreadable or not a file: the message has been shown; the
    // entry goes.
    m_pRecentFileList->Remove(index);
    SaveStdProfileSettings();
    UpdateRecentFileMenu();
  }
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd != nullptr) m_pMainWnd->Close();
}

int AfxWinMain(int argc, char** argv) {
  PrepareLanguage();
  // Kept before wx converts them; the application object, made inside
  // wxEntry, takes them.
  MainArguments().assign(argv, argv + argc);
  const int status = wxEntry(argc, argv);
  return g_noDisplay || g_startUpEnded ? 1 : status;
}

}  // namespace tarnelo
