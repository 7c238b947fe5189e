// What each step of the construction leaves in the workspace, checked in
// debug builds (the sanitizer build and the fuzz target keep them on). A
// failed check stops the program at the step that broke the table.
#pragma once

namespace tarnelo {

#ifdef NDEBUG
inline void AssertRanked() {}
inline void AssertPlanned() {}
inline void AssertReducedStage(int) {}
inline void AssertCodeWords() {}
#else
// Column 0 by descending count, equal counts in order of first appearance;
// Frequency and RowOfSymbol agree with it; every Tally entry taken.
void AssertRanked();
// The first group leaves a number of nodes that groups of Order reduce to
// exactly Order (or one node, for Order or fewer symbols).
void AssertPlanned();
// Column stage + 1, just built: one node fewer than the group merged,
// descending, its labels unique, its total the column before's.
void AssertReducedStage(int stage);
// Every row of column 0 has a word of digits below Order, no word is a
// prefix of another, and together they fill the code tree: with integers,
// the words plus the Order - FirstGroup leaves the first group leaves unused
// (at the depth of that group's words) make every internal node full.
void AssertCodeWords();
#endif

}  // namespace tarnelo
