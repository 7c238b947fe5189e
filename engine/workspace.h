// The coding workspace: the one store that every step of the code
// construction works on. Steps take no arguments; each reads what the earlier
// steps left here and leaves its own results here.
#pragma once

#include <cstdint>
#include <string>

#include "engine/limits.h"

namespace tarnelo {

struct CodingWorkspace {
  // The text of the current request: cut at its first 0 by the request,
  // except for --bytes, whose text may hold any byte; it ends at size().
  // Only the tally reads it (a source's request sets the tally itself and
  // leaves it empty); the request moves it into its result once the steps
  // are done.
  std::string TextBuffer;

  // Distinct characters in order of first appearance, AlphabetLength of
  // them: any byte may be one, so no entry marks the end.
  Symbol Alphabet[kRows];
  std::int32_t AlphabetLength;
  // Occurrences of the character in the same entry of Alphabet; -1 once
  // ranking has taken the entry.
  Weight Tally[kRows];

  // The reduction table, stored column by column so that a column is one
  // contiguous run: StageSymbol[c][r] is the label of row r of column c.
  // Column 0 is the ranked alphabet; column c+1 holds the nodes left after
  // stage c. Column c has StageLength[c] rows and is in descending order of
  // weight. A node is known by its label, the character of its heaviest
  // member (its leader).
  Symbol StageSymbol[kColumns][kRows];
  std::int32_t StageLength[kColumns];
  // StageCount[c][r] is the weight (occurrence count) of that node.
  Weight StageCount[kColumns][kRows];

  // CodeWord[r] is the code word of the symbol in row r of column 0: ASCII
  // digits ended by 0.
  char CodeWord[kRows][kMaxCodeDigits + 1];
  // The weights of column 0 as floats; 0.0 past its last row.
  float Frequency[kRows];

  // Row of column 0 that holds each symbol, or -1: lets tally, assignment
  // and encoding find a symbol's row in one step instead of a scan.
  std::int16_t RowOfSymbol[256];

  std::int32_t Order;         // code order (radix), 2 to 10
  MergedNodePlace MergedPlace;  // among equal weights, set with Order
  std::int32_t SymbolCount;   // rows of column 0 while planning; nodes of the
                              // column being reduced while reducing
  std::int32_t FirstGroup;    // nodes merged at stage 0
  std::int32_t StageTotal;    // reduction stages; the last column is this one
  std::int32_t GroupSize;     // nodes merged at the stage being worked on
  std::int32_t CurrentStage;  // column being worked on while assigning
  std::int32_t ColumnLength;  // nodes in that column
  float Entropy;              // in digits of the order per character
  float AverageLength;        // weighted code word length, in digits
};

// The process-wide instance; only the encode request and the steps touch it.
// One request at a time: a request holds a WorkspaceUse from start to end,
// and a second one begun meanwhile (on another thread, or from inside the
// first) fails an assertion in debug builds. Release builds check nothing.
CodingWorkspace& Workspace();

// A request's hold on the workspace, for as long as it lives.
class WorkspaceUse {
 public:
  WorkspaceUse();
  ~WorkspaceUse();
  WorkspaceUse(const WorkspaceUse&) = delete;
  WorkspaceUse& operator=(const WorkspaceUse&) = delete;
};

// Starts a request: clears the text and every table, as at program start.
void ResetWorkspace();

// Rows of a column of the reduction table.
int ColumnLengthOf(int column);

}  // namespace tarnelo
