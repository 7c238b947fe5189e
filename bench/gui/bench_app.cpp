#include "bench/gui/bench_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>

#include "app/tarnelo.h"
#include "platform/frame_wnd.h"

namespace tarnelo {

void PumpFor(int ms) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int RunBenchApp(const char* name, char** argv, const std::function<int(const char* profile_dir)>& body) {
  int wx_argc = 1;
  // GTK's file chooser would otherwise try to store its settings through
  // D-Bus, which a bare X server has not.
  setenv("GSETTINGS_BACKEND", "memory", 0);
  wxApp::SetInstance(new CTarneloApp);
  if (!wxEntryStart(wx_argc, argv)) {
    std::fprintf(stderr, "%s: no display (run under xvfb-run)\n", name);
    return 1;
  }
  // Its own profile: the benchmark must not touch the user's recent files.
  char dir[] = "/tmp/tarnelo-bench-XXXXXX";
  if (mkdtemp(dir) != nullptr) setenv("XDG_CONFIG_HOME", dir, 1);
  wxInitAllImageHandlers();
  int status = 0;
  {
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    auto& app = *static_cast<CTarneloApp*>(wxTheApp);
    app.argc = 1;
    if (!app.StartUp()) return 1;
    PumpFor(500);
    status = body(dir);
    app.GetMainWnd()->Close(true);
    PumpFor(100);
    app.ExitInstance();
  }
  wxEntryCleanup();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return status;
}

}  // namespace tarnelo
