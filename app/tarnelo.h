// The application object and the About box.
#pragma once

#include "platform/dialog.h"
#include "platform/win_app.h"

namespace tarnelo {

class CTarneloApp : public CWinApp {
 public:
  CTarneloApp();

  bool InitInstance() override;
  void OnAppAbout();

 protected:
  void LoadResources() override;
};

class CAboutBox : public CDialog {
 public:
  explicit CAboutBox(wxWindow* parent = nullptr);
  bool OnInitDialog() override;
};

}  // namespace tarnelo
