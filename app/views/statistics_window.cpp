// The statistics window: every figure of the code in a list, and beside it
// the symbols by probability as bars, each with its weight in the chosen
// unit and its code length.
#include <algorithm>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

#include "app/views/printing.h"
#include "app/views/result_windows.h"
#include "app/views/unit_choice.h"
#include "app/views/view_colours.h"
#include "command/orders_comparison.h"
#include "command/symbol_label.h"
#include "platform/accessible_outline.h"
#include "platform/accessible_table.h"
#include "platform/message_box.h"
#include "platform/wx_text.h"

namespace tarnelo {

namespace {

// The fractions case leaves the switch and takes the return after it, so the function has a result
// on every path.
std::string ChartHeadingOf(const EncodeResult& result, WeightUnit unit) {
  switch (unit) {
    case WeightUnit::kCounts:
      return std::string(result.from_source ? "Peso" : "Cuenta") + " (probabilidad) y longitud de su palabra";
    case WeightUnit::kProbabilities: return "Probabilidad y longitud de su palabra";
    case WeightUnit::kFractions: break;
  }
  return "Probabilidad (fracción) y longitud de su palabra";
}

// Beside counts the probability too, as the reduction table has its column.
std::string BarNoteOf(const EncodeResult& result, int row, std::uint64_t total, WeightUnit unit) {
  const auto weight = static_cast<std::uint64_t>(result.Symbols()[row].weight);
  std::string note = WeightText(weight, total, unit);
  // The ratio is taken in floating point: a weight of 3 in a total of 12 adds 0.25 in brackets.
  if (unit == WeightUnit::kCounts)
    note += " (" + FormatFigure(static_cast<double>(weight) / static_cast<double>(total)) + ")";
  // One character of the code word is one digit, so its size is the code length.
  const std::size_t length = result.code_words[row].size();
  return note + " · " + std::to_string(length) + (length == 1 ? " dígito" : " dígitos");
}

}  // namespace

// Draws one row a symbol: its name, a bar and the note after it. SetResult has to come before
// SetUnit and Note, which read m_result directly; Heading and OnPaint also cope with no result.
// The widths of the notes are measured when the result or the unit changes, not at each paint.
class BarChart : public wxScrolledCanvas {
 public:
  explicit BarChart(wxWindow* parent) : wxScrolledCanvas(parent, wxID_ANY) {
    SetName(wxS("barras"));
    // The buffered DC in OnPaint needs this style: the paint handler then fills the background
    // itself, without a separate erase that would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // One vertical scroll unit is one row, which OnPaint relies on to find the first row in sight.
    // The 0 turns off sideways scrolling, as the bars are fitted to the width.
    SetScrollRate(0, kRowHeight);
    Bind(wxEVT_PAINT, &BarChart::OnPaint, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
      event.Skip();
      m_colours = CurrentViewColours();
      Refresh();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      // Bar lengths depend on the client width, so a resize repaints the whole chart and not just
      // the strip uncovered.
      Refresh();
      event.Skip();
    });
  }

  void SetResult(std::shared_ptr<const EncodeResult> result, WeightUnit unit) {
    m_result = std::move(result);
    m_unit = unit;
    m_total = 0;
    for (const ReductionNode& s : m_result->Symbols()) m_total += static_cast<std::uint64_t>(s.weight);
    // The heading, the rows and a margin of 8: ten symbols take 24 + 200 + 8 = 232 pixels.
    SetVirtualSize(-1, kHeader + kRowHeight * m_result->SymbolCount() + 8);
    // Comes after m_unit and m_total are set, because each note is written from both.
    MeasureNotes();
    Describe();
    Refresh();
  }
  void SetUnit(WeightUnit unit) {
    m_unit = unit;
    MeasureNotes();
    Describe();
    Refresh();
  }

  std::string Heading() const { return m_result ? ChartHeadingOf(*m_result, m_unit) : std::string(); }
  std::string Note(int row) const { return BarNoteOf(*m_result, row, m_total, m_unit); }

 private:
  static constexpr int kRowHeight = 20;
  static constexpr int kHeader = 24;

  // The bars leave room for the widest note: a count with its probability
  // is longer than a fraction.
  void MeasureNotes() {
    // Starts again from the minimum, so the column can shrink when a unit with shorter notes is
    // chosen.
    m_note_width = 170;
    for (int r = 0; r < m_result->SymbolCount(); ++r)
      m_note_width = std::max(m_note_width, GetTextExtent(Utf8(Note(r))).x + 10);
  }

  // The bars in words, for a screen reader: a line a symbol.
  void Describe() {
    std::string bars;
    for (int r = 0; r < m_result->SymbolCount(); ++r)
      bars += SymbolName(*m_result, m_result->Symbols()[r].label) + ": " + Note(r) + "\n";
    DescribeChartForReaders(this, Heading(), bars);
  }

  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(m_colours.background));
    dc.Clear();
    // The background is already cleared, so an empty chart still paints properly. A zero total
    // stops here, before the divisions by it.
    if (!m_result || m_result->SymbolCount() == 0 || m_total == 0) return;
    // Moves the origin by the scroll offset: from here on, coordinates are those of the whole
    // chart, and the heading scrolls away with the rows.
    DoPrepareDC(dc);
    const int width = GetClientSize().x;
    // Room for the widest name: a block of an extension is several symbols.
    int label_width = 60;
    if (!m_result->blocks.empty())
      for (const ReductionNode& s : m_result->Symbols())
        label_width = std::max(label_width, dc.GetTextExtent(Utf8(SymbolName(*m_result, s.label))).x + 12);
    const int note_width = m_note_width;
    // Whatever the names and notes leave goes to the bars, but at least 20 pixels in a narrow
    // window.
    const int bar_space = std::max(20, width - label_width - note_width - 16);
    // The first symbol sets the scale, so the symbols must come with the heaviest first, or a
    // later bar would overrun its space.
    const double top_p = static_cast<double>(m_result->Symbols().front().weight) / static_cast<double>(m_total);
    dc.SetTextForeground(m_colours.text);
    dc.DrawText(Utf8("Símbolo"), 6, 4);
    dc.DrawText(Utf8(Heading()), label_width + 6, 4);
    // Only the rows in sight.
    int first_unit = 0, unused = 0;
    GetViewStart(&unused, &first_unit);
    // The heading is taller than a row, so it is subtracted before dividing. Scrolled by 5 units,
    // (100 - 24) / 20 gives row 3, which spans 84 to 104 and is still partly in sight. At the top
    // the negative result becomes 0.
    const int first = std::max(0, (first_unit * kRowHeight - kHeader) / kRowHeight);
    const int rows = m_result->SymbolCount();
    // Two rows more than fit whole, for those cut at the upper and lower edges.
    const int last = std::min(rows, first + GetClientSize().y / kRowHeight + 2);
    const wxBrush bar(m_colours.bar);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int r = first; r < last; ++r) {
      const ReductionNode& s = m_result->Symbols()[r];
      const double p = static_cast<double>(s.weight) / static_cast<double>(m_total);
      const int y = kHeader + r * kRowHeight;
      dc.DrawText(Utf8(SymbolName(*m_result, s.label)), 6, y + 2);
      dc.SetBrush(bar);
      // With 400 pixels of space and a first probability of 0.4, a symbol of 0.1 gets 100 pixels.
      // A very rare one keeps 1 pixel, so its bar does not vanish.
      const int bar_length = std::max(1, static_cast<int>(bar_space * p / top_p));
      dc.DrawRectangle(label_width, y + 3, bar_length, kRowHeight - 6);
      dc.DrawText(Utf8(Note(r)), label_width + bar_length + 6, y + 2);
    }
  }

  // Shared ownership keeps the result alive for later paints.
  std::shared_ptr<const EncodeResult> m_result;
  std::uint64_t m_total = 0;
  WeightUnit m_unit = WeightUnit::kCounts;
  int m_note_width = 170;
  ViewColours m_colours = CurrentViewColours();
};

StatisticsWindow::StatisticsWindow(wxWindow* parent, LastEncodeResult& source)
    : ResultWindow(parent, Utf8("Estadísticas del código"), source) {
  wxPanel* panel = Content();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  auto* copy = new wxButton(panel, wxID_ANY, Utf8("&Copiar como texto"));
  bar->Add(copy, 0, wxRIGHT, 6);
  AddPrintButton(panel, bar, this);
  // m_chart does not exist yet; the callback reads the member only when it runs.
  m_units = AddUnitChoice(panel, bar, [this] { m_chart->SetUnit(ChosenUnit(m_units)); });
  sizer->Add(bar, 0, wxALL, 6);
  auto* split = new wxSplitterWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxSP_LIVE_UPDATE | wxSP_3D);
  m_figures = new wxListCtrl(split, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxLC_REPORT | wxLC_SINGLE_SEL);
  m_figures->SetName(wxS("cifras"));
  m_figures->AppendColumn(Utf8("Medida"), wxLIST_FORMAT_LEFT, 330);
  m_figures->AppendColumn(Utf8("Valor"), wxLIST_FORMAT_LEFT, 200);
  GiveListToReaders(m_figures, "Cifras del código");
  m_chart = new BarChart(split);
  split->SetMinimumPaneSize(120);
  split->SplitVertically(m_figures, m_chart, 540);
  sizer->Add(split, 1, wxEXPAND);
  // Where L_K / K is seen falling towards H as K grows.
  m_extensionsLabel = new wxStaticText(panel, wxID_ANY, Utf8("Extensiones de la fuente:"));
  sizer->Add(m_extensionsLabel, 0, wxLEFT | wxTOP, 6);
  m_extensions = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxSize(-1, 170), wxLC_REPORT | wxLC_SINGLE_SEL);
  m_extensions->SetName(Utf8("Extensiones"));
  GiveListToReaders(m_extensions, "Extensiones de la fuente");
  sizer->Add(m_extensions, 0, wxEXPAND | wxALL, 6);
  panel->SetSizer(sizer);
  SetSize(wxSize(1000, 720));
  copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!CopyToClipboard(m_text)) AfxMessageBox("No se puede usar el portapapeles.");
  });
  Follow();
}

void StatisticsWindow::ShowResult(const EncodeResult& result) {
  m_stats = StatisticsOf(result);
  // A source has no text: no characters to count, nothing encoded.
  const bool of_text = !result.from_source;
  m_text = StatisticsText(m_stats, of_text);
  // Frozen while it is refilled, so the list does not repaint for each row.
  m_figures->Freeze();
  m_figures->DeleteAllItems();
  // Counts the rows inserted, not the lines read: skipped lines must leave no gap in the item
  // indices.
  long row = 0;
  const std::vector<std::vector<std::string>> extensions = ExtensionsTable(m_stats);
  for (const auto& [name, value] : StatisticsLines(m_stats, of_text)) {
    // The extensions have a table of their own below.
    if (!extensions.empty() && name.starts_with("Extensiones: K = ")) continue;
    m_figures->InsertItem(row, Utf8(name));
    m_figures->SetItem(row, 1, Utf8(value));
    ++row;
  }
  // The values run long for an extension's table; the list scrolls sideways.
  m_figures->SetColumnWidth(1, wxLIST_AUTOSIZE);
  // The automatic width fits the longest value; short ones keep the 200 pixels the column was made
  // with.
  if (m_figures->GetColumnWidth(1) < 200) m_figures->SetColumnWidth(1, 200);
  m_figures->Thaw();
  m_extensions->Freeze();
  // Removes the columns as well as the rows, since the headers are added again from each result's
  // table.
  m_extensions->ClearAll();
  if (!extensions.empty()) {
    for (const std::string& header : extensions.front())
      m_extensions->AppendColumn(Utf8(header), wxLIST_FORMAT_RIGHT, header.size() > 10 ? 220 : 150);
    // Entry 0 holds the headers, so entry r becomes item r - 1. Its first cell goes in with
    // InsertItem and the others with SetItem.
    for (std::size_t r = 1; r < extensions.size(); ++r) {
      const long item = m_extensions->InsertItem(static_cast<long>(r - 1), Utf8(extensions[r][0]));
      for (std::size_t c = 1; c < extensions[r].size(); ++c)
        m_extensions->SetItem(item, static_cast<int>(c), Utf8(extensions[r][c]));
    }
  }
  m_extensions->Thaw();
  m_extensionsLabel->Show(!extensions.empty());
  m_extensions->Show(!extensions.empty());
  // Lays the panel out again after showing or hiding the table: a hidden one takes no room in the
  // sizer, and the split above it grows.
  Content()->Layout();
  ChooseUnit(m_units, DefaultUnit(result));
  // Reads the unit after the default has been chosen, so the chart starts in the unit the control
  // shows.
  m_chart->SetResult(Shown(), ChosenUnit(m_units));
}

std::string StatisticsWindow::ChartHeading() const {
  return m_chart->Heading();
}

// Needs a result already shown and a row within its symbols; neither is checked.
std::string StatisticsWindow::BarNote(int row) const {
  return m_chart->Note(row);
}

}  // namespace tarnelo
