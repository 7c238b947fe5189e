// What the form offers beyond its boxes' contents: the name of an untitled
// document, reaching every box on a small screen, wrapping, the static
// texts' places, what leaves the encoded-text box, and the keys of the text
// box.
#include <algorithm>

#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

#include "tests/gui/gui_fixture.h"
#include "app/resource.h"
#include "app/tarneloDoc.h"
#include "platform/edit_box.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"

namespace tarnelo::testing {
namespace {

GtkTextView* TextViewOf(wxTextCtrl* box) {
  GtkWidget* scrolled = static_cast<GtkWidget*>(box->GetHandle());
  return GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(scrolled)));
}

// Character offsets at which the box's display lines start, as GTK lays
// them out.
std::vector<int> DisplayLineStarts(wxTextCtrl* box) {
  GtkTextView* view = TextViewOf(box);
  GtkTextIter at;
  gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(view), &at);
  std::vector<int> starts{gtk_text_iter_get_offset(&at)};
  while (gtk_text_view_forward_display_line(view, &at) && !gtk_text_iter_is_end(&at))
    starts.push_back(gtk_text_iter_get_offset(&at));
  return starts;
}

// Where character `offset` is drawn, in the box's buffer coordinates.
GdkRectangle CharacterPlace(wxTextCtrl* box, int offset) {
  GtkTextView* view = TextViewOf(box);
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(view), &at, offset);
  GdkRectangle place;
  gtk_text_view_get_iter_location(view, &at, &place);
  return place;
}

int VisibleWidth(wxTextCtrl* box) {
  GdkRectangle visible;
  gtk_text_view_get_visible_rect(TextViewOf(box), &visible);
  return visible.width;
}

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

TEST_F(FormReach, AWordWiderThanTheBoxIsBrokenBetweenCharacters) {
  for (int id : {IDC_TEXT, IDC_CODE_TABLE}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(gtk_text_view_get_wrap_mode(TextViewOf(Box(id))), GTK_WRAP_WORD_CHAR);
  }
  wxTextCtrl* box = Box(IDC_TEXT);
  SetBox(IDC_TEXT, std::string(150, 'x') + std::string(100, 'y'));
  Settle();
  const GdkRectangle first = CharacterPlace(box, 0);
  const GdkRectangle last = CharacterPlace(box, 249);
  EXPECT_GT(last.y, first.y);
  EXPECT_LE(last.x + last.width, VisibleWidth(box));
  EXPECT_GE(DisplayLineStarts(box).size(), 2u);
  // Words that fit are still not broken: the line ends at the space.
  SetBox(IDC_TEXT, std::string(40, 'a') + " " + std::string(60, 'b') + " " + std::string(20, 'c'));
  Settle();
  for (const int start : DisplayLineStarts(box)) {
    SCOPED_TRACE(start);
    EXPECT_TRUE(start == 0 || start == 41 || start == 102 || (start > 102 && start < 122) ||
                (start > 41 && start < 101));
  }

  // A long text without a space: every character on a line of its own.
  SetBox(IDC_TEXT, std::string(100000, 'z'));
  Settle();
  const GdkRectangle end = CharacterPlace(box, 99999);
  EXPECT_GT(end.y, 100 * CharacterPlace(box, 0).height);
  EXPECT_LE(end.x + end.width, VisibleWidth(box));
}

// A paragraph holding a very long word wraps by character, which lays it
// out in linear time; the others, and that paragraph once the word is gone,
// still wrap by word.
TEST_F(FormReach, OnlyAParagraphWithAVeryLongWordWrapsByCharacter) {
  wxTextCtrl* box = Box(IDC_TEXT);
  std::string prose;
  for (int i = 0; i < 60; ++i) prose += i == 0 ? "abcdefg" : " abcdefg";
  // Its lines start at its words, every eight characters.
  const auto at_word_starts = [&](int base) {
    int lines = 0;
    for (const int start : DisplayLineStarts(box)) {
      if (start < base) continue;
      SCOPED_TRACE(start);
      EXPECT_EQ((start - base) % 8, 0);
      ++lines;
    }
    EXPECT_GE(lines, 3);
  };
  SetBox(IDC_TEXT, std::string(5000, 'x') + "\n" + prose);
  Settle();
  const GdkRectangle last_x = CharacterPlace(box, 4999);
  EXPECT_GT(last_x.y, 10 * CharacterPlace(box, 0).height);
  EXPECT_LE(last_x.x + last_x.width, VisibleWidth(box));
  at_word_starts(5001);

  // The word goes, by a change as the user makes one: the paragraph left is
  // prose and wraps by word again.
  SetBox(IDC_TEXT, std::string(5000, 'x') + " " + prose);
  Settle();
  box->Remove(0, 5001);
  Settle();
  ASSERT_EQ(GetBoxText(box), prose);
  at_word_starts(0);
}

// Text inserted into a paragraph can make its word too long: the paragraph
// then wraps by character, though the inserted text alone has no such word.
TEST_F(FormReach, AnInsertionThatMakesAVeryLongWordWrapsItsParagraphByCharacter) {
  wxTextCtrl* box = Box(IDC_TEXT);
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(TextViewOf(box));
  const auto wraps_by_character = [&](int offset) {
    GtkTextTag* tag = gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), "tarnelo-char-wrap");
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(buffer, &at, offset);
    return tag != nullptr && gtk_text_iter_has_tag(&at, tag);
  };
  SetBox(IDC_TEXT, "uno dos\n" + std::string(600, 'x') + "\ntres");
  Settle();
  EXPECT_FALSE(wraps_by_character(10));
  box->SetInsertionPoint(8 + 600);
  box->WriteText(Utf8(std::string(600, 'y') + "\ncuatro"));
  Settle();
  EXPECT_TRUE(wraps_by_character(10));
  EXPECT_FALSE(wraps_by_character(1));
  EXPECT_FALSE(wraps_by_character(8 + 1200 + 2));  // "cuatro", a paragraph of its own
}

// The encoded text's view breaks it into display lines of its own. Each
// line fits the view, save where a code word wider than the view is broken
// between characters, and the line that word ends on goes on; each line is
// as full as a wrapped box's: the next word would not have fitted on it.
TEST_F(FormReach, DisplayLinesFitTheViewWhichBreaksAWordWiderThanItself) {
  std::string encoded;
  std::size_t long_word = 0;
  for (int i = 0; i < 300; ++i) {
    encoded += " ";
    encoded += std::string(1 + i % 7, static_cast<char>('0' + i % 10));
    if (i == 40) {
      encoded += " ";
      long_word = encoded.size();
      encoded += std::string(300, '1');
    }
  }
  const std::size_t long_word_end = long_word + 300;
  LongTextView* view = TextView(IDC_ENCODED);
  view->SetText(encoded);
  Settle();
  EXPECT_EQ(BoxText(IDC_ENCODED), encoded);
  const std::vector<std::size_t>& starts = view->LineStarts();
  ASSERT_GT(starts.size(), 10u);
  wxClientDC dc(view);
  dc.SetFont(view->GetFont());
  const int width = view->TextAreaWidth();
  bool broken_inside = false;
  for (std::size_t line = 0; line < starts.size(); ++line) {
    const std::size_t at = starts[line];
    SCOPED_TRACE(at);
    const bool inside_long_word = at > long_word && at < long_word_end;
    broken_inside |= inside_long_word;
    EXPECT_TRUE(at == 0 || encoded[at - 1] == ' ' || inside_long_word);
    EXPECT_LE(view->DrawnLineWidth(line), width);
    if (line + 1 >= starts.size() || inside_long_word || (starts[line + 1] > long_word && starts[line + 1] <= long_word_end))
      continue;
    // With the next word it would have been too wide, but for the few
    // pixels that pairs of digits kern by ("11"), which the view does not
    // count on.
    const std::size_t next_end = std::min(encoded.find(' ', starts[line + 1]), encoded.size());
    const std::string longer = encoded.substr(at, next_end - at);
    EXPECT_GT(dc.GetTextExtent(Utf8(longer)).x, width - 4);
  }
  EXPECT_TRUE(broken_inside);
  // The line the long word ends on goes on after it.
  const auto after = std::upper_bound(starts.begin(), starts.end(), long_word_end);
  ASSERT_NE(after, starts.end());
  EXPECT_GT(*after, long_word_end + 1);
}

// Selecting in the encoded text makes it the X primary selection, which a
// middle click pastes: it must hold the encoded text, not the display lines
// it is shown as.
TEST_F(FormReach, ThePrimarySelectionOfTheEncodedTextHasNoDisplayLineBreaks) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "en un lugar de la mancha ";
  SetBox(IDC_TEXT, text);
  ClickEncode();
  LongTextView* view = TextView(IDC_ENCODED);
  const std::string encoded = BoxText(IDC_ENCODED);
  ASSERT_GT(encoded.size(), 400u);
  ASSERT_GT(view->LineStarts().size(), 3u);  // shown as several lines
  ASSERT_EQ(encoded.find('\n'), std::string::npos);

  view->SetSelection(3, 350);
  Settle();
  GtkClipboard* primary = gtk_clipboard_get(GDK_SELECTION_PRIMARY);
  gchar* pasted = gtk_clipboard_wait_for_text(primary);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(std::string(pasted), encoded.substr(3, 347));
  g_free(pasted);

  // Dragged out, the same: the view's drag handler is given a selection
  // record to fill, as a drop target's request would.
  GtkSelectionData* dragged = gtk_clipboard_wait_for_contents(primary, gdk_atom_intern_static_string("UTF8_STRING"));
  ASSERT_NE(dragged, nullptr);
  GtkWidget* drawing = gtk_bin_get_child(GTK_BIN(static_cast<GtkWidget*>(view->GetHandle())));
  g_signal_emit_by_name(drawing, "drag-data-get", nullptr, dragged, 0u, 0u);
  guchar* dropped = gtk_selection_data_get_text(dragged);
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dropped)), encoded.substr(3, 347));
  g_free(dropped);
  gtk_selection_data_free(dragged);

  // The text box keeps its own primary selection, line breaks and all.
  SetBox(IDC_TEXT, "uno\ndos");
  Box(IDC_TEXT)->SetSelection(0, 7);
  Settle();
  pasted = gtk_clipboard_wait_for_text(primary);
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(std::string(pasted), "uno\ndos");
  g_free(pasted);
}

TEST_F(FormReach, CtrlTabTypesATabInTheTextBoxAndTabStillMovesOn) {
  Focus(IDC_TEXT);
  TypeText("a");
  PressKey(WXK_TAB, wxMOD_CONTROL);
  TypeText("b");
  EXPECT_EQ(BoxText(IDC_TEXT), "a\tb");
  EXPECT_EQ(FocusedId(), IDC_TEXT);
  ClickEncode();
  EXPECT_EQ(View().m_text, "a\tb");
  EXPECT_NE(BoxText(IDC_CODE_TABLE).find("` \t ` =>"), std::string::npos) << BoxText(IDC_CODE_TABLE);
  // A read-only box takes no tab.
  Focus(IDC_ENCODED);
  const std::string encoded = BoxText(IDC_ENCODED);
  PressKey(WXK_TAB, wxMOD_CONTROL);
  EXPECT_EQ(BoxText(IDC_ENCODED), encoded);
  Focus(IDC_TEXT);
  PressKey(WXK_TAB);
  EXPECT_EQ(FocusedId(), IDC_ENCODE);
  EXPECT_EQ(BoxText(IDC_TEXT), "a\tb");
}

// The template's centred static texts: one line each, its middle at the
// middle of the text's rectangle; the left-aligned note keeps its place.
TEST_F(FormReach, CentredStaticTextsAreOneLineInTheMiddleOfTheirRectangles) {
  int centred = 0;
  for (wxWindow* child : View().GetTemplatePage()->GetChildren()) {
    auto* text = dynamic_cast<wxStaticText*>(child);
    if (text == nullptr) continue;
    const std::string label = ToUtf8(text->GetLabelText());
    SCOPED_TRACE(label);
    GtkWidget* widget = static_cast<GtkWidget*>(text->GetHandle());
    ASSERT_TRUE(GTK_IS_LABEL(widget));
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(widget));
    if (!text->HasFlag(wxALIGN_CENTRE_HORIZONTAL)) {
      EXPECT_EQ(label.rfind("IMPORTANTE", 0), 0u);
      continue;
    }
    ++centred;
    EXPECT_EQ(pango_layout_get_line_count(layout), 1);
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    int x = 0;
    int y = 0;
    gtk_label_get_layout_offsets(GTK_LABEL(widget), &x, &y);
    GtkAllocation box;
    gtk_widget_get_allocation(widget, &box);
    // Layout offsets and the allocation are in the same window's coordinates.
    EXPECT_NEAR(x + logical.x + logical.width / 2.0, box.x + box.width / 2.0, 1.0);
    EXPECT_NEAR(y + logical.y + logical.height / 2.0, box.y + box.height / 2.0, 1.0);
    EXPECT_LE(logical.width, box.width);  // whole
  }
  EXPECT_EQ(centred, 7);
}

// Also run at 1366 x 768 and with GDK_SCALE=2 (see CMakeLists.txt), where
// the form does not fit the frame.
class FormOnScreen : public FormReach {
 protected:
  // Where `window` is in the view's visible area.
  wxRect InView(wxWindow* window) {
    return wxRect(View().ScreenToClient(window->GetScreenPosition()), window->GetSize());
  }
  // Shown whole, or from its top left corner when it is bigger than the view.
  bool CanBeSeen(wxWindow* window) {
    const wxRect visible(View().GetClientSize());
    const wxRect at = InView(window);
    if (at.width <= visible.width && at.height <= visible.height) return visible.Contains(at);
    return visible.Contains(at.GetTopLeft());
  }
  bool Scrolls() {
    CTarneloView& view = View();
    return view.GetScrollRange(wxHORIZONTAL) > view.GetScrollThumb(wxHORIZONTAL) ||
           view.GetScrollRange(wxVERTICAL) > view.GetScrollThumb(wxVERTICAL);
  }
};

TEST_F(FormOnScreen, StartsShrunkToTheFormAndReachesEveryControlByTab) {
  const wxSize form = View().GetTemplatePage()->GetSize();
  EXPECT_EQ(form, wxSize(984, 660));  // 656 x 406 dialog units of the template's font
  // Three quarters of the screen, then shrunk to the form but never grown.
  const wxRect screen = wxDisplay(0u).GetClientArea();
  const wxSize frame = Frame().GetSize();
  const wxSize client = Frame().GetClientSize();
  EXPECT_EQ(client.x, std::min(form.x, screen.width * 3 / 4));
  EXPECT_LE(client.y, form.y);
  EXPECT_LE(frame.y, screen.height * 3 / 4);
  if (screen.height * 3 / 4 - (frame.y - client.y) >= form.y) {
    EXPECT_EQ(client.y, form.y);
  }
  EXPECT_EQ(View().GetSize(), client);
  EXPECT_EQ(Scrolls(), client.x < form.x || client.y < form.y);

  Focus(IDC_TEXT);
  for (const int id : {IDC_ENCODE, IDC_ENCODED, IDC_CODE_TABLE, IDC_AVG_LENGTH, IDC_ORDER, IDC_ENTROPY, IDC_TEXT}) {
    PressKey(WXK_TAB);
    ASSERT_EQ(FocusedId(), id);
    wxWindow* control = View().FindWindow(id);
    EXPECT_TRUE(CanBeSeen(control)) << id << " at " << InView(control).x << "," << InView(control).y
                                    << " in " << client.x << " x " << client.y;
  }
}

TEST_F(FormOnScreen, AFrameSmallerThanTheFormScrollsToEveryText) {
  Frame().SetClientSize(wxSize(420, 260));
  Settle();
  ASSERT_TRUE(Scrolls());
  EXPECT_EQ(View().GetVirtualSize(), View().GetTemplatePage()->GetSize());
  // Every control and static text can be scrolled into sight.
  for (wxWindow* child : View().GetTemplatePage()->GetChildren()) {
    const wxRect target(View().CalcUnscrolledPosition(InView(child).GetTopLeft()), child->GetSize());
    int unit_x = 1;
    int unit_y = 1;
    View().GetScrollPixelsPerUnit(&unit_x, &unit_y);
    const wxSize visible = View().GetClientSize();
    // Its bottom right corner at the view's (rounded up to whole scroll
    // units), or its top left at the view's (rounded down) when it is the
    // bigger.
    const auto first_unit = [](int start, int size, int view, int unit) {
      if (size > view) return start / unit;
      return std::max(0, (start + size - view + unit - 1) / unit);
    };
    View().Scroll(first_unit(target.x, target.width, visible.x, unit_x),
                  first_unit(target.y, target.height, visible.y, unit_y));
    Settle();
    EXPECT_TRUE(CanBeSeen(child)) << child->GetId() << " " << ToUtf8(child->GetLabel());
  }
  // Big enough again, the form is whole and still.
  Frame().SetClientSize(wxSize(984, 660));
  Settle();
  EXPECT_FALSE(Scrolls());
  EXPECT_EQ(View().GetViewStart(), wxPoint(0, 0));
  WaitUntil([&] { return InView(Box(IDC_TEXT)).GetTopLeft() == wxPoint(30, 34); },  // 20, 21 dialog units
            "the text box back at its place");
}

}  // namespace
}  // namespace tarnelo::testing
