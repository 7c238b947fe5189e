// The orders compared: the text's code at every order from 2 to 10 in a
// table, and a chart of efficiency against the order.
#include <algorithm>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/views/printing.h"
#include "app/views/result_windows.h"
#include "app/views/view_colours.h"
#include "platform/accessible_outline.h"
#include "platform/accessible_table.h"
#include "platform/message_box.h"
#include "platform/wx_text.h"

namespace tarnelo {

// Bar chart with one bar per order. It borrows the rows through a pointer, so their owner must
// keep the vector in place while the chart can paint.
class EfficiencyChart : public wxWindow {
 public:
  explicit EfficiencyChart(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
    SetName(wxS("eficiencia"));
    // Leaves the background to OnPaint, which clears the whole area itself; the buffered paint DC
    // relies on this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(300, 220));
    Bind(wxEVT_PAINT, &EfficiencyChart::OnPaint, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
      event.Skip();
      // The colours are cached in a member, so a theme change has to read them again before
      // repainting.
      m_colours = CurrentViewColours();
      Refresh();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      // Bar widths and heights derive from the client size, so a resize redraws everything, not
      // just the newly exposed strip.
      Refresh();
      event.Skip();
    });
  }
  void SetRows(const std::vector<OrderFigures>* rows, int current) {
    m_rows = rows;
    m_current = current;
    // The bars in words, for a screen reader.
    std::string bars;
    // One line per order, such as "Orden 3: 0.982", with the current order marked. Unlike OnPaint,
    // this loop needs a non-null `rows`.
    for (const OrderFigures& row : *m_rows)
      bars += "Orden " + std::to_string(row.order) + ": " + ToUtf8(wxString::Format(wxS("%.3f"), row.stats.efficiency)) +
              (row.order == m_current ? " (el orden del código)\n" : "\n");
    DescribeChartForReaders(this, "Eficiencia H / L según el orden", bars);
    Refresh();
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(m_colours.background));
    dc.Clear();
    if (m_rows == nullptr || m_rows->empty()) return;
    const wxSize size = GetClientSize();
    // The margins hold what lies outside the plot: axis figures at the left, order numbers below,
    // and at the top the title plus the figure over a full bar, which starts at 48 - 16 = 32.
    const int left = 56, right = 16, top = 48, bottom = 36;
    // The floor of 10 keeps the plot from going to zero or negative in a very small window.
    const int plot_w = std::max(10, size.x - left - right);
    const int plot_h = std::max(10, size.y - top - bottom);
    dc.SetTextForeground(m_colours.text);
    dc.DrawText(Utf8("Eficiencia H / L según el orden"), left, 6);
    // The axis runs from 0 to 1: efficiency never exceeds 1.
    dc.SetPen(wxPen(m_colours.rule));
    for (int tick = 0; tick <= 4; ++tick) {
      // y grows downwards, so ticks are subtracted from the base: with plot_h 200, tick 1 (0.25)
      // lies at 48 + 200 - 50 = 198.
      const int y = top + plot_h - plot_h * tick / 4;
      dc.DrawLine(left, y, left + plot_w, y);
      dc.DrawText(Utf8(FormatFigure(tick / 4.0)), 8, y - 8);
    }
    const int count = static_cast<int>(m_rows->size());
    // Whole pixels per order: 600 wide with 9 orders gives slots of 66, each with a bar of 44 set
    // in by 11; the 6 left over stay empty at the right. The empty check above rules out a
    // division by zero.
    const int slot = plot_w / count;
    for (int i = 0; i < count; ++i) {
      const OrderFigures& row = (*m_rows)[i];
      // Clamped so that no value can draw a bar beyond the plot.
      const int height = static_cast<int>(plot_h * std::clamp(row.stats.efficiency, 0.0, 1.0));
      const int x = left + i * slot + slot / 6;
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(row.order == m_current ? m_colours.current_bar : m_colours.bar));
      dc.DrawRectangle(x, top + plot_h - height, slot * 2 / 3, height);
      dc.DrawText(wxString::Format(wxS("%d"), row.order), x + slot / 3 - 4, top + plot_h + 4);
      dc.DrawText(wxString::Format(wxS("%.3f"), row.stats.efficiency), x, top + plot_h - height - 16);
    }
    dc.DrawText(Utf8("orden"), left + plot_w - 40, top + plot_h + 18);
  }

  const std::vector<OrderFigures>* m_rows = nullptr;
  // Zero matches no order from 2 to 10, so no bar is highlighted until SetRows.
  int m_current = 0;
  ViewColours m_colours = CurrentViewColours();
};

OrdersWindow::OrdersWindow(wxWindow* parent, LastEncodeResult& source)
    : ResultWindow(parent, Utf8("Comparar órdenes"), source) {
  wxPanel* panel = Content();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* copy = new wxButton(panel, wxID_ANY, Utf8("&Copiar como texto"));
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  bar->Add(copy, 0, wxRIGHT, 6);
  AddPrintButton(panel, bar, this);
  sizer->Add(bar, 0, wxALL, 6);
  m_list = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxSize(-1, 250),
                          wxLC_REPORT | wxLC_SINGLE_SEL);
  m_list->SetName(wxS("ordenes"));
  const char* headers[] = {"Orden",       "Entropía",          "Longitud media",
                           "Eficiencia",  "Redundancia",       "Palabra más larga",
                           "Dígitos",     "Bits"};
  // Widths go by the header's first byte: 60 for "Orden", 140 for "Palabra más larga", 110 for the
  // rest. A new header beginning with O or P would take those widths too.
  for (const char* header : headers)
    m_list->AppendColumn(Utf8(header), wxLIST_FORMAT_RIGHT, header[0] == 'O' ? 60 : header[0] == 'P' ? 140 : 110);
  GiveListToReaders(m_list, "Órdenes comparados");
  sizer->Add(m_list, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  m_chart = new EfficiencyChart(panel);
  sizer->Add(m_chart, 1, wxEXPAND | wxALL, 6);
  panel->SetSizer(sizer);
  SetSize(wxSize(920, 640));
  copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!CopyToClipboard(Text())) AfxMessageBox("No se puede usar el portapapeles.");
  });
  // Both controls that ShowResult fills, the list and the chart, exist before this call.
  Follow();
}

void OrdersWindow::ShowResult(const EncodeResult& result) {
  m_rows = CompareOrders(result);
  // Frozen while it is emptied and refilled, so the list does not repaint row by row; every Freeze
  // needs its Thaw.
  m_list->Freeze();
  m_list->DeleteAllItems();
  for (const OrderFigures& row : m_rows) {
    const CodeStatistics& s = row.stats;
    const long item = m_list->InsertItem(m_list->GetItemCount(), wxString::Format(wxS("%d"), row.order));
    // A source has no text to count the encoded size of.
    const bool of_text = !result.from_source;
    // Same order as the headers after "Orden", whose cell InsertItem has already filled: cells[0]
    // goes to column 1, cells[6] to column 7.
    const std::string cells[] = {s.entropy_digits_text, s.average_digits_text,
                                 s.efficiency_text,     s.redundancy_text,
                                 std::to_string(s.longest), of_text ? std::to_string(s.encoded_digits) : "—",
                                 of_text ? s.encoded_bits_text : "—"};
    for (int c = 0; c < 7; ++c) m_list->SetItem(item, c + 1, Utf8(cells[c]));
  }
  m_list->Thaw();
  // The chart keeps the address of m_rows, which is why the rows are a member and not a local.
  // Refilling them is not enough: this call also updates the marked order, the spoken description
  // and the drawing.
  m_chart->SetRows(&m_rows, result.order);
}

}  // namespace tarnelo
