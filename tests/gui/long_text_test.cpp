// A text of 100 000 characters: every box shows its whole result, and the
// encoded text, shown as display lines, copies as itself.
#include <gtk/gtk.h>
#include <wx/clipbrd.h>

#include "tests/gui/gui_fixture.h"
#include "tests/gui/long_text.h"
#include "app/resource.h"
#include "text/cp1252.h"
#include "text/line_breaks.h"
#include "command/encode_request.h"
#include "platform/box_text.h"
#include "platform/number_text.h"
#include "platform/wx_text.h"

namespace tarnelo::testing {
namespace {

class LongText : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }
};

TEST_F(LongText, HundredThousandCharactersShowInEveryBoxAndCopyAsThemselves) {
  const std::string text = LongSpanishText(100000);
  CodingFormValues expected;
  expected.m_text = ToCrLf(text);
  std::string err;
  ASSERT_TRUE(Utf8ToWindows1252InPlace(expected.m_text, nullptr, &err)) << err;
  EncodeResult result;
  ASSERT_TRUE(RunEncodeRequest(expected, &result, &err)) << err;
  ASSERT_GT(expected.m_encodedText.size(), 400000u);

  SetBox(IDC_TEXT, text);
  ClickEncode();
  WaitUntil([this] { return BoxText(IDC_ENCODED) != ""; }, "the encoded text");
  EXPECT_TRUE(BoxText(IDC_ENCODED) == expected.m_encodedText);  // too long to print
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), FormTextToBox(expected.m_codeTable));
  EXPECT_EQ(BoxText(IDC_ENTROPY), FormatFloat(expected.m_entropy));
  EXPECT_EQ(BoxText(IDC_AVG_LENGTH), FormatFloat(expected.m_averageLength));
  EXPECT_EQ(BoxText(IDC_TEXT), text);
  // Shown as many short lines, not one paragraph GTK cannot draw.
  EXPECT_GT(TextView(IDC_ENCODED)->LineStarts().size(), 1000u);

  Focus(IDC_ENCODED);
  PressKey('A', wxMOD_CONTROL);
  PressKey('C', wxMOD_CONTROL);
  wxClipboardLocker lock;
  ASSERT_TRUE(!!lock);
  wxTextDataObject data;
  ASSERT_TRUE(wxTheClipboard->GetData(data));
  EXPECT_TRUE(ToUtf8(data.GetText()) == expected.m_encodedText);
}

}  // namespace
}  // namespace tarnelo::testing
