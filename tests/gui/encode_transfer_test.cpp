// What a "Codificar" takes from the window: the text box's text, converted
// once by the input check, and the order; the four results are written and
// never read back.
#include <string>

#include <wx/textctrl.h>

#include "app/coding/code_ids.h"
#include "app/coding/code_menu.h"
#include "app/resource.h"
#include "platform/data_exchange.h"
#include "platform/edit_box.h"
#include "platform/wx_text.h"
#include "tests/gui/gui_fixture.h"

namespace tarnelo::testing {
namespace {

class EncodeTransfer : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  // The exchange's conversions of control texts during `action`.
  template <typename Action>
  std::uint64_t ConversionsDuring(Action action) {
    const std::uint64_t before = FormTextConversions();
    action();
    return FormTextConversions() - before;
  }
};

// Each step leaves the encoded text, the code table and the figures of the
// one before in the boxes, and the text box with or without its form text
// remembered: none of that is converted again.
TEST_F(EncodeTransfer, TheInputCheckIsTheOneConversionOfACodificar) {
  struct Case {
    const char* what;
    std::string text;  // set into the box as it is
    bool keep;         // or the box keeps the last step's text
    std::string form_text, encoded, box_after;
  };
  const Case cases[] = {
      {"a new text", "abracadabra", false, "abracadabra", " 1 01 000 1 0010 1 0011 1 01 000 1", "abracadabra"},
      {"the same text again", "", true, "abracadabra", " 1 01 000 1 0010 1 0011 1 01 000 1", "abracadabra"},
      {"a line break", "aa\nb", false, "aa\r\nb", " 1 1 01 000 001", "aa\nb"},
      {"characters beyond ASCII", "año €", false, "a\xF1o \x80", " 01 000 001 10 11", "año €"},
      // A CR of the box's own is a line break of the form, and the box then
      // shows the form's text, as it always has.
      {"a CR LF in the box", "aa\r\nb", false, "aa\r\nb", " 1 1 01 000 001", "aa\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.keep) {
      SetBox(IDC_TEXT, c.text);
      ASSERT_EQ(BoxText(IDC_TEXT), c.text);
    }
    EXPECT_EQ(ConversionsDuring([&] { ClickEncode(); }), 0u);
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(View().m_text, c.form_text);
    EXPECT_EQ(BoxText(IDC_ENCODED), c.encoded);
    EXPECT_EQ(BoxText(IDC_TEXT), c.box_after);
  }
  // Typed into the box, a text is read anew, still without a second
  // conversion.
  Focus(IDC_TEXT);
  Box(IDC_TEXT)->SetInsertionPointEnd();
  TypeText("b");
  EXPECT_EQ(ConversionsDuring([&] { ClickEncode(); }), 0u);
  EXPECT_EQ(View().m_text, "aa\r\nbb");
}

// The source dialog's code reads nothing of the form, not even its order:
// no box is converted, and the form's text stays the one the last
// "Codificar" read.
TEST_F(EncodeTransfer, ASourcesCodeReadsNothingOfTheForm) {
  SetBox(IDC_TEXT, "abracadabra");
  ClickEncode();
  ChooseCommand(kIdCodeSource);
  SourceDialog* dialog = View().Code().OpenSource();
  ASSERT_TRUE(WaitUntil([&] { return dialog->IsShownOnScreen(); }, "the source dialog shown"));
  dialog->PasteCells("x\t3\ny\t1\n");
  const auto encode = [&] { Click(dialog->FindWindow(SourceDialog::kIdEncode)); };
  EXPECT_EQ(ConversionsDuring(encode), 0u);
  EXPECT_EQ(ToUtf8(dialog->CodeTable()->GetValue()), "\n` x ` => 0\n` y ` => 1");
  SetBox(IDC_TEXT, "otro texto");
  SetBox(IDC_ORDER, "abc");
  EXPECT_EQ(ConversionsDuring(encode), 0u);
  EXPECT_TRUE(Seen().empty());
  EXPECT_EQ(View().m_text, "abracadabra");
  EXPECT_EQ(ToUtf8(dialog->CodeTable()->GetValue()), "\n` x ` => 0\n` y ` => 1");
}

// Boxes holding what no read would take (a figure that is not a number, a
// character without a Windows-1252 form) do not stop a Codificar: the
// results are only written.
TEST_F(EncodeTransfer, TheResultBoxesAreNeverReadBack) {
  SetBoxText(Box(IDC_ENTROPY), "no es un número");
  SetBoxText(Box(IDC_AVG_LENGTH), "1e99999");
  SetBoxText(Box(IDC_CODE_TABLE), "Ω");
  TextView(IDC_ENCODED)->SetText("Ω");
  SetBox(IDC_TEXT, "abracadabra");
  EXPECT_EQ(ConversionsDuring([&] { ClickEncode(); }), 0u);
  EXPECT_TRUE(Seen().empty()) << Seen().front().message;
  EXPECT_EQ(BoxText(IDC_ENTROPY), "2.04037");
  EXPECT_EQ(BoxText(IDC_AVG_LENGTH), "2.09091");
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), "\n` a ` => 1\n` b ` => 01\n` r ` => 000\n` c ` => 0010\n` d ` => 0011");
  EXPECT_EQ(BoxText(IDC_ENCODED), " 1 01 000 1 0010 1 0011 1 01 000 1");
}

// The refusals are as they were: a text's names the character and selects
// it, an order's focuses and selects the order box; nothing is encoded.
TEST_F(EncodeTransfer, RefusalsStillComeBeforeAnythingIsRead) {
  SetBox(IDC_TEXT, "abracadabra");
  ClickEncode();
  SetBox(IDC_TEXT, "ab\xCE\xA9" "c");  // Ω, third character
  SetBox(IDC_ORDER, "abc");
  ExpectAnswer({wxID_OK});
  EXPECT_EQ(ConversionsDuring([&] { ClickEncode(); }), 0u);
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen().back().message,
            "El carácter «\xCE\xA9» (U+03A9), en la posición 3, no tiene forma en Windows-1252.");
  EXPECT_EQ(FocusedId(), IDC_TEXT);
  EXPECT_EQ(ToUtf8(Box(IDC_TEXT)->GetStringSelection()), "\xCE\xA9");
  EXPECT_EQ(View().m_text, "abracadabra");

  SetBox(IDC_TEXT, "abc");
  ExpectAnswer({wxID_OK});
  EXPECT_EQ(ConversionsDuring([&] { ClickEncode(); }), 0u);
  ASSERT_EQ(Seen().size(), 2u);
  EXPECT_EQ(Seen().back().message, "Escriba un número entero.");
  EXPECT_EQ(FocusedId(), IDC_ORDER);
  EXPECT_EQ(BoxText(IDC_ENCODED), " 1 01 000 1 0010 1 0011 1 01 000 1");
}

}  // namespace
}  // namespace tarnelo::testing
