// What the form offers beyond its boxes' contents: the name of an untitled
// document, reaching every box on a small screen, wrapping, the static
// texts' places, what leaves the encoded-text box, and the keys of the text
// box.
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

#include "tests/gui/gui_fixture.h"
#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"

namespace tarnelo::testing {
namespace {

class FormReach : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }
};

TEST_F(FormReach, AnUntitledDocumentIsSinTituloInTheTitleThePromptAndSaveAs) {
  EXPECT_EQ(ToUtf8(Frame().GetTitle()), "Sin título - tarnelo");
  Focus(IDC_TEXT);
  TypeText("hola");
  // Looks at the save dialog before the fixture's answer closes it.
  struct ProposedName : wxModalDialogHook {
    int Enter(wxDialog* dialog) override {
      if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) name = ToUtf8(file->GetFilename());
      return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
    std::string name;
  } proposed;
  proposed.Register();
  ExpectAnswer({wxID_CANCEL});
  PressKey('S', wxMOD_CONTROL);
  proposed.Unregister();
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].kind, "file");
  EXPECT_EQ(proposed.name, "Sin título");

  ExpectAnswer({wxID_CANCEL});
  PressKey('N', wxMOD_CONTROL);
  ASSERT_EQ(Seen().size(), 2u);
  EXPECT_EQ(Seen()[1].message, "¿Desea guardar los cambios de Sin título?");
  EXPECT_EQ(BoxText(IDC_TEXT), "hola");
}

}  // namespace
}  // namespace tarnelo::testing
