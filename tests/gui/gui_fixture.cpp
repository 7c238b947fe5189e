#include "tests/gui/gui_fixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <dirent.h>
#include <unistd.h>
#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include "platform/command_ids.h"
#include "platform/edit_box.h"
#include "platform/file_dialog.h"
#include "platform/frame_wnd.h"
#include "platform/recent_file_list.h"
#include "platform/wx_text.h"

namespace tarnelo::testing {

FileFault::FileFault(FileStep step, std::string path_suffix, int error_number, int times) {
  SetFileFaultHook([=, left = times](FileStep at, const std::string& path) mutable {
    if (at != step || left == 0) return 0;
    if (path.size() < path_suffix.size() ||
        path.compare(path.size() - path_suffix.size(), path_suffix.size(), path_suffix) != 0)
      return 0;
    if (left > 0) --left;
    return error_number;
  });
}

FileFault::~FileFault() {
  SetFileFaultHook({});
}

bool RunningAsRoot() {
  return ::geteuid() == 0;
}

std::vector<std::string> ListFolder(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* entry = ::readdir(d)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int DialogAnswerer::Enter(wxDialog* dialog) {
  SeenDialog record;
  if (auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
    record.kind = "message";
    record.message = ToUtf8(message->GetMessage());
  } else if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) {
    record.kind = "file";
    record.message = ToUtf8(file->GetMessage());
  } else {
    record.kind = "other";
    record.message = ToUtf8(dialog->GetTitle());
  }
  seen.push_back(record);
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected dialog: " << record.message;
    return wxID_CANCEL;
  }
  Answer answer = answers.front();
  answers.pop_front();
  if (auto* file = dynamic_cast<CFileDialog*>(dialog); file != nullptr && answer.id == wxID_OK)
    file->SetPathName(answer.path);
  if (answer.while_shown) {
    wxTheApp->CallAfter([dialog, fn = answer.while_shown] { fn(dialog); });
    return wxID_NONE;  // show it
  }
  return answer.id;
}

void TarneloWindow::SetUp() {
  char pattern[] = "/tmp/tarnelo-gui-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  m_dir = pattern;
  // Each test has its own profile.
  setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
  m_hook.Register();
}

void TarneloWindow::TearDown() {
  Stop();
  SetFileFaultHook({});
  std::system(("chmod -R u+rwx '" + m_dir + "' 2>/dev/null").c_str());
  m_hook.Unregister();
  EXPECT_TRUE(m_hook.answers.empty()) << m_hook.answers.size() << " answers left unused";
  std::system(("rm -rf '" + m_dir + "'").c_str());
}

bool TarneloWindow::Start(const std::vector<std::string>& args) {
  CTarneloApp& app = App();
  std::vector<std::string> all{"tarnelo"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<std::wstring> wide;
  for (const std::string& a : all) wide.push_back(Utf8(a).ToStdWstring());
  std::vector<wchar_t*> argv;
  for (std::wstring& a : wide) argv.push_back(a.data());
  argv.push_back(nullptr);
  app.argc = static_cast<int>(all.size());
  app.argv.Init(app.argc, argv.data());
  m_running = app.StartUp();
  if (m_running) {
    Frame().Raise();
    PumpUntil([this] { return Frame().IsShownOnScreen(); });
    Pump(200);
  }
  return m_running;
}

void TarneloWindow::Stop() {
  if (!m_running) return;
  m_running = false;
  if (CFrameWnd* frame = App().GetMainWnd()) frame->Close(true);
  Pump(50);
  wxTheApp->ProcessIdle();  // deletes the destroyed windows
  App().ExitInstance();
}

CTarneloApp& TarneloWindow::App() {
  return *static_cast<CTarneloApp*>(wxTheApp);
}

CFrameWnd& TarneloWindow::Frame() {
  return *App().GetMainWnd();
}

CTarneloView& TarneloWindow::View() {
  return *dynamic_cast<CTarneloView*>(Frame().GetActiveView());
}

wxTextCtrl* TarneloWindow::Box(int id) {
  auto* box = dynamic_cast<wxTextCtrl*>(View().FindWindow(id));
  EXPECT_NE(box, nullptr) << "no box " << id;
  return box;
}

std::string TarneloWindow::BoxText(int id) {
  return GetBoxText(Box(id));
}

void TarneloWindow::SetBox(int id, const std::string& utf8) {
  Box(id)->ChangeValue(Utf8(utf8));
}

void TarneloWindow::Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool TarneloWindow::PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void TarneloWindow::Focus(int id) {
  Box(id)->SetFocus();
  PumpUntil([this, id] { return FocusedId() == id; }, 2000);
}

void TarneloWindow::TypeText(const std::string& ascii) {
  wxUIActionSimulator sim;
  sim.Text(ascii.c_str());
  Pump(100);
}

void TarneloWindow::PressKey(int key, int modifiers) {
  wxUIActionSimulator sim;
  sim.Char(key, modifiers);
  Pump(150);
}

void TarneloWindow::ClickButton(int id) {
  wxWindow* button = View().FindWindow(id);
  ASSERT_NE(button, nullptr);
  const wxPoint centre = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
  wxUIActionSimulator sim;
  sim.MouseMove(centre);
  Pump(50);
  sim.MouseClick();
  Pump(200);
}

int TarneloWindow::FocusedId() {
  wxWindow* focus = wxWindow::FindFocus();
  return focus != nullptr ? focus->GetId() : wxID_NONE;
}

void TarneloWindow::ChooseCommand(unsigned command) {
  wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(command));
  event.SetEventObject(Frame().GetMenuBar());
  Frame().ProcessWindowEvent(event);
  Pump(100);
}

std::vector<std::string> TarneloWindow::RecentFiles() {
  const RecentFileList* list = App().GetRecentFileList();
  return list != nullptr ? list->Entries() : std::vector<std::string>{};
}

std::string TarneloWindow::TempPath(const std::string& name) {
  return m_dir + "/" + name;
}

std::string TarneloWindow::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void TarneloWindow::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace tarnelo::testing
