// "Comprobar un código...": a grid of the last result's symbols beside an
// empty word each, for a student to write a code by hand, and "Comprobar",
// which says whether it is a prefix code of the order, complete and optimal
// for those symbols, in a read-only text a screen reader reads.
#pragma once

#include <memory>

#include <wx/dialog.h>

#include "app/last_result.h"
#include "command/code_book.h"

class wxGrid;
class wxStaticText;
class wxTextCtrl;

namespace tarnelo {

class CheckDialog : public wxDialog {
 public:
  static constexpr int kIdCheck = 0x72A0;

  CheckDialog(wxWindow* parent, LastEncodeResult& source);

  wxGrid* Grid() const { return m_grid; }
  wxStaticText* Intro() const { return m_intro; }
  wxTextCtrl* Verdict() const { return m_verdict; }

  // The grid's words as a code of the result's order: each row with a word
  // (spaces around it dropped), under its symbol.
  CodeBook WrittenCode() const;
  // What the "Comprobar" button does.
  void Check();

 private:
  // The symbols of the last result in the grid, each keeping the word it
  // had; the verdict is cleared.
  void ShowLatest();

  LastEncodeResult& m_source;
  LastEncodeResult::Subscription m_subscription;
  std::shared_ptr<const EncodeResult> m_shown;
  wxStaticText* m_intro;
  wxGrid* m_grid;
  wxTextCtrl* m_verdict;
};

}  // namespace tarnelo
