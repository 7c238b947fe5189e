// "Fuente por probabilidades...": a grid of symbols and their weights
// (probabilities or counts), rows added, removed or pasted from a
// spreadsheet's two columns, a "Normalizar" box that takes probabilities
// over their sum, and a "Codificar" of its own that puts the source's code
// in the form's boxes.
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>

#include "command/source.h"

class wxCheckBox;
class wxGrid;
class wxStaticText;

namespace tarnelo {

class SourceDialog : public wxDialog {
 public:
  static constexpr int kIdAddRow = 0x7290;
  static constexpr int kIdRemoveRow = 0x7291;
  static constexpr int kIdPaste = 0x7292;
  static constexpr int kIdEncode = 0x7293;
  static constexpr int kIdNormalize = 0x7294;

  // Puts the source's code where the form shows it; false with *err set
  // (empty when the form has told the user itself).
  using Encoder = std::function<bool(const Source& source, std::string* err)>;

  SourceDialog(wxWindow* parent, Encoder encode);

  wxGrid* Grid() const { return m_grid; }
  wxStaticText* Message() const { return m_message; }
  wxCheckBox* Normalize() const { return m_normalize; }

  // Fills the grid from text in a spreadsheet's form (rows by line, cells
  // by tab), from the row of the cursor on, adding rows as needed.
  void PasteCells(const std::string& utf8);
  // The rows as a source; false with *err naming the faulty row, which
  // *row gives too (1-based, 0 for the whole).
  [[nodiscard]] bool ReadSource(Source* source, int* row, std::string* err) const;
  // What the "Codificar" button does.
  void Encode();

 private:
  void PasteClipboard();

  Encoder m_encode;
  wxGrid* m_grid;
  wxCheckBox* m_normalize;
  wxStaticText* m_message;
};

}  // namespace tarnelo
