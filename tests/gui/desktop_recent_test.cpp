// Opened and saved files reach the desktop's shared recent list (GTK's
// recent manager, kept in the run's own XDG_DATA_HOME), besides the
// program's four.
#include <glib.h>

#include "tests/gui/gui_fixture.h"
#include "app/resource.h"
#include "res/string_table.h"

namespace tarnelo::testing {
namespace {

class DesktopRecent : public TarneloWindow {
 protected:
  static std::string Uri(const std::string& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string text = uri;
    g_free(uri);
    return text;
  }
  // GTK writes the list on its own time: wait until the file holds `uri`.
  bool ListGetsUri(const std::string& uri) {
    const std::string list = std::string(g_get_user_data_dir()) + "/recently-used.xbel";
    return WaitUntil([&] { return ReadFile(list).find("href=\"" + uri + "\"") != std::string::npos; },
                     "the desktop's recent list holds " + uri);
  }
};

TEST_F(DesktopRecent, FileOpenedFromTheCommandLineIsListed) {
  const std::string path = TempPath("año.txt");
  WriteFile(path, "abracadabra");
  ASSERT_TRUE(Start({path}));
  EXPECT_TRUE(ListGetsUri(Uri(path))) << Uri(path);
}

TEST_F(DesktopRecent, SavedAndOpenedFilesAreListed) {
  ASSERT_TRUE(Start());
  const std::string saved = TempPath("guardado.txt");
  SetBox(IDC_TEXT, "hola");
  ExpectAnswer({wxID_OK, saved});
  ChooseCommand(kIdFileSaveAs);
  EXPECT_TRUE(ListGetsUri(Uri(saved)));

  const std::string opened = TempPath("abierto.txt");
  WriteFile(opened, "adiós");
  ExpectAnswer({wxID_OK, opened});
  ChooseCommand(kIdFileOpen);
  EXPECT_TRUE(ListGetsUri(Uri(opened)));
}

TEST_F(DesktopRecent, FileThatCannotBeOpenedIsNotListed) {
  ASSERT_TRUE(Start());

  const std::string missing = TempPath("no-existe.txt");
  ExpectAnswer({wxID_OK, missing});
  ExpectAnswer({wxID_OK});  // the error message
  ChooseCommand(kIdFileOpen);
  // GTK writes its additions in order: once a later save is in the list, an
  // addition of the missing file would be there too.
  const std::string later = TempPath("despues.txt");
  ExpectAnswer({wxID_OK, later});
  ChooseCommand(kIdFileSaveAs);
  ASSERT_TRUE(ListGetsUri(Uri(later)));
  const std::string list = ReadFile(std::string(g_get_user_data_dir()) + "/recently-used.xbel");
  EXPECT_EQ(list.find(Uri(missing)), std::string::npos);
}

}  // namespace
}  // namespace tarnelo::testing
