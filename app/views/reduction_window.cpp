// The reduction table window. The grid holds no cells of its own: the table
// behind it reads each one from the result when the grid draws it, so the
// worst table (255 symbols, 253 stages) opens as fast as a small one.
#include <wx/button.h>
#include <wx/dc.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/views/printing.h"
#include "app/views/result_windows.h"
#include "app/views/stage_control.h"
#include "app/views/unit_choice.h"
#include "app/views/view_colours.h"
#include "command/code_statistics.h"
#include "command/reduction_stages.h"
#include "command/symbol_label.h"
#include "platform/accessible_table.h"
#include "platform/grid_keys.h"
#include "platform/message_box.h"
#include "platform/wx_text.h"
#include "text/sentence.h"

namespace tarnelo {

class ReductionGridTable : public wxGridTableBase {
 public:
  void Set(std::shared_ptr<const EncodeResult> result, WeightUnit unit, const ReductionStages* stages) {
    m_result = std::move(result);
    m_table = std::make_unique<ReductionTable>(*m_result, unit);
    m_stages = stages;
    m_position = stages->End();
  }
  const ReductionTable* Table() const { return m_table.get(); }
  // The stage shown and the row selected (-1: none).
  void SetView(int position, int selected) {
    m_position = position;
    m_selected = selected;
  }
  // The node of the selected row in this column of the grid.
  bool OnPath(int row, int col) const {
    return m_selected >= 0 && IsReductionColumn(col) && Cell(row, col).cell.present &&
           m_stages->RowInColumn(m_selected, col - FixedColumns()) == row;
  }
  void SetColours(const ViewColours& colours) { m_colours = colours; }
  const ViewColours& Colours() const { return m_colours; }

  // Symbol, and beside counts the probability, before the reduction columns.
  int FixedColumns() const { return m_table && m_table->ProbabilityColumn() ? 2 : 1; }
  int GetNumberRows() override { return m_table ? m_table->ShownRows() : 0; }
  int GetNumberCols() override { return m_table ? FixedColumns() + m_table->Columns() + 1 : 0; }
  bool IsReductionColumn(int col) const {
    return m_table && col >= FixedColumns() && col < FixedColumns() + m_table->Columns();
  }
  // A cell as the stage shown has it.
  StageCell Cell(int row, int col) const { return m_stages->Cell(*m_table, m_position, col - FixedColumns(), row); }
  std::string WeightText(const ReductionCell& cell) const { return m_table->WeightText(cell.weight); }

  wxString GetValue(int row, int col) override {
    if (!m_table) return {};
    if (col == 0) return Utf8(ReductionRowLabel(*m_table, row));
    if (IsReductionColumn(col)) {
      const ReductionCell cell = Cell(row, col).cell;
      return cell.present ? Utf8(WeightText(cell)) : wxString();
    }
    if (col < FixedColumns()) return Utf8(ReductionRowProbability(*m_table, row));
    // The word as far as its digits have been given back.
    if (m_position < m_stages->End()) return Utf8(m_stages->CodeWordSoFar(m_position, row));
    return Utf8(ReductionRowCode(*m_table, row));
  }
  void SetValue(int, int, const wxString&) override {}
  wxString GetColLabelValue(int col) override {
    if (col == 0) return Utf8("Símbolo");
    if (IsReductionColumn(col)) {
      const int c = col - FixedColumns();
      return c == 0 ? Utf8(m_table->WeightHeader()) : wxString::Format(wxS("Col. %d"), c);
    }
    if (col < FixedColumns()) return Utf8("Probabilidad");
    return Utf8("Código");
  }
  wxString GetRowLabelValue(int row) override { return wxString::Format(wxS("%d"), row + 1); }

  // A merged or landed node's fill and text colour, the step shown on the
  // highlight, and the selected row's own cells in the path's colour, over
  // its column's attribute (the renderer): the grid and its renderer both
  // read them here.
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override {
    wxGridCellAttr* attr = wxGridTableBase::GetAttr(row, col, kind);
    if (row < 0 || row >= GetNumberRows()) return attr;
    const auto own = [&attr] {
      wxGridCellAttr* copy = attr != nullptr ? attr->Clone() : new wxGridCellAttr;
      if (attr != nullptr) attr->DecRef();
      return copy;
    };
    if (!IsReductionColumn(col)) {
      if (row != m_selected) return attr;
      wxGridCellAttr* marked = own();
      marked->SetTextColour(m_colours.path);
      return marked;
    }
    const StageCell stage = Cell(row, col);
    const ReductionCell& cell = stage.cell;
    if (!cell.merged && !cell.landed && !stage.current) return attr;
    wxGridCellAttr* marked = own();
    marked->SetBackgroundColour(stage.current ? m_colours.highlight_fill
                                : cell.merged ? m_colours.merged_fill
                                              : m_colours.landed_fill);
    marked->SetTextColour(stage.current ? m_colours.highlight_text : m_colours.text);
    return marked;
  }

 private:
  std::shared_ptr<const EncodeResult> m_result;
  std::unique_ptr<ReductionTable> m_table;
  ViewColours m_colours = CurrentViewColours();
  const ReductionStages* m_stages = nullptr;
  int m_position = 0;
  int m_selected = -1;
};

namespace {

// A node's cell: its weight, the digit it receives at the right, the merged
// group on an orange ground, the node the previous stage made on a blue one.
class NodeRenderer : public wxGridCellStringRenderer {
 public:
  explicit NodeRenderer(ReductionGridTable* table) : m_table(table) {}

  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool selected) override {
    const StageCell stage = m_table->Cell(row, col);
    const ReductionCell& cell = stage.cell;
    const ViewColours& colours = m_table->Colours();
    const wxColour ground = selected ? grid.GetSelectionBackground() : attr.GetBackgroundColour();
    dc.SetBrush(wxBrush(ground));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    // A node made by the previous stage and merged at once: orange inside a
    // blue frame.
    if (cell.landed && cell.merged && !selected) {
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.SetPen(wxPen(colours.landed_frame, 2));
      dc.DrawRectangle(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2);
    }
    // The selected row's node in this column, framed.
    if (m_table->OnPath(row, col) && !selected) {
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.SetPen(wxPen(colours.path, 2));
      dc.DrawRectangle(rect.x + 2, rect.y + 2, rect.width - 4, rect.height - 4);
    }
    if (!cell.present) return;
    wxFont font = attr.GetFont();
    if (cell.landed) font.MakeBold();
    dc.SetFont(font);
    dc.SetTextForeground(selected ? grid.GetSelectionForeground() : attr.GetTextColour());
    const wxString weight = Utf8(m_table->WeightText(cell));
    wxRect text = rect;
    text.Deflate(4, 0);
    text.width -= 16;
    dc.DrawLabel(weight, text, wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL);
    if (cell.digit >= 0) {
      wxFont digit_font = attr.GetFont();
      digit_font.MakeBold();
      dc.SetFont(digit_font);
      dc.SetTextForeground(selected        ? grid.GetSelectionForeground()
                           : stage.current ? colours.highlight_text
                                           : colours.digit);
      wxRect digit = rect;
      digit.x = rect.GetRight() - 16;
      digit.width = 14;
      dc.DrawLabel(wxString::Format(wxS("%d"), cell.digit), digit,
                   wxALIGN_CENTRE | wxALIGN_CENTRE_VERTICAL);
    }
  }
  wxGridCellRenderer* Clone() const override { return new NodeRenderer(m_table); }

 private:
  ReductionGridTable* m_table;
};

// The theme's colours on the grid: its ground, text, selection and labels,
// and the table's highlights.
void PaintGrid(wxGrid* grid, ReductionGridTable* table) {
  const ViewColours colours = CurrentViewColours();
  table->SetColours(colours);
  grid->SetDefaultCellBackgroundColour(colours.background);
  grid->SetDefaultCellTextColour(colours.text);
  grid->SetSelectionBackground(colours.selection_fill);
  grid->SetSelectionForeground(colours.selection_text);
  grid->SetLabelBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  grid->SetLabelTextColour(colours.text);
}

}  // namespace

ReductionWindow::ReductionWindow(wxWindow* parent, LastEncodeResult& source)
    : ResultWindow(parent, Utf8("Tabla de reducción"), source) {
  wxPanel* panel = Content();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  auto* copy = new wxButton(panel, wxID_ANY, Utf8("&Copiar como texto"));
  auto* save = new wxButton(panel, wxID_ANY, Utf8("&Guardar como CSV..."));
  auto* copy_latex = new wxButton(panel, wxID_ANY, Utf8("Copiar como La&TeX"));
  auto* export_latex = new wxButton(panel, wxID_ANY, Utf8("&Exportar LaTeX..."));
  m_summary = new wxStaticText(panel, wxID_ANY, wxString());
  bar->Add(copy, 0, wxRIGHT, 6);
  bar->Add(save, 0, wxRIGHT, 6);
  bar->Add(copy_latex, 0, wxRIGHT, 6);
  bar->Add(export_latex, 0, wxRIGHT, 12);
  m_units = AddUnitChoice(panel, bar, [this] { ShowTable(); });
  sizer->Add(bar, 0, wxEXPAND | wxALL, 6);
  // On a line of its own: beside the buttons and the choice a long summary
  // would be cut.
  // "Imprimir..." at its end: the bar has no room left for it.
  auto* summary_row = new wxBoxSizer(wxHORIZONTAL);
  summary_row->Add(m_summary, 1, wxALIGN_CENTRE_VERTICAL);
  // After the bar's buttons for the keyboard too, so that the stages stay
  // the controls before the grid.
  AddPrintButton(panel, summary_row, this)->MoveAfterInTabOrder(export_latex);
  sizer->Add(summary_row, 0, wxEXPAND | wxLEFT | wxBOTTOM, 6);
  m_stage = new StageControl(panel, [this] { ShowStage(); });
  sizer->Add(m_stage, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  auto* legend = new wxStaticText(
      panel, wxID_ANY,
      Utf8("Naranja: los nodos que agrupa la etapa de esa columna. Azul (en negrita, o el marco): "
           "el nodo que formó la etapa anterior. En azul a la derecha, el dígito que recibe cada "
           "nodo. Resaltado: lo que hace la etapa mostrada. Enmarcado, el nodo de la fila elegida en "
           "cada columna."));
  legend->Wrap(860);
  sizer->Add(legend, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);

  m_grid = new wxGrid(panel, wxID_ANY);
  m_grid->SetName(wxS("tabla"));
  m_table = new ReductionGridTable;
  m_grid->SetTable(m_table, true);
  m_grid->EnableEditing(false);
  m_grid->DisableDragRowSize();
  m_grid->SetRowLabelSize(40);
  m_grid->SetColLabelSize(24);
  PaintGrid(m_grid, m_table);
  GiveGridToReaders(m_grid, "Tabla de reducción");
  LeaveGridOnCtrlTab(m_grid);
  sizer->Add(m_grid, 1, wxEXPAND);
  panel->SetSizer(sizer);

  copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!CopyToClipboard(Tsv())) AfxMessageBox("No se puede usar el portapapeles.");
  });
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    SaveWithDialog(this, "Guardar la tabla de reducción como CSV", "tabla_de_reduccion.csv",
                   "CSV (*.csv)|*.csv|Todos los archivos (*.*)|*", Csv(), ".csv");
  });
  copy_latex->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!CopyToClipboard(Latex())) AfxMessageBox("No se puede usar el portapapeles.");
  });
  export_latex->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    SaveWithDialog(this, "Exportar la tabla de reducción como LaTeX", "tabla_de_reduccion.tex",
                   "LaTeX (*.tex)|*.tex|Todos los archivos (*.*)|*", LatexDocument(), ".tex");
  });
  m_grid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    // ← and → step through the reduction; ↑ and ↓ still choose the row.
    if (m_stage->Step(event)) return;
    if (event.GetModifiers() == wxMOD_CONTROL && (event.GetKeyCode() == 'C' || event.GetKeyCode() == WXK_INSERT)) {
      CopyToClipboard(Tsv());
      return;
    }
    event.Skip();
  });
  // A new theme while the window is open: its colours at once, on a new
  // table, since the grid keeps the last cell's attribute.
  Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
    event.Skip();
    PaintGrid(m_grid, m_table);
    ShowTable();
  });
  // A row chosen here is shown in the tree, and one chosen there here.
  const auto select = [this](wxGridEvent& event) {
    event.Skip();
    // The grid moves its cursor itself, after this event.
    m_choosing = true;
    Source().SelectRow(event.GetRow());
    m_choosing = false;
  };
  m_grid->Bind(wxEVT_GRID_SELECT_CELL, select);
  m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, select);
  m_selection = Source().SubscribeSelection([this] { ShowSelection(); });
  m_grid->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    FreezeSymbols();
  });
  Follow();
}

void ReductionWindow::FreezeSymbols() {
  // The symbols stay in sight when the table scrolls sideways. The grid
  // refuses while it is narrower than the column (before it is first laid
  // out): it is asked again as it takes its size.
  if (m_grid->GetNumberFrozenCols() == 0 && m_grid->GetNumberCols() > 1) (void)m_grid->FreezeTo(0, 1);
}

void ReductionWindow::ShowStage() {
  if (m_table->Table() == nullptr) return;
  m_table->SetView(m_stage->Position(), Source().SelectedRow());
  // The columns the stage has not reached are hidden; ShowCol gives a
  // column back the width it had.
  const int fixed = m_table->FixedColumns();
  const int visible = m_stages->VisibleColumns(m_stage->Position());
  m_grid->BeginBatch();
  for (int c = 0; c < m_table->Table()->Columns(); ++c) {
    if (c < visible && !m_grid->IsColShown(fixed + c)) m_grid->ShowCol(fixed + c);
    if (c >= visible && m_grid->IsColShown(fixed + c)) m_grid->HideCol(fixed + c);
  }
  m_grid->EndBatch();
  m_grid->ForceRefresh();
}

void ReductionWindow::ShowSelection() {
  const int row = Source().SelectedRow();
  if (!m_choosing && row >= 0 && row < m_grid->GetNumberRows() && m_grid->GetGridCursorRow() != row) {
    m_grid->SetGridCursor(row, 0);
    m_grid->MakeCellVisible(row, 0);
  }
  ShowStage();
}

int ReductionWindow::StagePosition() const {
  return m_stage->Position();
}

bool ReductionWindow::OnPath(int row, int col) const {
  return m_table->Table() != nullptr && m_table->OnPath(row, col);
}

std::string ReductionWindow::Tsv() const {
  return m_table->Table() ? ReductionTableTsv(*m_table->Table()) : std::string();
}

std::string ReductionWindow::Csv() const {
  return m_table->Table() ? ReductionTableCsv(*m_table->Table()) : std::string();
}

std::string ReductionWindow::Latex() const {
  return m_table->Table() ? ReductionTableLatex(*m_table->Table()) : std::string();
}

std::string ReductionWindow::LatexDocument() const {
  return m_table->Table() ? ReductionTableLatexDocument(*m_table->Table()) : std::string();
}

void ReductionWindow::ShowResult(const EncodeResult& result) {
  ChooseUnit(m_units, DefaultUnit(result));
  // A new result starts whole.
  m_stages = std::make_unique<ReductionStages>(result);
  m_stage->Reset(m_stages.get());
  ShowTable();
}

void ReductionWindow::ShowTable() {
  if (Shown() == nullptr || Shown()->SymbolCount() == 0) return;
  const EncodeResult& result = *Shown();
  // A new table for each result and unit: the grid takes its shape in one
  // step and drops the old table with the old column attributes. Every
  // column is sized from the widest figure it can hold, without measuring
  // each cell.
  m_grid->BeginBatch();
  auto* fresh = new ReductionGridTable;
  fresh->Set(Shown(), ChosenUnit(m_units), m_stages.get());
  fresh->SetColours(m_table->Colours());
  m_grid->SetTable(fresh, true);
  m_table = fresh;
  const ReductionTable& table = *m_table->Table();
  const int fixed = m_table->FixedColumns();
  const int char_width = m_grid->GetCharWidth();
  std::size_t longest_code = 6;
  std::size_t longest_label = 8;  // "ficticio"
  for (int r = 0; r < result.SymbolCount(); ++r) {
    longest_code = std::max(longest_code, result.code_words[r].size());
    longest_label = std::max(longest_label, SymbolName(result, result.Symbols()[r].label).size());
  }
  const int weight_width =
      char_width * static_cast<int>(WidestWeightText(table.Characters(), table.Unit())) + 32;
  m_grid->SetColSize(0, char_width * static_cast<int>(longest_label) + 12);
  if (fixed > 1) m_grid->SetColSize(1, char_width * 13);
  for (int c = 0; c < table.Columns(); ++c) {
    // Column 0 of shares is headed "Probabilidad" or "Fracción".
    const int header = c == 0 && !table.ProbabilityColumn() ? 13 : 8;
    m_grid->SetColSize(fixed + c, std::max(weight_width, char_width * header));
    auto* attr = new wxGridCellAttr;
    attr->SetRenderer(new NodeRenderer(m_table));
    m_grid->SetColAttr(fixed + c, attr);
  }
  m_grid->SetColSize(fixed + table.Columns(), char_width * static_cast<int>(longest_code) + 16);
  m_grid->EndBatch();
  FreezeSymbols();
  ShowStage();

  std::string dummies;
  if (table.DummyRows() > 0)
    dummies = " y " + std::to_string(table.DummyRows()) + (table.DummyRows() == 1 ? " ficticio" : " ficticios");
  m_summary->SetLabel(Utf8("Orden " + std::to_string(result.order) + "; " +
                           CountOf(table.Rows(), "símbolo", "símbolos") + "; " +
                           CountOf(table.Columns() - 1, "etapa", "etapas") + "; la primera agrupa " +
                           CountOf(table.GroupSize(0), "nodo", "nodos") + dummies));
}

}  // namespace tarnelo
