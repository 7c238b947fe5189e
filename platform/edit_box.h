// Edit boxes as the form uses them: their text without the toolkit's
// quirks, one level of undo (GTK text boxes have none), and the edit
// commands on whichever box has the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class wxTextCtrl;
class wxWindow;

namespace tarnelo {

// Once per box, after it is created.
void AttachEditBox(wxTextCtrl* box);

// The box's text in UTF-8 with LF line breaks.
std::string GetBoxText(const wxTextCtrl* box);
// Sets the text without a change notification and forgets the undo step.
void SetBoxText(wxTextCtrl* box, std::string_view utf8);

// The form's form of the box's text (Windows-1252, CR LF), kept beside it
// until the text changes, so that a long text is converted once and not at
// every transfer. Remembered only while the box keeps its text as read.
void RememberFormText(wxTextCtrl* box, std::string_view form_text);
// nullptr when nothing is remembered for the box's text as it is now.
[[nodiscard]] const std::string* RememberedFormText(const wxTextCtrl* box);
// Whether the remembered form text, shown, is the box's text again: it is
// unless the box holds a CR of its own, which the form's line breaks do not
// keep.
[[nodiscard]] bool RememberedFormTextShowsBoxText(const wxTextCtrl* box);

// A multi-line box that never holds more than `max` characters (a line
// break is one): an insertion that would pass it, typed, pasted or set, is
// refused whole, and `refused` is told how many the box would have held.
void LimitBoxCharacters(wxTextCtrl* box, std::uint64_t max, std::function<void(std::uint64_t)> refused);

// The edit box among `root`'s children that has the focus, if any.
wxTextCtrl* FocusedEditBox(wxWindow* root);

bool CanUndo(const wxTextCtrl* box);
bool CanCut(const wxTextCtrl* box);
bool CanCopy(const wxTextCtrl* box);
bool CanPaste(const wxTextCtrl* box);
void Undo(wxTextCtrl* box);
void Cut(wxTextCtrl* box);
void Copy(wxTextCtrl* box);
void Paste(wxTextCtrl* box);

}  // namespace tarnelo
