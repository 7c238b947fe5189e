// Files as they are found on disk: what the window shows of each, what it
// says, and what Ctrl+S leaves on disk. Nothing is lost in any of them.
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/gui/gui_fixture.h"
#include "tests/gui/long_text.h"
#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "app/text_limit.h"
#include "command/encode_request.h"
#include "command/input_check.h"
#include "platform/command_ids.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"
#include "text/cp1252.h"
#include "text/line_breaks.h"

namespace tarnelo::testing {
namespace {

bool IsLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

class DocumentFiles : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  // The document before each case: a saved file with its results shown.
  void OpenPrevious() {
    m_previous = TempPath("anterior.txt");
    WriteFile(m_previous, "abracadabra");
    ExpectAnswer({wxID_OK, m_previous});
    ChooseCommand(kIdFileOpen);
    ClickEncode();
    ASSERT_NE(BoxText(IDC_ENCODED), "");
    ASSERT_FALSE(Modified());
  }

  std::vector<std::string> Snapshot() {
    std::vector<std::string> shown;
    for (int id : {IDC_TEXT, IDC_ORDER, IDC_ENCODED, IDC_CODE_TABLE, IDC_ENTROPY, IDC_AVG_LENGTH})
      shown.push_back(BoxText(id));
    shown.push_back(ToUtf8(Frame().GetTitle()));
    return shown;
  }

  bool Modified() { return View().GetDocument()->IsModified(); }

  std::string m_previous;
};

struct FileCase {
  std::string name;
  // Makes the file in `dir`; returns the path to open.
  std::function<std::string(const std::string& dir)> make;
  bool opens;
  std::string shown;    // the text box, when it opens
  std::string message;  // part of what is said on opening; "" when nothing
  std::string title;    // the file's name in the title, when it opens
  std::string edit;     // the text typed before Ctrl+S; "" for none
  bool read_only = false;
  // What is on disk after Ctrl+S (for a refused file, Ctrl+S saves the
  // previous document).
  std::function<void(const std::string& dir)> on_disk;
};

std::string Utf16Le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

std::string Utf16Be(const std::u16string& text) {
  std::string bytes = "\xFE\xFF";
  for (char16_t c : text) {
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c & 0xFF);
  }
  return bytes;
}

TEST_F(DocumentFiles, EachFileShowsSaysAndSavesWhatItShould) {
  const std::string long_name(250, 'l');
  const FileCase cases[] = {
      {"NUL byte",
       [](const std::string& dir) {
         WriteFile(dir + "/nul.txt", std::string("abc\0def", 7));
         return dir + "/nul.txt";
       },
       false, "",
       "nul.txt»: hay un byte NUL en el byte 4, y un texto no puede contener el carácter 0.", "",
       "", false,
       [](const std::string& dir) {
         EXPECT_EQ(ReadFile(dir + "/nul.txt"), std::string("abc\0def", 7));
       }},
      {"NUL in UTF-16",
       [](const std::string& dir) {
         WriteFile(dir + "/nul16.txt", Utf16Le(u"ab") + std::string("\0\0", 2));
         return dir + "/nul16.txt";
       },
       false, "", "hay un byte NUL en el byte 7", "", "", false,
       [](const std::string& dir) { EXPECT_EQ(ReadFile(dir + "/nul16.txt").size(), 8u); }},
      {"UTF-16 LE with BOM",
       [](const std::string& dir) {
         WriteFile(dir + "/utf16.txt", Utf16Le(u"hola\r\nni\u00F1o \u03B1 \U0001F600"));
         return dir + "/utf16.txt";
       },
       true, "hola\nniño α 😀", "", "utf16.txt", "", false,
       [](const std::string& dir) {
         // Saved as UTF-8, the characters without a Windows-1252 form too.
         EXPECT_EQ(ReadFile(dir + "/utf16.txt"), "hola\r\nniño α 😀");
       }},
      {"UTF-16 BE with BOM",
       [](const std::string& dir) {
         WriteFile(dir + "/utf16be.txt", Utf16Be(u"caf\u00E9"));
         return dir + "/utf16be.txt";
       },
       true, "café", "", "utf16be.txt", "", false,
       [](const std::string& dir) { EXPECT_EQ(ReadFile(dir + "/utf16be.txt"), "café"); }},
      {"UTF-16 cut in half",
       [](const std::string& dir) {
         WriteFile(dir + "/roto16.txt", Utf16Le(u"ab") + "c");
         return dir + "/roto16.txt";
       },
       false, "", "el texto UTF-16 no es válido en el byte 7", "", "", false,
       [](const std::string& dir) { EXPECT_EQ(ReadFile(dir + "/roto16.txt").size(), 7u); }},
      {"UTF-8 with BOM",
       [](const std::string& dir) {
         WriteFile(dir + "/bom.txt", "\xEF\xBB\xBFni\xC3\xB1o");
         return dir + "/bom.txt";
       },
       true, "niño", "", "bom.txt", "niño y más", false,
       [](const std::string& dir) { EXPECT_EQ(ReadFile(dir + "/bom.txt"), "niño y más"); }},
      {"damaged UTF-8",
       [](const std::string& dir) {
         WriteFile(dir + "/roto.txt", "ni\xC3\xB1o\ncaf\xE9\n");
         return dir + "/roto.txt";
       },
       true, "niÃ±o\ncafé\n",
       "roto.txt» no es un texto UTF-8 válido: el byte 10 (0xE9) no forma "
       "parte de ningún carácter UTF-8. Se ha leído como Windows-1252",
       "roto.txt", "", false,
       [](const std::string& dir) {
         // Told before saving; saved as it was shown.
         EXPECT_EQ(ReadFile(dir + "/roto.txt"), "niÃ±o\r\ncafé\r\n");
       }},
      {"Windows-1252",
       [](const std::string& dir) {
         WriteFile(dir + "/windows.txt", "caf\xE9\r\nni\xF1o \x80");
         return dir + "/windows.txt";
       },
       true, "café\nniño €", "", "windows.txt", "", false,
       [](const std::string& dir) { EXPECT_EQ(ReadFile(dir + "/windows.txt"), "café\r\nniño €"); }},
      {"empty",
       [](const std::string& dir) {
         WriteFile(dir + "/vacio.txt", "");
         return dir + "/vacio.txt";
       },
       true, "", "", "vacio.txt", "", false,
       [](const std::string& dir) { EXPECT_EQ(ReadFile(dir + "/vacio.txt"), ""); }},
      {"symbolic link",
       [](const std::string& dir) {
         WriteFile(dir + "/destino.txt", "antes");
         EXPECT_EQ(::symlink("destino.txt", (dir + "/enlace.txt").c_str()), 0);
         return dir + "/enlace.txt";
       },
       true, "antes", "", "enlace.txt", "después", false,
       [](const std::string& dir) {
         EXPECT_TRUE(IsLink(dir + "/enlace.txt"));
         EXPECT_EQ(ReadFile(dir + "/destino.txt"), "después");
       }},
      {"hard link",
       [](const std::string& dir) {
         WriteFile(dir + "/uno.txt", "antes");
         EXPECT_EQ(::link((dir + "/uno.txt").c_str(), (dir + "/otro.txt").c_str()), 0);
         return dir + "/uno.txt";
       },
       true, "antes", "", "uno.txt", "después", false,
       [](const std::string& dir) {
         EXPECT_EQ(ReadFile(dir + "/otro.txt"), "después");
         struct stat info {};
         ASSERT_EQ(::stat((dir + "/uno.txt").c_str(), &info), 0);
         EXPECT_EQ(info.st_nlink, 2u);
       }},
      {"read-only file",
       [](const std::string& dir) {
         WriteFile(dir + "/lectura.txt", "antes");
         ::chmod((dir + "/lectura.txt").c_str(), 0444);
         return dir + "/lectura.txt";
       },
       true, "antes", "", "lectura.txt", "después", true,
       [](const std::string& dir) {
         EXPECT_EQ(ReadFile(dir + "/lectura.txt"), "antes");
         struct stat info {};
         ASSERT_EQ(::stat((dir + "/lectura.txt").c_str(), &info), 0);
         EXPECT_EQ(info.st_mode & 07777, 0444u);
       }},
      {"named pipe",
       [](const std::string& dir) {
         EXPECT_EQ(::mkfifo((dir + "/tuberia").c_str(), 0600), 0);
         return dir + "/tuberia";
       },
       false, "", "tuberia»: es una tubería con nombre, no un archivo.", "", "", false,
       [](const std::string& dir) {
         struct stat info {};
         ASSERT_EQ(::stat((dir + "/tuberia").c_str(), &info), 0);
         EXPECT_TRUE(S_ISFIFO(info.st_mode));
       }},
      {"name that is not UTF-8",
       [](const std::string& dir) {
         WriteFile(dir + "/latin\xE9.txt", "hola");
         return dir + "/latin\xE9.txt";
       },
       true, "hola", "", "latin\xEF\xBF\xBD.txt", "adiós", false,
       [](const std::string& dir) { EXPECT_EQ(ReadFile(dir + "/latin\xE9.txt"), "adiós"); }},
      {"250-byte name",
       [long_name](const std::string& dir) {
         WriteFile(dir + "/" + long_name, "largo");
         return dir + "/" + long_name;
       },
       true, "largo", "", long_name, "más largo", false,
       [long_name](const std::string& dir) {
         EXPECT_EQ(ReadFile(dir + "/" + long_name), "más largo");
         for (const std::string& name : ListFolder(dir))
           EXPECT_EQ(name.rfind(".tarnelo-", 0), std::string::npos) << name;
       }},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPrevious();
    const std::vector<std::string> before = Snapshot();
    const std::vector<std::string> recent = RecentFiles();
    const std::string path = c.make(m_dir);
    const size_t dialogs = Seen().size();
    ExpectAnswer({wxID_OK, path});
    if (!c.message.empty()) ExpectAnswer({wxID_OK});
    ChooseCommand(kIdFileOpen);
    ASSERT_EQ(Seen().size(), dialogs + (c.message.empty() ? 1 : 2));
    if (!c.message.empty()) {
      EXPECT_EQ(Seen().back().kind, "message");
      EXPECT_NE(Seen().back().message.find(c.message), std::string::npos) << Seen().back().message;
    }
    if (c.opens) {
      EXPECT_TRUE(BoxText(IDC_TEXT) == c.shown) << BoxText(IDC_TEXT);
      EXPECT_EQ(BoxText(IDC_ENCODED), "");
      EXPECT_EQ(ToUtf8(Frame().GetTitle()), c.title + " - tarnelo");
      EXPECT_EQ(RecentFiles().front(), path);
      EXPECT_FALSE(Modified());
    } else {
      EXPECT_NE(Seen().back().message.find("No se puede abrir «" + m_dir), std::string::npos);
      EXPECT_EQ(Snapshot(), before);
      EXPECT_EQ(RecentFiles(), recent);
      EXPECT_FALSE(Modified());
    }
    if (!c.edit.empty()) {
      Box(IDC_TEXT)->SetValue(Utf8(c.edit));
      Settle();
    }
    std::unique_ptr<FileFault> read_only;
    if (c.read_only) {
      // As root access() lets every file be written: the layer says no, as
      // the system does for a normal user (see FileStore's tests).
      if (RunningAsRoot())
        read_only = std::make_unique<FileFault>(FileStep::kCheckWritable, "lectura.txt", EACCES);
      ExpectAnswer({wxID_OK});
    }
    PressKey('S', wxMOD_CONTROL);
    if (c.read_only) {
      const std::string& message = Seen().back().message;
      EXPECT_NE(message.find("es de solo lectura"), std::string::npos) << message;
      EXPECT_NE(message.find("Guardar como"), std::string::npos) << message;
      EXPECT_TRUE(Modified());
      // Saved under another name, as the message says.
      const std::string other = m_dir + "/copia.txt";
      ExpectAnswer({wxID_OK, other});
      ChooseCommand(kIdFileSaveAs);
      EXPECT_EQ(ReadFile(other), c.edit);
      EXPECT_FALSE(Modified());
    } else if (!c.opens) {
      EXPECT_EQ(ReadFile(m_previous), "abracadabra");
    }
    c.on_disk(m_dir);
  }
}

TEST_F(DocumentFiles, TextAtTheLimitIsSavedAndOpenedAgain) {
  // Counted as the box counts: each line break one character, although the
  // file holds CR LF, and each character one, whatever its UTF-8 length.
  // Texts of line breaks only, or of four-byte characters, are in
  // DocumentText's tests: GTK takes a minute to lay out two million lines.
  struct Case {
    std::string name;
    std::string text;
  };
  const Case cases[] = {{"Spanish prose", LongSpanishText(kMaxWindowText)}};
  const std::string path = TempPath("limite.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBox(IDC_TEXT, c.text);
    ASSERT_EQ(Box(IDC_TEXT)->GetLastPosition(), static_cast<long>(kMaxWindowText));
    ExpectAnswer({wxID_OK, path});
    ChooseCommand(kIdFileSaveAs);
    ASSERT_GT(ReadFile(path).size(), kMaxWindowText);  // more bytes than characters
    ChooseCommand(kIdFileNew);
    ExpectAnswer({wxID_OK, path});
    ChooseCommand(kIdFileOpen);  // no message
    EXPECT_EQ(Box(IDC_TEXT)->GetLastPosition(), static_cast<long>(kMaxWindowText));
    EXPECT_TRUE(BoxText(IDC_TEXT) == c.text);
    EXPECT_EQ(ToUtf8(Frame().GetTitle()), "limite.txt - tarnelo");
    // And it encodes, as tarnelo-cli's request does.
    CodingFormValues expected;
    expected.m_text = ToCrLf(c.text);
    std::string err;
    ASSERT_TRUE(Utf8ToWindows1252InPlace(expected.m_text, nullptr, &err)) << err;
    EncodeResult result;
    ASSERT_TRUE(RunEncodeRequest(expected, &result, &err)) << err;
    ClickEncode();
    WaitUntil([this] { return BoxText(IDC_ENCODED) != ""; }, "the encoded text");
    EXPECT_TRUE(BoxText(IDC_ENCODED) == expected.m_encodedText);  // too long to print
    EXPECT_EQ(View().m_encodedText.size(), expected.m_encodedText.size());
  }
  // One character more is refused, saying how many it has.
  WriteFile(path, ReadFile(path) + "\r\n");
  ChooseCommand(kIdFileNew);
  ExpectAnswer({wxID_OK, path});
  ExpectAnswer({wxID_OK});
  ChooseCommand(kIdFileOpen);
  EXPECT_NE(Seen().back().message.find("tiene 8 000 001 caracteres"), std::string::npos)
      << Seen().back().message;
  EXPECT_EQ(BoxText(IDC_TEXT), "");
}

// The window says what the one input check says, as tarnelo-cli does.
TEST_F(DocumentFiles, CodificarRefusesATextWithTheInputChecksReason) {
  const std::string texts[] = {"hola \xF0\x9F\x98\x80", "a\xC3\xB1o \xCE\xB1\xCE\xB2",
                               RepeatedLines(kMaxWindowText, 'a') + "\xC3\xB1"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    std::string symbols = text;
    std::string reason;
    ASSERT_FALSE(CheckText(&symbols, TextForm::kUtf8, kWindowDoor, nullptr, nullptr, &reason));
    SetBox(IDC_TEXT, text);
    ExpectAnswer({wxID_OK});
    ClickEncode();
    // Whatever sentence the window makes of it (its first letter may be a
    // capital).
    EXPECT_NE(Seen().back().message.find(reason.substr(1)), std::string::npos)
        << Seen().back().message << "\n" << reason;
    EXPECT_EQ(BoxText(IDC_ENCODED), "");
  }
}

TEST_F(DocumentFiles, OddFilesOnTheCommandLine) {
  Stop();
  // A named pipe ends start-up at once with its message, instead of waiting
  // for a writer.
  const std::string fifo = TempPath("tuberia");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ExpectAnswer({wxID_OK});
  EXPECT_FALSE(Start({fifo}));
  EXPECT_NE(Seen().back().message.find("es una tubería con nombre"), std::string::npos)
      << Seen().back().message;
  App().ExitInstance();

  // A name that is not UTF-8 opens like any other.
  const std::string latin = TempPath("latin\xE9.txt");
  WriteFile(latin, "hola");
  ASSERT_TRUE(Start({latin}));
  EXPECT_EQ(BoxText(IDC_TEXT), "hola");
  EXPECT_EQ(ToUtf8(Frame().GetTitle()), "latin\xEF\xBF\xBD.txt - tarnelo");
  EXPECT_EQ(RecentFiles().front(), latin);
  EXPECT_EQ(View().GetDocument()->GetPathName(), latin);
}

}  // namespace
}  // namespace tarnelo::testing
