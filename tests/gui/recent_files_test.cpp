// The recent-file list across restarts and windows: paths come back byte
// for byte, and a window that exits keeps what another window saved.
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/gui/gui_fixture.h"
#include "app/resource.h"
#include "platform/command_ids.h"
#include "platform/file_store.h"
#include "platform/frame_wnd.h"
#include "platform/profile.h"
#include "platform/wx_text.h"

#include <wx/menu.h>

namespace tarnelo::testing {
namespace {

// Set for a second window run in a process of its own (see below).
constexpr const char* kSecondWindowFile = "TARNELO_SECOND_WINDOW_FILE";
constexpr const char* kSecondWindowConfig = "TARNELO_SECOND_WINDOW_CONFIG";

class RecentList : public TarneloWindow {
 protected:
  void Open(const std::string& path) {
    ExpectAnswer({wxID_OK, path});
    ChooseCommand(kIdFileOpen);
  }

  // Another window, in another process, opens `path` and exits.
  void RunSecondWindow(const std::string& path) {
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    setenv(kSecondWindowFile, path.c_str(), 1);
    setenv(kSecondWindowConfig, getenv("XDG_CONFIG_HOME"), 1);
    const std::string command =
        std::string("'") + self + "' --gtest_filter=SecondWindow.OpensItsFileAndExits > '" +
        m_dir + "/second.log' 2>&1";
    const int status = std::system(command.c_str());
    unsetenv(kSecondWindowFile);
    unsetenv(kSecondWindowConfig);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(m_dir + "/second.log");
  }
};

TEST_F(RecentList, TableOfCases) {
  // Each case: what is done, in order, then the list a restart shows. A
  // "+name" opens the file in this window, "2name" in a second window (its
  // own process) while this one runs, "!" restarts this window.
  struct Case {
    std::string what;
    std::vector<std::string> steps;
    std::vector<std::string> expected;
  };
  // A HOME that a path's "$HOME" would turn into.
  const std::string old_home = getenv("HOME") != nullptr ? getenv("HOME") : "";
  setenv("HOME", TempPath("casa").c_str(), 1);
  const Case cases[] = {
      {"two windows", {"+viejo1", "+viejo2", "!", "+a", "2b", "+c"}, {"c", "b", "a", "viejo2"}},
      {"second window opens and exits meanwhile", {"+a", "2b"}, {"b", "a"}},
      {"environment variables in names",
       {"+con $HOME.txt", "+${HOME}", "+%HOME%.txt", "+~"},
       {"~", "%HOME%.txt", "${HOME}", "con $HOME.txt"}},
      {"odd bytes",
       {"+salto\nde línea", "+latin\xE9.txt", "+barra\\invertida", "+fin con espacio "},
       {"fin con espacio ", "barra\\invertida", "latin\xE9.txt", "salto\nde línea"}},
      {"more odd bytes",
       {"+tab\tul\r", "+\"comillas\" #; [grupo] =x", "+file:un nombre", "+\x01\x7F"},
       {"\x01\x7F", "file:un nombre", "\"comillas\" #; [grupo] =x", "tab\tul\r"}},
  };
  int n = 0;
  std::map<std::string, std::string> contents;  // of each file
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder, and a profile, of its own.
    const std::string dir = TempPath("caso" + std::to_string(++n));
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    const auto path = [&](const std::string& name) { return dir + "/" + name; };
    ASSERT_TRUE(Start());
    for (const std::string& step : c.steps) {
      if (step == "!") {
        Stop();
        ASSERT_TRUE(Start());
        continue;
      }
      const std::string file = path(step.substr(1));
      contents[file] = "archivo " + std::to_string(contents.size());
      WriteFile(file, contents[file]);
      if (step[0] == '+')
        Open(file);
      else
        RunSecondWindow(file);
    }
    Stop();
    ASSERT_TRUE(Start());
    std::vector<std::string> expected;
    for (const std::string& name : c.expected) expected.push_back(path(name));
    EXPECT_EQ(RecentFiles(), expected);
    // The profile stays text, and each entry opens its own file.
    const std::string profile = ReadFile(App().GetProfilePath());
    EXPECT_EQ(DisplayPath(profile), profile);
    // The menu shows each on one line, readably.
    wxMenu* file_menu = Frame().GetMenuBar()->GetMenu(0);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      wxMenuItem* item = file_menu->FindItem(WxIdOfCommand(kIdFileMruFile1 + static_cast<unsigned>(i)));
      ASSERT_NE(item, nullptr);
      const std::string label = ToUtf8(item->GetItemLabel());
      EXPECT_EQ(label.find_first_of("\t\n\r"), std::string::npos) << label;
      EXPECT_NE(label.find(TempPath("caso")), std::string::npos) << label;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ChooseCommand(kIdFileMruFile1 + static_cast<unsigned>(i));
      EXPECT_EQ(BoxText(IDC_TEXT), contents[expected[i]]) << i;
    }
    Stop();
  }
  // Plain paths are written as they are.
  const std::string profile = ReadFile(TempPath("caso3/config") +
                                       "/Local AppWizard-Generated Applications/tarnelo.ini");
  std::string line = "=";
  line += TempPath("caso3/con $HOME.txt");
  line += '\n';
  EXPECT_NE(profile.find(line), std::string::npos) << profile;
  setenv("HOME", old_home.c_str(), 1);
}

TEST(Profile, WithoutHomeItIsInTheUsersHomeNeverTheWorkingFolder) {
  const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
  const std::string xdg = getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "";
  unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
  const passwd* entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(ProfilePath("Vendedor", "app"), std::string(entry->pw_dir) + "/.config/Vendedor/app.ini");
  setenv("HOME", "relativa", 1);  // not a folder to trust either
  EXPECT_EQ(ProfilePath("Vendedor", "app"), std::string(entry->pw_dir) + "/.config/Vendedor/app.ini");
  if (!home.empty()) setenv("HOME", home.c_str(), 1);
  if (!xdg.empty()) setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
}

// Not a test of its own: the second window of RecentList's cases.
class SecondWindow : public TarneloWindow {};

TEST_F(SecondWindow, OpensItsFileAndExits) {
  const char* file = getenv(kSecondWindowFile);
  if (file == nullptr) GTEST_SKIP() << "the second window of RecentList.TableOfCases";
  setenv("XDG_CONFIG_HOME", getenv(kSecondWindowConfig), 1);
  ASSERT_TRUE(Start());
  ExpectAnswer({wxID_OK, file});
  ChooseCommand(kIdFileOpen);
  ASSERT_EQ(RecentFiles().front(), file);
  Stop();
}

}  // namespace
}  // namespace tarnelo::testing
