/*
 * Lets screen readers read and select text in a LongTextView through ATK's text interface. The
 * view counts in UTF-8 bytes and ATK in characters, so calls that deal in offsets go through
 * TextOf, which refreshes the character index, and then convert both ways with it. TextState also
 * remembers the caret and selection last told, so that signals go out only for real moves.
 * GiveTextToReaders comes first; after that the view's text changes are reported by
 * TellReadersTextReplaced and its caret or selection moves by TellReadersSelectionMoved.
 */
#include "platform/accessible_text.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include <gtk/gtk.h>
#include <gtk/gtk-a11y.h>

#include "platform/accessible_widget.h"
#include "platform/character_index.h"
#include "platform/long_text_view.h"

namespace tarnelo {
namespace {

// What the accessible keeps: an index of character offsets (never the text)
// and what it last told about the caret and selection, in characters.
struct TextState {
  CharacterIndex index;
  // Size in bytes of the text last indexed, and TextOf's only sign that the index is stale. A
  // replacement of equal size goes unnoticed there, so it has to be reported through
  // TellReadersTextReplaced.
  std::size_t indexed_size = 0;
  // Equal `from` and `to` mean no selection.
  std::size_t caret = 0, from = 0, to = 0;
};

struct TextAccessible {
  // Must stay first, as StateOf casts the object's address to this struct.
  GtkContainerAccessible parent;
  TextState* state;
};

struct TextAccessibleClass {
  GtkContainerAccessibleClass parent_class;
};

gpointer g_text_accessible_parent = nullptr;

TextState& StateOf(AtkText* text) {
  return *reinterpret_cast<TextAccessible*>(text)->state;
}

// The view while its widget lives.
LongTextView* ViewOf(AtkText* text) {
  // The accessible can outlive its widget, so every caller tests for null and gives an empty
  // answer.
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(text));
  return widget != nullptr ? LongTextView::FromWidget(widget) : nullptr;
}

// The view's text, its index kept up to date with it.
std::string_view TextOf(AtkText* text, const LongTextView& view) {
  TextState& state = StateOf(text);
  const std::string_view utf8 = view.GetText();
  // Building the index is skipped while the size is unchanged, since readers make many small
  // calls.
  if (state.indexed_size != utf8.size()) {
    state.index.Build(utf8);
    state.indexed_size = utf8.size();
  }
  return utf8;
}

// Character offsets from ATK's ints: negative or past the end is the end.
std::size_t ClampCharacter(const TextState& state, gint offset) {
  // ATK uses -1 for the end of the text. With 10 characters, -1 and 25 both become 10.
  if (offset < 0) return state.index.Characters();
  return std::min(static_cast<std::size_t>(offset), state.index.Characters());
}

// Takes byte offsets with `from` no greater than `to`, since the difference is unsigned. The copy
// is the caller's to g_free.
gchar* Piece(std::string_view utf8, std::size_t from, std::size_t to) {
  return g_strndup(utf8.data() + from, to - from);
}

gchar* GetText(AtkText* text, gint start, gint end) {
  const LongTextView* view = ViewOf(text);
  if (view == nullptr) return g_strdup("");
  const std::string_view utf8 = TextOf(text, *view);
  const TextState& state = StateOf(text);
  const std::size_t from = ClampCharacter(state, start);
  // An end before the start gives an empty string: 5 and 2 become 5 and 5.
  const std::size_t to = std::max(from, ClampCharacter(state, end));
  const std::size_t from_byte = state.index.ByteOf(utf8, from);
  return Piece(utf8, from_byte, state.index.ByteOf(utf8, to));
}

gint GetCharacterCount(AtkText* text) {
  const LongTextView* view = ViewOf(text);
  if (view == nullptr) return 0;
  // Called only to refresh the index before it is counted.
  TextOf(text, *view);
  return static_cast<gint>(std::min<std::size_t>(StateOf(text).index.Characters(), G_MAXINT));
}

gunichar GetCharacterAtOffset(AtkText* text, gint offset) {
  const LongTextView* view = ViewOf(text);
  // A negative offset is refused here, not taken as the end, because no character stands at the
  // end.
  if (view == nullptr || offset < 0) return 0;
  const std::string_view utf8 = TextOf(text, *view);
  const TextState& state = StateOf(text);
  if (static_cast<std::size_t>(offset) >= state.index.Characters()) return 0;
  const std::size_t byte = state.index.ByteOf(utf8, static_cast<std::size_t>(offset));
  // The remaining length keeps the read inside the text, which need not end in a null. Malformed
  // bytes give GLib's error values, (gunichar)-1 or -2, and not a character.
  return g_utf8_get_char_validated(utf8.data() + byte, static_cast<gssize>(utf8.size() - byte));
}

gint GetCaretOffset(AtkText* text) {
  const LongTextView* view = ViewOf(text);
  if (view == nullptr) return 0;
  const std::string_view utf8 = TextOf(text, *view);
  return static_cast<gint>(StateOf(text).index.CharacterOf(utf8, view->CaretOffset()));
}

// A caret is set as an empty selection, so this also drops any selection there was. An offset past
// the end is clamped and still counts as success.
gboolean SetCaretOffset(AtkText* text, gint offset) {
  LongTextView* view = ViewOf(text);
  if (view == nullptr) return FALSE;
  const std::string_view utf8 = TextOf(text, *view);
  const TextState& state = StateOf(text);
  const std::size_t byte = state.index.ByteOf(utf8, ClampCharacter(state, offset));
  view->SetSelection(byte, byte);
  return TRUE;
}

gint GetNSelections(AtkText* text) {
  const LongTextView* view = ViewOf(text);
  return view != nullptr && view->HasSelection() ? 1 : 0;
}

// Start and end are zeroed first, so a refusal leaves them defined. The text is cut with the
// view's own byte offsets; only the reported range needs converting.
gchar* GetSelection(AtkText* text, gint selection, gint* start, gint* end) {
  *start = *end = 0;
  const LongTextView* view = ViewOf(text);
  if (view == nullptr || selection != 0 || !view->HasSelection()) return nullptr;
  const std::string_view utf8 = TextOf(text, *view);
  const TextState& state = StateOf(text);
  *start = static_cast<gint>(state.index.CharacterOf(utf8, view->SelectionStart()));
  *end = static_cast<gint>(state.index.CharacterOf(utf8, view->SelectionEnd()));
  return Piece(utf8, view->SelectionStart(), view->SelectionEnd());
}

// The view has one selection, number 0. Both ends are clamped, but their order is passed on as
// given.
gboolean SetSelection(AtkText* text, gint selection, gint start, gint end) {
  LongTextView* view = ViewOf(text);
  if (view == nullptr || selection != 0) return FALSE;
  const std::string_view utf8 = TextOf(text, *view);
  const TextState& state = StateOf(text);
  const std::size_t from = ClampCharacter(state, start);
  const std::size_t to = ClampCharacter(state, end);
  view->SetSelection(state.index.ByteOf(utf8, from), state.index.ByteOf(utf8, to));
  return TRUE;
}

gboolean AddSelection(AtkText* text, gint start, gint end) {
  const LongTextView* view = ViewOf(text);
  if (view == nullptr || view->HasSelection()) return FALSE;  // one selection at most
  return SetSelection(text, 0, start, end);
}

// Collapses the selection onto the caret, so the caret stays where it was.
gboolean RemoveSelection(AtkText* text, gint selection) {
  LongTextView* view = ViewOf(text);
  if (view == nullptr || selection != 0 || !view->HasSelection()) return FALSE;
  view->SetSelection(view->CaretOffset(), view->CaretOffset());
  return TRUE;
}

// Only these two separate words; a tab counts as part of one. Testing single bytes works in UTF-8
// because neither value occurs inside a longer character.
bool IsSpace(char c) {
  return c == ' ' || c == '\n';
}

// The byte range [from, to) of the unit at `at` (a byte offset), by ATK's
// boundary kinds; the lines are the view's display lines.
void UnitAt(const LongTextView& view, std::string_view utf8, std::size_t at, AtkTextBoundary boundary,
            std::size_t* from, std::size_t* to) {
  const std::size_t size = utf8.size();
  // Byte offsets in ascending order. The first must be 0, or line_of would have no line for an
  // offset before it.
  const std::vector<std::size_t>& starts = view.LineStarts();
  const auto line_of = [&](std::size_t offset) {
    return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
  };
  const auto line_end = [&](std::size_t line) {  // before the space or line feed it broke at
    if (line + 1 >= starts.size()) return size;
    std::size_t end = starts[line + 1];
    if (end > starts[line] && IsSpace(utf8[end - 1])) --end;
    return end;
  };
  // Spaces belong to the word before them. In "ab  cd", offset 3 steps back over the spaces to 2
  // and then over the letters to 0.
  const auto word_start_before = [&](std::size_t offset) {  // the start of the word at or before `offset`
    while (offset > 0 && (offset >= size || IsSpace(utf8[offset])) && IsSpace(utf8[offset - 1])) --offset;
    while (offset > 0 && !IsSpace(utf8[offset - 1])) --offset;
    return offset;
  };
  // From 0 in "ab  cd" this passes the letters to 2 and the spaces to 4, so a word's unit includes
  // the spaces after it.
  const auto next_word_start = [&](std::size_t offset) {
    while (offset < size && !IsSpace(utf8[offset])) ++offset;
    while (offset < size && IsSpace(utf8[offset])) ++offset;
    return offset;
  };
  const auto word_end_after = [&](std::size_t offset) {  // the end of the word at or after `offset`
    while (offset < size && IsSpace(utf8[offset])) ++offset;
    while (offset < size && !IsSpace(utf8[offset])) ++offset;
    return offset;
  };
  // From 4 in "ab  cd" there are no letters to pass, and the spaces lead back to 2, the end of
  // "ab".
  const auto word_end_before = [&](std::size_t offset) {  // the end of the word before the one at `offset`
    while (offset > 0 && !IsSpace(utf8[offset - 1])) --offset;
    while (offset > 0 && IsSpace(utf8[offset - 1])) --offset;
    return offset;
  };
  switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
      *from = at;
      *to = at;
      if (*to < size) {
        // Takes the first byte and then the continuation bytes, whose top two bits are 10, so a
        // two-byte character is given whole. At the end of the text the range stays empty.
        do ++*to;
        while (*to < size && (static_cast<unsigned char>(utf8[*to]) & 0xC0) == 0x80);
      }
      return;
    case ATK_TEXT_BOUNDARY_WORD_START:
      *from = word_start_before(at);
      *to = next_word_start(*from);
      if (*to <= at && at < size) *to = next_word_start(at);
      return;
    // The unit runs from the end of one word to the end of the next. In "ab  cd", offset 3 gives
    // an end of 6, the word begins at 4 and the one before ended at 2, so the range is [2, 6), the
    // spaces and "cd".
    case ATK_TEXT_BOUNDARY_WORD_END: {
      *to = word_end_after(at);
      // The word the end closes, and the end of the one before it.
      std::size_t word = *to;
      while (word > 0 && !IsSpace(utf8[word - 1])) --word;
      *from = word_end_before(word);
      if (*from > at) *from = word_end_before(*from);
      return;
    }
    case ATK_TEXT_BOUNDARY_LINE_END: {
      const std::size_t line = line_of(at);
      *from = line == 0 ? 0 : line_end(line - 1);
      *to = line_end(line);
      return;
    }
    // The break character closes the range here: in the same text offset 2 gives [0, 6), "hello "
    // with its space.
    case ATK_TEXT_BOUNDARY_LINE_START:
    default: {  // a sentence is read as the display line it is on
      const std::size_t line = line_of(at);
      *from = starts[line];
      *to = line + 1 < starts.size() ? starts[line + 1] : size;
      return;
    }
  }
}

// The unit at a character offset, given back in characters with its text.
gchar* TextAt(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  *start = *end = 0;
  const LongTextView* view = ViewOf(text);
  if (view == nullptr) return g_strdup("");
  const std::string_view utf8 = TextOf(text, *view);
  const TextState& state = StateOf(text);
  // Refused before ClampCharacter, which would turn a negative offset into the end of the text.
  if (offset < 0) return g_strdup("");
  const std::size_t at = state.index.ByteOf(utf8, ClampCharacter(state, offset));
  std::size_t from = 0, to = 0;
  // Works wholly in bytes; the range is turned back into characters for the caller below.
  UnitAt(*view, utf8, at, boundary, &from, &to);
  *start = static_cast<gint>(state.index.CharacterOf(utf8, from));
  *end = static_cast<gint>(state.index.CharacterOf(utf8, to));
  return Piece(utf8, from, to);
}

gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  return TextAt(text, offset, boundary, start, end);
}

// Finds the unit at the offset for its range alone, then asks for the one holding the character
// just before it. By word starts in "ab  cd", offset 4 is in [4, 6), so character 3 leads to [0,
// 4). A unit starting at 0 has nothing before it.
gchar* GetTextBeforeOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  gint at_start = 0, at_end = 0;
  g_free(TextAt(text, offset, boundary, &at_start, &at_end));
  if (at_start == 0) {
    *start = *end = 0;
    return g_strdup("");
  }
  return TextAt(text, at_start - 1, boundary, start, end);
}

// A unit's end is exclusive, so it is also the first character of the next one: offset 1 in "ab
// cd" is in [0, 4), and 4 leads to [4, 6). If the end is the end of the text, or does not pass the
// offset, the answer is an empty range there.
gchar* GetTextAfterOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  gint at_start = 0, at_end = 0;
  g_free(TextAt(text, offset, boundary, &at_start, &at_end));
  if (at_end >= GetCharacterCount(text) || at_end <= offset) {
    *start = *end = at_end;
    return g_strdup("");
  }
  return TextAt(text, at_end, boundary, start, end);
}

// Uses the start boundaries, so its ranges agree with GetTextAtOffset. Sentences and paragraphs
// fall to the default and are read as display lines.
gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
  switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
      return TextAt(text, offset, ATK_TEXT_BOUNDARY_CHAR, start, end);
    case ATK_TEXT_GRANULARITY_WORD:
      return TextAt(text, offset, ATK_TEXT_BOUNDARY_WORD_START, start, end);
    default:
      return TextAt(text, offset, ATK_TEXT_BOUNDARY_LINE_START, start, end);
  }
}

// Entries not set here keep what ATK's interface gives by default.
void InitText(AtkTextIface* iface) {
  iface->get_text = GetText;
  iface->get_character_count = GetCharacterCount;
  iface->get_character_at_offset = GetCharacterAtOffset;
  iface->get_caret_offset = GetCaretOffset;
  iface->set_caret_offset = SetCaretOffset;
  iface->get_n_selections = GetNSelections;
  iface->get_selection = GetSelection;
  iface->set_selection = SetSelection;
  iface->add_selection = AddSelection;
  iface->remove_selection = RemoveSelection;
  iface->get_text_at_offset = GetTextAtOffset;
  iface->get_text_before_offset = GetTextBeforeOffset;
  iface->get_text_after_offset = GetTextAfterOffset;
  iface->get_string_at_offset = GetStringAtOffset;
}

// The parent's initialize runs first, so the role set here stands.
void InitializeAccessible(AtkObject* accessible, gpointer data) {
  ATK_OBJECT_CLASS(g_text_accessible_parent)->initialize(accessible, data);
  accessible->role = ATK_ROLE_TEXT;
}

// The set is a new reference from the parent's call and passes to the caller.
AtkStateSet* RefStateSet(AtkObject* accessible) {
  AtkStateSet* states = ATK_OBJECT_CLASS(g_text_accessible_parent)->ref_state_set(accessible);
  atk_state_set_add_state(states, ATK_STATE_MULTI_LINE);
  atk_state_set_add_state(states, ATK_STATE_SELECTABLE_TEXT);
  return states;
}

void FinalizeAccessible(GObject* object) {
  delete reinterpret_cast<TextAccessible*>(object)->state;
  G_OBJECT_CLASS(g_text_accessible_parent)->finalize(object);
}

// Registration runs once, on first use, and the text interface is added before the type can be
// used to make an instance.
GType TextAccessibleType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(TextAccessibleClass);
    info.class_init = [](gpointer klass, gpointer) {
      g_text_accessible_parent = g_type_class_peek_parent(klass);
      G_OBJECT_CLASS(klass)->finalize = FinalizeAccessible;
      ATK_OBJECT_CLASS(klass)->initialize = InitializeAccessible;
      ATK_OBJECT_CLASS(klass)->ref_state_set = RefStateSet;
    };
    info.instance_size = sizeof(TextAccessible);
    // The state needs its C++ constructor run, which GObject does not do; FinalizeAccessible
    // deletes it.
    info.instance_init = [](GTypeInstance* instance, gpointer) {
      reinterpret_cast<TextAccessible*>(instance)->state = new TextState;
    };
    const GType registered =
        g_type_register_static(GTK_TYPE_CONTAINER_ACCESSIBLE, "TarneloTextAccessible", &info, GTypeFlags(0));
    GInterfaceInfo text{};
    text.interface_init = [](gpointer iface, gpointer) { InitText(static_cast<AtkTextIface*>(iface)); };
    g_type_add_interface_static(registered, ATK_TYPE_TEXT, &text);
    return registered;
  }();
  return type;
}

// GTK makes a default accessible for a widget that has none, so callers must test for the text
// interface as well as for null.
AtkObject* AccessibleOf(LongTextView& view) {
  GtkWidget* widget = view.DrawingWidget();
  return widget != nullptr ? gtk_widget_get_accessible(widget) : nullptr;
}

}  // namespace

void GiveTextToReaders(LongTextView& view) {
  GtkWidget* widget = view.DrawingWidget();
  if (widget == nullptr) return;
  AtkObject* accessible = MakeAccessibleAs(widget, TextAccessibleType());
  atk_object_set_role(accessible, ATK_ROLE_TEXT);
  // Builds the index for the first time and announces the text the view already holds.
  if (ATK_IS_TEXT(accessible)) TellReadersTextReplaced(view);
}

void TellReadersTextReplaced(LongTextView& view) {
  AtkObject* accessible = AccessibleOf(view);
  if (accessible == nullptr || !ATK_IS_TEXT(accessible)) return;
  TextState& state = StateOf(ATK_TEXT(accessible));
  // Read before the rebuild, since the delete signal needs the old length.
  const std::size_t before = state.index.Characters();
  // Rebuilt without the size test of TextOf, because a new text may have as many bytes as the old.
  state.index.Build(view.GetText());
  state.indexed_size = view.GetText().size();
  const std::size_t after = state.index.Characters();
  // A replacement is told as all removed, then all inserted: 5 characters giving way to 8 send
  // delete (0, 5) and insert (0, 8). An empty side sends nothing.
  if (before > 0) g_signal_emit_by_name(accessible, "text-changed::delete", 0, static_cast<gint>(before));
  if (after > 0) g_signal_emit_by_name(accessible, "text-changed::insert", 0, static_cast<gint>(after));
  // Comes last, so the caret and selection are counted in the new text.
  TellReadersSelectionMoved(view);
}

void TellReadersSelectionMoved(LongTextView& view) {
  AtkObject* accessible = AccessibleOf(view);
  if (accessible == nullptr || !ATK_IS_TEXT(accessible)) return;
  AtkText* text = ATK_TEXT(accessible);
  TextState& state = StateOf(text);
  const std::string_view utf8 = TextOf(text, view);
  const std::size_t caret = state.index.CharacterOf(utf8, view.CaretOffset());
  const std::size_t from = state.index.CharacterOf(utf8, view.SelectionStart());
  const std::size_t to = state.index.CharacterOf(utf8, view.SelectionEnd());
  // Counts only if there is or was a selection. A bare caret going from 3 to 4 changes both ends
  // but is no selection change; a selection 2 to 5 collapsing to 5 is one.
  const bool selection_moved = (from != to || state.from != state.to) && (from != state.from || to != state.to);
  const bool caret_moved = caret != state.caret;
  // Stored before the signals go out, so a handler that leads back here compares with the new
  // values and does not tell the same move twice.
  state.caret = caret;
  state.from = from;
  state.to = to;
  if (caret_moved) g_signal_emit_by_name(accessible, "text-caret-moved", static_cast<gint>(caret));
  if (selection_moved) g_signal_emit_by_name(accessible, "text-selection-changed");
}

}  // namespace tarnelo
