// The program from the keyboard alone, in the real window: a view's keys are
// its own, Esc and Ctrl+W close a view, every mnemonic is one letter of its
// menu or window, Ctrl+Tab leaves a grid; the views open beside the form and
// where they were; a file comes in from the command line (a file:// address
// too) or dropped on the window.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include "app/coding/check_dialog.h"
#include "app/coding/code_ids.h"
#include "app/coding/code_menu.h"
#include "app/coding/decode_dialog.h"
#include "app/coding/source_dialog.h"
#include "app/resource.h"
#include "app/views/result_windows.h"
#include "app/views/stage_control.h"
#include "app/views/view_ids.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"
#include "tests/gui/gui_fixture.h"

namespace tarnelo::testing {
namespace {

std::string ClipboardText() {
  wxClipboardLocker lock;
  wxTextDataObject data;
  if (!lock || !wxTheClipboard->GetData(data)) return {};
  return ToUtf8(data.GetText());
}

void SetClipboardText(const std::string& text) {
  wxClipboardLocker lock;
  if (!!lock) wxTheClipboard->SetData(new wxTextDataObject(Utf8(text)));
}

// The letter a label's single '&' marks ("&&" is an ampersand), lower case;
// 0 when it has none.
wxUniChar MnemonicOf(const wxString& label) {
  for (size_t i = 0; i + 1 < label.length(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] == '&') {
      ++i;
      continue;
    }
    return wxString(label[i + 1]).Lower()[0];
  }
  return 0;
}

// Mnemonics seen in one menu or one window, and the labels that have each.
class Mnemonics {
 public:
  explicit Mnemonics(std::string where) : m_where(std::move(where)) {}

  void Add(const wxString& label) {
    if (const wxUniChar letter = MnemonicOf(label); letter != 0) m_labels[letter].push_back(ToUtf8(label));
  }
  // Every control of `window` that shows a label, inside its panels too; a
  // window of its own (a view, a dialog) is left to its own check.
  void AddControlsOf(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
      if (child->IsTopLevel()) continue;
      if (dynamic_cast<wxButton*>(child) != nullptr || dynamic_cast<wxStaticText*>(child) != nullptr ||
          dynamic_cast<wxCheckBox*>(child) != nullptr || dynamic_cast<wxRadioButton*>(child) != nullptr ||
          dynamic_cast<wxToggleButton*>(child) != nullptr || dynamic_cast<wxStaticBox*>(child) != nullptr)
        Add(child->GetLabel());
      AddControlsOf(child);
    }
  }
  // The clashes, one line each; "" when there are none.
  std::string Clashes() const {
    std::string clashes;
    for (const auto& [letter, labels] : m_labels) {
      if (labels.size() < 2) continue;
      clashes += m_where + ": Alt+" + ToUtf8(wxString(letter)) + " en";
      for (const std::string& label : labels) clashes += " «" + label + "»";
      clashes += "\n";
    }
    return clashes;
  }
  std::set<wxUniChar> Letters() const {
    std::set<wxUniChar> letters;
    for (const auto& entry : m_labels) letters.insert(entry.first);
    return letters;
  }

 private:
  std::string m_where;
  std::map<wxUniChar, std::vector<std::string>> m_labels;
};

std::string MenuClashes(wxMenu* menu, const std::string& where) {
  Mnemonics mnemonics(where);
  std::string clashes;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSeparator()) continue;
    mnemonics.Add(item->GetItemLabel());
    if (wxMenu* sub = item->GetSubMenu()) clashes += MenuClashes(sub, where + " > " + ToUtf8(item->GetItemLabel()));
  }
  return mnemonics.Clashes() + clashes;
}

class Keyboard : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  // The form's text encoded, with the form in front: a view may cover its
  // button.
  void Encode(const std::string& text) {
    Frame().Raise();
    Settle();
    SetBox(IDC_TEXT, text);
    ClickEncode();
  }

  template <class Window>
  Window* OpenAndFocus(unsigned command) {
    auto* window = OpenView<Window>(command);
    if (window == nullptr) throw TestCannotGoOn("the view did not open");
    GiveKeyboard(*window);
    return window;
  }

  // Whether a window of kind Window is on the screen.
  template <class Window>
  static bool Shown() {
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* view = dynamic_cast<Window*>(w); view != nullptr && view->IsShownOnScreen()) return true;
    }
    return false;
  }

  template <class Dialog>
  Dialog* ShowDialog(unsigned command, Dialog* (CodeMenu::*open)()) {
    ChooseCommand(command);
    Dialog* dialog = (View().Code().*open)();
    WaitUntil([&] { return dialog->IsShownOnScreen(); }, "the dialog shown");
    GiveKeyboard(*dialog);
    return dialog;
  }

  static bool FocusIsIn(wxWindow* window) {
    for (wxWindow* w = wxWindow::FindFocus(); w != nullptr; w = w->GetParent()) {
      if (w == window) return true;
    }
    return false;
  }

  void FocusGrid(wxGrid* grid) {
    grid->GetGridWindow()->SetFocus();
    WaitUntil([&] { return FocusIsIn(grid); }, "the grid focused");
  }

  static wxRect ScreenArea() { return wxDisplay(0u).GetClientArea(); }
};

// The form encoded a text; a view open beside it with the keyboard, the
// form's text changed: a view's Alt+C that reached the form would encode
// the new text.
TEST_F(Keyboard, AltCInAViewIsTheViewsOwnCopyAndNotTheFormsCodificar) {
  Encode("abracadabra");
  const std::string encoded = BoxText(IDC_ENCODED);
  ASSERT_NE(encoded, "");
  SetBox(IDC_TEXT, "zzzy");
  struct Case {
    const char* name;
    std::function<std::string()> open;  // opens the view; what its copy copies
  };
  const std::vector<Case> cases = {
      {"reducción", [&] { return OpenAndFocus<ReductionWindow>(kIdViewReduction)->Tsv(); }},
      {"estadísticas", [&] { return OpenAndFocus<StatisticsWindow>(kIdViewStatistics)->Text(); }},
      {"órdenes", [&] { return OpenAndFocus<OrdersWindow>(kIdViewOrders)->Text(); }},
      {"códigos", [&] { return OpenAndFocus<CodesWindow>(kIdViewCodes)->Text(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string copied = c.open();
    ASSERT_NE(copied, "");
    SetClipboardText("antes");
    PressKey('C', wxMOD_ALT);
    EXPECT_TRUE(WaitUntil([&] { return ClipboardText() == copied; }, "the view's text copied"));
    EXPECT_EQ(BoxText(IDC_ENCODED), encoded);
    EXPECT_EQ(BoxText(IDC_TEXT), "zzzy");
  }
  // The tree window has no Alt+C: it does nothing there either.
  OpenAndFocus<TreeWindow>(kIdViewTree);
  PressKey('C', wxMOD_ALT);
  EXPECT_EQ(BoxText(IDC_ENCODED), encoded);
  // In the form, Alt+C is still "Codificar".
  GiveKeyboard(Frame());
  Focus(IDC_TEXT);
  PressKey('C', wxMOD_ALT);
  EXPECT_TRUE(WaitUntil([&] { return BoxText(IDC_ENCODED) != encoded; }, "the form's text encoded"));
}

TEST_F(Keyboard, EscAndCtrlWCloseEveryViewAndLeaveTheForm) {
  // Without a result, only its sentence shown.
  OpenAndFocus<TreeWindow>(kIdViewTree);
  PressKey(WXK_ESCAPE);
  EXPECT_TRUE(WaitUntil([] { return !Shown<TreeWindow>(); }, "the tree without a result closed"));
  OpenAndFocus<CodesWindow>(kIdViewCodes);
  PressKey('W', wxMOD_CONTROL);
  EXPECT_TRUE(WaitUntil([] { return !Shown<CodesWindow>(); }, "the codes without a result closed"));
  Encode("abracadabra");
  const std::string encoded = BoxText(IDC_ENCODED);
  struct Key {
    int key;
    int modifiers;
    const char* name;
  };
  for (const Key& key : {Key{WXK_ESCAPE, 0, "Esc"}, Key{'W', wxMOD_CONTROL, "Ctrl+W"}}) {
    SCOPED_TRACE(key.name);
    const auto close = [&](auto* window, auto shown, const char* what) {
      SCOPED_TRACE(what);
      ASSERT_NE(window, nullptr);
      PressKey(key.key, key.modifiers);
      EXPECT_TRUE(WaitUntil([&] { return !shown(); }, std::string(what) + " closed"));
    };
    close(OpenAndFocus<ReductionWindow>(kIdViewReduction), [] { return Shown<ReductionWindow>(); }, "reducción");
    close(OpenAndFocus<TreeWindow>(kIdViewTree), [] { return Shown<TreeWindow>(); }, "árbol");
    close(OpenAndFocus<StatisticsWindow>(kIdViewStatistics), [] { return Shown<StatisticsWindow>(); },
          "estadísticas");
    close(OpenAndFocus<OrdersWindow>(kIdViewOrders), [] { return Shown<OrdersWindow>(); }, "órdenes");
    close(OpenAndFocus<CodesWindow>(kIdViewCodes), [] { return Shown<CodesWindow>(); }, "códigos");
  }
  Settle();
  EXPECT_TRUE(Frame().IsShownOnScreen());
  EXPECT_EQ(BoxText(IDC_ENCODED), encoded);
  // A closed view opens again, anew, with the result.
  auto* again = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Grid()->GetNumberRows(), 5);
}

TEST_F(Keyboard, NoTwoMnemonicsShareALetterInAMenuOrAWindow) {
  Encode("abracadabra");
  std::string clashes;
  wxMenuBar* bar = Frame().GetMenuBar();
  // The menu bar's titles and the form's controls are one window's.
  Mnemonics main_window("ventana principal");
  for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
    main_window.Add(bar->GetMenuLabel(m));
    clashes += MenuClashes(bar->GetMenu(m), "menú " + ToUtf8(bar->GetMenuLabel(m)));
  }
  main_window.AddControlsOf(View().GetWindow());
  clashes += main_window.Clashes();
  // The form's own letter, and a letter for every menu, so that each opens
  // from the keyboard.
  EXPECT_EQ(main_window.Letters().count('c'), 1u);
  for (size_t m = 0; m < bar->GetMenuCount(); ++m)
    EXPECT_NE(MnemonicOf(bar->GetMenuLabel(m)), 0) << ToUtf8(bar->GetMenuLabel(m));

  std::vector<std::pair<std::string, wxWindow*>> windows = {
      {"tabla de reducción", OpenView<ReductionWindow>(kIdViewReduction)},
      {"árbol", OpenView<TreeWindow>(kIdViewTree)},
      {"estadísticas", OpenView<StatisticsWindow>(kIdViewStatistics)},
      {"órdenes", OpenView<OrdersWindow>(kIdViewOrders)},
      {"códigos", OpenView<CodesWindow>(kIdViewCodes)},
      {"decodificar", ShowDialog(kIdCodeDecode, &CodeMenu::OpenDecode)},
      {"fuente", ShowDialog(kIdCodeSource, &CodeMenu::OpenSource)},
      {"comprobar", ShowDialog(kIdCodeCheck, &CodeMenu::OpenCheck)},
  };
  for (const auto& [name, window] : windows) {
    ASSERT_NE(window, nullptr) << name;
    Mnemonics mnemonics("ventana " + name);
    mnemonics.AddControlsOf(window);
    EXPECT_FALSE(mnemonics.Letters().empty()) << name;
    clashes += mnemonics.Clashes();
  }
  EXPECT_EQ(clashes, "");
}

// The menu that shared Alt+C with "Codificar" opens from the keyboard with
// its own letter, and Alt+C is still the button's.
TEST_F(Keyboard, TheCodigoMenuOpensByItsOwnLetter) {
  wxMenuBar* bar = Frame().GetMenuBar();
  const int code = bar->FindMenu(Utf8("Có&digo"));
  ASSERT_NE(code, wxNOT_FOUND);
  wxMenu* opened = nullptr;
  Frame().Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    if (opened == nullptr) opened = event.GetMenu();
    event.Skip();
  });
  Focus(IDC_TEXT);
  PressKey('D', wxMOD_ALT);
  EXPECT_TRUE(WaitUntil([&] { return opened != nullptr; }, "a menu opened"));
  EXPECT_EQ(opened, bar->GetMenu(static_cast<size_t>(code)));
  PressKey(WXK_ESCAPE);
  PressKey(WXK_ESCAPE);
  Settle();
  GiveKeyboard(Frame());
  SetBox(IDC_TEXT, "abracadabra");
  Focus(IDC_ORDER);
  PressKey('C', wxMOD_ALT);
  EXPECT_TRUE(WaitUntil([this] { return BoxText(IDC_ENCODED) != ""; }, "the encoded text"));
}

// A grid takes Tab for its cells; Ctrl+Tab and Ctrl+Shift+Tab take the
// keyboard out of it, to the controls after and before.
TEST_F(Keyboard, CtrlTabLeavesEachGridAndTabStaysInIt) {
  Encode("abracadabra");
  {
    SCOPED_TRACE("reducción");
    auto* view = OpenAndFocus<ReductionWindow>(kIdViewReduction);
    wxGrid* grid = view->Grid();
    FocusGrid(grid);
    grid->SetGridCursor(0, 0);
    PressKey(WXK_TAB);
    EXPECT_TRUE(FocusIsIn(grid));
    EXPECT_EQ(grid->GetGridCursorCol(), 1);
    PressKey(WXK_TAB, wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return !FocusIsIn(grid) && FocusIsIn(view); }, "the focus past the grid"));
    wxWindow* after = wxWindow::FindFocus();
    FocusGrid(grid);
    PressKey(WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(WaitUntil([&] { return !FocusIsIn(grid) && FocusIsIn(view); }, "the focus before the grid"));
    // Before the grid is the stages' slider, with "Valores:" and the buttons ahead of it.
    EXPECT_EQ(wxWindow::FindFocus(), static_cast<wxWindow*>(view->StageBar()->Slider()));
    EXPECT_NE(wxWindow::FindFocus(), after);
  }
  {
    SCOPED_TRACE("fuente");
    SourceDialog* dialog = ShowDialog(kIdCodeSource, &CodeMenu::OpenSource);
    wxGrid* grid = dialog->Grid();
    FocusGrid(grid);
    grid->SetGridCursor(1, 0);
    PressKey(WXK_TAB);
    EXPECT_EQ(grid->GetGridCursorCol(), 1);
    PressKey(WXK_TAB, wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == static_cast<wxWindow*>(dialog->Normalize()); }, "Normalizar focused"));
    FocusGrid(grid);
    grid->SetGridCursor(1, 1);
    PressKey(WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT);
    // Around the end, to the dialog's last box.
    EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == static_cast<wxWindow*>(dialog->AverageLength()); }, "the last box focused"));
  }
  {
    SCOPED_TRACE("comprobar");
    CheckDialog* dialog = ShowDialog(kIdCodeCheck, &CodeMenu::OpenCheck);
    wxGrid* grid = dialog->Grid();
    ASSERT_GT(grid->GetNumberRows(), 1);
    FocusGrid(grid);
    PressKey(WXK_TAB, wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return !FocusIsIn(grid) && FocusIsIn(dialog); }, "the focus past the grid"));
    wxWindow* after = wxWindow::FindFocus();
    EXPECT_NE(dynamic_cast<wxButton*>(after), nullptr);
    FocusGrid(grid);
    PressKey(WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(WaitUntil([&] { return !FocusIsIn(grid) && FocusIsIn(dialog); }, "the focus before the grid"));
    EXPECT_NE(wxWindow::FindFocus(), after);
  }
}

// Where a view first opens, for the form at three places on the screen.
TEST_F(Keyboard, AViewFirstOpensBesideTheFormNotOverIt) {
  const wxRect screen = ScreenArea();
  // A view's size, learnt from one that is then closed without a trace.
  auto* probe = OpenView<StatisticsWindow>(kIdViewStatistics);
  ASSERT_NE(probe, nullptr);
  const wxSize view = probe->GetSize();
  probe->Destroy();  // not closed: its place is not kept
  Settle();
  wxTheApp->ProcessIdle();
  // The form at its narrowest, with room beside it on one side only when
  // the screen is wide enough for the two (a ctest case runs on one).
  Frame().SetSize(wxSize(300, 500));
  Settle();
  const int narrowest = Frame().GetSize().x;
  struct Case {
    const char* name;
    wxRect form;
    std::function<bool(const wxRect& form, const wxRect& got)> where;
  };
  const auto disjoint = [](const wxRect& a, const wxRect& b) { return !a.Intersects(b); };
  std::vector<Case> cases;
  const int form_width = std::max(narrowest, screen.width - view.x - 40);
  if (form_width + 8 + view.x <= screen.width && 2 * (8 + view.x) + form_width > screen.width) {
    cases.push_back({"a la derecha", wxRect(screen.x, screen.y, form_width, 500),
                     [&](const wxRect& form, const wxRect& got) {
                       return got.x > form.GetRight() && disjoint(form, got);
                     }});
    cases.push_back({"a la izquierda", wxRect(screen.GetRight() + 1 - form_width, screen.y, form_width, 500),
                     [&](const wxRect& form, const wxRect& got) {
                       return got.GetRight() < form.x && disjoint(form, got);
                     }});
  } else {
    std::cout << "Sin sitio al lado del formulario en esta pantalla: solo en cascada\n";
  }
  // No room on either side: down from the form's corner, its title bar and
  // the top of its boxes in sight.
  cases.push_back({"en cascada", wxRect(screen.x + 200, screen.y, std::max(narrowest, screen.width - 400), 500),
                   [&](const wxRect& form, const wxRect& got) { return got.x > form.x && got.y > form.y; }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame().SetSize(c.form);
    Settle();
    const wxRect form = Frame().GetScreenRect();
    auto* window = OpenView<StatisticsWindow>(kIdViewStatistics);
    ASSERT_NE(window, nullptr);
    const wxRect got = window->GetScreenRect();
    EXPECT_TRUE(c.where(form, got)) << "form " << form.x << "," << form.y << " " << form.width << "x"
                                    << form.height << "; view " << got.x << "," << got.y << " " << got.width
                                    << "x" << got.height;
    EXPECT_TRUE(screen.Contains(got)) << got.x << "," << got.y;
    window->Destroy();
    Settle();
    wxTheApp->ProcessIdle();
  }
}

TEST_F(Keyboard, AViewOpensWhereItWasLastAtItsSizeWithinTheScreen) {
  const wxRect screen = ScreenArea();
  auto* view = OpenAndFocus<TreeWindow>(kIdViewTree);
  const wxRect placed(screen.x + 40, screen.y + 60, 640, 480);
  view->SetSize(placed);
  Settle();
  ASSERT_EQ(view->GetRect(), placed);
  PressKey(WXK_ESCAPE);
  ASSERT_TRUE(WaitUntil([] { return !Shown<TreeWindow>(); }, "the tree closed"));
  view = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetRect(), placed);

  // Open as the program ends, it is kept too, for the next run; another
  // view keeps its own place.
  const wxRect moved(screen.x + 100, screen.y + 120, 700, 500);
  view->SetSize(moved);
  Settle();
  auto* other = OpenView<OrdersWindow>(kIdViewOrders);
  ASSERT_NE(other, nullptr);
  const wxRect other_place = other->GetRect();
  Stop();
  ASSERT_TRUE(Start());
  view = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetRect(), moved);
  other = OpenView<OrdersWindow>(kIdViewOrders);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetRect(), other_place);

  // Kept off the screen (a display since unplugged) or bigger than it: back
  // whole on the screen.
  view->SetSize(wxRect(screen.GetRight() + 500, screen.y - 300, screen.width * 2, 300));
  view->Close();
  ASSERT_TRUE(WaitUntil([] { return !Shown<TreeWindow>(); }, "the tree closed"));
  view = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(view, nullptr);
  const wxRect back = view->GetRect();
  EXPECT_TRUE(screen.Contains(back)) << back.x << "," << back.y << " " << back.width << "x" << back.height;
  EXPECT_EQ(back.width, screen.width);
}

class CommandLine : public TarneloWindow {};

// As the desktop's recent list starts the program.
TEST_F(CommandLine, AFileAddressOpensItsFile) {
  const std::string path = TempPath("con espacio ñ%.txt");
  WriteFile(path, "hola\n");
  std::string address = "file://";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      address += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      address += '%';
      address += kHex[c >> 4];
      address += kHex[c & 15];
    }
  }
  for (const std::string& arg : {address, "file://localhost" + address.substr(7)}) {
    SCOPED_TRACE(arg);
    ASSERT_TRUE(Start({arg}));
    EXPECT_EQ(BoxText(IDC_TEXT), "hola\n");
    EXPECT_EQ(ToUtf8(Frame().GetTitle()), "con espacio ñ%.txt - tarnelo");
    Stop();
  }
  // After "--" it is a name, which is not there.
  ExpectAnswer({wxID_OK});
  EXPECT_FALSE(Start({"--", address}));
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_NE(Seen()[0].message.find("no existe"), std::string::npos) << Seen()[0].message;
  App().ExitInstance();
}

TEST_F(CommandLine, OfTwoFilesTheFirstOpensAndTheWindowSaysTheOtherDoesNot) {
  const std::string first = TempPath("a.txt");
  const std::string second = TempPath("b.txt");
  WriteFile(first, "primero");
  WriteFile(second, "segundo");
  ExpectAnswer({wxID_OK});
  ASSERT_TRUE(Start({first, second}));
  EXPECT_TRUE(WaitUntil([&] { return !Seen().empty(); }, "the message about b.txt"));
  EXPECT_EQ(BoxText(IDC_TEXT), "primero");
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].message, "Se abre un solo documento a la vez: no se abre «" + second + "».");
}

class FileDrop : public Keyboard {
 protected:
  // What the toolkit calls when files are let go over the window.
  void Drop(const std::vector<std::string>& paths) {
    wxDropTarget* target = Frame().GetDropTarget();
    auto* files = dynamic_cast<wxFileDropTarget*>(target);
    if (files == nullptr) throw TestCannotGoOn("the window takes no files");
    wxArrayString names;
    for (const std::string& path : paths) names.Add(Utf8(path));
    EXPECT_TRUE(files->OnDropFiles(10, 10, names));
    Settle();
  }
};

TEST_F(FileDrop, ADroppedFileOpensAfterTheQuestionAboutChanges) {
  const std::string path = TempPath("soltado.txt");
  WriteFile(path, "soltado\n");
  Drop({path});
  EXPECT_TRUE(WaitUntil([&] { return BoxText(IDC_TEXT) == "soltado\n"; }, "the dropped file open"));
  EXPECT_EQ(ToUtf8(Frame().GetTitle()), "soltado.txt - tarnelo");
  EXPECT_TRUE(Seen().empty());

  // With changes, the usual question; Cancelar keeps the text.
  Focus(IDC_TEXT);
  TypeText("cambiado");
  const std::string typed = BoxText(IDC_TEXT);
  const std::string other = TempPath("otro.txt");
  WriteFile(other, "otro\n");
  ExpectAnswer({wxID_CANCEL});
  Drop({other});
  EXPECT_TRUE(WaitUntil([&] { return Seen().size() == 1; }, "the question"));
  EXPECT_EQ(Seen()[0].message, "¿Desea guardar los cambios de soltado.txt?");
  EXPECT_EQ(BoxText(IDC_TEXT), typed);
  ExpectAnswer({wxID_NO});
  Drop({other});
  EXPECT_TRUE(WaitUntil([&] { return BoxText(IDC_TEXT) == "otro\n"; }, "the other file open"));
  EXPECT_EQ(ReadFile(path), "soltado\n");
}

TEST_F(FileDrop, OfSeveralDroppedFilesTheFirstOpensAndTheRestAreNamed) {
  const std::string a = TempPath("a.txt");
  const std::string b = TempPath("b.txt");
  const std::string c = TempPath("c.txt");
  for (const std::string& path : {a, b, c}) WriteFile(path, path);
  ExpectAnswer({wxID_OK});
  Drop({a, b, c});
  EXPECT_TRUE(WaitUntil([&] { return !Seen().empty(); }, "the message about the rest"));
  EXPECT_EQ(BoxText(IDC_TEXT), a);
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].message, "Se abre un solo documento a la vez: no se abren «" + b + "» ni «" + c + "».");
}

// The text boxes keep taking dropped text, and take a file manager's drop
// (files offered as text too) as files: the files' target ahead of text.
TEST_F(FileDrop, TheTextBoxesTakeFilesBeforeText) {
  for (const int id : {IDC_TEXT, IDC_ORDER}) {
    SCOPED_TRACE(id);
    auto* widget = static_cast<GtkWidget*>(Box(id)->GetHandle());
    if (GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    GtkTargetList* list = gtk_drag_dest_get_target_list(widget);
    ASSERT_NE(list, nullptr);
    gint count = 0;
    GtkTargetEntry* entries = gtk_target_table_new_from_list(list, &count);
    std::vector<std::string> targets;
    for (gint i = 0; i < count; ++i) targets.emplace_back(entries[i].target);
    gtk_target_table_free(entries, count);
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), "text/uri-list");
    EXPECT_NE(std::find(targets.begin(), targets.end(), "UTF8_STRING"), targets.end());
  }
}

}  // namespace
}  // namespace tarnelo::testing
