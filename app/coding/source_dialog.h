// "Fuente por probabilidades...": a grid of symbols and their weights
// (probabilities or counts), rows added, removed, pasted from a
// spreadsheet's two columns or read from a file in tarnelo-cli --source's
// form, a "Normalizar" box that takes probabilities over their sum, an order
// and an extension of its own, and a "Codificar" that shows the source's
// code here, under the grid, and in the "Ver" windows. The form is left as
// it is: its boxes keep the code of its text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <wx/dialog.h>

#include "command/encode_result.h"
#include "command/source.h"

class wxCheckBox;
class wxGrid;
class wxGridEvent;
class wxStaticText;
class wxTextCtrl;

namespace tarnelo {

class SourceDialog : public wxDialog {
 public:
  static constexpr int kIdAddRow = 0x7290;
  static constexpr int kIdRemoveRow = 0x7291;
  static constexpr int kIdPaste = 0x7292;
  static constexpr int kIdEncode = 0x7293;
  static constexpr int kIdNormalize = 0x7294;
  static constexpr int kIdOpen = 0x7295;
  static constexpr int kIdSave = 0x7296;

  // Builds the code of `source` at `order` into *result and hands it to the
  // windows that follow the last result; false with *err set.
  using Encoder =
      std::function<bool(const Source& source, std::int32_t order, EncodeResult* result, std::string* err)>;

  // `order` is the field's first value: the form's order when the dialog
  // opens for the first time.
  SourceDialog(wxWindow* parent, Encoder encode, std::int32_t order);

  wxGrid* Grid() const { return m_grid; }
  wxStaticText* Message() const { return m_message; }
  wxCheckBox* Normalize() const { return m_normalize; }
  wxTextCtrl* Order() const { return m_order; }
  wxTextCtrl* Extension() const { return m_extension; }
  // The last code built here, as the form shows one: read-only.
  wxTextCtrl* CodeTable() const { return m_codeTable; }
  wxTextCtrl* Entropy() const { return m_entropy; }
  wxTextCtrl* AverageLength() const { return m_averageLength; }

  // Fills the grid from text in a spreadsheet's form (rows by line, cells
  // by tab), from the row of the cursor on, adding rows as needed.
  void PasteCells(const std::string& utf8);
  // The rows as a source; false with *err naming the faulty row, which
  // *row gives too (1-based, 0 for the whole).
  [[nodiscard]] bool ReadSource(Source* source, int* row, std::string* err) const;
  // What the "Codificar" button does.
  void Encode();

  // "Abrir fuente..." and "Guardar fuente..." once the file is chosen. A
  // file that is no source leaves the grid as it was; false with *err set.
  [[nodiscard]] bool LoadSourceFile(const std::string& path, std::string* err);
  [[nodiscard]] bool SaveSourceFile(const std::string& path, std::string* err);

 private:
  void PasteClipboard();
  void ChooseAndOpen();
  void ChooseAndSave();
  // The grid's rows as "SYMBOL WEIGHT" lines, weights as typed; false with
  // *err set when they do not make a source.
  [[nodiscard]] bool SourceText(std::string* text, std::string* err);
  // Selects the 1-based `row` that a message names.
  void ShowFaultyRow(int row);
  void OnTabbing(wxGridEvent& event);
  // Moves the focus to the control after the grid, or before it.
  void LeaveGrid(bool forward);
  void ShowRefusal(wxTextCtrl* field, const std::string& err);

  Encoder m_encode;
  wxGrid* m_grid;
  wxCheckBox* m_normalize;
  wxTextCtrl* m_order;
  wxTextCtrl* m_extension;
  wxStaticText* m_message;
  wxTextCtrl* m_codeTable;
  wxTextCtrl* m_entropy;
  wxTextCtrl* m_averageLength;
};

}  // namespace tarnelo
