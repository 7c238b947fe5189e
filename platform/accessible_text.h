// The text interface a screen reader reads the encoded text's view through
// (AtkText): the text by character ranges, the caret, the selection, and the
// character, word or display line at an offset.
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
