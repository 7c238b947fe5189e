// Documents: the text box's text saved as UTF-8 with CR LF and opened back,
// the save prompt, and read and write errors that change nothing.
#include <sys/stat.h>

#include "tests/gui/gui_fixture.h"
#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"
#include "res/string_table.h"

namespace tarnelo::testing {
namespace {

// Each test begins with the program running and no file given at start-up. Dialogs are answered in
// advance: ExpectAnswer is called once per dialog, in the order they will appear, before the
// command that raises them.
class Documents : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    // A fatal failure here makes googletest skip the test body, so no test runs against a window
    // that did not start.
    ASSERT_TRUE(Start());
  }

  // Text as the user would leave it: typed, so the document has changed.
  void UserText(const std::string& utf8) {
    // SetValue sends wxWidgets' text-changed event, as typing does; ChangeValue would send none.
    Box(IDC_TEXT)->SetValue(Utf8(utf8));
    Settle();
  }

  void Encode() { ClickEncode(); }

  // Boxes and title go in a fixed order, so comparing two snapshots with EXPECT_EQ finds a change
  // in any of them. The modified flag is not included; tests check it apart.
  std::vector<std::string> Snapshot() {
    std::vector<std::string> boxes;
    for (int id : {IDC_TEXT, IDC_ORDER, IDC_ENCODED, IDC_CODE_TABLE, IDC_ENTROPY, IDC_AVG_LENGTH})
      boxes.push_back(BoxText(id));
    boxes.push_back(ToUtf8(Frame().GetTitle()));
    return boxes;
  }

  bool Modified() { return View().GetDocument()->IsModified(); }
};

TEST_F(Documents, SaveWritesTheTextAsUtf8WithCrLfAndOpenBringsItBack) {
  UserText("Hola\nañoranza €");
  // Differs from the 2 that a new document shows, so the check after Ctrl+N proves the box was
  // reset.
  SetBox(IDC_ORDER, "3");
  Encode();
  ASSERT_TRUE(Modified());
  const std::string path = TempPath("texto.txt");
  ExpectAnswer({wxID_OK, path});
  PressKey('S', wxMOD_CONTROL);
  // The 15 characters become 19 bytes: one more for the CR, one more for ñ and two more for €.
  EXPECT_EQ(ReadFile(path), "Hola\r\na\xC3\xB1oranza \xE2\x82\xAC");
  EXPECT_FALSE(Modified());
  EXPECT_EQ(ToUtf8(Frame().GetTitle()), "texto.txt - tarnelo");

  PressKey('N', wxMOD_CONTROL);  // saved, so no question
  EXPECT_EQ(BoxText(IDC_TEXT), "");
  EXPECT_EQ(BoxText(IDC_ORDER), "2");
  EXPECT_EQ(ToUtf8(Frame().GetTitle()), "Sin título - tarnelo");

  Focus(IDC_TEXT);
  TypeText("abracadabra");
  Encode();
  // Open asks for the file first and about the unsaved text second, so the answers are queued in
  // that order.
  ExpectAnswer({wxID_OK, path});
  ExpectAnswer({wxID_NO});  // the typing is not kept
  PressKey('O', wxMOD_CONTROL);
  EXPECT_EQ(BoxText(IDC_TEXT), "Hola\nañoranza €");
  // The old text's results are gone.
  EXPECT_EQ(BoxText(IDC_ENCODED), "");
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), "");
  EXPECT_EQ(BoxText(IDC_ENTROPY), "0");
  EXPECT_FALSE(Modified());
  EXPECT_EQ(ToUtf8(Frame().GetTitle()), "texto.txt - tarnelo");
  // Saving again writes the same bytes without asking for a name.
  UserText("Hola\nañoranza €");
  // No answer is queued: the document took its path from the file just opened.
  PressKey('S', wxMOD_CONTROL);
  EXPECT_EQ(ReadFile(path), "Hola\r\na\xC3\xB1oranza \xE2\x82\xAC");
}

TEST_F(Documents, TextWithoutWindows1252FormIsSavedAndOpenedWhole) {
  const std::string text = "r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80 \xCE\xB1";  // "résumé 😀 α"
  UserText(text);
  const std::string path = TempPath("emoji.txt");
  ExpectAnswer({wxID_OK, path});
  ChooseCommand(kIdFileSaveAs);
  // The text has no line break, so the bytes on disk equal the string as typed.
  EXPECT_EQ(ReadFile(path), text);
  // Empties the box, so the text compared below can only have come from the file.
  ChooseCommand(kIdFileNew);
  ExpectAnswer({wxID_OK, path});
  ChooseCommand(kIdFileOpen);
  EXPECT_EQ(BoxText(IDC_TEXT), text);
}

TEST_F(Documents, NewAsksToSaveAndEachAnswerDoesWhatItSays) {
  struct Case {
    int answer;
    bool saved;
    bool form_reset;
  };
  // Cancel must stay last: it leaves the document modified, and the New that opens another round
  // would then ask a question with no answer queued.
  const Case cases[] = {{wxID_NO, false, true}, {wxID_YES, true, true}, {wxID_CANCEL, false, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::string path = TempPath("nuevo" + std::to_string(++n) + ".txt");
    ChooseCommand(kIdFileNew);
    UserText("abracadabra");
    Encode();
    const std::vector<std::string> before = Snapshot();
    ExpectAnswer({c.answer});
    // The document has no name yet, so Yes leads on to a file dialog, which is then the last one
    // seen.
    if (c.answer == wxID_YES) ExpectAnswer({wxID_OK, path});
    ChooseCommand(kIdFileNew);
    EXPECT_EQ(Seen().back().kind, c.answer == wxID_YES ? "file" : "message");
    struct stat info {};
    // Each round has its own path, so a file found there was written by this answer.
    EXPECT_EQ(::stat(path.c_str(), &info) == 0, c.saved);
    if (c.saved) {
      EXPECT_EQ(ReadFile(path), "abracadabra");
    }
    if (c.form_reset) {
      EXPECT_EQ(BoxText(IDC_TEXT), "");
      EXPECT_EQ(BoxText(IDC_ENCODED), "");
      EXPECT_FALSE(Modified());
    } else {
      EXPECT_EQ(Snapshot(), before);
      EXPECT_TRUE(Modified());
    }
  }
}

TEST_F(Documents, ClosingTheWindowAsksToSave) {
  UserText("sin guardar");
  ExpectAnswer({wxID_CANCEL});
  // Close without force lets the window refuse, which is how Cancel keeps it open.
  Frame().Close();
  Settle();
  ASSERT_NE(App().GetMainWnd(), nullptr);
  EXPECT_TRUE(Frame().IsShown());
  EXPECT_EQ(BoxText(IDC_TEXT), "sin guardar");
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].kind, "message");
}

TEST_F(Documents, FilesOpenWhateverTheyHold) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  // In windows.txt, 0xE9 followed by CR is not valid UTF-8, so the bytes are read as Windows-1252,
  // where 0x80 is €.
  const Case cases[] = {
      {"vacio.txt", "", ""},
      {"windows.txt", "caf\xE9\r\nni\xF1o \x80", "café\nniño €"},
      {"bom.txt", "\xEF\xBB\xBFhola", "hola"},
      {"unix.txt", "a\nb", "a\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Typed anew each round, so the save question comes up and there are old results to clear.
    UserText("abracadabra");
    Encode();
    const std::string path = TempPath(c.name);
    WriteFile(path, c.bytes);
    ExpectAnswer({wxID_OK, path});
    ExpectAnswer({wxID_NO});
    ChooseCommand(kIdFileOpen);
    EXPECT_EQ(BoxText(IDC_TEXT), c.shown);
    EXPECT_EQ(BoxText(IDC_ENCODED), "");
    EXPECT_EQ(BoxText(IDC_AVG_LENGTH), "0");
    EXPECT_FALSE(Modified());
  }
}

TEST_F(Documents, ReadErrorIsShownAndChangesNothing) {
  UserText("abracadabra");
  Encode();
  const std::vector<std::string> before = Snapshot();
  for (const std::string& path : {TempPath("no-existe.txt"), TempPath("")}) {
    SCOPED_TRACE(path);
    ExpectAnswer({wxID_OK, path});
    // Answering No does not yet discard the text: the read fails afterwards, and the boxes, title
    // and modified flag must all survive. The second path can therefore be compared with the same
    // snapshot.
    ExpectAnswer({wxID_NO});  // the typing is not saved
    ExpectAnswer({wxID_OK});  // the error
    ChooseCommand(kIdFileOpen);
    EXPECT_EQ(Seen().back().kind, "message");
    EXPECT_NE(Seen().back().message.find("No se puede"), std::string::npos) << Seen().back().message;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(Modified());
  }
}

TEST_F(Documents, WriteErrorIsShownAndTheDocumentStaysUnsaved) {
  const std::string old_file = TempPath("anterior.txt");
  WriteFile(old_file, "anterior");
  ExpectAnswer({wxID_OK, old_file});
  // Gives the document a name, which a failed Save As must not replace in the title.
  ChooseCommand(kIdFileOpen);
  UserText("cambiado");
  for (const std::string& path : {TempPath("falta/carpeta.txt"), TempPath("")}) {
    SCOPED_TRACE(path);
    ExpectAnswer({wxID_OK, path});
    ExpectAnswer({wxID_OK});  // the error
    ChooseCommand(kIdFileSaveAs);
    EXPECT_NE(Seen().back().message.find("No se puede guardar"), std::string::npos)
        << Seen().back().message;
    EXPECT_TRUE(Modified());
    EXPECT_EQ(ToUtf8(Frame().GetTitle()), "anterior.txt - tarnelo");
    EXPECT_EQ(BoxText(IDC_TEXT), "cambiado");
  }
  // The failed saves must not have fallen back on the document's own file.
  EXPECT_EQ(ReadFile(old_file), "anterior");
}

}  // namespace
}  // namespace tarnelo::testing
