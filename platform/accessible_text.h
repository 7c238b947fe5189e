// The text interface a screen reader reads the encoded text's view through
// (AtkText): the text by character ranges, the caret, the selection, and the
// character, word or display line at an offset. The view's drawing widget
// is a wx widget whose class every wx window shares, and GTK hands out the
// text interface per class; so that one widget is given a class of its own,
// a subclass of wx's that differs only in its accessible.
#pragma once

namespace tarnelo {

class LongTextView;

// Gives `view`'s drawing its text accessible, role text; once, as the view
// is made.
void GiveTextToReaders(LongTextView& view);
// What the view tells its readers: its whole text replaced, and the caret
// or selection moved (signalled only when they did).
void TellReadersTextReplaced(LongTextView& view);
void TellReadersSelectionMoved(LongTextView& view);

}  // namespace tarnelo
