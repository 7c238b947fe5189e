/*
 * Runs the program inside the test process and works it as a user would. SetUp makes a private
 * folder and profile and registers the dialog hook, Start launches the program and gives its
 * window the keyboard, and TearDown stops it before the folder goes. Input is faked through a
 * second X connection; the helpers then pump the toolkit's events until the releases counted by a
 * filter catch up with those faked. Dialogs are answered from a queue, in order, and are shown
 * only if the answer brings a function to run meanwhile.
 */
#include "tests/gui/gui_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <dirent.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "app/resource.h"
#include "command/encode_request.h"
#include "command/extension.h"
#include "command/source.h"
#include "platform/command_ids.h"
#include "platform/edit_box.h"
#include "platform/file_dialog.h"
#include "platform/frame_wnd.h"
#include "platform/recent_file_list.h"
#include "platform/wx_text.h"
#include "text/cp1252.h"

// Last: X11's headers define macros (None, True, Status) other headers use.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace tarnelo::testing {
namespace {

// ASSERT macros can only leave a void function, so helpers that return a value come here. The
// failure is recorded before the throw and counts even if the exception is caught.
[[noreturn]] void CannotGoOn(const std::string& why) {
  ADD_FAILURE() << why;
  throw TestCannotGoOn(why);
}

// The toolkit's own connection to the X server.
Display* XDisplay() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// A connection of its own for the faked input, as another program's would
// be.
Display* InputDisplay() {
  static Display* const display = XOpenDisplay(nullptr);
  if (display == nullptr) CannotGoOn("no connection to the X server for the faked input");
  return display;
}

// The server turns faked input into events in its own time, so the fixture
// counts the key and button releases the toolkit has taken in, and waits
// for those it faked.
int g_releasesFaked = 0;
int g_releasesTakenIn = 0;

// Sees X events before the toolkit translates them. A release can come as a core event or as an
// XInput2 generic event, told from those of other extensions by its opcode. GDK_FILTER_CONTINUE
// passes the event on; otherwise the toolkit would never get it.
GdkFilterReturn CountReleases(GdkXEvent* xevent, GdkEvent*, gpointer xi_opcode) {
  const auto* event = static_cast<const XEvent*>(xevent);
  const bool release =
      event->type == KeyRelease || event->type == ButtonRelease ||
      (event->type == GenericEvent && event->xcookie.extension == *static_cast<int*>(xi_opcode) &&
       (event->xcookie.evtype == XI_KeyRelease || event->xcookie.evtype == XI_ButtonRelease));
  if (release) ++g_releasesTakenIn;
  return GDK_FILTER_CONTINUE;
}

// The opcode is static because the filter keeps its address after this returns. The value -1 marks
// the first call: Start can run many times in one process, and a second filter would count each
// release twice.
void StartCountingReleases() {
  static int xi_opcode = -1;
  if (xi_opcode != -1) return;
  int event_base = 0;
  int error_base = 0;
  XQueryExtension(XDisplay(), "XInputExtension", &xi_opcode, &event_base, &error_base);
  gdk_window_add_filter(nullptr, CountReleases, &xi_opcode);
}

Window TopLevelXid(wxWindow& window) {
  return GDK_WINDOW_XID(gtk_widget_get_window(window.GetHandle()));
}

KeyCode KeyCodeOf(KeySym sym) {
  const KeyCode code = XKeysymToKeycode(InputDisplay(), sym);
  if (code == 0) CannotGoOn("no key gives X key symbol " + std::to_string(sym));
  return code;
}

// Only releases are counted: a release follows its press on the same connection, so once it has
// arrived the press has too. The last argument is a delay in milliseconds, and CurrentTime is 0.
void FakeKey(KeyCode code, bool down) {
  XTestFakeKeyEvent(InputDisplay(), code, down ? True : False, CurrentTime);
  if (!down) ++g_releasesFaked;
}

// The X key symbol of a wx key code: a letter is its key (without Shift).
KeySym KeySymOf(int key) {
  // wx names a letter key by its capital, X by the small letter: 'Z' (90) becomes 90 - 65 + 97 =
  // 122, which is 'z'.
  if (key >= 'A' && key <= 'Z') return static_cast<KeySym>(key - 'A' + 'a');
  if (key >= WXK_F1 && key <= WXK_F24) return static_cast<KeySym>(XK_F1 + (key - WXK_F1));
  switch (key) {
    case WXK_RETURN: return XK_Return;
    case WXK_TAB: return XK_Tab;
    case WXK_BACK: return XK_BackSpace;
    case WXK_ESCAPE: return XK_Escape;
    case WXK_SPACE: return XK_space;
    case WXK_DELETE: return XK_Delete;
    case WXK_INSERT: return XK_Insert;
    case WXK_HOME: return XK_Home;
    case WXK_END: return XK_End;
    case WXK_PAGEUP: return XK_Prior;
    case WXK_PAGEDOWN: return XK_Next;
    case WXK_LEFT: return XK_Left;
    case WXK_RIGHT: return XK_Right;
    case WXK_UP: return XK_Up;
    case WXK_DOWN: return XK_Down;
    case WXK_MENU: return XK_Menu;
    default: break;
  }
  if (key > 32 && key < 127) return static_cast<KeySym>(key);
  CannotGoOn("no X key for wx key code " + std::to_string(key));
}

}  // namespace

FileFault::FileFault(FileStep step, std::string path_suffix, int error_number, int times) {
  // The hook owns copies of its arguments and counts down its own left. With times 2, the first
  // two matching calls get the error and the third gets 0; a negative value is not counted down
  // and fails every match, and 0 fails none. Paths are matched by their ending because the test
  // folder has a random name.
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

// Root is not held back by file permissions, so a folder made unreadable for a test stays readable
// to it.
bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// wx calls this before a modal dialog appears, and a return value other than wxID_NONE becomes the
// dialog's result without showing it. The dialog is recorded before the queue is looked at, so an
// unexpected one is in seen too. That one is cancelled, since waiting for a user would hang the
// test.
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
    // Runs once the dialog's own event loop is going, when answer is gone, hence the copy of the
    // function. The function has to close the dialog, as answer.id is not returned on this path.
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
  // The program stops while the dialog hook is still registered, so a dialog raised on closing is
  // answered or reported. Access rights come back before remove_all, which could not empty an
  // unreadable folder. An answer left in the queue means that an expected dialog never came.
  Stop();
  SetFileFaultHook({});
  // Folders a test made unreadable, so that they can go.
  EXPECT_EQ(std::system(("chmod -R u+rwx '" + m_dir + "' 2>/dev/null").c_str()), 0);
  m_hook.Unregister();
  EXPECT_TRUE(m_hook.answers.empty()) << m_hook.answers.size() << " answers left unused";
  std::error_code ignored;
  std::filesystem::remove_all(m_dir, ignored);
}

bool TarneloWindow::Start(const std::vector<std::string>& args) {
  CTarneloApp& app = App();
  std::vector<std::string> all{"tarnelo"};
  all.insert(all.end(), args.begin(), args.end());
  // As the system gives them, and as wx keeps them: without those its
  // locale cannot convert.
  app.SetRawArguments(all);
  std::vector<std::wstring> wide;
  for (const std::string& a : all)
    if (DisplayPath(a) == a) wide.push_back(Utf8(a).ToStdWstring());
  // The pointers are taken in a second loop, once wide has its final size: a growing vector moves
  // its strings and would leave earlier pointers dangling. The closing null is not counted in
  // argc.
  std::vector<wchar_t*> argv;
  for (std::wstring& a : wide) argv.push_back(a.data());
  argv.push_back(nullptr);
  app.argc = static_cast<int>(wide.size());
  app.argv.Init(app.argc, argv.data());
  m_running = app.StartUp();
  if (m_running) {
    StartCountingReleases();
    Frame().Raise();
    // X refuses the focus to a window that is not viewable, so it has to be on the screen before
    // it gets the keyboard.
    WaitUntil([this] { return Frame().IsShownOnScreen(); }, "the window shown");
    GiveKeyboard(Frame());
  }
  return m_running;
}

void TarneloWindow::GiveKeyboard(wxTopLevelWindow& window) {
  // There is no window manager to give a window the keyboard.
  XSetInputFocus(InputDisplay(), TopLevelXid(window), RevertToPointerRoot, CurrentTime);
  XFlush(InputDisplay());
  WaitUntil([&window] { return window.IsActive(); }, "the window active");
}

void TarneloWindow::Stop() {
  if (!m_running) return;
  // Cleared first, so that the call from TearDown does nothing after a test that stopped the
  // program itself. Close(true) cannot be vetoed.
  m_running = false;
  if (CFrameWnd* frame = App().GetMainWnd()) frame->Close(true);
  Settle();
  wxTheApp->ProcessIdle();  // deletes the destroyed windows
  App().ExitInstance();
}

CTarneloApp& TarneloWindow::App() {
  return *static_cast<CTarneloApp*>(wxTheApp);
}

CFrameWnd& TarneloWindow::Frame() {
  CFrameWnd* frame = App().GetMainWnd();
  if (frame == nullptr) CannotGoOn("the program has no window");
  return *frame;
}

CTarneloView& TarneloWindow::View() {
  auto* view = dynamic_cast<CTarneloView*>(Frame().GetActiveView());
  if (view == nullptr) CannotGoOn("the window has no coding form");
  return *view;
}

wxTextCtrl* TarneloWindow::Box(int id) {
  auto* box = dynamic_cast<wxTextCtrl*>(View().FindWindow(id));
  if (box == nullptr) CannotGoOn("the form has no box " + std::to_string(id));
  return box;
}

LongTextView* TarneloWindow::TextView(int id) {
  auto* view = dynamic_cast<LongTextView*>(View().FindWindow(id));
  if (view == nullptr) CannotGoOn("the form has no long-text view " + std::to_string(id));
  return view;
}

// The view is tried first because Box throws for an id that is not a wxTextCtrl.
std::string TarneloWindow::BoxText(int id) {
  if (auto* view = dynamic_cast<LongTextView*>(View().FindWindow(id))) return view->GetText();
  return GetBoxText(Box(id));
}

void TarneloWindow::SetBox(int id, const std::string& utf8) {
  Box(id)->ChangeValue(Utf8(utf8));
}

// Works through events until neither the toolkit nor wx has one queued. Idle time can queue new
// ones, so both are looked at again after it. A window that never comes to rest is reported at the
// deadline instead of hanging the test.
void TarneloWindow::Settle() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitTimeoutMs);
  for (;;) {
    // What the toolkit's own requests brought comes before the reply to
    // this round trip.
    XSync(XDisplay(), False);
    if (!gdk_events_pending() && !wxTheApp->HasPendingEvents()) {
      // Idle time, as the user's window has it between events; what the
      // toolkit does in the background (laying out a long text) goes on
      // later, as it does for the user.
      wxTheApp->ProcessIdle();
      if (!gdk_events_pending() && !wxTheApp->HasPendingEvents()) return;
    }
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "the window was still busy after " << kWaitTimeoutMs << " ms";
      return;
    }
    while (gdk_events_pending()) gtk_main_iteration_do(FALSE);
    wxTheApp->ProcessPendingEvents();
  }
}

// The condition is looked at after settling and before the clock, so one that comes true at the
// last moment still counts. On timeout the failure is recorded and false returned; the test goes
// on unless the caller stops it.
bool TarneloWindow::WaitUntil(const std::function<bool()>& done, const std::string& what,
                              int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    Settle();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "waited " << timeout_ms << " ms for " << what;
      return false;
    }
    // Nothing is queued: wait for the next event (a timer, another
    // process's answer), looking again after a short while at most.
    wxEventLoopBase::GetActive()->DispatchTimeout(20);
  }
}

void TarneloWindow::TakeInFakedInput() {
  // Requests stay in Xlib's buffer until flushed, and the wait below pumps only the toolkit's
  // connection.
  XFlush(InputDisplay());
  if (!WaitUntil([] { return g_releasesTakenIn >= g_releasesFaked; },
                 "the window to take in the keys and clicks given to it"))
    g_releasesTakenIn = g_releasesFaked;  // one loss must not fail every later wait
}

void TarneloWindow::Focus(int id) {
  wxWindow* control = View().FindWindow(id);
  if (control == nullptr) CannotGoOn("the form has no control " + std::to_string(id));
  control->SetFocus();
  WaitUntil([this, id] { return FocusedId() == id; }, "the focus on box " + std::to_string(id));
}

void TarneloWindow::TypeText(const std::string& ascii) {
  Display* display = InputDisplay();
  for (const char c : ascii) {
    const KeySym sym = c == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(c));
    const KeyCode code = KeyCodeOf(sym);
    // A key gives its second symbol with Shift.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != sym;
    if (shifted) FakeKey(KeyCodeOf(XK_Shift_L), true);
    FakeKey(code, true);
    FakeKey(code, false);
    if (shifted) FakeKey(KeyCodeOf(XK_Shift_L), false);
  }
  TakeInFakedInput();
}

void TarneloWindow::PressKey(int key, int modifiers) {
  const KeyCode code = KeyCodeOf(KeySymOf(key));  // before any key is held down
  // Modifiers go down before the key and come up after it, in reverse order. Ctrl+Z thus adds two
  // releases, and both are waited for, so that no modifier is still held at the next key.
  std::vector<KeyCode> held;
  if (modifiers & wxMOD_CONTROL) held.push_back(KeyCodeOf(XK_Control_L));
  if (modifiers & wxMOD_SHIFT) held.push_back(KeyCodeOf(XK_Shift_L));
  if (modifiers & wxMOD_ALT) held.push_back(KeyCodeOf(XK_Alt_L));
  for (KeyCode modifier : held) FakeKey(modifier, true);
  FakeKey(code, true);
  FakeKey(code, false);
  for (auto it = held.rbegin(); it != held.rend(); ++it) FakeKey(*it, false);
  TakeInFakedInput();
}

void TarneloWindow::Click(wxWindow* window) {
  Display* display = InputDisplay();
  // The pointer has to be over the window before the button goes down, as the click goes to
  // whatever lies under it. A window of 80 x 30 at (100, 200) is clicked at (140, 215).
  const wxPoint centre = window->GetScreenRect().GetPosition() + window->GetSize() / 2;
  XTestFakeMotionEvent(display, -1, centre.x, centre.y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  ++g_releasesFaked;
  TakeInFakedInput();
}

void TarneloWindow::Drag(wxWindow* window, wxPoint from, wxPoint to) {
  Display* display = InputDisplay();
  // The two points are relative to the window's client area, while XTest wants screen positions.
  const wxPoint start = window->ClientToScreen(from);
  const wxPoint end = window->ClientToScreen(to);
  XTestFakeMotionEvent(display, -1, start.x, start.y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  // On the way, as a hand moves it.
  XTestFakeMotionEvent(display, -1, (start.x + end.x) / 2, (start.y + end.y) / 2, CurrentTime);
  XTestFakeMotionEvent(display, -1, end.x, end.y, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  ++g_releasesFaked;
  TakeInFakedInput();
}

void TarneloWindow::TurnWheel(wxWindow* window, int notches) {
  Display* display = InputDisplay();
  const wxPoint centre = window->GetScreenRect().GetPosition() + window->GetSize() / 2;
  XTestFakeMotionEvent(display, -1, centre.x, centre.y, CurrentTime);
  // X reports the wheel as buttons, 4 for up and 5 for down. A positive count therefore scrolls
  // down: 3 gives three presses of button 5.
  const unsigned button = notches > 0 ? 5 : 4;
  for (int i = 0; i < std::abs(notches); ++i) {
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
  }
  XFlush(display);
  Settle();
}

// Opens the menu with the Menu key or the right button, presses Down the given number of times and
// then Return, and gives back the labels, disabled ones in parentheses. The handlers refer to the
// locals items and closed, so they are unbound before these go away.
std::vector<std::string> TarneloWindow::ChooseInContextMenu(wxWindow* window, int downs, bool by_key) {
  std::vector<std::string> items;
  bool closed = false;
  // The keys go to the menu once it is on the screen and holds the
  // keyboard; they are sent from inside the loop that runs it.
  const auto on_open = [&, downs](wxMenuEvent& event) {
    event.Skip();
    wxMenu* menu = event.GetMenu();
    // items is filled at the first opening, so a later one neither adds labels nor sends the keys
    // again.
    if (menu == nullptr || !items.empty()) return;
    for (const wxMenuItem* item : menu->GetMenuItems()) {
      const std::string label = ToUtf8(item->GetItemLabelText());
      items.push_back(item->IsEnabled() ? label : "(" + label + ")");
    }
    wxTheApp->CallAfter([downs] {
      for (int i = 0; i < downs; ++i) {
        FakeKey(KeyCodeOf(XK_Down), true);
        FakeKey(KeyCodeOf(XK_Down), false);
      }
      FakeKey(KeyCodeOf(XK_Return), true);
      FakeKey(KeyCodeOf(XK_Return), false);
      XFlush(InputDisplay());
    });
  };
  const auto on_close = [&](wxMenuEvent& event) {
    event.Skip();
    closed = true;
  };
  window->Bind(wxEVT_MENU_OPEN, on_open);
  window->Bind(wxEVT_MENU_CLOSE, on_close);
  if (by_key) {
    PressKey(WXK_MENU);
  } else {
    Display* display = InputDisplay();
    const wxPoint centre = window->GetScreenRect().GetPosition() + window->GetSize() / 2;
    XTestFakeMotionEvent(display, -1, centre.x, centre.y, CurrentTime);
    XTestFakeButtonEvent(display, 3, True, CurrentTime);
    XTestFakeButtonEvent(display, 3, False, CurrentTime);
    ++g_releasesFaked;
    TakeInFakedInput();
  }
  WaitUntil([&] { return closed; }, "the context menu to open and close again");
  Settle();
  window->Unbind(wxEVT_MENU_OPEN, on_open);
  window->Unbind(wxEVT_MENU_CLOSE, on_close);
  return items;
}

void TarneloWindow::ClickButton(int id) {
  wxWindow* button = View().FindWindow(id);
  if (button == nullptr) CannotGoOn("the form has no button " + std::to_string(id));
  Click(button);
}

int TarneloWindow::FocusedId() {
  wxWindow* focus = wxWindow::FindFocus();
  return focus != nullptr ? focus->GetId() : wxID_NONE;
}

void TarneloWindow::ChooseCommand(unsigned command) {
  // The event goes straight to the frame, without opening a menu, and has been handled when
  // ProcessWindowEvent returns.
  wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(command));
  event.SetEventObject(Frame().GetMenuBar());
  Frame().ProcessWindowEvent(event);
  Settle();
}

std::vector<std::string> TarneloWindow::RecentFiles() {
  const RecentFileList* list = App().GetRecentFileList();
  return list != nullptr ? list->Entries() : std::vector<std::string>{};
}

std::string TarneloWindow::TempPath(const std::string& name) {
  return m_dir + "/" + name;
}

std::string TarneloWindow::ReadFile(const std::string& path) {
  // A file that is missing or empty gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void TarneloWindow::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Gives 158 characters, each with its own count: 0x21 comes once, 0x7E (i = 93) 94 times, 0xA1 95
// times and the last, 0xE0, 158 times. That makes 158 * 159 / 2 = 12561 characters in all.
std::string BigAlphabet() {
  std::string text;
  for (int i = 0; i < 158; ++i) {
    const int byte = i < 94 ? 0x21 + i : 0xA1 + (i - 94);
    for (int k = 0; k <= i; ++k) AppendWindows1252AsUtf8(static_cast<unsigned char>(byte), text);
  }
  return text;
}

// Searches depth first by the beginning of the label, as rfind from position 0 can match only
// there. The first match wins; null means none.
wxButton* ButtonOf(wxWindow* window, const std::string& label) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* button = dynamic_cast<wxButton*>(child);
        button != nullptr && ToUtf8(button->GetLabel()).rfind(label, 0) == 0)
      return button;
    if (wxButton* found = ButtonOf(child, label)) return found;
  }
  return nullptr;
}

void TarneloWindow::Encode(const std::string& text, int order) {
  Frame().Raise();
  Settle();
  SetBox(IDC_TEXT, text);
  SetBox(IDC_ORDER, std::to_string(order));
  ClickEncode();
}

// Goes round the form's boxes: the source is parsed, extended and encoded here, and the result is
// put straight into the view. A failed ASSERT leaves only this function, so the caller goes on.
void TarneloWindow::ShowSource(const std::string& text, int order, int extension) {
  Source source;
  std::string err;
  std::size_t line = 0;
  ASSERT_TRUE(ParseSource(text, SymbolSyntax::kText, &source, &line, &err)) << err;
  if (extension > 1) {
    Source extended;
    ASSERT_TRUE(ExtendSource(source, extension, &extended, &err)) << err;
    source = std::move(extended);
  }
  EncodeResult result;
  ASSERT_TRUE(EncodeSource(source, order, MergedNodePlace::kBelowEqual, &result, &err)) << err;
  View().LastResult().Set(std::make_shared<const EncodeResult>(std::move(result)));
  Settle();
}

void TarneloWindow::ChooseUnitByKeys(wxTopLevelWindow& window, wxChoice* choice, int steps) {
  // The focus may be on a window inside the choice, so its parents are searched too.
  const auto focused = [choice] {
    for (wxWindow* w = wxWindow::FindFocus(); w != nullptr; w = w->GetParent())
      if (w == choice) return true;
    return false;
  };
  GiveKeyboard(window);
  PressKey('V', wxMOD_ALT);
  ASSERT_TRUE(WaitUntil(focused, "the focus on «Valores:»"));
  // Worked out before the keys change the selection: from 2 with steps -1, one Up key and a wait
  // for 1. The target has to exist in the list, or the wait runs out and fails.
  const int wanted = choice->GetSelection() + steps;
  for (int i = 0; i < (steps < 0 ? -steps : steps); ++i) PressKey(steps < 0 ? WXK_UP : WXK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return choice->GetSelection() == wanted; }, "the unit chosen"));
}

}  // namespace tarnelo::testing
