// The document's file changed by another program while the window has it
// open: Ctrl+S asks before it writes over the change, and the window, when
// it gets the focus back, says so once and offers to load the file again.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include <wx/frame.h>

#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "platform/command_ids.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"
#include "tests/gui/gui_fixture.h"
#include "text/line_breaks.h"

namespace tarnelo::testing {
namespace {

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Sets the file's modification time `seconds` from what it is.
void ShiftTime(const std::string& path, int seconds) {
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  timespec times[2] = {info.st_atim, info.st_mtim};
  times[1].tv_sec += seconds;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The ways another program changes a file: what it leaves there.
struct Change {
  const char* name;
  std::function<void(const std::string& path)> make;
  std::string left;  // the file's contents afterwards
};

std::vector<Change> Changes() {
  return {
      {"longer", [](const std::string& path) { Put(path, "anterior y más"); }, "anterior y más"},
      // The same size, written a moment later.
      {"same size, later",
       [](const std::string& path) {
         Put(path, "ANTERIOR");
         ShiftTime(path, 5);
       },
       "ANTERIOR"},
      // Another file renamed over it, of the same size and time: only the
      // inode tells.
      {"replaced by a file of the same size and time",
       [](const std::string& path) {
         struct stat info {};
         ASSERT_EQ(::stat(path.c_str(), &info), 0);
         const std::string other = path + ".nuevo";
         Put(other, "ANTERIOR");
         const timespec times[2] = {info.st_atim, info.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
         ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
       },
       "ANTERIOR"},
  };
}

class FileOnDisk : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
    m_path = TempPath("texto.txt");
  }
  void TearDown() override {
    if (m_other != nullptr) m_other->Destroy();
    TarneloWindow::TearDown();
  }

  void Open(const std::string& contents) {
    WriteFile(m_path, contents);
    ExpectAnswer({wxID_OK, m_path});
    if (View().GetDocument()->IsModified()) ExpectAnswer({wxID_NO});
    ChooseCommand(kIdFileOpen);
    ASSERT_EQ(BoxText(IDC_TEXT), contents);
  }

  void Edit(const std::string& text) {
    Box(IDC_TEXT)->SetValue(Utf8(text));
    Settle();
    ASSERT_TRUE(Modified());
  }

  bool Modified() { return View().GetDocument()->IsModified(); }

  // The keyboard to another window of the program's and back, as the user
  // going to another program and coming back.
  void LeaveAndComeBack(const std::function<void()>& meanwhile = {}) {
    if (m_other == nullptr) {
      m_other = new wxFrame(nullptr, wxID_ANY, Utf8("otra ventana"));
      m_other->Show();
      WaitUntil([this] { return m_other->IsShownOnScreen(); }, "the other window shown");
      Settle();
    }
    GiveKeyboard(*m_other);
    if (meanwhile) meanwhile();
    GiveKeyboard(Frame());
    Settle();
  }

  std::string ChangedText(const std::string& since = "abrió") const {
    return "El archivo «" + m_path + "» ha cambiado en el disco desde que se " + since + ".";
  }

  std::string m_path;
  wxFrame* m_other = nullptr;
};

TEST_F(FileOnDisk, SavingOverAChangeAsksAndNoSavesNothing) {
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.name);
    Open("anterior");
    Edit("nuevo");
    change.make(m_path);
    // No: nothing written, the edits still to save; asked again next time.
    for (int time = 0; time < 2; ++time) {
      ExpectAnswer({wxID_NO});
      PressKey('S', wxMOD_CONTROL);
      ASSERT_FALSE(Seen().empty());
      EXPECT_EQ(Seen().back().message, ChangedText() + " ¿Guardarlo de todos modos?");
      EXPECT_EQ(ReadFile(m_path), change.left);
      EXPECT_TRUE(Modified());
    }
    // Yes: saved, and the file saved is the one the next save compares.
    ExpectAnswer({wxID_YES});
    PressKey('S', wxMOD_CONTROL);
    EXPECT_EQ(ReadFile(m_path), "nuevo");
    EXPECT_FALSE(Modified());
    const std::size_t seen = Seen().size();
    Edit("más nuevo");
    PressKey('S', wxMOD_CONTROL);
    EXPECT_EQ(ReadFile(m_path), "más nuevo");
    EXPECT_EQ(Seen().size(), seen);
    // A change after a save is one since the save.
    Edit("otra vez");
    change.make(m_path);
    ExpectAnswer({wxID_NO});
    PressKey('S', wxMOD_CONTROL);
    ASSERT_FALSE(Seen().empty());
    EXPECT_EQ(Seen().back().message, ChangedText("guardó") + " ¿Guardarlo de todos modos?");
    EXPECT_EQ(ReadFile(m_path), change.left);
  }
}

TEST_F(FileOnDisk, SavingAnUnchangedOrRemovedFileAsksNothing) {
  Open("anterior");
  Edit("nuevo");
  const std::size_t seen = Seen().size();
  // Read again by another program, or its time set to what it was: no change.
  EXPECT_EQ(ReadFile(m_path), "anterior");
  ShiftTime(m_path, 0);
  PressKey('S', wxMOD_CONTROL);
  EXPECT_EQ(ReadFile(m_path), "nuevo");
  // Removed: saving makes it again, nothing is lost.
  Edit("otro");
  ASSERT_EQ(::unlink(m_path.c_str()), 0);
  PressKey('S', wxMOD_CONTROL);
  EXPECT_EQ(ReadFile(m_path), "otro");
  EXPECT_EQ(Seen().size(), seen) << Seen().back().message;
}

// Closing with unsaved edits: "yes, save" and then "no" to writing over the
// change keeps the window and its edits.
TEST_F(FileOnDisk, ClosingSavesOverAChangeOnlyWhenTold) {
  Open("anterior");
  Edit("nuevo");
  Changes()[0].make(m_path);
  const std::size_t seen = Seen().size();
  ExpectAnswer({wxID_YES});
  ExpectAnswer({wxID_NO});
  Frame().Close();
  Settle();
  ASSERT_EQ(Seen().size(), seen + 2);
  EXPECT_EQ(Seen().back().message, ChangedText() + " ¿Guardarlo de todos modos?");
  EXPECT_EQ(ReadFile(m_path), "anterior y más");
  ASSERT_NE(App().GetMainWnd(), nullptr);
  EXPECT_EQ(BoxText(IDC_TEXT), "nuevo");
}

TEST_F(FileOnDisk, ComingBackToAChangedFileOffersToLoadItOncePerChange) {
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.name);
    Open("anterior");
    // Nothing changed: nothing said.
    std::size_t seen = Seen().size();
    LeaveAndComeBack();
    EXPECT_EQ(Seen().size(), seen);
    // Without edits: loaded again on yes.
    ExpectAnswer({wxID_YES});
    LeaveAndComeBack([&] { change.make(m_path); });
    ASSERT_EQ(Seen().size(), seen + 1);
    EXPECT_EQ(Seen().back().message, ChangedText() + " ¿Volver a cargarlo?");
    EXPECT_EQ(BoxText(IDC_TEXT), change.left);
    EXPECT_FALSE(Modified());

    // With edits: they are lost only on yes, and the question says so.
    Open("anterior");
    Edit("mío");
    ExpectAnswer({wxID_NO});
    LeaveAndComeBack([&] { change.make(m_path); });
    const std::string asked = ChangedText() +
                              " Si lo vuelve a cargar, se perderán los cambios que no ha guardado. ¿Volver a cargarlo?";
    ASSERT_FALSE(Seen().empty());
    EXPECT_EQ(Seen().back().message, asked);
    EXPECT_EQ(BoxText(IDC_TEXT), "mío");
    EXPECT_TRUE(Modified());
    // The same change is not told twice.
    seen = Seen().size();
    LeaveAndComeBack();
    EXPECT_EQ(Seen().size(), seen);
    // A new one is.
    ExpectAnswer({wxID_YES});
    LeaveAndComeBack([&] {
      WriteFile(m_path, "tercera versión");
      ShiftTime(m_path, 10);
    });
    ASSERT_EQ(Seen().size(), seen + 1);
    EXPECT_EQ(Seen().back().message, asked);
    EXPECT_EQ(BoxText(IDC_TEXT), "tercera versión");
    EXPECT_FALSE(Modified());
  }
}

// Told and not loaded: the save that follows still asks before writing
// over the change, and the coming back after that question says nothing.
TEST_F(FileOnDisk, AChangeNotLoadedIsAskedAboutOnSaving) {
  Open("anterior");
  Edit("mío");
  ExpectAnswer({wxID_NO});
  LeaveAndComeBack([&] { Changes()[0].make(m_path); });
  ExpectAnswer({wxID_YES});
  PressKey('S', wxMOD_CONTROL);
  EXPECT_EQ(Seen().back().message, ChangedText() + " ¿Guardarlo de todos modos?");
  EXPECT_EQ(ReadFile(m_path), "mío");
  const std::size_t seen = Seen().size();
  LeaveAndComeBack();
  EXPECT_EQ(Seen().size(), seen);
  // Changed on disk and asked about on saving first: coming back after a
  // "no" says nothing more of that change.
  Edit("mío otra vez");
  Changes()[1].make(m_path);
  ExpectAnswer({wxID_NO});
  PressKey('S', wxMOD_CONTROL);
  LeaveAndComeBack();
  EXPECT_EQ(Seen().size(), seen + 1);
}

// A file that no longer opens: loading it again says why and keeps the
// edits, still to save.
TEST_F(FileOnDisk, AReloadThatFailsKeepsTheEdits) {
  Open("anterior");
  Edit("mío");
  const std::size_t seen = Seen().size();
  ExpectAnswer({wxID_YES});
  ExpectAnswer({wxID_OK});
  LeaveAndComeBack([&] { WriteFile(m_path, std::string("con\0nul", 7)); });
  ASSERT_EQ(Seen().size(), seen + 2);
  EXPECT_NE(Seen().back().message.find("hay un byte NUL"), std::string::npos) << Seen().back().message;
  EXPECT_EQ(BoxText(IDC_TEXT), "mío");
  EXPECT_TRUE(Modified());
  EXPECT_EQ(ToUtf8(Frame().GetTitle()), "texto.txt - tarnelo");
}

}  // namespace
}  // namespace tarnelo::testing
