// The encoded text's view, driven as the user drives it: selecting with the
// mouse and the keys, copying, scrolling by keys and wheel, and what a
// screen reader and the data exchange find in it.
#include <string>

#include <gtk/gtk.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>

#include "tests/gui/gui_fixture.h"
#include "app/resource.h"
#include "platform/command_ids.h"
#include "platform/frame_wnd.h"
#include "platform/long_text_view.h"
#include "platform/wx_text.h"

namespace tarnelo::testing {
namespace {

class EncodedView : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  // Encodes a text whose encoded text takes many more lines than the view
  // shows.
  void EncodeLongText() {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "en un lugar de la mancha de cuyo nombre ";
    SetBox(IDC_TEXT, text);
    ClickEncode();
    ASSERT_GT(TextView(IDC_ENCODED)->LineStarts().size(), 10 * TextView(IDC_ENCODED)->VisibleLineCount());
  }

  std::string Clipboard() {
    wxClipboardLocker lock;
    if (!lock) return "(no clipboard)";
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return "(nothing)";
    return ToUtf8(data.GetText());
  }

  // Where the character at `offset` is drawn, in the view's client
  // coordinates: the middle of its left edge.
  wxPoint PlaceOf(std::size_t offset) {
    LongTextView* view = TextView(IDC_ENCODED);
    const auto& starts = view->LineStarts();
    const std::size_t line = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                                      starts.begin()) - 1;
    wxClientDC dc(view);
    dc.SetFont(view->GetFont());
    const std::string before = view->GetText().substr(starts[line], offset - starts[line]);
    const int x = before.empty() ? 0 : dc.GetTextExtent(Utf8(before)).x;
    const int height = dc.GetCharHeight();
    return wxPoint(x + 1, static_cast<int>(line - view->FirstVisibleLine()) * height + height / 2);
  }
};

TEST_F(EncodedView, KeysSelectAndCopyTheEncodedTextItself) {
  SetBox(IDC_TEXT, "abracadabra");
  ClickEncode();
  const std::string encoded = " 1 01 000 1 0010 1 0011 1 01 000 1";
  ASSERT_EQ(BoxText(IDC_ENCODED), encoded);
  LongTextView* view = TextView(IDC_ENCODED);
  Focus(IDC_ENCODED);
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdEditCopy));  // nothing selected yet

  PressKey(WXK_HOME, wxMOD_CONTROL);
  for (int i = 0; i < 4; ++i) PressKey(WXK_RIGHT, wxMOD_SHIFT);
  EXPECT_EQ(view->SelectedText(), " 1 0");
  EXPECT_TRUE(Frame().IsCommandEnabled(kIdEditCopy));
  PressKey('C', wxMOD_CONTROL);
  EXPECT_EQ(Clipboard(), " 1 0");

  // From the end back over the last word, by word; copied from the menu.
  PressKey(WXK_END, wxMOD_CONTROL);
  EXPECT_FALSE(view->HasSelection());
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdEditCopy));
  PressKey(WXK_LEFT, wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_EQ(view->SelectedText(), "1");
  PressKey(WXK_LEFT, wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_EQ(view->SelectedText(), "000 1");
  ChooseCommand(kIdEditCopy);
  EXPECT_EQ(Clipboard(), "000 1");

  // Cut, paste and undo are not for a read-only box, and change nothing.
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdEditCut));
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdEditPaste));
  EXPECT_FALSE(Frame().IsCommandEnabled(kIdEditUndo));
  PressKey('X', wxMOD_CONTROL);
  PressKey('V', wxMOD_CONTROL);
  PressKey(WXK_DELETE);
  TypeText("7");
  EXPECT_EQ(BoxText(IDC_ENCODED), encoded);

  PressKey('A', wxMOD_CONTROL);
  EXPECT_EQ(view->SelectedText(), encoded);
  // A plain arrow ends the selection at its side.
  PressKey(WXK_LEFT);
  EXPECT_FALSE(view->HasSelection());
  PressKey(WXK_RIGHT, wxMOD_SHIFT);
  EXPECT_EQ(view->SelectedText(), " ");
}

TEST_F(EncodedView, TheContextMenuSelectsAllAndCopies) {
  SetBox(IDC_TEXT, "abracadabra");
  ClickEncode();
  const std::string encoded = " 1 01 000 1 0010 1 0011 1 01 000 1";
  LongTextView* view = TextView(IDC_ENCODED);
  {
    wxClipboardLocker lock;
    ASSERT_FALSE(!lock);
    wxTheClipboard->SetData(new wxTextDataObject(Utf8("antes")));
  }
  // Nothing selected: Copiar is off, so the first step down is Seleccionar todo.
  const std::vector<std::string> first = ChooseInContextMenu(view, 1);
  EXPECT_EQ(first, (std::vector<std::string>{"(Copiar)", "Seleccionar todo"}));
  EXPECT_EQ(FocusedId(), IDC_ENCODED);
  EXPECT_EQ(view->SelectedText(), encoded);
  EXPECT_EQ(Clipboard(), "antes");

  // From the keyboard (a second right click this soon would be a double one).
  const std::vector<std::string> second = ChooseInContextMenu(view, 1, /*by_key=*/true);
  EXPECT_EQ(second, (std::vector<std::string>{"Copiar", "Seleccionar todo"}));
  EXPECT_EQ(Clipboard(), encoded);
}

TEST_F(EncodedView, TheMouseSelectsAcrossLinesAndTheSelectionCopiesWithoutLineBreaks) {
  EncodeLongText();
  LongTextView* view = TextView(IDC_ENCODED);
  const auto& starts = view->LineStarts();
  const std::string& encoded = view->GetText();
  // From inside the first line to inside the third.
  const std::size_t from = 3;
  const std::size_t to = starts[2] + 4;
  Drag(view, PlaceOf(from), PlaceOf(to));
  EXPECT_EQ(FocusedId(), IDC_ENCODED);
  EXPECT_EQ(view->SelectionStart(), from);
  EXPECT_EQ(view->SelectionEnd(), to);
  PressKey('C', wxMOD_CONTROL);
  EXPECT_EQ(Clipboard(), encoded.substr(from, to - from));
  EXPECT_EQ(Clipboard().find('\n'), std::string::npos);

  // Shift and a click extend it; a click elsewhere takes it away.
  Drag(view, PlaceOf(starts[1] + 2), PlaceOf(starts[1] + 2));
  EXPECT_FALSE(view->HasSelection());
  const std::size_t caret = view->SelectionStart();
  EXPECT_EQ(caret, starts[1] + 2);
  PressKey(WXK_DOWN, wxMOD_SHIFT);
  EXPECT_EQ(view->SelectionStart(), caret);
  EXPECT_GT(view->SelectionEnd(), starts[2]);
  EXPECT_LT(view->SelectionEnd(), starts[3]);
}

TEST_F(EncodedView, KeysAndTheWheelScroll) {
  EncodeLongText();
  LongTextView* view = TextView(IDC_ENCODED);
  const std::size_t page = view->VisibleLineCount();
  const std::size_t lines = view->LineStarts().size();
  Focus(IDC_ENCODED);
  EXPECT_EQ(view->FirstVisibleLine(), 0u);
  PressKey(WXK_PAGEDOWN);
  EXPECT_EQ(view->FirstVisibleLine(), page);
  PressKey(WXK_PAGEDOWN);
  EXPECT_EQ(view->FirstVisibleLine(), 2 * page);
  PressKey(WXK_PAGEUP);
  EXPECT_EQ(view->FirstVisibleLine(), page);
  PressKey(WXK_END, wxMOD_CONTROL);
  EXPECT_EQ(view->FirstVisibleLine(), lines - page);
  EXPECT_EQ(view->GetScrollPos(wxVERTICAL), static_cast<int>(lines - page));
  PressKey(WXK_HOME, wxMOD_CONTROL);
  EXPECT_EQ(view->FirstVisibleLine(), 0u);
  // The caret goes down a line at a time; past the last line in sight, the
  // text follows it.
  for (std::size_t i = 0; i < page; ++i) PressKey(WXK_DOWN);
  EXPECT_EQ(view->FirstVisibleLine(), 1u);
  PressKey(WXK_UP);
  EXPECT_EQ(view->FirstVisibleLine(), 1u);

  TurnWheel(view, 2);
  WaitUntil([&] { return view->FirstVisibleLine() > 1u; }, "the wheel to scroll down");
  const std::size_t scrolled = view->FirstVisibleLine();
  TurnWheel(view, -1);
  WaitUntil([&] { return view->FirstVisibleLine() < scrolled; }, "the wheel to scroll up");
}

TEST_F(EncodedView, AScreenReaderFindsAReadOnlyTextNamedByItsLabel) {
  LongTextView* view = TextView(IDC_ENCODED);
  GtkWidget* drawing = gtk_bin_get_child(GTK_BIN(static_cast<GtkWidget*>(view->GetHandle())));
  AtkObject* accessible = gtk_widget_get_accessible(drawing);
  EXPECT_EQ(atk_object_get_role(accessible), ATK_ROLE_TEXT);
  EXPECT_STREQ(atk_object_get_name(accessible), "Texto codificado mediante algoritmo HUFFMANN");
  AtkStateSet* states = atk_object_ref_state_set(accessible);
  EXPECT_FALSE(atk_state_set_contains_state(states, ATK_STATE_EDITABLE));
  EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_FOCUSABLE));
  g_object_unref(states);
}

TEST_F(EncodedView, TheDataExchangeWritesAndReadsTheEncodedText) {
  SetBox(IDC_TEXT, "abracadabra");
  ClickEncode();
  LongTextView* view = TextView(IDC_ENCODED);
  View().m_encodedText = " 0 1 01";
  ASSERT_TRUE(View().UpdateData(false));
  EXPECT_EQ(view->GetText(), " 0 1 01");
  view->SetSelection(1, 4);
  // Written again unchanged, the view keeps its selection and place.
  ASSERT_TRUE(View().UpdateData(false));
  EXPECT_EQ(view->SelectedText(), "0 1");
  View().m_encodedText.clear();
  ASSERT_TRUE(View().UpdateData(true));
  EXPECT_EQ(View().m_encodedText, " 0 1 01");

  // Nuevo empties it.
  ChooseCommand(kIdFileNew);
  EXPECT_EQ(view->GetText(), "");
  EXPECT_FALSE(view->HasSelection());
}

}  // namespace
}  // namespace tarnelo::testing
