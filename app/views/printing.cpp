// The pages of the "Ver" windows. A window's content is a list of blocks (a
// line of text, a table, the statistics' bars, the orders' chart) that flow
// down the pages; a table wider than a page goes on across pages, each band
// of columns beginning with its first column again; the tree is its drawing
// scaled to the page. Every block is read from what the window shows: its
// result in the unit chosen, its lists as they are filled.
#include "app/views/printing.h"

#include <algorithm>
#include <cmath>

#include <cairo-pdf.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "app/views/result_windows.h"
#include "app/views/tree_painting.h"
#include "app/views/unit_choice.h"
#include "command/symbol_label.h"
#include "platform/message_box.h"
#include "platform/wx_text.h"

namespace tarnelo {

namespace {

constexpr double kMarginMm = 15;
// Space either side of a cell's text, and the room of a digit at its right.
constexpr int kPad = 4;
constexpr int kDigitRoom = 14;
constexpr int kChartHeight = 280;
// Print fonts in points; the logical unit is a screen pixel at the paper's
// size, so they print at the size they would have on screen.
constexpr int kBodyPoints = 8;
constexpr int kHeadingPoints = 9;

// Texts of 12 pixels at zoom 1 print at 9 points; at this scale at 5, about
// as small as a page is read, so a tree wider than that goes across pages.
constexpr double kTreeMinimumScale = 0.55;
// What a page of a tree across pages repeats of the page before, in drawing
// units: a leaf's box of three lines.
constexpr double kTreeOverlap = 3 * DrawingMetrics::kLineHeight + 6;

wxFont BodyFont(bool bold = false) {
  return wxFont(wxFontInfo(kBodyPoints).Family(wxFONTFAMILY_SWISS).Bold(bold));
}

wxFont HeadingFont(bool bold) {
  return wxFont(wxFontInfo(kHeadingPoints).Family(wxFONTFAMILY_SWISS).Bold(bold));
}

const wxColour kShade(222, 222, 222);
const wxColour kRule(190, 190, 190);
const wxColour kBar(110, 110, 110);

struct TableCell {
  std::string text;
  bool bold = false;
  bool shaded = false;  // a node the column's stage merges
  bool framed = false;  // the node the previous stage made
  int digit = -1;
};

struct PrintTable {
  std::vector<std::string> headers;
  std::vector<std::vector<TableCell>> rows;
  std::vector<bool> right;  // right-aligned columns
  // Per column, a text as wide as its widest cell, measured in place of
  // every cell (the reduction table's weights); empty: every cell measured.
  std::vector<std::string> widest;
  int repeated = 1;  // columns that begin every band
};

struct Bars {
  std::string heading;
  std::vector<std::string> labels;
  std::vector<double> lengths;  // 0 to 1, of the longest bar
  std::vector<std::string> notes;
};

struct OrdersChart {
  std::vector<std::pair<int, double>> efficiencies;  // order, H / L
  int current = 0;
};

struct Block {
  enum class Kind { kLine, kTable, kBars, kChart };
  Kind kind = Kind::kLine;
  std::string text;  // a line
  PrintTable table;
  int table_index = 0;
  Bars bars;
  OrdersChart chart;
  // Laid out: column widths, and for a table its bands of columns.
  std::vector<int> widths;
  std::vector<std::vector<int>> bands;
};

Block Line(std::string text) {
  Block block;
  block.text = std::move(text);
  return block;
}

// The rows `first` to `end` of band `band` of a block, from `y` below the
// body's top; a line or chart has none.
struct Piece {
  int block = 0;
  int band = 0;
  int first = 0;
  int end = 0;
  int y = 0;
};

// The content of a list control as the window shows it.
PrintTable TableOf(const wxListCtrl* list) {
  PrintTable table;
  const int columns = list->GetColumnCount();
  for (int c = 0; c < columns; ++c) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
    list->GetColumn(c, item);
    table.headers.push_back(ToUtf8(item.GetText()));
    table.right.push_back(item.GetAlign() == wxLIST_FORMAT_RIGHT);
  }
  table.widest.assign(columns, std::string());
  for (long r = 0; r < list->GetItemCount(); ++r) {
    std::vector<TableCell> row;
    const wxFont font = list->GetItemFont(r);
    const bool bold = font.IsOk() && font.GetWeight() >= wxFONTWEIGHT_BOLD;
    for (int c = 0; c < columns; ++c) row.push_back({ToUtf8(list->GetItemText(r, c)), bold});
    table.rows.push_back(std::move(row));
  }
  return table;
}

class BlocksPrintout : public ViewPrintout {
 public:
  BlocksPrintout(const wxString& title, std::string heading, std::vector<Block> blocks)
      : ViewPrintout(title, std::move(heading)), m_blocks(std::move(blocks)) {
    int tables = 0;
    for (Block& block : m_blocks)
      if (block.kind == Block::Kind::kTable) block.table_index = tables++;
  }

 protected:
  int Paginate(wxDC& dc, const wxRect& body) override {
    dc.SetFont(BodyFont());
    m_line = dc.GetTextExtent(Utf8("ÁÑgy")).y + 6;
    m_pages.assign(1, {});
    int y = 0;
    const auto new_page = [&] {
      if (m_pages.back().empty()) return;
      m_pages.emplace_back();
      y = 0;
    };
    for (int b = 0; b < static_cast<int>(m_blocks.size()); ++b) {
      Block& block = m_blocks[b];
      if (y > 0) y += m_line / 2;
      switch (block.kind) {
        case Block::Kind::kLine:
          if (body.height - y < m_line) new_page();
          m_pages.back().push_back({b, 0, 0, 0, y});
          y += m_line;
          break;
        case Block::Kind::kChart: {
          const int height = std::min(kChartHeight, body.height);
          if (body.height - y < height) new_page();
          m_pages.back().push_back({b, 0, 0, 0, y});
          y += height;
          break;
        }
        case Block::Kind::kTable:
        case Block::Kind::kBars: {
          Measure(dc, block, body.width);
          const int rows = block.kind == Block::Kind::kTable ? static_cast<int>(block.table.rows.size())
                                                             : static_cast<int>(block.bars.labels.size());
          for (int band = 0; band < static_cast<int>(block.bands.size()); ++band) {
            // A band of its own columns starts a page of its own.
            if (band > 0) new_page();
            int row = 0;
            do {
              // The header and at least one row, or a new page.
              if (body.height - y < 2 * m_line) new_page();
              const int fit = std::max(1, (body.height - y) / m_line - 1);
              const int end = std::min(rows, row + fit);
              m_pages.back().push_back({b, band, row, end, y});
              y += m_line * (1 + end - row);
              row = end;
            } while (row < rows);
          }
          break;
        }
      }
    }
    return static_cast<int>(m_pages.size());
  }

  void DrawBody(wxDC& dc, int page, const wxRect& body) override {
    if (page < 1 || page > static_cast<int>(m_pages.size())) return;
    for (const Piece& piece : m_pages[page - 1]) {
      const Block& block = m_blocks[piece.block];
      const int y = body.y + piece.y;
      switch (block.kind) {
        case Block::Kind::kLine:
          dc.SetFont(BodyFont());
          Text(dc, block.text, body.x, y + 3);
          break;
        case Block::Kind::kTable: DrawTable(dc, block, piece, body.x, y); break;
        case Block::Kind::kBars: DrawBars(dc, block, piece, body, y); break;
        case Block::Kind::kChart:
          DrawChart(dc, block.chart, wxRect(body.x, y, std::min(body.width, 640), std::min(kChartHeight, body.height)));
          break;
      }
    }
  }

 private:
  void Measure(wxDC& dc, Block& block, int page_width) {
    if (block.kind == Block::Kind::kBars) {
      // Label, bar, note: the bar takes what the widest label and note leave.
      dc.SetFont(BodyFont());
      int label = dc.GetTextExtent(Utf8("Símbolo")).x;
      for (const std::string& s : block.bars.labels) label = std::max(label, dc.GetTextExtent(Utf8(s)).x);
      int note = 0;
      for (const std::string& s : block.bars.notes) note = std::max(note, dc.GetTextExtent(Utf8(s)).x);
      block.widths = {label + 2 * kPad, note + 2 * kPad};
      block.bands = {{0}};
      return;
    }
    const PrintTable& table = block.table;
    const int columns = static_cast<int>(table.headers.size());
    std::vector<bool> digits(columns, false);
    for (const auto& row : table.rows)
      for (int c = 0; c < columns; ++c) digits[c] = digits[c] || row[c].digit >= 0;
    block.widths.assign(columns, 0);
    for (int c = 0; c < columns; ++c) {
      dc.SetFont(BodyFont(true));
      int width = dc.GetTextExtent(Utf8(table.headers[c])).x;
      if (!table.widest[c].empty()) {
        width = std::max(width, dc.GetTextExtent(Utf8(table.widest[c])).x);
      } else {
        for (const auto& row : table.rows) {
          dc.SetFont(BodyFont(row[c].bold));
          width = std::max(width, dc.GetTextExtent(Utf8(row[c].text)).x);
        }
      }
      block.widths[c] = width + 2 * kPad + (digits[c] ? kDigitRoom : 0);
    }
    // Bands: the repeated columns, then as many more as the page holds
    // (always one, cut at the page's edge when it alone is too wide).
    block.bands.clear();
    const int repeated = std::min(table.repeated, columns);
    int repeated_width = 0;
    for (int c = 0; c < repeated; ++c) repeated_width += block.widths[c];
    int next = repeated;
    do {
      std::vector<int> band;
      for (int c = 0; c < repeated; ++c) band.push_back(c);
      int width = repeated_width;
      while (next < columns &&
             (band.size() == static_cast<std::size_t>(repeated) || width + block.widths[next] <= page_width)) {
        width += block.widths[next];
        band.push_back(next++);
      }
      block.bands.push_back(std::move(band));
    } while (next < columns);
  }

  void DrawTable(wxDC& dc, const Block& block, const Piece& piece, int x0, int y) {
    const PrintTable& table = block.table;
    const std::vector<int>& band = block.bands[piece.band];
    int width = 0;
    for (int c : band) width += block.widths[c];
    // The header.
    dc.SetFont(BodyFont(true));
    int x = x0;
    for (int c : band) {
      const wxRect cell(x, y, block.widths[c], m_line);
      CellText(dc, table.headers[c], cell, table.right[c], false);
      Cell(block.table_index, -1, c, table.headers[c]);
      x += block.widths[c];
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(x0, y + m_line - 1, x0 + width, y + m_line - 1);
    for (int r = piece.first; r < piece.end; ++r) {
      const int top = y + m_line * (1 + r - piece.first);
      x = x0;
      for (int c : band) {
        const TableCell& cell = table.rows[r][c];
        const wxRect rect(x, top, block.widths[c], m_line);
        if (cell.shaded) {
          dc.SetPen(*wxTRANSPARENT_PEN);
          dc.SetBrush(wxBrush(kShade));
          dc.DrawRectangle(rect);
        }
        if (cell.framed) {
          dc.SetPen(*wxBLACK_PEN);
          dc.SetBrush(*wxTRANSPARENT_BRUSH);
          dc.DrawRectangle(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2);
        }
        wxRect text = rect;
        if (cell.digit >= 0) text.width -= kDigitRoom;
        dc.SetFont(BodyFont(cell.bold));
        CellText(dc, cell.text, text, table.right[c], false);
        if (cell.digit >= 0) {
          dc.SetFont(BodyFont(true));
          CellText(dc, std::to_string(cell.digit), wxRect(rect.GetRight() - kDigitRoom - 1, top, kDigitRoom, m_line),
                   false, true);
        }
        Cell(block.table_index, r, c, cell.text);
        x += block.widths[c];
      }
      dc.SetPen(wxPen(kRule));
      dc.DrawLine(x0, top + m_line - 1, x0 + width, top + m_line - 1);
    }
    // The repeated columns apart from the rest.
    int split = x0;
    for (int i = 0; i < table.repeated && i < static_cast<int>(band.size()); ++i) split += block.widths[band[i]];
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(split, y, split, y + m_line * (1 + piece.end - piece.first));
  }

  void CellText(wxDC& dc, const std::string& text, const wxRect& cell, bool right, bool centre) {
    const wxString shown = Utf8(text);
    const wxSize size = dc.GetTextExtent(shown);
    int x = cell.x + kPad;
    if (right) x = cell.GetRight() + 1 - kPad - size.x;
    if (centre) x = cell.x + (cell.width - size.x) / 2;
    Text(dc, text, x, cell.y + (cell.height - size.y) / 2);
  }

  void DrawBars(wxDC& dc, const Block& block, const Piece& piece, const wxRect& body, int y) {
    const Bars& bars = block.bars;
    const int label = block.widths[0];
    const int space = std::max(20, body.width - label - block.widths[1]);
    dc.SetFont(BodyFont(true));
    Text(dc, "Símbolo", body.x + kPad, y + 3);
    Text(dc, bars.heading, body.x + label + kPad, y + 3);
    dc.SetFont(BodyFont());
    for (int r = piece.first; r < piece.end; ++r) {
      const int top = y + m_line * (1 + r - piece.first);
      Text(dc, bars.labels[r], body.x + kPad, top + 3);
      const int length = std::max(1, static_cast<int>(space * bars.lengths[r]));
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(kBar));
      dc.DrawRectangle(body.x + label, top + 3, length, m_line - 6);
      Text(dc, bars.notes[r], body.x + label + length + kPad, top + 3);
    }
  }

  void DrawChart(wxDC& dc, const OrdersChart& chart, const wxRect& area) {
    if (chart.efficiencies.empty()) return;
    const int left = area.x + 40, top = area.y + 30, bottom = area.GetBottom() - 30;
    const int plot_w = area.width - 56, plot_h = bottom - top;
    dc.SetFont(BodyFont(true));
    Text(dc, "Eficiencia H / L según el orden", left, area.y + 4);
    dc.SetFont(BodyFont());
    // From 0 to 1: efficiency never exceeds 1.
    for (int tick = 0; tick <= 4; ++tick) {
      const int y = bottom - plot_h * tick / 4;
      dc.SetPen(wxPen(kRule));
      dc.DrawLine(left, y, left + plot_w, y);
      Text(dc, FormatFigure(tick / 4.0), area.x, y - 7);
    }
    const int count = static_cast<int>(chart.efficiencies.size());
    const int slot = plot_w / count;
    for (int i = 0; i < count; ++i) {
      const auto [order, efficiency] = chart.efficiencies[i];
      const int height = static_cast<int>(plot_h * std::clamp(efficiency, 0.0, 1.0));
      const int x = left + i * slot + slot / 6;
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(order == chart.current ? *wxBLACK_BRUSH : wxBrush(kShade));
      dc.DrawRectangle(x, bottom - height, slot * 2 / 3, height);
      Text(dc, std::to_string(order), x + slot / 3 - 4, bottom + 4);
      Text(dc, ToUtf8(wxString::Format(wxS("%.3f"), efficiency)), x, bottom - height - 15);
    }
    Text(dc, "orden", left + plot_w - 40, bottom + 16);
  }

  std::vector<Block> m_blocks;
  std::vector<std::vector<Piece>> m_pages;
  int m_line = 16;
};

// The bounds of a shape in drawing units, as the painting finds what is in
// sight.
wxRect2DDouble ShapeBounds(const Shape& s) {
  switch (s.kind) {
    case Shape::Kind::kLine:
      return wxRect2DDouble(std::min(s.x, s.x2), std::min(s.y, s.y2), std::abs(s.x2 - s.x), std::abs(s.y2 - s.y));
    case Shape::Kind::kBox:
    case Shape::Kind::kRoundBox: return wxRect2DDouble(s.x, s.y, s.x2, s.y2);
    case Shape::Kind::kText: break;
  }
  const double half = DrawingMetrics::kCharWidth * static_cast<double>(s.text.size()) / 2;
  return wxRect2DDouble(s.x - half, s.y - DrawingMetrics::kFontSize, 2 * half, DrawingMetrics::kFontSize);
}

class TreePrintout : public ViewPrintout {
 public:
  TreePrintout(const wxString& title, std::string heading, Drawing drawing)
      : ViewPrintout(title, std::move(heading)), m_drawing(std::move(drawing)) {}

  double Scale() const { return m_scale; }

 protected:
  // The whole tree on one page while that scale can be read; else as wide as
  // the page, down as many pages as it takes; else at the smallest scale,
  // across and down. Pieces of the drawing with nothing in them are left out.
  int Paginate(wxDC&, const wxRect& body) override {
    const double w = std::max(1.0, m_drawing.width);
    const double h = std::max(1.0, m_drawing.height);
    const double across = std::min(1.0, body.width / w);
    const double whole = std::min(across, body.height / h);
    m_scale = whole >= kTreeMinimumScale ? whole : std::max(across, kTreeMinimumScale);
    m_tile = wxPoint2DDouble(body.width / m_scale, body.height / m_scale);
    m_tiles.clear();
    // Each page takes up again the last strip of the one before, so that a
    // box its edge cuts is whole on one of them.
    const double step_x = std::max(1.0, m_tile.m_x - kTreeOverlap);
    const double step_y = std::max(1.0, m_tile.m_y - kTreeOverlap);
    for (double y = 0; y < h; y += step_y) {
      // (Half a unit spares a page to rounding.)
      if (y > 0 && y + kTreeOverlap >= h - 0.5) break;
      for (double x = 0; x < w; x += step_x) {
        if (x > 0 && x + kTreeOverlap >= w - 0.5) break;
        const wxRect2DDouble tile(x, y, m_tile.m_x, m_tile.m_y);
        const bool drawn = std::any_of(m_drawing.shapes.begin(), m_drawing.shapes.end(), [&](const Shape& s) {
          const wxRect2DDouble b = ShapeBounds(s);
          return b.m_x <= tile.GetRight() && b.GetRight() >= tile.m_x && b.m_y <= tile.GetBottom() &&
                 b.GetBottom() >= tile.m_y;
        });
        if (drawn) m_tiles.emplace_back(x, y);
      }
    }
    if (m_tiles.empty()) m_tiles.emplace_back(0, 0);
    return static_cast<int>(m_tiles.size());
  }

  void DrawBody(wxDC& dc, int page, const wxRect& body) override {
    if (page < 1 || page > static_cast<int>(m_tiles.size())) return;
    const wxPoint2DDouble tile = m_tiles[page - 1];
    // A tree smaller than the page stands in its middle.
    double offset = 0;
    if (m_tiles.size() == 1) offset = std::max(0.0, (body.width - m_drawing.width * m_scale) / 2);
    double sx = 1, sy = 1;
    dc.GetUserScale(&sx, &sy);
    dc.SetUserScale(sx * m_scale, sy * m_scale);
    dc.SetDeviceOrigin(wxRound((body.x + offset) * sx - tile.m_x * sx * m_scale),
                       wxRound(body.y * sy - tile.m_y * sy * m_scale));
    DrawTreeShapes(dc, m_drawing, wxRect2DDouble(tile.m_x, tile.m_y, m_tile.m_x, m_tile.m_y), PaperColours());
    dc.SetDeviceOrigin(0, 0);
    dc.SetUserScale(sx, sy);
  }

 private:
  Drawing m_drawing;
  double m_scale = 1;
  wxPoint2DDouble m_tile;  // a page's width and height in drawing units
  std::vector<wxPoint2DDouble> m_tiles;
};

std::vector<Block> ReductionBlocks(const ReductionWindow& window) {
  const ReductionTable table(*window.Shown(), ChosenUnit(window.UnitChoice()));
  PrintTable t;
  const bool probability = table.ProbabilityColumn();
  t.headers.push_back("Símbolo");
  if (probability) t.headers.push_back("Probabilidad");
  for (int c = 0; c < table.Columns(); ++c)
    t.headers.push_back(c == 0 ? table.WeightHeader() : ReductionColumnHeader(c));
  t.headers.push_back("Código");
  const std::string weight(WidestWeightText(table.Characters(), table.Unit()), '0');
  t.right.push_back(false);
  t.widest.emplace_back();
  if (probability) {
    t.right.push_back(true);
    t.widest.emplace_back();
  }
  for (int c = 0; c < table.Columns(); ++c) {
    t.right.push_back(true);
    t.widest.push_back(weight);
  }
  t.right.push_back(false);
  t.widest.emplace_back();
  for (int r = 0; r < table.ShownRows(); ++r) {
    std::vector<TableCell> row;
    row.push_back({ReductionRowLabel(table, r)});
    if (probability) row.push_back({ReductionRowProbability(table, r)});
    for (int c = 0; c < table.Columns(); ++c) {
      const ReductionCell cell = table.Cell(c, r);
      row.push_back({cell.present ? table.WeightText(cell.weight) : std::string(), cell.landed, cell.merged,
                     cell.landed, cell.present ? cell.digit : -1});
    }
    row.push_back({ReductionRowCode(table, r)});
    t.rows.push_back(std::move(row));
  }
  std::vector<Block> blocks;
  blocks.push_back(Line("Gris: los nodos que agrupa la etapa de esa columna. En negrita y con marco: el nodo que "
                        "formó la etapa anterior."));
  blocks.push_back(Line("A la derecha de cada peso, el dígito que recibe el nodo."));
  Block grid;
  grid.kind = Block::Kind::kTable;
  grid.table = std::move(t);
  blocks.push_back(std::move(grid));
  return blocks;
}

Block TableBlock(PrintTable table) {
  Block block;
  block.kind = Block::Kind::kTable;
  block.table = std::move(table);
  return block;
}

std::vector<Block> StatisticsBlocks(const StatisticsWindow& window) {
  std::vector<Block> blocks;
  blocks.push_back(TableBlock(TableOf(window.Figures())));
  if (window.Extensions()->IsShown()) {
    blocks.push_back(Line("Extensiones de la fuente:"));
    blocks.push_back(TableBlock(TableOf(window.Extensions())));
  }
  const EncodeResult& result = *window.Shown();
  Block bars;
  bars.kind = Block::Kind::kBars;
  bars.bars.heading = window.ChartHeading();
  const double top = static_cast<double>(std::max<Weight>(1, result.Symbols().front().weight));
  for (int r = 0; r < result.SymbolCount(); ++r) {
    const ReductionNode& s = result.Symbols()[r];
    bars.bars.labels.push_back(SymbolName(result, s.label));
    bars.bars.lengths.push_back(static_cast<double>(s.weight) / top);
    bars.bars.notes.push_back(window.BarNote(r));
  }
  blocks.push_back(std::move(bars));
  return blocks;
}

std::vector<Block> OrdersBlocks(const OrdersWindow& window) {
  std::vector<Block> blocks;
  blocks.push_back(TableBlock(TableOf(window.Table())));
  Block chart;
  chart.kind = Block::Kind::kChart;
  for (const OrderFigures& row : window.Rows()) chart.chart.efficiencies.emplace_back(row.order, row.stats.efficiency);
  chart.chart.current = window.Shown()->order;
  blocks.push_back(std::move(chart));
  return blocks;
}

wxString BaseTitle(const ResultWindow& window) {
  wxString title = window.GetTitle();
  title.EndsWith(wxS(" - tarnelo"), &title);
  return title;
}

}  // namespace

ViewPrintout::ViewPrintout(const wxString& title, std::string heading)
    : wxPrintout(title), m_title(ToUtf8(title)), m_heading(std::move(heading)) {}

wxRect ViewPrintout::MapToPaper(wxDC& dc) {
  int page_w = 0, page_h = 0;
  GetPageSizePixels(&page_w, &page_h);
  page_w = std::max(page_w, 1);
  page_h = std::max(page_h, 1);
  wxSize device = dc.GetSize();
  if (device.x <= 0 || device.y <= 0) device = wxSize(page_w, page_h);
  int screen_x = 0, screen_y = 0, printer_x = 0, printer_y = 0;
  GetPPIScreen(&screen_x, &screen_y);
  GetPPIPrinter(&printer_x, &printer_y);
  if (screen_x <= 0 || screen_y <= 0) screen_x = screen_y = 96;
  if (printer_x <= 0 || printer_y <= 0) printer_x = printer_y = screen_x;
  // Device pixels of this DC to one pixel of the printer's page (a preview
  // draws smaller), and to one logical unit.
  const double device_x = static_cast<double>(device.x) / page_w;
  const double device_y = static_cast<double>(device.y) / page_h;
  const double scale_x = printer_x * device_x / screen_x;
  const double scale_y = printer_y * device_y / screen_y;
  dc.SetUserScale(scale_x, scale_y);
  dc.SetLogicalOrigin(0, 0);
  dc.SetDeviceOrigin(0, 0);
  const wxRect paper = GetPaperRectPixels();
  return wxRect(wxRound(paper.x * device_x / scale_x), wxRound(paper.y * device_y / scale_y),
                wxRound(paper.width * device_x / scale_x), wxRound(paper.height * device_y / scale_y));
}

namespace {

// The page inside its margins, in logical units.
wxRect PageArea(const wxRect& paper, int screen_ppi) {
  const int margin = wxRound(kMarginMm / 25.4 * screen_ppi);
  wxRect area = paper;
  area.Deflate(margin);
  return area;
}

int LineHeight(wxDC& dc, const wxFont& font) {
  dc.SetFont(font);
  return dc.GetTextExtent(Utf8("ÁÑgy")).y;
}

}  // namespace

void ViewPrintout::OnPreparePrinting() {
  wxDC* dc = GetDC();
  if (dc == nullptr) return;
  int ppi = 0, unused = 0;
  GetPPIScreen(&ppi, &unused);
  const wxRect area = PageArea(MapToPaper(*dc), ppi > 0 ? ppi : 96);
  const int heading = LineHeight(*dc, HeadingFont(true));
  const int footer = LineHeight(*dc, BodyFont());
  m_body = wxRect(area.x, area.y + heading * 2, area.width, area.height - heading * 2 - footer * 2);
  m_pages = std::max(1, Paginate(*dc, m_body));
}

void ViewPrintout::GetPageInfo(int* min_page, int* max_page, int* from, int* to) {
  *min_page = 1;
  *max_page = m_pages;
  *from = 1;
  *to = m_pages;
}

void ViewPrintout::Text(wxDC& dc, const std::string& text, int x, int y) {
  dc.DrawText(Utf8(text), x, y);
  m_texts.push_back(text);
}

bool ViewPrintout::OnPrintPage(int page) {
  m_texts.clear();
  m_cells.clear();
  wxDC* dc = GetDC();
  if (dc == nullptr) return false;
  int ppi = 0, unused = 0;
  GetPPIScreen(&ppi, &unused);
  const wxRect area = PageArea(MapToPaper(*dc), ppi > 0 ? ppi : 96);
  dc->SetBackgroundMode(wxTRANSPARENT);
  dc->SetTextForeground(*wxBLACK);
  // The heading: the window's title, then which result it shows.
  dc->SetFont(HeadingFont(true));
  const int heading = dc->GetTextExtent(Utf8("ÁÑgy")).y;
  Text(*dc, m_title, area.x, area.y);
  const int after = area.x + dc->GetTextExtent(Utf8(m_title)).x;
  dc->SetFont(HeadingFont(false));
  if (!m_heading.empty()) Text(*dc, "· " + m_heading, after + 12, area.y);
  dc->SetPen(*wxBLACK_PEN);
  dc->DrawLine(area.x, area.y + heading + 4, area.GetRight(), area.y + heading + 4);
  dc->SetFont(BodyFont());
  const std::string number = "Página " + std::to_string(page) + " de " + std::to_string(m_pages);
  const wxSize size = dc->GetTextExtent(Utf8(number));
  Text(*dc, number, area.x + (area.width - size.x) / 2, area.GetBottom() - size.y);

  // The body last: a DC of unknown size (a PDF's) clips everything once its
  // clipping is gone.
  dc->SetClippingRegion(m_body);
  DrawBody(*dc, page, m_body);
  dc->DestroyClippingRegion();
  return true;
}

std::unique_ptr<ViewPrintout> MakePrintout(const ResultWindow& window) {
  if (window.Shown() == nullptr || window.Shown()->SymbolCount() == 0) return nullptr;
  const wxString title = BaseTitle(window);
  std::string heading = ToUtf8(window.HeadingText());
  if (const auto* w = dynamic_cast<const ReductionWindow*>(&window))
    return std::make_unique<BlocksPrintout>(title, std::move(heading), ReductionBlocks(*w));
  if (const auto* w = dynamic_cast<const TreeWindow*>(&window))
    return std::make_unique<TreePrintout>(title, std::move(heading), w->TreeDrawing());
  if (const auto* w = dynamic_cast<const StatisticsWindow*>(&window))
    return std::make_unique<BlocksPrintout>(title, std::move(heading), StatisticsBlocks(*w));
  if (const auto* w = dynamic_cast<const OrdersWindow*>(&window))
    return std::make_unique<BlocksPrintout>(title, std::move(heading), OrdersBlocks(*w));
  if (const auto* w = dynamic_cast<const CodesWindow*>(&window)) {
    std::vector<Block> blocks;
    blocks.push_back(TableBlock(TableOf(w->Table())));
    return std::make_unique<BlocksPrintout>(title, std::move(heading), std::move(blocks));
  }
  return nullptr;
}

double TreeMinimumScale() {
  return kTreeMinimumScale;
}

double PrintedTreeScale(const ViewPrintout& printout) {
  const auto* tree = dynamic_cast<const TreePrintout*>(&printout);
  return tree != nullptr ? tree->Scale() : 0;
}

void ShowPrintPreview(ResultWindow* window) {
  std::unique_ptr<ViewPrintout> shown = MakePrintout(*window);
  std::unique_ptr<ViewPrintout> printed = MakePrintout(*window);
  if (shown == nullptr || printed == nullptr) {
    AfxMessageBox("No hay nada que imprimir: la ventana no muestra ningún resultado.");
    return;
  }
  // The toolkit's default paper (its print dialog chooses another), turned
  // for a tree wider than tall: a top-down one fits then at a larger scale.
  wxPrintDialogData settings;
  if (const auto* tree = dynamic_cast<const TreeWindow*>(window);
      tree != nullptr && tree->TreeDrawing().width > tree->TreeDrawing().height)
    settings.GetPrintData().SetOrientation(wxLANDSCAPE);
  auto* preview = new wxPrintPreview(shown.release(), printed.release(), &settings);
  if (!preview->IsOk()) {
    delete preview;
    AfxMessageBox("No se puede preparar la vista previa de la impresión.", MessageKind::kError);
    return;
  }
  auto* frame = new wxPreviewFrame(preview, window, Utf8("Vista previa: ") + BaseTitle(*window) + wxS(" - tarnelo"),
                                   wxDefaultPosition, wxSize(900, 1000));
  frame->SetName(wxS("vista-previa"));
  frame->InitializeWithModality(wxPreviewFrame_NonModal);
  frame->Show();
}

wxButton* AddPrintButton(wxWindow* parent, wxSizer* bar, ResultWindow* window) {
  auto* button = new wxButton(parent, wxID_ANY, Utf8("&Imprimir..."));
  bar->Add(button, 0, wxRIGHT, 12);
  button->Bind(wxEVT_BUTTON, [window](wxCommandEvent&) { ShowPrintPreview(window); });
  return button;
}

bool SavePrintoutAsPdf(ViewPrintout& printout, const std::string& path, std::string* err) {
  // A4 in points, the PDF's unit.
  constexpr double kWidth = 595.28, kHeight = 841.89;
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) {
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(72, 72);
    printout.SetPageSizePixels(wxRound(kWidth), wxRound(kHeight));
    printout.SetPaperRectPixels(wxRect(0, 0, wxRound(kWidth), wxRound(kHeight)));
    printout.SetPageSizeMM(210, 297);
    // A DC of its own for each page, as its clipping ends with the page.
    const auto with_dc = [&](const auto& draw) {
      cairo_save(cr);
      {
        wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        printout.SetDC(&dc);
        draw();
        dc.GetGraphicsContext()->Flush();
        printout.SetDC(nullptr);
      }
      cairo_restore(cr);
    };
    with_dc([&] { printout.OnPreparePrinting(); });
    printout.OnBeginPrinting();
    for (int page = 1; page <= printout.Pages(); ++page) {
      with_dc([&] { printout.OnPrintPage(page); });
      cairo_show_page(cr);
    }
    printout.OnEndPrinting();
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *err = "No se puede escribir el PDF «" + path + "»: " + cairo_status_to_string(status) + ".";
    return false;
  }
  return true;
}

}  // namespace tarnelo
