#include "app/coding/source_dialog.h"

#include <algorithm>
#include <string_view>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/coding/hide_on_close.h"
#include "platform/message_map.h"
#include "platform/wx_text.h"

namespace tarnelo {

namespace {

constexpr int kStartRows = 6;

std::string Trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The source parser's words for a line and for --normalize, as the dialog
// calls them.
std::string AsRows(std::string message) {
  for (std::size_t at; (at = message.find("línea")) != std::string::npos;) message.replace(at, 6, "fila");
  constexpr std::string_view kOption = "--normalize";
  if (const std::size_t at = message.find(kOption); at != std::string::npos)
    message.replace(at, kOption.size(), "«Normalizar»");
  return message;
}

}  // namespace

SourceDialog::SourceDialog(wxWindow* parent, Encoder encode)
    : wxDialog(parent, wxID_ANY, Utf8("Fuente por probabilidades"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_encode(std::move(encode)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY,
                              Utf8("Un símbolo por fila (un carácter, o \\n, \\r, \\t, \\\\, \\xHH) con su probabilidad "
                                   "(0.4, 1/3) o su recuento:")),
             wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP));
  m_grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(420, 260));
  m_grid->CreateGrid(kStartRows, 2);
  m_grid->SetColLabelValue(0, Utf8("Símbolo"));
  m_grid->SetColLabelValue(1, Utf8("Probabilidad o recuento"));
  m_grid->SetColSize(0, 100);
  m_grid->SetColSize(1, 220);
  sizer->Add(m_grid, wxSizerFlags(1).Expand().Border());
  // After the grid in the tab order, before the buttons that use it.
  m_normalize = new wxCheckBox(this, kIdNormalize,
                               Utf8("&Normalizar: probabilidades que no suman 1, relativas a su suma"));
  sizer->Add(m_normalize, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdAddRow, Utf8("&Añadir fila")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, kIdRemoveRow, Utf8("&Quitar fila")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, kIdPaste, Utf8("&Pegar")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, kIdEncode, Utf8("&Codificar")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, wxID_CANCEL, Utf8("Cerrar")));
  sizer->Add(buttons, wxSizerFlags().Border(wxLEFT | wxRIGHT));
  m_message = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  sizer->Add(m_message, wxSizerFlags().Expand().Border());
  SetSizerAndFit(sizer);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallHandler([&] { m_grid->AppendRows(1); }); }, kIdAddRow);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    CallHandler([&] {
      // The selected rows, or the cursor's.
      wxArrayInt rows = m_grid->GetSelectedRows();
      if (rows.empty() && m_grid->GetGridCursorRow() >= 0) rows.push_back(m_grid->GetGridCursorRow());
      std::sort(rows.begin(), rows.end());
      for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it < m_grid->GetNumberRows()) m_grid->DeleteRows(*it, 1);
    });
  }, kIdRemoveRow);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallHandler([&] { PasteClipboard(); }); }, kIdPaste);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallHandler([&] { Encode(); }); }, kIdEncode);
  m_grid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'V')
      CallHandler([&] { PasteClipboard(); });
    else
      event.Skip();
  });
  HideOnClose(*this);
}

void SourceDialog::PasteClipboard() {
  wxTextDataObject data;
  {
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->GetData(data)) return;
  }
  PasteCells(ToUtf8(data.GetText()));
}

void SourceDialog::PasteCells(const std::string& utf8) {
  if (m_grid->IsCellEditControlEnabled()) m_grid->DisableCellEditControl();
  int row = std::max(0, m_grid->GetGridCursorRow());
  // Text copied from a file may start with its byte-order mark.
  std::size_t at = utf8.starts_with("\xEF\xBB\xBF") ? 3 : 0;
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
    m_grid->SetCellValue(row, 1, Utf8(Trimmed(weight)));
    ++row;
  }
}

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

void SourceDialog::Encode() {
  if (m_grid->IsCellEditControlEnabled()) m_grid->SaveEditControlValue();
  Source source;
  std::string err;
  int row = 0;
  if (!ReadSource(&source, &row, &err)) {
    m_message->SetLabel(Utf8(err));
    if (row > 0) {
      m_grid->SelectRow(row - 1);
      m_grid->SetGridCursor(row - 1, 0);
      m_grid->MakeCellVisible(row - 1, 0);
    }
    return;
  }
  if (!m_encode(source, &err)) {
    m_message->SetLabel(Utf8(err));
    return;
  }
  const std::size_t n = source.entries.size();
  m_message->SetLabel(Utf8("Código de " + std::to_string(n) + (n == 1 ? " símbolo" : " símbolos") +
                           " en el formulario."));
}

}  // namespace tarnelo
