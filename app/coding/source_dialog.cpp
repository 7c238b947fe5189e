/*
 * Takes a source as rows of symbol and weight, typed, pasted or read from a file, and encodes it.
 * The grid is the one store of the rows: ReadSource turns them into the source format's lines for
 * ParseSource, both before encoding and before saving. Encode then extends the source where asked
 * and hands it to the m_encode callback, whose result fills the table and the two figures. An open
 * cell editor may hold text the grid does not have yet, so Encode, SourceText, PasteCells and
 * LoadSourceFile save or close it first.
 */
#include "app/coding/source_dialog.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/coding/hide_on_close.h"
#include "command/extension.h"
#include "command/listings.h"
#include "command/order.h"
#include "platform/accessibility.h"
#include "platform/accessible_table.h"
#include "platform/file_dialog.h"
#include "platform/file_store.h"
#include "platform/grid_keys.h"
#include "platform/message_map.h"
#include "platform/number_text.h"
#include "platform/wx_text.h"
#include "text/cp1252.h"
#include "text/line_breaks.h"
#include "text/sentence.h"
#include "text/six_digits.h"

namespace tarnelo {

namespace {

constexpr int kStartRows = 6;
// A source has at most 255 symbols; a file far longer is no source.
constexpr std::uint64_t kMaxSourceFile = 1 << 20;
constexpr const char* kSourceWildcard = "Fuentes (*.txt)|*.txt|Todos los archivos|*";

// Leaves line breaks in place, so that ReadSource can still find and refuse a weight of several
// lines.
std::string Trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The source parser's words for a line and for --normalize, as the dialog
// calls them.
std::string AsRows(std::string message) {
  // The accented letter takes two bytes in UTF-8, so the word replaced is 6 bytes long, not 5. The
  // loop ends because the new word does not contain the old one: "línea 3" becomes "fila 3".
  for (std::size_t at; (at = message.find("línea")) != std::string::npos;) message.replace(at, 6, "fila");
  constexpr std::string_view kOption = "--normalize";
  if (const std::size_t at = message.find(kOption); at != std::string::npos)
    message.replace(at, kOption.size(), "«Normalizar»");
  return message;
}

}  // namespace

// The controls are created in tab order, and LeaveGrid follows the same order through GetChildren,
// so moving a creation here changes where Tab goes. The order given is only the first text of its
// box; Encode reads the box each time.
SourceDialog::SourceDialog(wxWindow* parent, Encoder encode, std::int32_t order)
    : wxDialog(parent, wxID_ANY, Utf8("Fuente por probabilidades"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_encode(std::move(encode)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY,
                              Utf8("Un símbolo por fila (un carácter, o \\n, \\r, \\t, \\\\, \\xHH) con su probabilidad "
                                   "(0.4, 1/3) o su recuento:")),
             wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP));
  m_grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(420, 220));
  // Column 0 is the symbol and column 1 the weight; the pasting, tabbing and reading code relies
  // on these positions.
  m_grid->CreateGrid(kStartRows, 2);
  m_grid->SetColLabelValue(0, Utf8("Símbolo"));
  m_grid->SetColLabelValue(1, Utf8("Probabilidad o recuento"));
  m_grid->SetColSize(0, 100);
  m_grid->SetColSize(1, 220);
  GiveGridToReaders(m_grid, "Símbolos de la fuente");
  sizer->Add(m_grid, wxSizerFlags(1).Expand().Border());
  // After the grid in the tab order, before the buttons that use it.
  m_normalize = new wxCheckBox(this, kIdNormalize,
                               Utf8("&Normalizar: probabilidades que no suman 1, relativas a su suma"));
  sizer->Add(m_normalize, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM));

  // The order and the extension are the dialog's own: the form's order box
  // belongs to the form's text.
  auto* fields = new wxBoxSizer(wxHORIZONTAL);
  // Makes a label and its box side by side, ties them together for screen readers and returns the
  // box for a member to hold.
  const auto field = [&](const char* label, const char* name, const std::string& value) {
    auto* text = new wxStaticText(this, wxID_ANY, Utf8(label));
    auto* box = new wxTextCtrl(this, wxID_ANY, Utf8(value), wxDefaultPosition, wxSize(60, -1));
    fields->Add(text, wxSizerFlags().Centre().Border(wxRIGHT));
    fields->Add(box, wxSizerFlags().Centre().Border(wxRIGHT, 16));
    LabelForReaders(box, text, name);
    return box;
  };
  m_order = field("Orden del código (2 a 10):", "Orden del código", FormatInt(order));
  m_extension = field("Extensión, símbolos por bloque (1 a 8):", "Extensión", "1");
  sizer->Add(fields, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM));

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdAddRow, Utf8("&Añadir fila")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, kIdRemoveRow, Utf8("&Quitar fila")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, kIdPaste, Utf8("&Pegar")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, kIdOpen, Utf8("A&brir fuente...")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, kIdSave, Utf8("&Guardar fuente...")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, kIdEncode, Utf8("&Codificar")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, wxID_CANCEL, Utf8("Cerrar")));
  sizer->Add(buttons, wxSizerFlags().Border(wxLEFT | wxRIGHT));
  m_message = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  sizer->Add(m_message, wxSizerFlags().Expand().Border());

  // The code as the form shows a text's: its table and its two figures.
  auto* table_label = new wxStaticText(this, wxID_ANY, Utf8("Código de la fuente:"));
  sizer->Add(table_label, wxSizerFlags().Border(wxLEFT | wxRIGHT));
  // Not wrapped, so that a long code word does not break a row of the table in two.
  m_codeTable = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(420, 140),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
  sizer->Add(m_codeTable, wxSizerFlags(1).Expand().Border());
  LabelForReaders(m_codeTable, table_label, "Código de la fuente");
  auto* figures = new wxBoxSizer(wxHORIZONTAL);
  // As field above, but the box is read-only and starts empty, for Encode to fill.
  const auto figure = [&](const char* label, const char* name) {
    auto* text = new wxStaticText(this, wxID_ANY, Utf8(label));
    auto* box = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(100, -1), wxTE_READONLY);
    figures->Add(text, wxSizerFlags().Centre().Border(wxRIGHT));
    figures->Add(box, wxSizerFlags().Centre().Border(wxRIGHT, 16));
    LabelForReaders(box, text, name);
    return box;
  };
  m_entropy = figure("Entropía H:", "Entropía de la fuente");
  m_averageLength = figure("Longitud media L:", "Longitud media del código");
  sizer->Add(figures, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM));
  SetSizerAndFit(sizer);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallHandler([&] { m_grid->AppendRows(1); }); }, kIdAddRow);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    CallHandler([&] {
      // The selected rows, or the cursor's.
      wxArrayInt rows = m_grid->GetSelectedRows();
      // The cursor's row is negative when the grid has no cursor, and then nothing is removed.
      if (rows.empty() && m_grid->GetGridCursorRow() >= 0) rows.push_back(m_grid->GetGridCursorRow());
      std::sort(rows.begin(), rows.end());
      // From the last row up, since deleting a row moves up those below it: with rows 1 and 3
      // chosen, deleting 1 first would make the old row 3 row 2, and the wrong one would go next.
      for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it < m_grid->GetNumberRows()) m_grid->DeleteRows(*it, 1);
    });
  }, kIdRemoveRow);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallHandler([&] { PasteClipboard(); }); }, kIdPaste);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallHandler([&] { ChooseAndOpen(); }); }, kIdOpen);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallHandler([&] { ChooseAndSave(); }); }, kIdSave);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallHandler([&] { Encode(); }); }, kIdEncode);
  // Ctrl+V pastes rows rather than the text of one cell. A key-down event gives letters in upper
  // case, so 'V' is the only code to test; the modifiers must be Ctrl alone, and other keys go on
  // to the grid.
  m_grid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'V')
      CallHandler([&] { PasteClipboard(); });
    else
      event.Skip();
  });
  m_grid->Bind(wxEVT_GRID_TABBING, [this](wxGridEvent& event) { CallHandler([&] { OnTabbing(event); }); });
  LeaveGridOnCtrlTab(m_grid);
  HideOnClose(*this);
}

// The list is turned round for a backward move, then rotated to start at the grid. With A, grid,
// B, C, forward tries B, C, A and backward A, C, B. Labels are passed over because they take no
// focus, and if no control can take it, the focus stays where it is.
void SourceDialog::LeaveGrid(bool forward) {
  // The dialog's next control in the tab order, or the one before, around
  // the end: GTK's own traversal would take Tab into the grid's parts.
  const wxWindowList& children = GetChildren();
  std::vector<wxWindow*> order(children.begin(), children.end());
  if (!forward) std::reverse(order.begin(), order.end());
  const auto grid = std::find(order.begin(), order.end(), m_grid);
  if (grid == order.end()) return;
  std::rotate(order.begin(), grid, order.end());
  for (wxWindow* window : order) {
    if (window != m_grid && window->IsShown() && window->IsEnabled() && window->CanAcceptFocusFromKeyboard()) {
      window->SetFocus();
      return;
    }
  }
}

void SourceDialog::OnTabbing(wxGridEvent& event) {
  // Rows are typed as a spreadsheet's: Tab after the weight goes on to the
  // next row's symbol, Shift+Tab before the symbol back to the last row's
  // weight. Tab after an empty last row, and Shift+Tab before the first,
  // leave the grid, so that the keyboard can get out of it.
  if (event.ControlDown()) {  // Ctrl+Tab leaves at once (LeaveGridOnCtrlTab)
    event.Skip();
    return;
  }
  const int row = event.GetRow();
  const int col = event.GetCol();
  const int last_col = m_grid->GetNumberCols() - 1;
  // Closed before the cells are tested below: a weight just typed is still in the editor, and the
  // last row would seem empty and Tab would leave the grid.
  if (m_grid->IsCellEditControlEnabled()) m_grid->DisableCellEditControl();
  if (!event.ShiftDown() && col == last_col) {
    // With 6 rows, Tab from the weight of row 5 leaves the grid if both its cells are empty;
    // otherwise row 6 is added and the cursor goes to its symbol.
    const bool last_row = row + 1 >= m_grid->GetNumberRows();
    if (last_row && m_grid->GetCellValue(row, 0).empty() && m_grid->GetCellValue(row, 1).empty()) {
      LeaveGrid(true);
      return;
    }
    if (last_row) m_grid->AppendRows(1);
    m_grid->SetGridCursor(row + 1, 0);
    m_grid->MakeCellVisible(row + 1, 0);
    return;
  }
  if (event.ShiftDown() && col == 0) {
    if (row == 0) {
      LeaveGrid(false);
      return;
    }
    m_grid->SetGridCursor(row - 1, last_col);
    m_grid->MakeCellVisible(row - 1, last_col);
    return;
  }
  // Moves between the two cells of one row are left to the grid's own handling.
  event.Skip();
}

void SourceDialog::PasteClipboard() {
  wxTextDataObject data;
  {
    // The lock holds the clipboard open for this block only, so it is free again before the rows
    // are filled. If it cannot be opened or has no text, the grid is left alone.
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->GetData(data)) return;
  }
  PasteCells(ToUtf8(data.GetText()));
}

// Writes one row a line from the cursor's row down, over what is there, adding rows at the end as
// needed; rows past the pasted text keep their content. Nothing is judged here: a row lacking its
// symbol or weight is refused later by ReadSource.
void SourceDialog::PasteCells(const std::string& utf8) {
  if (m_grid->IsCellEditControlEnabled()) m_grid->DisableCellEditControl();
  // The rows change: a refusal of the rows before is no longer true.
  m_message->SetLabel(wxString());
  // Without a cursor the row is negative, and the paste starts at the top.
  int row = std::max(0, m_grid->GetGridCursorRow());
  // Text copied from a file may start with its byte-order mark.
  std::size_t at = utf8.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // A line break at the very end adds no row, since at then equals the size. A blank line in the
  // middle does take a row, and empties its two cells.
  while (at < utf8.size()) {
    std::size_t end = utf8.find('\n', at);
    if (end == std::string::npos) end = utf8.size();
    std::string line = utf8.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tab = line.find('\t');
    // A spreadsheet separates cells by tabs; a line typed by hand may use a
    // space after the symbol, which is one character (or an escape).
    std::string symbol, weight;
    // With tabs, the first two cells count and the rest of the line is dropped: a, 0.4 and x give
    // a and 0.4. Without one, the search for a space starts at position 1, so that a space can
    // itself be the symbol: two spaces and 0.4 give the symbol " " and the weight 0.4.
    if (tab != std::string::npos) {
      symbol = line.substr(0, tab);
      weight = line.substr(tab + 1);
      if (const auto next = weight.find('\t'); next != std::string::npos) weight.resize(next);
    } else if (const auto space = line.find(' ', 1); space != std::string::npos) {
      symbol = line.substr(0, space);
      weight = line.substr(space + 1);
    } else {
      symbol = line;
    }
    if (row >= m_grid->GetNumberRows()) m_grid->AppendRows(row - m_grid->GetNumberRows() + 1);
    m_grid->SetCellValue(row, 0, Utf8(symbol));
    // Only the weight is trimmed, as a space may be the symbol. This also drops further spaces
    // typed between the two.
    m_grid->SetCellValue(row, 1, Utf8(Trimmed(weight)));
    ++row;
  }
}

// Reads only what is in the cells, so callers save an open editor first. On false, err holds the
// message and row the faulty row counted from 1; callers take 0 as a fault of no single row.
bool SourceDialog::ReadSource(Source* source, int* row, std::string* err) const {
  // The rows as the source format's lines, one a row, so that the parser's
  // line numbers are the rows.
  std::string lines;
  for (int r = 0; r < m_grid->GetNumberRows(); ++r) {
    const std::string symbol = ToUtf8(m_grid->GetCellValue(r, 0));
    const std::string weight = Trimmed(ToUtf8(m_grid->GetCellValue(r, 1)));
    if (symbol.empty() && weight.empty()) {
      lines += '\n';
      continue;
    }
    const std::string name = "fila " + std::to_string(r + 1) + ": ";
    if (symbol.empty()) {
      *row = r + 1;
      *err = name + "falta el símbolo";
      return false;
    }
    if (weight.empty()) {
      *row = r + 1;
      *err = name + "falta la probabilidad o el recuento";
      return false;
    }
    // A line break inside a cell would make two lines of one row and shift the number of each row
    // after it.
    if (symbol.find('\n') != std::string::npos || weight.find('\n') != std::string::npos) {
      *row = r + 1;
      *err = name + "una celda de varias líneas";
      return false;
    }
    lines += symbol + " " + weight + "\n";
  }
  std::size_t line = 0;
  if (!ParseSource(lines, SymbolSyntax::kText, m_normalize->GetValue(), source, &line, err)) {
    *row = static_cast<int>(line);
    *err = AsRows(*err);
    return false;
  }
  return true;
}

// Takes the row as messages count it, from 1, while the grid counts from 0. It must be at least 1,
// which callers test before calling.
void SourceDialog::ShowFaultyRow(int row) {
  m_grid->SelectRow(row - 1);
  m_grid->SetGridCursor(row - 1, 0);
  m_grid->MakeCellVisible(row - 1, 0);
}

// The field's whole text is selected, so that typing replaces the refused value at once.
void SourceDialog::ShowRefusal(wxTextCtrl* field, const std::string& err) {
  m_message->SetLabel(Utf8(err));
  field->SetFocus();
  field->SelectAll();
}

// Returns at the first fault, before the table and the figures are touched: they go on showing the
// last code that was built, and only the message tells of the refusal.
void SourceDialog::Encode() {
  if (m_grid->IsCellEditControlEnabled()) m_grid->SaveEditControlValue();
  Source source;
  std::string err;
  int row = 0;
  if (!ReadSource(&source, &row, &err)) {
    m_message->SetLabel(Utf8(err));
    if (row > 0) ShowFaultyRow(row);
    return;
  }
  std::int32_t order = 0;
  // Text that is no number and a number out of range get the same message, so what CheckOrder
  // writes in err is not shown.
  if (!ParseInt(ToUtf8(m_order->GetValue()), order) || !CheckOrder(order, &err)) {
    ShowRefusal(m_order, DescribeOrderRange());
    return;
  }
  std::int32_t k = 0;
  if (!ParseInt(ToUtf8(m_extension->GetValue()), k)) {
    ShowRefusal(m_extension, "la extensión debe ser un número entero de 1 a " + std::to_string(kMaxExtension));
    return;
  }
  // The first extension is the source itself, its symbols its own.
  Source extended;
  // Two symbols and k = 3 make 2 x 2 x 2 = 8 blocks, so the size grows fast with k. A refusal by
  // ExtendSource is shown with the extension box selected.
  if (k != 1 && !ExtendSource(source, k, &extended, &err)) {
    ShowRefusal(m_extension, err);
    return;
  }
  // A reference, to avoid copying the entries; both sources live to the end of the method.
  const Source& coded = k == 1 ? source : extended;
  EncodeResult result;
  if (!m_encode(coded, order, &result, &err)) {
    m_message->SetLabel(Utf8(err));
    return;
  }
  std::string table;
  AppendCodeTable(result, table);
  // The table comes as Windows-1252 bytes, and Utf8 needs UTF-8, hence the conversion first.
  // ChangeValue, unlike SetValue, sends no text event.
  m_codeTable->ChangeValue(Utf8(ToLf(Windows1252ToUtf8(table))));
  m_entropy->ChangeValue(Utf8(FormatSixDigits(result.entropy)));
  m_averageLength->ChangeValue(Utf8(FormatSixDigits(result.average_length)));
  const long long n = static_cast<long long>(source.entries.size());
  // Counts the typed symbols in n and the blocks in coded: 3 symbols with k = 2 read as 9 blocks
  // of 2 of 3 symbols.
  std::string what = k == 1 ? CountOf(n, "símbolo", "símbolos")
                            : CountOf(static_cast<long long>(coded.entries.size()), "bloque", "bloques") + " de " +
                                  std::to_string(k) + " de " + CountOf(n, "símbolo", "símbolos");
  m_message->SetLabel(Utf8("Código de " + what + ", de orden " + std::to_string(order) + "."));
}

// ReadSource serves here only as a check, under the same "Normalizar" choice as Encode: the parsed
// source is dropped and the text is built from the cells. On false the faulty row is selected,
// text is left as it was, and showing err is up to the caller.
bool SourceDialog::SourceText(std::string* text, std::string* err) {
  if (m_grid->IsCellEditControlEnabled()) m_grid->SaveEditControlValue();
  Source source;
  int row = 0;
  if (!ReadSource(&source, &row, err)) {
    if (row > 0) ShowFaultyRow(row);
    return false;
  }
  // As typed: 1/3 stays 1/3, and a file read in is written back as it was.
  text->clear();
  for (int r = 0; r < m_grid->GetNumberRows(); ++r) {
    const std::string symbol = ToUtf8(m_grid->GetCellValue(r, 0));
    const std::string weight = Trimmed(ToUtf8(m_grid->GetCellValue(r, 1)));
    // Blank rows are left out, so a line of the text may have a lower number than its row.
    // Half-filled rows cannot get here, as ReadSource has refused them.
    if (symbol.empty() && weight.empty()) continue;
    *text += symbol + " " + weight + "\n";
  }
  return true;
}

// The text is built and checked before the file is touched, so rows that make no source never
// reach SaveFile.
bool SourceDialog::SaveSourceFile(const std::string& path, std::string* err) {
  std::string text;
  if (!SourceText(&text, err)) return false;
  return SaveFile(path, text, FilePermissions::kUsual, err);
}

// The grid changes only after the file has been read and has passed both parsers: on false the
// rows typed before are still there, and err says why.
bool SourceDialog::LoadSourceFile(const std::string& path, std::string* err) {
  std::string text;
  std::uint64_t size = 0;
  switch (ReadFileUpTo(path, kMaxSourceFile, &text, &size, err)) {
    case ReadOutcome::kRead:
      break;
    case ReadOutcome::kFailed:
      return false;
    case ReadOutcome::kTooBig:
      *err = "No se puede abrir «" + DisplayPath(path) + "»: con " + std::to_string(size) +
             " bytes es demasiado largo para una fuente.";
      return false;
  }
  // The rows as written, and only when they make a source: a wrong sum
  // stays for "Normalizar" to take.
  std::vector<SourceRow> rows;
  Source source;
  std::string why;
  // SplitSourceRows gives the rows as text for the grid; ParseSource only checks them, and its
  // source is dropped. Normalizing is on whatever the box says: weights of 0.5 and 0.4 load, and
  // the box counts when they are encoded.
  if (!SplitSourceRows(text, SymbolSyntax::kText, &rows, nullptr, &why) ||
      !ParseSource(text, SymbolSyntax::kText, true, &source, nullptr, &why)) {
    *err = "No se puede abrir «" + DisplayPath(path) + "»: " + why + ".";
    return false;
  }
  if (m_grid->IsCellEditControlEnabled()) m_grid->DisableCellEditControl();
  // Empties the cells but keeps the rows, whose number is then fitted to the file's: from 6 rows,
  // a file of 4 deletes the last 2 and one of 9 adds 3.
  m_grid->ClearGrid();
  const int count = static_cast<int>(rows.size());
  if (m_grid->GetNumberRows() > count) m_grid->DeleteRows(count, m_grid->GetNumberRows() - count);
  if (m_grid->GetNumberRows() < count) m_grid->AppendRows(count - m_grid->GetNumberRows());
  for (int r = 0; r < count; ++r) {
    m_grid->SetCellValue(r, 0, Utf8(rows[static_cast<std::size_t>(r)].symbol));
    m_grid->SetCellValue(r, 1, Utf8(rows[static_cast<std::size_t>(r)].weight));
  }
  // The cursor's old row may have been deleted, and a later paste starts from the cursor.
  m_grid->SetGridCursor(0, 0);
  return true;
}

// Cancelling the file dialog leaves both the grid and the message as they were.
void SourceDialog::ChooseAndOpen() {
  CFileDialog dialog(true, this);
  dialog.SetMessage(Utf8("Abrir una fuente"));
  dialog.SetWildcard(Utf8(kSourceWildcard));
  if (dialog.DoModal() != wxID_OK) return;
  std::string err;
  if (!LoadSourceFile(dialog.GetPathName(), &err)) {
    m_message->SetLabel(Utf8(err));
    return;
  }
  // The grid's row count is the file's, since LoadSourceFile has just fitted one to the other.
  m_message->SetLabel(Utf8("Fuente leída de «" + DisplayPath(dialog.GetPathName()) + "»: " +
                           CountOf(m_grid->GetNumberRows(), "fila", "filas") + "."));
}

void SourceDialog::ChooseAndSave() {
  // Checked before a name is asked for: a source that would not read back
  // is not written.
  std::string text, err;
  // The text made here serves only as that check: SaveSourceFile builds it again from the grid
  // once a path is chosen.
  if (!SourceText(&text, &err)) {
    m_message->SetLabel(Utf8(err));
    return;
  }
  CFileDialog dialog(false, this, "fuente.txt");
  dialog.SetMessage(Utf8("Guardar la fuente"));
  dialog.SetWildcard(Utf8(kSourceWildcard));
  if (dialog.DoModal() != wxID_OK) return;
  if (!SaveSourceFile(dialog.GetPathName(), &err)) {
    m_message->SetLabel(Utf8(err));
    return;
  }
  m_message->SetLabel(Utf8("Fuente guardada en «" + DisplayPath(dialog.GetPathName()) + "»."));
}

}  // namespace tarnelo
