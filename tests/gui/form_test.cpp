// The coding form: its start, the encode command and its refusals, the
// boxes' order and the edit commands.
#include <gtk/gtk.h>
#include <wx/clipbrd.h>

#include "tests/gui/gui_fixture.h"
#include "platform/edit_box.h"
#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"
#include "res/string_table.h"

namespace tarnelo::testing {
namespace {

// Works the running coding window with faked keys and clicks, then compares its boxes, and the
// bytes the view holds in m_text, with worked results. SetUp starts a fresh program for each test,
// so a test may count on empty boxes and order 2. BoxText gives UTF-8, while m_text holds one
// Windows-1252 byte per character and CR LF for a line break. For a refusal the answer is queued
// before the click, and the dialog is recorded in Seen() without being shown.
class CodingForm : public TarneloWindow {
 protected:
  // The base part comes first: it points the profile at a temporary folder, which must be done
  // before the program starts.
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  // Everything the form shows.
  std::vector<std::string> Snapshot() {
    std::vector<std::string> boxes;
    for (int id : {IDC_TEXT, IDC_ORDER, IDC_ENCODED, IDC_CODE_TABLE, IDC_ENTROPY, IDC_AVG_LENGTH})
      boxes.push_back(BoxText(id));
    return boxes;
  }

  // The text is typed and adds to what the box holds, so callers use this while the text box is
  // still empty. The order is set outright and replaces the old one.
  void EncodeTyped(const std::string& text, const std::string& order) {
    Focus(IDC_TEXT);
    TypeText(text);
    SetBox(IDC_ORDER, order);
    ClickEncode();
  }
};

TEST_F(CodingForm, StartsWithOrderTwoZerosAndEmptyBoxes) {
  EXPECT_EQ(BoxText(IDC_ORDER), "2");
  EXPECT_EQ(BoxText(IDC_ENTROPY), "0");
  EXPECT_EQ(BoxText(IDC_AVG_LENGTH), "0");
  EXPECT_EQ(BoxText(IDC_TEXT), "");
  EXPECT_EQ(BoxText(IDC_ENCODED), "");
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), "");
  EXPECT_EQ(ToUtf8(Frame().GetTitle()), "Sin título - tarnelo");
  // Shrunk to the template: 656 x 406 dialog units of an 8-point sans.
  const wxSize client = Frame().GetClientSize();
  // A dialog unit is a quarter of the average character width and an eighth of the height. With 6
  // x 13 pixel characters, 656 * 6 / 4 = 984 and 406 * 13 / 8 = 659.75, about 660. The tolerance
  // is a tenth, in whole pixels 98 and 66.
  EXPECT_NEAR(client.x, 984, 984 / 10);
  EXPECT_NEAR(client.y, 660, 660 / 10);
}

TEST_F(CodingForm, AbracadabraShowsItsCodeInEveryBox) {
  struct Case {
    std::string order, table, encoded, entropy, average;
  };
  // Order 2 gives 5*1 + 2*2 + 2*3 + 4 + 4 = 23 digits for 11 characters, hence 2.09091. Order 3
  // gives 15 digits, hence 1.36364, and its entropy is the binary one divided by log2(3): 2.04037
  // / 1.58496 = 1.28733.
  const Case cases[] = {
      {"2", "\n` a ` => 1\n` b ` => 01\n` r ` => 000\n` c ` => 0010\n` d ` => 0011",
       " 1 01 000 1 0010 1 0011 1 01 000 1", "2.04037", "2.09091"},
      {"3", "\n` a ` => 0\n` b ` => 2\n` r ` => 10\n` c ` => 11\n` d ` => 12",
       " 0 2 10 0 11 0 12 0 2 10 0", "1.28733", "1.36364"},
  };
  Focus(IDC_TEXT);
  TypeText("abracadabra");
  for (const Case& c : cases) {
    SCOPED_TRACE("order " + c.order);
    SetBox(IDC_ORDER, c.order);
    ClickEncode();
    EXPECT_EQ(BoxText(IDC_CODE_TABLE), c.table);
    EXPECT_EQ(BoxText(IDC_ENCODED), c.encoded);
    EXPECT_EQ(BoxText(IDC_ENTROPY), c.entropy);
    EXPECT_EQ(BoxText(IDC_AVG_LENGTH), c.average);
    EXPECT_EQ(BoxText(IDC_TEXT), "abracadabra");
  }
}

TEST_F(CodingForm, TypedLineBreakIsCarriageReturnAndLineFeed) {
  Focus(IDC_TEXT);
  TypeText("aa");
  PressKey(WXK_RETURN);
  TypeText("b");
  ClickEncode();
  // One Return gives two symbols, coded apart and shown as RC and SL, so five bytes give five
  // codes. The box itself keeps a single line feed.
  EXPECT_EQ(View().m_text, "aa\r\nb");
  EXPECT_EQ(BoxText(IDC_CODE_TABLE), "\n` a ` => 1\n` RC ` => 01\n` SL ` => 000\n` b ` => 001");
  EXPECT_EQ(BoxText(IDC_ENCODED), " 1 1 01 000 001");
  EXPECT_EQ(BoxText(IDC_TEXT), "aa\nb");
}

TEST_F(CodingForm, RefusedOrderChangesNothingAndFocusesTheOrderBox) {
  struct Case {
    std::string order, message;
  };
  const std::string range = "El orden del código debe ser un número entero de 2 a 10.";
  const std::string whole = "Escriba un número entero.";
  const Case cases[] = {
      {"0", range},
      {"1", range},
      {"11", range},
      {"-1", range},
      {"", whole},
      {"abc", whole},
      {"dos", whole},
      {"2.5", whole},
      {"3x", whole},
      {"99999999999", "Escriba un número entero entre -2147483648 y 2147483647."},
  };
  // A good encoding first fills the result boxes; without it, a refusal that cleared them would go
  // unnoticed in the snapshots.
  EncodeTyped("abracadabra", "2");
  for (const Case& c : cases) {
    SCOPED_TRACE("order '" + c.order + "'");
    // SetBox gets past the keyboard filter of the order box, which is how letters and signs come
    // in here.
    SetBox(IDC_ORDER, c.order);
    // Typed after the last transfer: a refusal must not overwrite it.
    SetBox(IDC_TEXT, "abracadabra!");
    const std::vector<std::string> before = Snapshot();
    const size_t dialogs = Seen().size();
    ExpectAnswer({wxID_OK});
    ClickEncode();
    // Exactly one dialog may come, and the assertion stops the test before back() could read an
    // earlier record.
    ASSERT_EQ(Seen().size(), dialogs + 1);
    EXPECT_EQ(Seen().back().message, c.message);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(FocusedId(), IDC_ORDER);
    EXPECT_EQ(ToUtf8(Box(IDC_ORDER)->GetStringSelection()), c.order);
  }
  // A valid order afterwards shows only its own results.
  SetBox(IDC_ORDER, "2");
  ClickEncode();
  // Twelve codes, one per character: the closing 0101 is the exclamation mark, so the text set
  // during the refusals is the one encoded.
  EXPECT_EQ(BoxText(IDC_ENCODED), " 1 000 001 1 011 1 0100 1 000 001 1 0101");  // tarnelo-cli
}

TEST_F(CodingForm, OrderBoxTakesOnlyDigitsFromTheKeyboard) {
  Focus(IDC_ORDER);
  Box(IDC_ORDER)->SelectAll();
  TypeText("x1y0");
  EXPECT_EQ(BoxText(IDC_ORDER), "10");
}

TEST_F(CodingForm, CharacterWithoutWindows1252FormIsNamedAndNothingIsLost) {
  // Positions count characters, not bytes. In "año αβγ" the ñ takes two UTF-8 bytes but one place,
  // so α is fifth. In the last case ñ, u and the line break come before Д, which is fourth,
  // although the break becomes two bytes in m_text.
  struct Case {
    std::string text, culprit, message;
  };
  // A sentence: a capital, the 1-based position only (the byte offset is
  // for tarnelo-cli), a final stop.
  const Case cases[] = {
      {"ab\xF0\x9F\x98\x80" "c", "\xF0\x9F\x98\x80",  // "ab😀c"
       "El carácter «\xF0\x9F\x98\x80» (U+1F600), en la posición 3, no tiene forma en Windows-1252."},
      {"año αβγ", "α", "El carácter «α» (U+03B1), en la posición 5, no tiene forma en Windows-1252."},  // Greek
      {"ñu\nДом", "Д",  // Cyrillic, after a line break
       "El carácter «Д» (U+0414), en la posición 4, no tiene forma en Windows-1252."},
  };
  EncodeTyped("abracadabra", "2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetBox(IDC_TEXT, c.text);
    const std::vector<std::string> before = Snapshot();
    ExpectAnswer({wxID_OK});
    ClickEncode();
    ASSERT_FALSE(Seen().empty());
    const std::string& message = Seen().back().message;
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(BoxText(IDC_TEXT), c.text);
    EXPECT_EQ(FocusedId(), IDC_TEXT);
    EXPECT_EQ(ToUtf8(Box(IDC_TEXT)->GetStringSelection()), c.culprit);
  }
}

TEST_F(CodingForm, TheFiveCharactersOfTheUndefinedBytesAreEncoded) {
  // U+0081, U+008D, U+008F, U+0090 and U+009D stand for the five bytes
  // Windows-1252 leaves undefined.
  SetBox(IDC_TEXT, "a\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D" "a");
  ClickEncode();
  EXPECT_TRUE(Seen().empty());
  EXPECT_EQ(View().m_text, "a\x81\x8D\x8F\x90\x9D" "a");
  const std::string table = BoxText(IDC_CODE_TABLE);
  for (const char* shown : {"\xC2\x81", "\xC2\x8D", "\xC2\x8F", "\xC2\x90", "\xC2\x9D"})
    EXPECT_NE(table.find("` " + std::string(shown) + " ` =>"), std::string::npos) << table;
  EXPECT_NE(BoxText(IDC_ENCODED), "");
  // With counts 2, 1, 1, 1, 1, 1 the binary merges weigh 2, 2, 3, 4 and 7, which add up to 18
  // digits; 18 / 7 = 2.57143.
  EXPECT_EQ(BoxText(IDC_AVG_LENGTH), "2.57143");  // 18 digits for 7 characters
}

TEST_F(CodingForm, WindowsCharactersOutsideAsciiAreEncoded) {
  SetBox(IDC_TEXT, "año€");
  ClickEncode();
  EXPECT_EQ(View().m_text, "a\xF1o\x80");
  EXPECT_NE(BoxText(IDC_CODE_TABLE).find("` € ` =>"), std::string::npos);
  EXPECT_NE(BoxText(IDC_CODE_TABLE).find("` ñ ` =>"), std::string::npos);
}

TEST_F(CodingForm, TabVisitsTheBoxesInTemplateOrder) {
  Focus(IDC_TEXT);
  std::vector<int> visited{FocusedId()};
  // Seven presses go once round the seven stops and back to the first, so a missing or extra stop
  // shows as well as a wrong order.
  for (int i = 0; i < 7; ++i) {
    PressKey(WXK_TAB);
    visited.push_back(FocusedId());
  }
  const std::vector<int> expected{IDC_TEXT, IDC_ENCODE, IDC_ENCODED, IDC_CODE_TABLE,
                                  IDC_AVG_LENGTH, IDC_ORDER, IDC_ENTROPY, IDC_TEXT};
  EXPECT_EQ(visited, expected);
}

TEST_F(CodingForm, UndoTakesBackTheTypingAndThenRedoesIt) {
  Focus(IDC_TEXT);
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdEditUndo));
  TypeText("hola");
  EXPECT_TRUE(Frame().IsCommandEnabled(kIdEditUndo));
  // The four typed keys form one undo step, and a second Ctrl+Z brings them back instead of going
  // further.
  PressKey('Z', wxMOD_CONTROL);
  EXPECT_EQ(BoxText(IDC_TEXT), "");
  PressKey('Z', wxMOD_CONTROL);
  EXPECT_EQ(BoxText(IDC_TEXT), "hola");
}

TEST_F(CodingForm, CutCopyAndPasteWorkOnTheFocusedBoxOnce) {
  Focus(IDC_TEXT);
  TypeText("abc");
  Box(IDC_TEXT)->SetSelection(0, 2);
  PressKey('C', wxMOD_CONTROL);
  Box(IDC_TEXT)->SetInsertionPointEnd();
  PressKey('V', wxMOD_CONTROL);
  // The wait is for any change, not for the right text, so a shortcut handled twice would show up
  // as abcabab in the next check.
  WaitUntil([this] { return BoxText(IDC_TEXT) != "abc"; }, "the paste");
  EXPECT_EQ(BoxText(IDC_TEXT), "abcab");
  // The menu command pastes once too.
  ChooseCommand(kIdEditPaste);
  WaitUntil([this] { return BoxText(IDC_TEXT) != "abcab"; }, "the paste");
  EXPECT_EQ(BoxText(IDC_TEXT), "abcabab");
  // Undo takes back the last paste as one step.
  PressKey('Z', wxMOD_CONTROL);
  EXPECT_EQ(BoxText(IDC_TEXT), "abcab");

  Box(IDC_TEXT)->SetSelection(0, 3);
  PressKey('X', wxMOD_CONTROL);
  EXPECT_EQ(BoxText(IDC_TEXT), "ab");
  EXPECT_TRUE(View().GetDocument()->IsModified());
}

TEST_F(CodingForm, SecondShortcutsOfTheEditCommandsWorkToo) {
  Focus(IDC_TEXT);
  TypeText("uno");
  Box(IDC_TEXT)->SelectAll();
  PressKey(WXK_INSERT, wxMOD_CONTROL);  // copy
  Box(IDC_TEXT)->SetInsertionPointEnd();
  PressKey(WXK_INSERT, wxMOD_SHIFT);  // paste
  WaitUntil([this] { return BoxText(IDC_TEXT) == "unouno"; }, "the paste");
  EXPECT_EQ(BoxText(IDC_TEXT), "unouno");
  PressKey(WXK_BACK, wxMOD_ALT);  // undo
  EXPECT_EQ(BoxText(IDC_TEXT), "uno");
  Box(IDC_TEXT)->SetSelection(0, 1);
  PressKey(WXK_DELETE, wxMOD_SHIFT);  // cut
  EXPECT_EQ(BoxText(IDC_TEXT), "no");
}

TEST_F(CodingForm, EditCommandsAreEnabledWhenTheyApply) {
  EncodeTyped("abracadabra", "2");
  Focus(IDC_ENCODED);
  // A result view can be copied from but not changed, so a selection enables Copy and leaves the
  // other three commands off.
  TextView(IDC_ENCODED)->SetSelection(0, 3);
  EXPECT_TRUE(Frame().IsCommandEnabled(kIdEditCopy));
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdEditCut));
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdEditPaste));
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdEditUndo));
  // A key of a disabled command does nothing.
  PressKey('X', wxMOD_CONTROL);
  EXPECT_EQ(BoxText(IDC_ENCODED), " 1 01 000 1 0010 1 0011 1 01 000 1");

  Focus(IDC_TEXT);
  Box(IDC_TEXT)->SetSelection(0, 0);
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdEditCopy));
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdEditCut));
  Box(IDC_TEXT)->SetSelection(0, 4);
  EXPECT_TRUE(Frame().IsCommandEnabled(kIdEditCut));
}

TEST_F(CodingForm, PasteIsOfferedWithoutAskingTheClipboardAndPastingNothingChangesNothing) {
  // What an earlier copy left there goes.
  gtk_clipboard_clear(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  Settle();
  Focus(IDC_TEXT);
  TypeText("ab");
  // Paste stays enabled with an empty clipboard; the command then finds nothing and must not
  // become an undo step.
  EXPECT_TRUE(Frame().IsCommandEnabled(kIdEditPaste));
  ChooseCommand(kIdEditPaste);
  EXPECT_EQ(BoxText(IDC_TEXT), "ab");
  // The typing is still the step to undo, and to redo.
  PressKey('Z', wxMOD_CONTROL);
  EXPECT_EQ(BoxText(IDC_TEXT), "");
  PressKey('Z', wxMOD_CONTROL);
  EXPECT_EQ(BoxText(IDC_TEXT), "ab");
}

// The form keeps a long box's text as last read, and its form text, until
// the box changes: typing, undoing and a text set from outside are each
// read anew.
TEST_F(CodingForm, EachChangeToTheTextBoxIsReadAtTheNextCodificar) {
  EncodeTyped("abc", "2");
  EXPECT_EQ(View().m_text, "abc");
  Focus(IDC_TEXT);
  Box(IDC_TEXT)->SetInsertionPointEnd();
  TypeText("d\n");
  ClickEncode();
  EXPECT_EQ(View().m_text, "abcd\r\n");
  EXPECT_EQ(BoxText(IDC_TEXT), "abcd\n");
  Focus(IDC_TEXT);
  // One undo takes back both d and the line break, although an encoding came between, and leaves
  // abc.
  PressKey('Z', wxMOD_CONTROL);
  ClickEncode();
  EXPECT_EQ(View().m_text, "abc");
  SetBoxText(Box(IDC_TEXT), "xy");
  ClickEncode();
  EXPECT_EQ(View().m_text, "xy");
  EXPECT_EQ(BoxText(IDC_ENCODED), " 0 1");
}

}  // namespace
}  // namespace tarnelo::testing
