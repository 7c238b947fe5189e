// What a screen reader reads through the toolkit's accessible tree (ATK,
// which the AT-SPI bridge hands on): the encoded text's view as a text,
// with its caret and selection, and the signals that tell of their moves.
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "tests/gui/gui_fixture.h"
#include "app/resource.h"
#include "platform/long_text_view.h"
#include "text/utf8.h"

namespace tarnelo::testing {
namespace {

class ScreenReader : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  AtkText* EncodedText() {
    AtkObject* accessible = gtk_widget_get_accessible(TextView(IDC_ENCODED)->DrawingWidget());
    if (!ATK_IS_TEXT(accessible)) throw TestCannotGoOn("the encoded text's view has no text interface");
    return ATK_TEXT(accessible);
  }

  static std::string Taken(gchar* text) {
    std::string copy = text != nullptr ? text : "(null)";
    g_free(text);
    return copy;
  }

  struct Unit {
    std::string text;
    gint start, end;
    bool operator==(const Unit&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& out, const Unit& unit) {
    return out << '"' << unit.text << "\" [" << unit.start << ", " << unit.end << ')';
  }
  static Unit StringAt(AtkText* text, gint offset, AtkTextGranularity granularity) {
    gint start = -1, end = -1;
    std::string got = Taken(atk_text_get_string_at_offset(text, offset, granularity, &start, &end));
    return {got, start, end};
  }
  // By boundary, as the AT-SPI bridge still asks for a reader's
  // getTextAtOffset, getTextAfterOffset and getTextBeforeOffset.
  enum class Where { kAt, kAfter, kBefore };
  static Unit TextAt(AtkText* text, gint offset, AtkTextBoundary boundary, Where where = Where::kAt) {
    gint start = -1, end = -1;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gchar* got = where == Where::kAt      ? atk_text_get_text_at_offset(text, offset, boundary, &start, &end)
                 : where == Where::kAfter ? atk_text_get_text_after_offset(text, offset, boundary, &start, &end)
                                          : atk_text_get_text_before_offset(text, offset, boundary, &start, &end);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return {Taken(got), start, end};
  }

  // The signals the accessible gave, in order: "caret N", "selection",
  // "insert N", "delete N".
  std::vector<std::string> m_signals;
  void Listen(AtkText* text) {
    g_signal_connect(text, "text-caret-moved", G_CALLBACK(+[](AtkText*, gint at, gpointer self) {
                       static_cast<ScreenReader*>(self)->m_signals.push_back("caret " + std::to_string(at));
                     }), this);
    g_signal_connect(text, "text-selection-changed", G_CALLBACK(+[](AtkText*, gpointer self) {
                       static_cast<ScreenReader*>(self)->m_signals.push_back("selection");
                     }), this);
    g_signal_connect(text, "text-changed::insert", G_CALLBACK(+[](AtkText*, gint at, gint length, gpointer self) {
                       static_cast<ScreenReader*>(self)->m_signals.push_back("insert " + std::to_string(at) + " " +
                                                                             std::to_string(length));
                     }), this);
    g_signal_connect(text, "text-changed::delete", G_CALLBACK(+[](AtkText*, gint at, gint length, gpointer self) {
                       static_cast<ScreenReader*>(self)->m_signals.push_back("delete " + std::to_string(at) + " " +
                                                                             std::to_string(length));
                     }), this);
  }
  void StopListening(AtkText* text) { g_signal_handlers_disconnect_by_data(text, this); }
};

TEST_F(ScreenReader, TheEncodedTextIsReadWholeAndByRanges) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "en un lugar de la mancha de cuyo nombre ";
  SetBox(IDC_TEXT, text);
  ClickEncode();
  LongTextView* view = TextView(IDC_ENCODED);
  const std::string& encoded = view->GetText();
  ASSERT_GT(encoded.size(), 1000u);
  AtkText* accessible = EncodedText();
  EXPECT_EQ(atk_object_get_role(ATK_OBJECT(accessible)), ATK_ROLE_TEXT);
  EXPECT_EQ(atk_text_get_character_count(accessible), static_cast<gint>(encoded.size()));
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 0, -1)), encoded);
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 500, 530)), encoded.substr(500, 30));
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 0, 0)), "");
  // Past the end is the end.
  const auto size = static_cast<gint>(encoded.size());
  EXPECT_EQ(Taken(atk_text_get_text(accessible, size - 3, size + 50)), encoded.substr(encoded.size() - 3));
  EXPECT_EQ(atk_text_get_character_at_offset(accessible, 7), static_cast<gunichar>(encoded[7]));
}

TEST_F(ScreenReader, OffsetsCountCharactersNotBytes) {
  LongTextView* view = TextView(IDC_ENCODED);
  // The view takes any text; two bytes a character here and there.
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "año ñu 01 ";
  view->SetText(text);
  AtkText* accessible = EncodedText();
  const auto characters = static_cast<gint>(CountCharacters(text));
  ASSERT_EQ(atk_text_get_character_count(accessible), characters);
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 0, -1)), text);
  // Characters 15 000 to 15 010 are "año ñu 01 " again (10 a repetition).
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 15000, 15010)), "año ñu 01 ");
  EXPECT_EQ(atk_text_get_character_at_offset(accessible, 15001), gunichar{0xF1});
  EXPECT_EQ(StringAt(accessible, 15005, ATK_TEXT_GRANULARITY_WORD), (Unit{"ñu ", 15004, 15007}));
  // Its selection and caret in characters both ways.
  ASSERT_TRUE(atk_text_set_selection(accessible, 0, 15001, 15006));
  EXPECT_EQ(view->SelectedText(), "ño ñu");
  gint start = -1, end = -1;
  EXPECT_EQ(Taken(atk_text_get_selection(accessible, 0, &start, &end)), "ño ñu");
  EXPECT_EQ(start, 15001);
  EXPECT_EQ(end, 15006);
  EXPECT_EQ(atk_text_get_caret_offset(accessible), 15006);
}

TEST_F(ScreenReader, TheTextAtAnOffsetIsItsCharacterWordOrDisplayLine) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "en un lugar de la mancha ";
  SetBox(IDC_TEXT, text);
  ClickEncode();
  LongTextView* view = TextView(IDC_ENCODED);
  const std::string encoded = view->GetText();
  const std::vector<std::size_t> lines = view->LineStarts();
  ASSERT_GT(lines.size(), 3u);
  AtkText* accessible = EncodedText();
  const auto piece = [&](std::size_t from, std::size_t to) {
    return Unit{encoded.substr(from, to - from), static_cast<gint>(from), static_cast<gint>(to)};
  };
  // The second display line, from anywhere on it: its text with the space it
  // broke at, as the view shows it.
  for (std::size_t at : {lines[1], (lines[1] + lines[2]) / 2, lines[2] - 1}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(StringAt(accessible, static_cast<gint>(at), ATK_TEXT_GRANULARITY_LINE), piece(lines[1], lines[2]));
    EXPECT_EQ(TextAt(accessible, static_cast<gint>(at), ATK_TEXT_BOUNDARY_LINE_START), piece(lines[1], lines[2]));
  }
  EXPECT_EQ(TextAt(accessible, static_cast<gint>(lines[1]), ATK_TEXT_BOUNDARY_LINE_END),
            piece(lines[1] - 1, lines[2] - 1));
  const std::size_t last = lines.back();
  EXPECT_EQ(StringAt(accessible, static_cast<gint>(encoded.size()), ATK_TEXT_GRANULARITY_LINE),
            piece(last, encoded.size()));

  // A code word: from its first digit to the next one's, the space between.
  const std::size_t space = encoded.find(' ', 40);
  const std::size_t word = encoded.rfind(' ', space - 1) + 1;
  const std::size_t next = space + 1;
  ASSERT_NE(encoded[next], ' ');
  const std::size_t after = encoded.find(' ', next);
  for (std::size_t at : {word, space - 1, space}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(StringAt(accessible, static_cast<gint>(at), ATK_TEXT_GRANULARITY_WORD), piece(word, next));
    EXPECT_EQ(TextAt(accessible, static_cast<gint>(at), ATK_TEXT_BOUNDARY_WORD_START), piece(word, next));
  }
  EXPECT_EQ(TextAt(accessible, static_cast<gint>(next), ATK_TEXT_BOUNDARY_WORD_END), piece(space, after));
  EXPECT_EQ(StringAt(accessible, static_cast<gint>(word), ATK_TEXT_GRANULARITY_CHAR), piece(word, word + 1));
  // And the ones before and after it.
  EXPECT_EQ(TextAt(accessible, static_cast<gint>(word), ATK_TEXT_BOUNDARY_WORD_START, Where::kAfter),
            piece(next, after + 1));
  EXPECT_EQ(TextAt(accessible, static_cast<gint>(next), ATK_TEXT_BOUNDARY_WORD_START, Where::kBefore),
            piece(word, next));
}

TEST_F(ScreenReader, TheCaretAndSelectionFollowTheKeysAndAreSignalled) {
  SetBox(IDC_TEXT, "abracadabra");
  ClickEncode();
  LongTextView* view = TextView(IDC_ENCODED);
  ASSERT_EQ(view->GetText(), " 1 01 000 1 0010 1 0011 1 01 000 1");
  AtkText* accessible = EncodedText();
  Listen(accessible);
  Focus(IDC_ENCODED);
  PressKey(WXK_HOME, wxMOD_CONTROL);
  m_signals.clear();
  PressKey(WXK_RIGHT, wxMOD_CONTROL);  // past the leading space
  PressKey(WXK_RIGHT, wxMOD_CONTROL);  // past "1 "
  EXPECT_EQ(atk_text_get_caret_offset(accessible), 3);
  EXPECT_EQ(atk_text_get_n_selections(accessible), 0);
  EXPECT_EQ(m_signals, (std::vector<std::string>{"caret 1", "caret 3"}));
  m_signals.clear();
  PressKey(WXK_RIGHT, wxMOD_SHIFT);
  PressKey(WXK_RIGHT, wxMOD_SHIFT);
  EXPECT_EQ(atk_text_get_n_selections(accessible), 1);
  gint start = -1, end = -1;
  EXPECT_EQ(Taken(atk_text_get_selection(accessible, 0, &start, &end)), "01");
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 5);
  EXPECT_EQ(m_signals, (std::vector<std::string>{"caret 4", "selection", "caret 5", "selection"}));
  // A reader moves them too, and the view shows it.
  m_signals.clear();
  ASSERT_TRUE(atk_text_set_caret_offset(accessible, 10));
  EXPECT_FALSE(view->HasSelection());
  EXPECT_EQ(view->CaretOffset(), 10u);
  EXPECT_EQ(m_signals, (std::vector<std::string>{"caret 10", "selection"}));
  ASSERT_TRUE(atk_text_add_selection(accessible, 6, 9));
  EXPECT_EQ(view->SelectedText(), "000");
  ASSERT_TRUE(atk_text_remove_selection(accessible, 0));
  EXPECT_FALSE(view->HasSelection());
  // A new text is told as the old one gone and the new one in.
  SetBox(IDC_TEXT, "aab");
  m_signals.clear();
  ClickEncode();
  ASSERT_EQ(view->GetText(), " 0 0 1");
  EXPECT_EQ(m_signals, (std::vector<std::string>{"delete 0 34", "insert 0 6", "caret 0"}));
  EXPECT_EQ(Taken(atk_text_get_text(accessible, 0, -1)), " 0 0 1");
  StopListening(accessible);
}

}  // namespace
}  // namespace tarnelo::testing
