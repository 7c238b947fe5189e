// The shell: menus and their shortcut texts, the shortcut keys, the About
// box, the command line and the recent-file list across a restart.
#include <cstdio>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "tests/gui/gui_fixture.h"
#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "platform/command_ids.h"
#include "platform/frame_wnd.h"
#include "platform/menu_text.h"
#include "platform/wx_text.h"
#include "res/string_table.h"

namespace tarnelo::testing {
namespace {

// One menu entry as the tests compare it. Labels keep their "&", so an expected text must carry
// the mnemonic too.
struct MenuLine {
  std::string label;     // "" for a separator
  std::string shortcut;  // the text shown beside it
};

// Separators get a line of their own with two empty strings, so an index into the result is also
// the item's position in the menu.
std::vector<MenuLine> MenuLines(wxMenu* menu) {
  std::vector<MenuLine> lines;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSeparator())
      lines.push_back({"", ""});
    else
      lines.push_back({ToUtf8(item->GetItemLabel()), ToUtf8(ShownShortcutText(item))});
  }
  return lines;
}

class Shell : public TarneloWindow {};

TEST_F(Shell, MenusShowTheirCaptionsAndShortcutTexts) {
  ASSERT_TRUE(Start());
  wxMenuBar* bar = Frame().GetMenuBar();
  // The program's own menus stand between "&Editar" and "Ay&uda"; the three
  // of the shell keep their places and their items.
  const size_t menus = bar->GetMenuCount();
  // Stops the test here because the last menu is reached as menus - 1, which would wrap round for
  // a count of 0. With three menus the last index is 2.
  ASSERT_GE(menus, 3u);
  EXPECT_EQ(ToUtf8(bar->GetMenuLabel(0)), "&Archivo");
  EXPECT_EQ(ToUtf8(bar->GetMenuLabel(1)), "&Editar");
  EXPECT_EQ(ToUtf8(bar->GetMenuLabel(menus - 1)), "Ay&uda");
  // An ASSERT in a lambda leaves just the lambda. A wrong count therefore skips the indexing of
  // that menu, while the menus after it are still compared.
  const auto same = [](const std::vector<MenuLine>& got, const std::vector<MenuLine>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(want[i].label);
      EXPECT_EQ(got[i].label, want[i].label);
      EXPECT_EQ(got[i].shortcut, want[i].shortcut);
    }
  };
  same(MenuLines(bar->GetMenu(0)), {{"&Nuevo", "Ctrl+N"},
                                    {"&Abrir...", "Ctrl+A"},
                                    {"&Guardar", "Ctrl+G"},
                                    {"Guardar c&omo...", ""},
                                    {"", ""},
                                    {"Archivo reciente", ""},
                                    {"", ""},
                                    {"&Salir", ""}});
  same(MenuLines(bar->GetMenu(1)), {{"&Deshacer", "Ctrl+Z"},
                                    {"", ""},
                                    {"Cor&tar", "Ctrl+X"},
                                    {"&Copiar", "Ctrl+C"},
                                    {"&Pegar", "Ctrl+V"}});
  same(MenuLines(bar->GetMenu(menus - 1)), {{"&Acerca de tarnelo...", ""}});
  // No file has been opened yet, so the first recent-file command must be disabled.
  EXPECT_FALSE(bar->IsEnabled(WxIdOfCommand(kIdFileMruFile1)));
}

TEST_F(Shell, CtrlOOpensAndCtrlSSavesWhileTheShownTextsBindNothing) {
  ASSERT_TRUE(Start());
  Focus(IDC_TEXT);
  TypeText("hola");
  // Ctrl+A is the menu's text for Abrir, but in a box it selects all.
  PressKey('A', wxMOD_CONTROL);
  // The selection shows that the key reached the box.
  EXPECT_EQ(ToUtf8(Box(IDC_TEXT)->GetStringSelection()), "hola");
  // Ctrl+G neither saves.
  PressKey('G', wxMOD_CONTROL);
  // Checked after both keys, so it also proves that Ctrl+A brought up no file dialog.
  EXPECT_TRUE(Seen().empty());

  // The answer is queued before the key is pressed, because the dialog comes up while the key is
  // being handled.
  ExpectAnswer({wxID_CANCEL});
  PressKey('O', wxMOD_CONTROL);
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].kind, "file");
  EXPECT_EQ(Seen()[0].message, "Abrir");

  ExpectAnswer({wxID_CANCEL});
  PressKey('S', wxMOD_CONTROL);
  ASSERT_EQ(Seen().size(), 2u);
  EXPECT_EQ(Seen()[1].kind, "file");
  // The text has no file name yet, so saving asks for one. Cancelling must leave the typed text in
  // place.
  EXPECT_EQ(Seen()[1].message, "Guardar como");
  EXPECT_EQ(BoxText(IDC_TEXT), "hola");
}

TEST_F(Shell, CtrlNStartsAnEmptyFormAfterAskingToSave) {
  ASSERT_TRUE(Start());
  Focus(IDC_TEXT);
  TypeText("abracadabra");
  ClickEncode();
  // Makes sure there is a result to clear. Without it the check for empty boxes below could pass
  // on a form that was never filled.
  ASSERT_NE(BoxText(IDC_ENCODED), "");
  Focus(IDC_TEXT);
  ExpectAnswer({wxID_NO});
  PressKey('N', wxMOD_CONTROL);
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].message, "¿Desea guardar los cambios de Sin título?");
  for (int id : {IDC_TEXT, IDC_ENCODED, IDC_CODE_TABLE}) EXPECT_EQ(BoxText(id), "");
  // Order and entropy go back to starting values instead of being emptied like the three boxes
  // above.
  EXPECT_EQ(BoxText(IDC_ORDER), "2");
  EXPECT_EQ(BoxText(IDC_ENTROPY), "0");
  // The view keeps the text in a member besides the box, and both have to be cleared.
  EXPECT_EQ(View().m_text, "");
  // Nothing changed since, so a second New asks nothing.
  PressKey('N', wxMOD_CONTROL);
  EXPECT_EQ(Seen().size(), 1u);
}

TEST_F(Shell, F6HasNoPaneToMoveToAndChangesNothing) {
  ASSERT_TRUE(Start());
  Focus(IDC_TEXT);
  TypeText("abc");
  // The command's state and the keys are checked separately, since a disabled command alone
  // doesn't show that the key leaves focus and text untouched.
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdNextPane));
  PressKey(WXK_F6);
  PressKey(WXK_F6, wxMOD_SHIFT);
  EXPECT_EQ(FocusedId(), IDC_TEXT);
  EXPECT_EQ(BoxText(IDC_TEXT), "abc");
  EXPECT_TRUE(Seen().empty());
}

TEST_F(Shell, AboutBoxShowsIconAndTextsAndAceptarClosesIt) {
  ASSERT_TRUE(Start());
  std::vector<std::string> texts;
  bool icon_shown = false;
  std::string button;
  Answer answer;
  // Runs while the box is open and copies what it finds into the locals above, as the child
  // windows can't be read once the box is gone. The final click is what closes the box, so it
  // comes last.
  answer.while_shown = [&](wxDialog* dialog) {
    for (wxWindow* child : dialog->GetChildren()) {
      if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(ToUtf8(text->GetLabel()));
      if (auto* icon = dynamic_cast<wxStaticBitmap*>(child))
        icon_shown = icon->GetBitmap().IsOk() && icon->GetBitmap().GetWidth() == 32;
    }
    wxWindow* ok = dialog->FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    button = ToUtf8(ok->GetLabel());
    Click(ok);
  };
  ExpectAnswer(answer);
  ChooseCommand(kIdAppAbout);  // returns once the box is closed
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].message, "Acerca de tarnelo");
  // The count is asserted first because both entries are indexed next. They stand in the order of
  // the dialog's children.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "tarnelo Versión 4.3");
  EXPECT_FALSE(texts[1].empty());
  EXPECT_TRUE(icon_shown);
  EXPECT_EQ(button, "Aceptar");
}

TEST_F(Shell, CommandLineFileIsOpened) {
  const std::string path = TempPath("carta.txt");
  WriteFile(path, "Querida Ana:\r\n");
  ASSERT_TRUE(Start({path}));
  // The file's CR LF arrives in the box as a single LF, and the check below shows that this
  // doesn't count as a change.
  EXPECT_EQ(BoxText(IDC_TEXT), "Querida Ana:\n");
  EXPECT_EQ(ToUtf8(Frame().GetTitle()), "carta.txt - tarnelo");
  EXPECT_FALSE(View().GetDocument()->IsModified());
}

// Files the window cannot open, each with what its message must say.
struct Unopenable {
  std::string name;
  // Brings the path into its unopenable state. The test calls it, so a path can first hold a good
  // file and be spoilt later.
  std::function<void(const std::string& path)> make;
  // A fragment searched for in the message, not the whole message.
  std::string reason;
};

std::vector<Unopenable> UnopenableFiles() {
  return {
      {"no-existe.txt", [](const std::string&) {}, "no existe"},
      {"carpeta", [](const std::string& path) { ::mkdir(path.c_str(), 0700); }, "es una carpeta"},
      // As root every file is readable: the read fails in the layer.
      {"sin-permiso.txt",
       [](const std::string& path) {
         // The stream is a temporary, closed at the end of this statement, so the text is written
         // before the permissions are taken away.
         std::ofstream(path) << "secreto";
         ::chmod(path.c_str(), 0);
       },
       "no tiene permiso"},
  };
}

TEST_F(Shell, CommandLineFileThatCannotBeOpenedEndsStartUp) {
  for (const Unopenable& c : UnopenableFiles()) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath(c.name);
    c.make(path);
    FileFault unreadable(FileStep::kOpenForReading, "sin-permiso.txt", EACCES);
    // Dialogs are counted from here, so those of earlier passes don't matter.
    const size_t dialogs = Seen().size();
    ExpectAnswer({wxID_OK});
    EXPECT_FALSE(Start({path}));
    ASSERT_EQ(Seen().size(), dialogs + 1);
    const std::string& message = Seen().back().message;
    EXPECT_NE(message.find("«" + path + "»"), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(App().GetMainWnd(), nullptr);
    // Start returned false, so the shutdown is called by hand before the next pass starts the
    // program again.
    App().ExitInstance();
  }
}

TEST_F(Shell, FileOpenedFromTheMenuThatCannotBeReadChangesNothing) {
  ASSERT_TRUE(Start());
  Focus(IDC_TEXT);
  TypeText("abracadabra");
  ClickEncode();
  // Taken once before the loop: no failed opening in any pass may alter the list.
  const std::vector<std::string> recent = RecentFiles();
  for (const Unopenable& c : UnopenableFiles()) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath(c.name);
    c.make(path);
    FileFault unreadable(FileStep::kOpenForReading, "sin-permiso.txt", EACCES);
    const std::string title = ToUtf8(Frame().GetTitle());
    const std::string encoded = BoxText(IDC_ENCODED);
    // Answers are queued in the order the dialogs appear: the file choice, the question about
    // saving, then the error. Although the changes are given up with "No", the failed opening must
    // keep them.
    ExpectAnswer({wxID_OK, path});
    ExpectAnswer({wxID_NO});  // not saved
    ExpectAnswer({wxID_OK});  // the error
    ChooseCommand(kIdFileOpen);
    EXPECT_NE(Seen().back().message.find(c.reason), std::string::npos) << Seen().back().message;
    EXPECT_EQ(BoxText(IDC_TEXT), "abracadabra");
    EXPECT_EQ(BoxText(IDC_ENCODED), encoded);
    EXPECT_EQ(ToUtf8(Frame().GetTitle()), title);
    // The next pass relies on this too: an unmodified form would not ask about saving, and the
    // queued answers would be out of step.
    EXPECT_TRUE(View().GetDocument()->IsModified());
    EXPECT_EQ(RecentFiles(), recent);
  }
}

TEST_F(Shell, FileWithoutReadPermissionIsRefusedByTheSystem) {
  if (RunningAsRoot()) GTEST_SKIP() << "root reads every file; the layer's fault is tested instead";
  const std::string path = TempPath("cerrado.txt");
  WriteFile(path, "secreto");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  ASSERT_TRUE(Start());
  // Two answers are enough here, as the form is untouched and there is nothing to save.
  ExpectAnswer({wxID_OK, path});
  ExpectAnswer({wxID_OK});
  ChooseCommand(kIdFileOpen);
  EXPECT_NE(Seen().back().message.find("no tiene permiso"), std::string::npos);
  EXPECT_EQ(BoxText(IDC_TEXT), "");
}

TEST_F(Shell, RecentFileThatCannotBeOpenedAnyMoreLeavesTheList) {
  for (const Unopenable& c : UnopenableFiles()) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath(c.name);
    const std::string other = TempPath("otro.txt");
    // The file has to open properly once, or it would not get into the recent list.
    WriteFile(path, "antes");
    WriteFile(other, "otro");
    ASSERT_TRUE(Start({path}));
    ExpectAnswer({wxID_OK, other});
    ChooseCommand(kIdFileOpen);
    // Newest first: the file from the command line has moved to second place.
    ASSERT_EQ(RecentFiles(), (std::vector<std::string>{other, path}));
    // Gone, turned into a folder, or unreadable since it was last opened.
    std::remove(path.c_str());
    // The old file had to go first, since mkdir fails on a path that exists.
    c.make(path);
    FileFault unreadable(FileStep::kOpenForReading, "sin-permiso.txt", EACCES);
    ExpectAnswer({wxID_OK});
    // Commands count from 0, so + 1 is the second entry, the spoilt file.
    ChooseCommand(kIdFileMruFile1 + 1);
    EXPECT_NE(Seen().back().message.find(c.reason), std::string::npos) << Seen().back().message;
    EXPECT_EQ(BoxText(IDC_TEXT), "otro");
    EXPECT_EQ(ToUtf8(Frame().GetTitle()), "otro.txt - tarnelo");
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{other});
    wxMenu* file_menu = Frame().GetMenuBar()->GetMenu(0);
    // Four commands and a separator take positions 0 to 4, so the recent files begin at 5. With
    // one left, position 6 is the next separator.
    EXPECT_EQ(MenuLines(file_menu)[5].label, "&1 " + other);
    EXPECT_EQ(MenuLines(file_menu)[6].label, "");  // the separator follows at once
    Stop();
    EXPECT_EQ(ReadFile(App().GetProfilePath()).find(c.name), std::string::npos);
    ::rmdir(path.c_str());
    // rmdir clears the folder case and this the file case; for the path that doesn't exist both
    // fail without harm.
    std::remove(path.c_str());
  }
}

TEST_F(Shell, RecentFilesComeBackAfterARestart) {
  const std::string first = TempPath("uno.txt");
  // The "&" in the name tests that the menu escapes it while the profile stores it as it is.
  const std::string second = TempPath("dos & tres.txt");
  WriteFile(first, "uno");
  WriteFile(second, "dos");
  ASSERT_TRUE(Start({first}));
  ExpectAnswer({wxID_OK, second});
  ChooseCommand(kIdFileOpen);
  ASSERT_EQ(BoxText(IDC_TEXT), "dos");
  Stop();

  ASSERT_TRUE(Start());
  wxMenu* file_menu = Frame().GetMenuBar()->GetMenu(0);
  std::vector<std::string> labels;
  for (const MenuLine& line : MenuLines(file_menu)) labels.push_back(line.label);
  // A single "&" would mark a mnemonic, so the label doubles it. The file opened last gets number
  // 1, which puts uno.txt at 2.
  const std::vector<std::string> expected{
      "&Nuevo", "&Abrir...", "&Guardar", "Guardar c&omo...", "", "&1 " + TempPath("dos && tres.txt"),
      "&2 " + first, "", "&Salir"};
  EXPECT_EQ(labels, expected);
  const std::string profile = ReadFile(App().GetProfilePath());
  EXPECT_NE(App().GetProfilePath().find("/Local AppWizard-Generated Applications/tarnelo.ini"),
            std::string::npos);
  // wxFileConfig writes the section as "[Recent\ File\ List]".
  EXPECT_NE(profile.find("File\\ List]\nFile1=" + second + "\nFile2=" + first), std::string::npos)
      << profile;

  // Opening the second entry shows that the restored list works as commands and not merely as
  // labels.
  ChooseCommand(kIdFileMruFile1 + 1);
  EXPECT_EQ(BoxText(IDC_TEXT), "uno");
  EXPECT_EQ(ToUtf8(Frame().GetTitle()), "uno.txt - tarnelo");
}

}  // namespace
}  // namespace tarnelo::testing
