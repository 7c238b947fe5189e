// What the window is given beyond what it serves: texts and files longer
// than it takes, and a damaged profile at start-up.
#include <sys/stat.h>

#include "tests/gui/gui_fixture.h"
#include "tests/gui/long_text.h"
#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "app/text_limit.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"
#include "res/string_table.h"

namespace tarnelo::testing {
namespace {

class TooBig : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
    Box(IDC_TEXT)->SetValue(Utf8("abracadabra"));  // typed: the document has changed
    Settle();
    ClickEncode();
    ASSERT_NE(BoxText(IDC_ENCODED), "");
  }

  std::vector<std::string> Snapshot() {
    std::vector<std::string> shown;
    for (int id : {IDC_ORDER, IDC_ENCODED, IDC_CODE_TABLE, IDC_ENTROPY, IDC_AVG_LENGTH})
      shown.push_back(BoxText(id));
    shown.push_back(ToUtf8(Frame().GetTitle()));
    return shown;
  }
};

TEST_F(TooBig, LimitIsWrittenAsPeopleReadIt) {
  EXPECT_EQ(GroupDigits(kMaxWindowText), "8 000 000");
  EXPECT_EQ(GroupDigits(999), "999");
  EXPECT_EQ(GroupDigits(1000), "1 000");
}

TEST_F(TooBig, FileOverTheLimitIsRefusedAndChangesNothing) {
  const std::string path = TempPath("grande.txt");
  WriteFile(path, RepeatedLines(kMaxWindowText + 1, 'a'));
  const std::vector<std::string> before = Snapshot();
  const std::vector<std::string> recent = RecentFiles();
  ExpectAnswer({wxID_OK, path});
  ExpectAnswer({wxID_NO});  // the typed text is not saved
  ExpectAnswer({wxID_OK});
  ChooseCommand(kIdFileOpen);
  const std::string& message = Seen().back().message;
  EXPECT_EQ(message, "No se puede abrir «" + path +
                         "»: tiene 8 000 001 caracteres y la ventana abre textos de hasta "
                         "8 000 000. Para textos más grandes use tarnelo-cli.");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(BoxText(IDC_TEXT), "abracadabra");
  EXPECT_TRUE(View().GetDocument()->IsModified());
  EXPECT_EQ(RecentFiles(), recent);

  // Bigger than any text at the limit: refused by its size, unread.
  WriteFile(path, std::string(kMaxWindowFileBytes + 1, 'a'));
  ExpectAnswer({wxID_OK, path});
  ExpectAnswer({wxID_NO});
  ExpectAnswer({wxID_OK});
  ChooseCommand(kIdFileOpen);
  EXPECT_EQ(Seen().back().message,
            "No se puede abrir «" + path +
                "»: ocupa 32 000 004 bytes, más que cualquier texto de 8 000 000 caracteres, lo "
                "más que abre la ventana. Para textos más grandes use tarnelo-cli.");
  EXPECT_EQ(Snapshot(), before);

  // A file at the limit opens.
  WriteFile(path, RepeatedLines(kMaxWindowText, 'a'));
  ExpectAnswer({wxID_OK, path});
  ExpectAnswer({wxID_NO});
  ChooseCommand(kIdFileOpen);
  EXPECT_EQ(Box(IDC_TEXT)->GetLastPosition(), static_cast<long>(kMaxWindowText));
  EXPECT_EQ(ToUtf8(Frame().GetTitle()), "grande.txt - tarnelo");
}

TEST_F(TooBig, FileOverTheLimitOnTheCommandLineEndsStartUp) {
  Stop();
  const std::string path = TempPath("grande.txt");
  WriteFile(path, std::string(kMaxWindowText + 1, 'a'));
  ExpectAnswer({wxID_OK});
  EXPECT_FALSE(Start({path}));
  EXPECT_NE(Seen().back().message.find("tarnelo-cli"), std::string::npos);
  EXPECT_EQ(App().GetMainWnd(), nullptr);
  App().ExitInstance();
}

TEST_F(TooBig, PastedTextOverTheLimitIsRefusedAtCodificar) {
  const std::string text = RepeatedLines(kMaxWindowText, 'b') + "\xC3\xB1";  // one more, an ñ
  SetBox(IDC_TEXT, text);
  const std::vector<std::string> before = Snapshot();
  ExpectAnswer({wxID_OK});
  ClickEncode();
  ASSERT_FALSE(Seen().empty());
  EXPECT_EQ(Seen().back().message,
            "El texto tiene 8 000 001 caracteres y la ventana codifica textos de hasta "
            "8 000 000. Para textos más grandes use tarnelo-cli.");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(BoxText(IDC_TEXT) == text);
  EXPECT_EQ(FocusedId(), IDC_TEXT);
  EXPECT_EQ(View().m_text, "abracadabra");  // not even transferred
}

// A profile damaged in each way the disk can leave it.
class DamagedProfile : public TarneloWindow {
 protected:
  std::string ProfileFile() {
    return m_dir + "/config/Local AppWizard-Generated Applications/tarnelo.ini";
  }
  void MakeProfileFolder() {
    ASSERT_EQ(std::system(("mkdir -p '" + ProfileFile().substr(0, ProfileFile().rfind('/')) + "'")
                              .c_str()),
              0);
  }
};

TEST_F(DamagedProfile, StartsWithWhatCanBeReadAndWritesASoundOneOnExit) {
  struct Case {
    std::string name;
    std::string bytes;
    bool unreadable;
    std::vector<std::string> kept;  // of the recent files it names
  };
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919 + 13) % 256);
  const std::string good = m_dir + "/bueno.txt";
  const Case cases[] = {
      {"binary junk", junk, false, {}},
      {"junk after a sound entry",
       "[Recent\\ File\\ List]\nFile1=" + good + "\nFile2=\x01\x02 basura\nFile3\n=\n[[[\n",
       false, {good}},
      {"relative and empty entries", "[Recent\\ File\\ List]\nFile1=\nFile2=otro.txt\n", false, {}},
      {"unreadable", "[Recent\\ File\\ List]\nFile1=" + good + "\n", true, {}},
  };
  const std::string opened = TempPath("abierto.txt");
  WriteFile(opened, "abierto");
  WriteFile(good, "bueno");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeProfileFolder();
    WriteFile(ProfileFile(), c.bytes);
    const size_t dialogs = Seen().size();
    {
      // As root every file is readable: the read fails in the layer, for
      // the whole run (each save reads what is on disk first).
      std::unique_ptr<FileFault> fault;
      if (c.unreadable)
        fault = std::make_unique<FileFault>(FileStep::kOpenForReading, "tarnelo.ini", EACCES);
      ASSERT_TRUE(Start());
      EXPECT_EQ(Seen().size(), dialogs);  // nothing said
      EXPECT_EQ(RecentFiles(), c.kept);
      ExpectAnswer({wxID_OK, opened});
      ChooseCommand(kIdFileOpen);
      Stop();
    }
    std::vector<std::string> expected{opened};
    expected.insert(expected.end(), c.kept.begin(), c.kept.end());
    // What was written is a profile the next start reads whole.
    ASSERT_TRUE(Start());
    EXPECT_EQ(RecentFiles(), expected);
    EXPECT_NE(ReadFile(ProfileFile()).find("File1=" + opened + "\n"), std::string::npos);
    Stop();
    std::remove(ProfileFile().c_str());
  }
}

TEST_F(DamagedProfile, FolderInItsPlaceIsLeftAloneWithoutAWord) {
  MakeProfileFolder();
  ASSERT_EQ(::mkdir(ProfileFile().c_str(), 0700), 0);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(RecentFiles().empty());
  const std::string opened = TempPath("abierto.txt");
  WriteFile(opened, "abierto");
  ExpectAnswer({wxID_OK, opened});
  ChooseCommand(kIdFileOpen);
  Stop();  // the save fails, silently
  EXPECT_TRUE(Seen().size() == 1u);  // the file dialog only
  struct stat info {};
  ASSERT_EQ(::stat(ProfileFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // Nothing left beside it either.
  EXPECT_EQ(ListFolder(ProfileFile().substr(0, ProfileFile().rfind('/'))),
            std::vector<std::string>{"tarnelo.ini"});
}

TEST_F(DamagedProfile, ProfileWithoutReadPermission) {
  if (RunningAsRoot()) GTEST_SKIP() << "root reads every file; the layer's fault is tested";
  MakeProfileFolder();
  WriteFile(ProfileFile(), "[Recent\\ File\\ List]\nFile1=/x\n");
  ASSERT_EQ(::chmod(ProfileFile().c_str(), 0), 0);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(RecentFiles().empty());
  Stop();
  EXPECT_EQ(ReadFile(ProfileFile()).find("File1=/x"), std::string::npos);
  ASSERT_TRUE(Start());  // readable again
  Stop();
  EXPECT_TRUE(Seen().empty());
}

}  // namespace
}  // namespace tarnelo::testing
