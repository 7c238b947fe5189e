// The other codes of the course beside Huffman's: Shannon's, Fano's and the
// fixed-length code of the same symbols and order, a column of words each,
// then their average length, efficiency and Kraft sum.
#include <wx/button.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/views/printing.h"
#include "app/views/result_windows.h"
#include "app/views/unit_choice.h"
#include "platform/accessible_table.h"
#include "platform/message_box.h"
#include "platform/wx_text.h"
#include "text/aligned_table.h"

namespace tarnelo {

CodesWindow::CodesWindow(wxWindow* parent, LastEncodeResult& source)
    : ResultWindow(parent, Utf8("Comparar códigos"), source) {
  wxPanel* panel = Content();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  auto* copy = new wxButton(panel, wxID_ANY, Utf8("&Copiar como texto"));
  bar->Add(copy, 0, wxRIGHT, 6);
  AddPrintButton(panel, bar, this);
  bar->AddSpacer(6);
  m_units = AddUnitChoice(panel, bar, [this] { ShowCodes(); });
  sizer->Add(bar, 0, wxALL, 6);
  m_list = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
  m_list->SetName(wxS("codigos"));
  // The weight's heading follows "Valores:".
  m_list->AppendColumn(Utf8("Símbolo"), wxLIST_FORMAT_LEFT, 150);
  m_list->AppendColumn(Utf8("Cuenta"), wxLIST_FORMAT_RIGHT, 110);
  for (const CodeKind kind : {CodeKind::kHuffman, CodeKind::kShannon, CodeKind::kFano, CodeKind::kFixed})
    m_list->AppendColumn(Utf8(std::string(CodeTitle(kind))), wxLIST_FORMAT_LEFT, 150);
  GiveListToReaders(m_list, "Códigos comparados");
  sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  panel->SetSizer(sizer);
  SetSize(wxSize(820, 720));
  copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!CopyToClipboard(Text())) AfxMessageBox("No se puede usar el portapapeles.");
  });
  Follow();
}

void CodesWindow::ShowResult(const EncodeResult& result) {
  ChooseUnit(m_units, DefaultUnit(result));
  m_codes = CompareCodes(result);
  ShowCodes();
}

void CodesWindow::ShowCodes() {
  if (Shown() == nullptr || Shown()->SymbolCount() == 0) return;
  const std::vector<std::vector<std::string>> lines = CodesComparisonLines(*Shown(), m_codes, ChosenUnit(m_units));
  // The copy is the list as shown, in its unit.
  m_text = AlignedTable(lines, Alignment::kLeft);
  wxListItem heading;
  heading.SetMask(wxLIST_MASK_TEXT);
  heading.SetText(Utf8(lines[0][1]));
  m_list->SetColumn(1, heading);
  m_list->Freeze();
  m_list->DeleteAllItems();
  // The heading is the list's own; a line per symbol, then L, H / L and
  // Kraft, in bold so that they stand apart from the words.
  const wxFont bold = m_list->GetFont().Bold();
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const long item = m_list->InsertItem(m_list->GetItemCount(), Utf8(lines[l][0]));
    for (std::size_t c = 1; c < lines[l].size(); ++c) m_list->SetItem(item, static_cast<int>(c), Utf8(lines[l][c]));
    if (l + 3 >= lines.size()) m_list->SetItemFont(item, bold);
  }
  m_list->Thaw();
}

}  // namespace tarnelo
