// Saves that fail: a folder without write permission, a full disk, the
// process killed halfway. The old file is whole afterwards, the user is told
// which file and why, and no temporary file is taken for the document.
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/gui/gui_fixture.h"
#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "platform/box_text.h"
#include "text/line_breaks.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"
#include "res/string_table.h"

namespace tarnelo::testing {
namespace {

class SaveFaults : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  // Opens `path` (holding "anterior") and changes its text.
  void OpenAndChange(const std::string& path, const std::string& new_text) {
    WriteFile(path, "anterior");
    ExpectAnswer({wxID_OK, path});
    ChooseCommand(kIdFileOpen);
    ASSERT_EQ(BoxText(IDC_TEXT), "anterior");
    Box(IDC_TEXT)->SetValue(Utf8(new_text));
    Settle();
  }

  // Ctrl+S fails: the message names the file and `reason`, and nothing of
  // the old file or of the window has changed.
  void ExpectFailedSave(const std::string& path, const std::string& reason,
                        const std::string& new_text) {
    const std::vector<std::string> folder = ListFolder(Folder(path));
    ExpectAnswer({wxID_OK});
    PressKey('S', wxMOD_CONTROL);
    ASSERT_FALSE(Seen().empty());
    const std::string& message = Seen().back().message;
    EXPECT_NE(message.find("No se puede guardar «" + path + "»"), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    EXPECT_NE(message.find("El archivo anterior no ha cambiado."), std::string::npos) << message;
    EXPECT_EQ(ReadFile(path), "anterior");
    EXPECT_EQ(ListFolder(Folder(path)), folder);  // no temporary left
    EXPECT_TRUE(View().GetDocument()->IsModified());
    EXPECT_TRUE(BoxText(IDC_TEXT) == new_text);
    EXPECT_EQ(ToUtf8(Frame().GetTitle()), path.substr(path.rfind('/') + 1) + " - tarnelo");
  }

  static std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }
};

TEST_F(SaveFaults, EachFailingStepLeavesTheOldFileAndSaysWhy) {
  struct Case {
    FileStep step;
    int error_number;
    std::string reason;
  };
  // As root no permission stops a write, and no disk is full on demand:
  // the layer fails where the system would.
  const Case cases[] = {
      {FileStep::kCreateTemporary, EACCES, "no tiene permiso"},
      {FileStep::kCreateTemporary, EROFS, "solo lectura"},
      {FileStep::kWrite, ENOSPC, "no queda espacio en el disco"},
      {FileStep::kWrite, EDQUOT, "cuota"},
      {FileStep::kWrite, EIO, "entrada/salida"},
      {FileStep::kRename, EACCES, "no tiene permiso"},
  };
  const std::string path = TempPath("texto.txt");
  OpenAndChange(path, "nuevo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    FileFault fault(c.step, "texto.txt", c.error_number);
    ExpectFailedSave(path, c.reason, "nuevo");
  }
  // Without the fault the same save goes through.
  PressKey('S', wxMOD_CONTROL);
  EXPECT_EQ(ReadFile(path), "nuevo");
  EXPECT_FALSE(View().GetDocument()->IsModified());
}

TEST_F(SaveFaults, FolderWithoutWritePermission) {
  if (RunningAsRoot()) GTEST_SKIP() << "root writes in any folder; the layer's fault is tested";
  const std::string dir = TempPath("cerrada");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  const std::string path = dir + "/texto.txt";
  OpenAndChange(path, "nuevo");
  ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);
  ExpectFailedSave(path, "no tiene permiso", "nuevo");
}

TEST_F(SaveFaults, FullDisk) {
  if (!RunningAsRoot()) GTEST_SKIP() << "mounting a small disk needs root; the layer's fault is tested";
  const std::string dir = TempPath("disco");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const std::string path = dir + "/texto.txt";
  // Far more than the disk holds.
  const std::string big(200000, 'x');
  OpenAndChange(path, big);
  ExpectFailedSave(path, "no queda espacio en el disco", big);
  EXPECT_EQ(::umount(dir.c_str()), 0);
}

TEST_F(SaveFaults, ProcessKilledDuringASaveLeavesTheOldFileAndNoDocumentBehind) {
  // Killed while writing (the temporary file half written) and between the
  // write and the rename (written whole).
  struct Case {
    const char* when;
    FileStep step;
    int times;  // steps that pass before the kill
  };
  const Case cases[] = {{"writing", FileStep::kWrite, 1}, {"renaming", FileStep::kRename, 0}};
  const std::string path = TempPath("texto.txt");
  // More than one piece of writing.
  std::string text;
  while (text.size() < 3u << 19) text += "En un lugar de la Mancha\n";
  OpenAndChange(path, text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // The same document saving the same text, killed at that step.
      ::alarm(30);
      int left = c.times;
      SetFileFaultHook([&left, step = c.step](FileStep at, const std::string&) {
        if (at == step && left-- == 0) ::raise(SIGKILL);
        return 0;
      });
      View().GetDocument()->OnSaveDocument(path);
      ::_exit(3);  // not killed: the test fails below
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(ReadFile(path), "anterior");
    // What the killed save left is hidden, short whatever the document's
    // name, and not the document.
    const std::vector<std::string> names = ListFolder(TempPath(""));
    std::vector<std::string> temporaries;
    for (const std::string& name : names)
      if (name.rfind(".tarnelo-", 0) == 0) temporaries.push_back(name);
    ASSERT_EQ(temporaries.size(), 1u) << ::testing::PrintToString(names);
    EXPECT_EQ(temporaries[0].size(), 15u) << temporaries[0];

    // The window opens the old file, and its next save sweeps the leftover.
    ExpectAnswer({wxID_OK, path});
    if (View().GetDocument()->IsModified()) ExpectAnswer({wxID_NO});
    ChooseCommand(kIdFileOpen);
    EXPECT_EQ(BoxText(IDC_TEXT), "anterior");
    Box(IDC_TEXT)->SetValue(Utf8(text));
    Settle();
    PressKey('S', wxMOD_CONTROL);
    EXPECT_TRUE(ReadFile(path) == ToCrLf(text));
    for (const std::string& name : ListFolder(TempPath("")))
      EXPECT_EQ(name.rfind(".tarnelo-", 0), std::string::npos) << name;
    WriteFile(path, "anterior");
  }
}

}  // namespace
}  // namespace tarnelo::testing
