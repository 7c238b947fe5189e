/*
 * Starts the application: the constructor binds the commands, and InitInstance sets up the profile
 * and the document template, then carries out the command line and shows the main window. The
 * about box is here too.
 */
#include "app/tarnelo.h"

#include <wx/statbmp.h>

#include "app/MainFrm.h"
#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "app/tarneloView.h"
#include "platform/doc_template.h"
#include "platform/frame_wnd.h"
#include "platform/message_map.h"
#include "platform/resources.h"
#include "res/string_table.h"

namespace tarnelo {

CTarneloApp::CTarneloApp() {
  OnCommand(this, kIdAppAbout, &CTarneloApp::OnAppAbout);
  // The base class is named explicitly because these handlers are its own members, while `this` is
  // the derived type.
  OnCommand<CWinApp>(this, kIdFileNew, &CWinApp::OnFileNew);
  OnCommand<CWinApp>(this, kIdFileOpen, &CWinApp::OnFileOpen);
}

void CTarneloApp::LoadResources() {
  LoadTarneloResources();
}

bool CTarneloApp::InitInstance() {
  AfxEnableControlContainer();
  Enable3dControls();

  SetRegistryKey("Local AppWizard-Generated Applications");
  LoadStdProfileSettings(4);

  AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, TARNELO_RUNTIME_CLASS(CTarneloDoc),
                                        TARNELO_RUNTIME_CLASS(CMainFrame),
                                        TARNELO_RUNTIME_CLASS(CTarneloView)));

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  // A false return ends the start-up before m_pMainWnd is used below.
  if (!ProcessShellCommand(cmdInfo)) return false;

  m_pMainWnd->Show(true);
  m_pMainWnd->Update();
  return true;
}

void CTarneloApp::OnAppAbout() {
  // The box can live on the stack because DoModal returns only once it is closed.
  CAboutBox about(GetMainWnd());
  about.DoModal();
}

CAboutBox::CAboutBox(wxWindow* parent) : CDialog(IDD_ABOUT, parent) {}

bool CAboutBox::OnInitDialog() {
  SetIcons(LoadIconBundle(IDR_MAINFRAME));
  // If no static bitmap has this name the cast gives null, and the box opens without setting the
  // picture.
  if (auto* icon = dynamic_cast<wxStaticBitmap*>(FindWindowByName(wxS("IDC_ABOUT_ICON"), this)))
    icon->SetIcon(LoadIcon32(IDR_MAINFRAME));
  return CDialog::OnInitDialog();
}

}  // namespace tarnelo
