#include "platform/edit_box.h"

#include <optional>
#include <utility>
#include <string>

#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include "platform/long_words.h"
#include "platform/wx_text.h"

namespace tarnelo {
namespace {

// Per-box state, kept as the box's client object.
struct EditBoxState : wxClientData {
  // Undo, as a Windows edit box does it: one step, and undoing it again
  // redoes it. A step is a run of typing, a cut or a paste. The text is
  // taken once, as the step's first change begins, not at every key.
  std::optional<std::string> undo_text;  // UTF-8, as GetBoxText gives it
  bool in_run = false;  // the next change continues the current step
  // A cut or a paste is a step of its own, however many changes GTK makes
  // of it; the next key starts a new one.
  bool step_ends_on_key = false;
  bool setting = false;  // our own change, not the user's
  // A multi-line box's text as GetBoxText last gave it, until the next
  // change: the form reads a long text several times a "Codificar", and
  // each read out of the toolkit's buffer takes milliseconds a megabyte.
  std::optional<std::string> text;
  // The same text as a form holds it, while `text` holds (see
  // RememberFormText), and whether showing it gives `text` back.
  std::optional<std::string> form_text;
  bool form_text_shows_text = false;
};

EditBoxState* StateOf(const wxTextCtrl* box) {
  return box != nullptr ? static_cast<EditBoxState*>(box->GetClientObject()) : nullptr;
}

GtkTextView* TextViewOf(const wxTextCtrl* box) {
  if (!box->IsMultiLine()) return nullptr;
  GtkWidget* scrolled = static_cast<GtkWidget*>(box->GetHandle());
  if (scrolled == nullptr || !GTK_IS_BIN(scrolled)) return nullptr;
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(scrolled));
  return child != nullptr && GTK_IS_TEXT_VIEW(child) ? GTK_TEXT_VIEW(child) : nullptr;
}

// A change is about to be made to the box's text: the first of a step
// keeps the text as it still is.
void BeforeChange(wxTextCtrl* box) {
  EditBoxState* state = StateOf(box);
  if (state == nullptr) return;
  if (!state->setting && !state->in_run) {
    state->undo_text = GetBoxText(box);
    state->in_run = true;
  }
  state->text.reset();
  state->form_text.reset();
}

// GTK asks these before it changes a multi-line box's buffer or a
// single-line box's entry.
void OnBufferInsert(GtkTextBuffer*, GtkTextIter*, gchar*, gint, gpointer box) {
  BeforeChange(static_cast<wxTextCtrl*>(box));
}
void OnBufferDelete(GtkTextBuffer*, GtkTextIter*, GtkTextIter*, gpointer box) {
  BeforeChange(static_cast<wxTextCtrl*>(box));
}
void OnEntryInsert(GtkEditable*, gchar*, gint, gpointer, gpointer box) {
  BeforeChange(static_cast<wxTextCtrl*>(box));
}
void OnEntryDelete(GtkEditable*, gint, gint, gpointer box) {
  BeforeChange(static_cast<wxTextCtrl*>(box));
}

// A paragraph holding a very long word wraps by character alone (see
// long_words.h); the box's wrap, by word and then by character, stays for
// the others.
constexpr char kCharWrapTag[] = "tarnelo-char-wrap";

GtkTextTag* CharWrapTag(GtkTextBuffer* buffer) {
  GtkTextTag* tag = gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), kCharWrapTag);
  if (tag == nullptr) tag = gtk_text_buffer_create_tag(buffer, kCharWrapTag, "wrap-mode", GTK_WRAP_CHAR, nullptr);
  return tag;
}

// Sets the wrap of each paragraph from the one holding offset `from` to the
// one holding offset `to`.
void SetParagraphWraps(GtkTextBuffer* buffer, int from, int to) {
  GtkTextTag* tag = CharWrapTag(buffer);
  GtkTextIter start;
  gtk_text_buffer_get_iter_at_offset(buffer, &start, from);
  gtk_text_iter_set_line_offset(&start, 0);
  for (;;) {
    GtkTextIter end = start;
    if (!gtk_text_iter_ends_line(&end)) gtk_text_iter_forward_to_line_end(&end);
    gchar* text = gtk_text_buffer_get_slice(buffer, &start, &end, TRUE);
    const bool by_character = WrapsByCharacter(text);
    g_free(text);
    gtk_text_buffer_remove_tag(buffer, tag, &start, &end);
    if (by_character) gtk_text_buffer_apply_tag(buffer, tag, &start, &end);
    if (gtk_text_iter_get_offset(&end) >= to || !gtk_text_iter_forward_line(&end)) break;
    start = end;
  }
}

// These run after the change; a handler that touches the buffer must leave
// the iterators it was given valid again.
void AfterBufferInsert(GtkTextBuffer* buffer, GtkTextIter* location, gchar* text, gint length, gpointer) {
  const int end = gtk_text_iter_get_offset(location);
  const int start = end - static_cast<int>(g_utf8_strlen(text, length));
  if (WrapsByCharacter(std::string_view(text, static_cast<std::size_t>(length)))) {
    SetParagraphWraps(buffer, start, end);
  } else {
    // Inserted text comes untagged, so a paragraph wholly inside it is
    // right as it is; the two it joins at its ends may have changed. A
    // text of megabytes is hundreds of thousands of paragraphs.
    SetParagraphWraps(buffer, start, start);
    SetParagraphWraps(buffer, end, end);
  }
  gtk_text_buffer_get_iter_at_offset(buffer, location, end);
}
void AfterBufferDelete(GtkTextBuffer* buffer, GtkTextIter* start, GtkTextIter* end, gpointer) {
  const int at = gtk_text_iter_get_offset(start);
  SetParagraphWraps(buffer, at, at);
  gtk_text_buffer_get_iter_at_offset(buffer, start, at);
  gtk_text_buffer_get_iter_at_offset(buffer, end, at);
}

void WatchChanges(wxTextCtrl* box) {
  if (GtkTextView* view = TextViewOf(box)) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    g_signal_connect(buffer, "insert-text", G_CALLBACK(OnBufferInsert), box);
    g_signal_connect(buffer, "delete-range", G_CALLBACK(OnBufferDelete), box);
    g_signal_connect_after(buffer, "insert-text", G_CALLBACK(AfterBufferInsert), nullptr);
    g_signal_connect_after(buffer, "delete-range", G_CALLBACK(AfterBufferDelete), nullptr);
  } else if (auto* entry = static_cast<GtkWidget*>(box->GetHandle());
             entry != nullptr && GTK_IS_EDITABLE(entry)) {
    g_signal_connect(entry, "insert-text", G_CALLBACK(OnEntryInsert), box);
    g_signal_connect(entry, "delete-text", G_CALLBACK(OnEntryDelete), box);
  }
}

struct CharacterLimit {
  std::uint64_t max;
  std::function<void(std::uint64_t)> refused;
};

// Runs before the buffer's own handler, which makes the insertion.
void OnLimitedInsert(GtkTextBuffer* buffer, GtkTextIter*, gchar* text, gint length, gpointer data) {
  const auto* limit = static_cast<const CharacterLimit*>(data);
  const std::uint64_t would_have = static_cast<std::uint64_t>(gtk_text_buffer_get_char_count(buffer)) +
                                   static_cast<std::uint64_t>(g_utf8_strlen(text, length));
  if (would_have <= limit->max) return;
  g_signal_stop_emission_by_name(buffer, "insert-text");
  if (limit->refused) limit->refused(would_have);
}

void OnBoxKey(wxKeyEvent& event) {
  auto* box = static_cast<wxTextCtrl*>(event.GetEventObject());
  EditBoxState* state = StateOf(box);
  if (state != nullptr && state->step_ends_on_key) {
    state->in_run = false;
    state->step_ends_on_key = false;
  }
  // Tab moves the focus out of a multi-line box and Ctrl+Tab types a tab in
  // it, as in a Windows edit box; GTK would move the focus on both.
  if (event.GetKeyCode() == WXK_TAB && event.GetModifiers() == wxMOD_CONTROL && box->IsMultiLine() &&
      box->IsEditable()) {
    box->WriteText(wxS("\t"));
    return;
  }
  event.Skip();
}

// Makes the changes that follow one step, undone as a whole; a paste of
// nothing makes none.
void BeginOwnStep(wxTextCtrl* box) {
  EditBoxState* state = StateOf(box);
  if (state == nullptr) return;
  state->in_run = false;
  state->step_ends_on_key = true;
}

void OnBoxKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (EditBoxState* state = StateOf(static_cast<wxTextCtrl*>(event.GetEventObject())))
    state->in_run = false;
}

}  // namespace

void AttachEditBox(wxTextCtrl* box) {
  if (StateOf(box) != nullptr) return;
  box->SetClientObject(new EditBoxState);
  WatchChanges(box);
  box->Bind(wxEVT_KILL_FOCUS, &OnBoxKillFocus);
  box->Bind(wxEVT_KEY_DOWN, &OnBoxKey);
}

std::string GetBoxText(const wxTextCtrl* box) {
  EditBoxState* state = StateOf(box);
  if (state != nullptr && state->text.has_value()) return *state->text;
  if (GtkTextView* view = TextViewOf(box)) {
    // Straight from the buffer, which holds UTF-8, without the toolkit's
    // round trip through wide characters.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* utf8 = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
    std::string text = utf8 != nullptr ? utf8 : "";
    g_free(utf8);
    if (state != nullptr) state->text = text;
    return text;
  }
  return ToUtf8(box->GetValue());
}

void SetBoxText(wxTextCtrl* box, std::string_view utf8) {
  EditBoxState* state = StateOf(box);
  const wxString value = Utf8(utf8);
  if (state != nullptr) state->setting = true;
  box->ChangeValue(value);
  if (state != nullptr) {
    state->setting = false;
    state->undo_text.reset();
    state->in_run = false;
    // What the box now holds, when the toolkit took the text as it is.
    if (TextViewOf(box) != nullptr &&
        g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr))
      state->text = std::string(utf8);
    state->form_text.reset();
  }
}

void RememberFormText(wxTextCtrl* box, std::string_view form_text) {
  EditBoxState* state = StateOf(box);
  if (state == nullptr || !state->text.has_value()) return;
  state->form_text = std::string(form_text);
  state->form_text_shows_text = state->text->find('\r') == std::string::npos;
}

const std::string* RememberedFormText(const wxTextCtrl* box) {
  const EditBoxState* state = StateOf(box);
  if (state == nullptr || !state->text.has_value() || !state->form_text.has_value()) return nullptr;
  return &*state->form_text;
}

bool RememberedFormTextShowsBoxText(const wxTextCtrl* box) {
  const EditBoxState* state = StateOf(box);
  return RememberedFormText(box) != nullptr && state->form_text_shows_text;
}

wxTextCtrl* FocusedEditBox(wxWindow* root) {
  wxWindow* focus = wxWindow::FindFocus();
  auto* box = dynamic_cast<wxTextCtrl*>(focus);
  if (box == nullptr || StateOf(box) == nullptr) return nullptr;
  for (wxWindow* w = box; w != nullptr; w = w->GetParent()) {
    if (w == root) return box;
  }
  return nullptr;
}

void LimitBoxCharacters(wxTextCtrl* box, std::uint64_t max, std::function<void(std::uint64_t)> refused) {
  GtkTextView* view = TextViewOf(box);
  if (view == nullptr) return;
  g_signal_connect_data(gtk_text_view_get_buffer(view), "insert-text", G_CALLBACK(OnLimitedInsert),
                        new CharacterLimit{max, std::move(refused)},
                        [](gpointer data, GClosure*) { delete static_cast<CharacterLimit*>(data); },
                        GConnectFlags{});
}

bool CanUndo(const wxTextCtrl* box) {
  const EditBoxState* state = StateOf(box);
  return state != nullptr && box->IsEditable() && state->undo_text.has_value();
}

bool CanCut(const wxTextCtrl* box) {
  return box != nullptr && box->IsEditable() && box->CanCut();
}

bool CanCopy(const wxTextCtrl* box) {
  return box != nullptr && box->CanCopy();
}

// Asking the clipboard what it holds would wait for its owner, in a loop
// of its own, from inside a menu's update: any editable box takes a paste,
// and pasting nothing changes nothing.
bool CanPaste(const wxTextCtrl* box) {
  return box != nullptr && box->IsEditable();
}

void Undo(wxTextCtrl* box) {
  EditBoxState* state = StateOf(box);
  if (!CanUndo(box)) return;
  std::string current = GetBoxText(box);
  const std::string previous = std::move(*state->undo_text);
  // SetValue, not ChangeValue: undoing is a change the document must see.
  state->setting = true;
  box->SetValue(Utf8(previous));
  state->setting = false;
  box->SetInsertionPointEnd();
  state->undo_text = std::move(current);
  state->in_run = false;
}

void Cut(wxTextCtrl* box) {
  if (!CanCut(box)) return;
  BeginOwnStep(box);
  box->Cut();
}

void Copy(wxTextCtrl* box) {
  if (CanCopy(box)) box->Copy();
}

void Paste(wxTextCtrl* box) {
  if (box == nullptr || !box->IsEditable()) return;
  BeginOwnStep(box);
  box->Paste();
}

}  // namespace tarnelo
