// Starts the toolkit once for the whole run, as the program does, then runs
// the tests. Listing the tests (at build time, without a display) needs no
// toolkit.
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include "app/tarnelo.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // GTK's file chooser would otherwise try to store its settings through
  // D-Bus, which a bare X server has not.
  setenv("GSETTINGS_BACKEND", "memory", 0);
  // The desktop's recent-file list goes to a folder of this run, not the
  // user's; GLib reads the variable once, so it is set before GTK starts.
  char data_home[] = "/tmp/tarnelo-gui-data-XXXXXX";
  if (mkdtemp(data_home) == nullptr) return 1;
  setenv("XDG_DATA_HOME", data_home, 1);
  wxApp::SetInstance(new tarnelo::CTarneloApp);
  if (!wxEntryStart(argc, argv)) {
    fprintf(stderr, "tarnelo_gui_tests: no display (run under xvfb-run)\n");
    return 1;
  }
  int result = 0;
  {
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    result = RUN_ALL_TESTS();
  }
  wxEntryCleanup();
  std::filesystem::remove_all(data_home);
  return result;
}
