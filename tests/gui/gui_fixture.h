// Drives the real desktop program in a real window (run under Xvfb): the
// application object starts as the program does, and keys and clicks go
// through the X server. Message boxes and file dialogs are answered by a
// modal-dialog hook, which records what they said.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "app/tarnelo.h"
#include "app/tarneloView.h"
#include "platform/file_store.h"
#include "platform/long_text_view.h"
#include "tests/folder_listing.h"

namespace tarnelo::testing {

// What the next modal dialog is answered with.
struct Answer {
  Answer(int answer_id = wxID_OK, std::string file_path = {})
      : id(answer_id), path(std::move(file_path)) {}

  int id;                    // wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO
  std::string path;          // for a file dialog
  // Runs inside the shown dialog instead of answering at once (the About
  // box); the dialog stays up until something there closes it.
  std::function<void(wxDialog*)> while_shown;
};

struct SeenDialog {
  std::string kind;     // "message", "file", "other"
  std::string message;  // a message box's text, a dialog's title
};

class DialogAnswerer : public wxModalDialogHook {
 public:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}

  std::deque<Answer> answers;
  std::vector<SeenDialog> seen;
};

// While it lives, file step `step` on a path ending in `path_suffix` fails
// with `error_number`: a fault the machine cannot be made to have (a full
// disk, an unreadable file as root). `times` < 0: every time.
class FileFault {
 public:
  FileFault(FileStep step, std::string path_suffix, int error_number, int times = -1);
  ~FileFault();
  FileFault(const FileFault&) = delete;
  FileFault& operator=(const FileFault&) = delete;
};

bool RunningAsRoot();

// Thrown by a helper that cannot go on (a box that is not there): the test
// has its failure recorded and ends at once.
struct TestCannotGoOn : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// 158 symbols, each a different number of times, as the text box holds
// them: every printable Windows-1252 character from '!' on (past '~', from
// '¡'). At order 2 a table of 157 stages, far wider and longer than a page
// or a window, and a tree drawn left to right.
std::string BigAlphabet();

// The button under `window` whose label starts with `label`, or nullptr.
wxButton* ButtonOf(wxWindow* window, const std::string& label);

class TarneloWindow : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program with these command-line arguments; false when its
  // start-up ended.
  bool Start(const std::vector<std::string>& args = {});
  // Closes the window and ends the program as on exit.
  void Stop();

  // The running program's parts; each fails the test hard when it is not
  // there, so none returns nullptr.
  CTarneloApp& App();
  CTarneloView& View();
  CFrameWnd& Frame();
  wxTextCtrl* Box(int id);
  LongTextView* TextView(int id);  // the encoded text's view
  std::string BoxText(int id);  // UTF-8, LF line breaks
  void SetBox(int id, const std::string& utf8);

  // Handles the events the X server and the program have queued, and what
  // they queue in turn, until a round trip to the server brings nothing;
  // the toolkit's background work (laying out a long text) is left to go
  // on. Every input below ends with it, once the window has taken in the
  // keys and clicks it was given, so a test asserts on what they did.
  void Settle();
  // Runs the event loop until `done` holds. After `timeout_ms` (generous:
  // a loaded machine is slow, not wrong) the test fails, naming `what`,
  // and false is returned.
  bool WaitUntil(const std::function<bool()>& done, const std::string& what,
                 int timeout_ms = kWaitTimeoutMs);
  static constexpr int kWaitTimeoutMs = 30000;

  // Input goes through the X server (XTest), as the user's would; each
  // returns once the window has taken it in and settled.
  void Focus(int id);
  // Gives a shown top-level window (the frame, a dialog) the keyboard.
  void GiveKeyboard(wxTopLevelWindow& window);
  void TypeText(const std::string& ascii);
  void PressKey(int key, int modifiers = 0);  // wxMOD_CONTROL, ...
  void Click(wxWindow* window);               // at its centre
  void ClickButton(int id);
  // Presses the left button at `from` and lets it go at `to`, both in
  // `window`'s client coordinates.
  void Drag(wxWindow* window, wxPoint from, wxPoint to);
  // Turns the mouse wheel over `window` by `notches` (down when positive);
  // what it scrolls is for the caller to wait for.
  void TurnWheel(wxWindow* window, int notches);
  // Right-clicks `window` at its centre (or, `by_key`, presses the menu key
  // in it) and, in the context menu that opens, goes down `downs` items with the arrow key (disabled items are
  // passed over, as the menu does) and presses Return. Gives the menu's
  // items as it showed them: a label, in brackets when disabled.
  std::vector<std::string> ChooseInContextMenu(wxWindow* window, int downs, bool by_key = false);
  void ClickEncode() { ClickButton(1001); }
  // Types `text` and `order` into the form and clicks "Codificar", the form
  // brought to the front first: the windows beside it may cover it.
  void Encode(const std::string& text, int order);
  // The code of a source given by its weights (text syntax), extended to
  // blocks of `extension` symbols, as the form's last result.
  void ShowSource(const std::string& text, int order, int extension = 1);
  // Alt+V takes the keyboard to `window`'s "Valores:", and the arrow keys
  // move it `steps` units down (up when negative).
  void ChooseUnitByKeys(wxTopLevelWindow& window, wxChoice* choice, int steps);
  int FocusedId();
  // Sends a menu command as choosing it in the menu does.
  void ChooseCommand(unsigned command);
  // Chooses `command` and waits for the top-level Window it shows; nullptr
  // when none comes.
  template <class Window>
  Window* OpenView(unsigned command) {
    ChooseCommand(command);
    Window* found = nullptr;
    WaitUntil([&] {
      for (wxWindow* w : wxTopLevelWindows) {
        if (auto* view = dynamic_cast<Window*>(w); view != nullptr && view->IsShownOnScreen()) found = view;
      }
      return found != nullptr;
    }, "the window of the command shown");
    return found;
  }

  void ExpectAnswer(Answer answer) { m_hook.answers.push_back(std::move(answer)); }
  const std::vector<SeenDialog>& Seen() const { return m_hook.seen; }

  std::string TempPath(const std::string& name);
  std::vector<std::string> RecentFiles();
  static std::string ReadFile(const std::string& path);
  static void WriteFile(const std::string& path, const std::string& bytes);

  DialogAnswerer m_hook;
  std::string m_dir;
  bool m_running = false;

 private:
  void TakeInFakedInput();
};

}  // namespace tarnelo::testing
