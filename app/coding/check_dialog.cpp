/*
 * Shows the symbols of the last encode result in a grid, takes a word for each and writes a
 * verdict on the code they make. ShowLatest runs once from the constructor and again on each
 * notice from the subscription; it puts the shared result in m_shown and rebuilds the rows.
 * WrittenCode and Check then read the grid against m_shown, not against the source. Row r stands
 * for m_shown->Symbols()[r], so the rows and m_shown have to change together.
 */
#include "app/coding/check_dialog.h"

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/coding/hide_on_close.h"
#include "command/code_check.h"
#include "command/symbol_label.h"
#include "command/encode_result.h"
#include "platform/accessibility.h"
#include "platform/accessible_table.h"
#include "platform/grid_keys.h"
#include "platform/message_map.h"
#include "platform/wx_text.h"

namespace tarnelo {

namespace {

// Spaces inside the word stay. For " 10 " first is 1 and the last kept position is 2, so two
// characters are taken. Blank text gives an empty string, which WrittenCode takes as no word.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

constexpr const char* kNoResult = "No hay ningún código todavía: pulse «Codificar» en el formulario con un texto.";

}  // namespace

CheckDialog::CheckDialog(wxWindow* parent, LastEncodeResult& source)
    : wxDialog(parent, wxID_ANY, Utf8("Comprobar un código"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_source(source) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_intro = new wxStaticText(this, wxID_ANY, wxString());
  sizer->Add(m_intro, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxTOP));
  m_grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(420, 260));
  m_grid->CreateGrid(0, 2);
  m_grid->SetColLabelValue(0, Utf8("Símbolo"));
  m_grid->SetColLabelValue(1, Utf8("Palabra"));
  m_grid->SetColSize(0, 100);
  m_grid->SetColSize(1, 220);
  GiveGridToReaders(m_grid, "Palabras del código");
  // The symbols are the result's: only the words are written.
  auto* symbols = new wxGridCellAttr;
  symbols->SetReadOnly();
  // The grid takes over the attribute's reference, so it is not released here.
  m_grid->SetColAttr(0, symbols);
  LeaveGridOnCtrlTab(m_grid);
  sizer->Add(m_grid, wxSizerFlags(1).Expand().Border());
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdCheck, Utf8("&Comprobar")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, wxID_CANCEL, Utf8("Cerrar")));
  sizer->Add(buttons, wxSizerFlags().Border(wxLEFT | wxRIGHT));
  auto* label = new wxStaticText(this, wxID_ANY, Utf8("Veredicto:"));
  sizer->Add(label, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP));
  // A read-only box, not a static text: it takes the focus, so a screen
  // reader reads it line by line, and its text can be copied.
  m_verdict = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(560, 110),
                             wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
  sizer->Add(m_verdict, wxSizerFlags(1).Expand().Border());
  // Filled before it is fitted, so that the size holds the wrapped intro.
  ShowLatest();
  SetSizerAndFit(sizer);
  LabelForReaders(m_verdict, label, "Veredicto");

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallHandler([&] { Check(); }); }, kIdCheck);
  HideOnClose(*this);
  // Subscribed last, when the controls that ShowLatest fills exist.
  m_subscription = m_source.Subscribe([this] { ShowLatest(); });
}

void CheckDialog::ShowLatest() {
  // Closing the editor puts its text in the cell, so a word half typed is kept too.
  if (m_grid->IsCellEditControlEnabled()) m_grid->DisableCellEditControl();
  // Words are kept by symbol, not by row, because the new result may list its symbols in another
  // order: if "a" had 01 in row 0 and comes back in row 3, 01 goes to row 3. There is one slot for
  // each value of an unsigned char; words of symbols that are gone are dropped.
  std::vector<std::string> kept(256);
  if (m_shown != nullptr) {
    for (int r = 0; r < m_grid->GetNumberRows() && r < m_shown->SymbolCount(); ++r)
      kept[m_shown->Symbols()[r].label] = ToUtf8(m_grid->GetCellValue(r, 1));
  }
  // Replaced only after the loop above, which needs the old result to tell whose word each old row
  // holds.
  m_shown = m_source.Get();
  const int rows = m_shown != nullptr ? m_shown->SymbolCount() : 0;
  if (m_grid->GetNumberRows() > 0) m_grid->DeleteRows(0, m_grid->GetNumberRows());
  if (rows > 0) m_grid->AppendRows(rows);
  for (int r = 0; r < rows; ++r) {
    const unsigned char symbol = m_shown->Symbols()[r].label;
    m_grid->SetCellValue(r, 0, Utf8(SymbolName(*m_shown, symbol)));
    m_grid->SetCellValue(r, 1, Utf8(kept[symbol]));
  }
  if (rows == 0) {
    m_intro->SetLabel(Utf8(kNoResult));
  } else {
    // An order of 3 asks for digits from 0 to 2.
    const std::string order = std::to_string(m_shown->order);
    m_intro->SetLabel(Utf8("Escriba una palabra de orden " + order + " (dígitos del 0 al " +
                           std::to_string(m_shown->order - 1) + ") para cada símbolo " +
                           (m_shown->from_source ? "de la fuente" : "del texto") + " del último «Codificar»:"));
  }
  // Wrap puts line breaks into the label as it stands, so it has to follow SetLabel.
  m_intro->Wrap(FromDIP(560));
  m_verdict->Clear();
  Layout();
}

// Blank rows give no entry, so the code may have fewer words than there are symbols. The words are
// not judged here: that is left to CheckCode.
CodeBook CheckDialog::WrittenCode() const {
  CodeBook code;
  if (m_shown == nullptr) return code;
  code.order = m_shown->order;
  for (int r = 0; r < m_grid->GetNumberRows() && r < m_shown->SymbolCount(); ++r) {
    const std::string word = Trimmed(ToUtf8(m_grid->GetCellValue(r, 1)));
    if (!word.empty()) code.entries.push_back({m_shown->Symbols()[r].label, word});
  }
  return code;
}

void CheckDialog::Check() {
  // Brings the word still being typed into its cell, so that the verdict counts it.
  if (m_grid->IsCellEditControlEnabled()) m_grid->SaveEditControlValue();
  if (m_shown == nullptr || m_shown->SymbolCount() == 0) {
    m_verdict->ChangeValue(Utf8(kNoResult));
    return;
  }
  CodeCheck check;
  std::string text;
  // On false, text holds the reason, shown in place of a verdict.
  if (!CheckCode(WrittenCode(), *m_shown, &check, &text)) {
    m_verdict->ChangeValue(Utf8(text));
    return;
  }
  text.clear();
  for (const std::string& line : CheckLines(check)) text += (text.empty() ? "" : "\n") + line;
  m_verdict->ChangeValue(Utf8(text));
}

}  // namespace tarnelo
