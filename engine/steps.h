// The steps of the code construction, in the order the encode request runs
// them: TallySymbols, RankSymbols, BuildCode (PlanStages, ReduceStages,
// AssignCodeWords), ComputeStatistics. Each works through the workspace.
#pragma once

namespace tarnelo {

// Counts the distinct characters of TextBuffer into Alphabet and Tally, in
// order of first appearance. Expects both tables zeroed by the reset.
void TallySymbols();

// Writes column 0: the alphabet by descending count, equal counts in order of
// first appearance; fills Frequency and RowOfSymbol, and marks every used
// Tally entry -1.
void RankSymbols();

// Leaves StageTotal and FirstGroup so that every stage after the first
// merges exactly Order nodes.
void PlanStages();

// Builds columns 1 to StageTotal. Each stage merges the GroupSize lightest
// nodes of its column into one node, labelled by its leader, which goes below
// the nodes of equal weight in the next column (above them when MergedPlace
// is kAboveEqual). The weights of a column stay
// as they were, so every column of the finished table is in descending order.
void ReduceStages();

// Plans, reduces and assigns; returns at once for an empty column 0.
void BuildCode();

// Hands out the code words walking the columns from the last to column 0.
// A last column with a single node (Order or fewer symbols) gives that node
// no digit, so every code word then has one digit.
void AssignCodeWords();

// Copies the code word of the group's leader into the group's other members,
// for the group AssignCodeWords is working on (CurrentStage, GroupSize,
// ColumnLength).
void SpreadGroupPrefix();

// Entropy and AverageLength, with the single- and double-precision steps
// that the figures shown to the user depend on.
void ComputeStatistics();

}  // namespace tarnelo
