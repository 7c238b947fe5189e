// The code tree window: the drawing of command/code_tree, on a canvas that
// zooms and scrolls and draws only the shapes in sight.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/views/printing.h"
#include "app/views/result_windows.h"
#include "app/views/stage_control.h"
#include "app/views/tree_outline.h"
#include "app/views/tree_painting.h"
#include "app/views/unit_choice.h"
#include "app/views/view_colours.h"
#include "platform/accessible_outline.h"
#include "platform/message_box.h"
#include "platform/wx_text.h"

namespace tarnelo {

namespace {

constexpr double kMinZoom = 0.02;
constexpr double kMaxZoom = 8.0;
// Fitting never makes the text smaller than about 10 pixels: a tree wider
// than that scrolls instead.
constexpr double kReadableZoom = 10.0 / DrawingMetrics::kFontSize;
// The largest picture saved as PNG: bigger trees are saved smaller (the SVG
// keeps every detail).
constexpr double kMaxPngPixels = 32.0e6;
constexpr double kMaxPngSide = 16384;

// Draws the shapes that meet `visible` (in drawing units) on a DC whose
// user scale is already set.
// A monospaced font of `size` pixels to the em, as the SVG's font-size says:
// the layout gave each character 0.6 of that, so the size is set by the
// width its characters take at zoom 1. (A font asked for by its pixel
// height comes out smaller: that height holds the ascent and the descent.)
wxFont DrawingFont(double size, bool bold) {
  wxFont font(wxFontInfo(size * 0.75).Family(wxFONTFAMILY_TELETYPE).Bold(bold));
  wxBitmap probe(8, 8);
  wxMemoryDC dc(probe);
  dc.SetFont(font);
  const wxString sample(wxS('0'), 40);
  const wxCoord width = dc.GetTextExtent(sample).x;
  if (width > 0) font.SetFractionalPointSize(font.GetFractionalPointSize() * 40 * 0.6 * size / width);
  return font;
}

// Made once: every paint draws with them. Never freed, so that none outlives
// the toolkit at exit.
const wxFont& TreeFont(int which) {
  static const wxFont* const fonts[] = {new wxFont(DrawingFont(DrawingMetrics::kFontSize, false)),
                                        new wxFont(DrawingFont(DrawingMetrics::kFontSize, true)),
                                        new wxFont(DrawingFont(DrawingMetrics::kSmallFontSize, true))};
  return *fonts[which];
}

}  // namespace

void DrawTreeShapes(wxDC& dc, const Drawing& drawing, const wxRect2DDouble& visible, const ViewColours& colours,
                    const std::vector<StageShape>& looks) {
  const wxFont& normal = TreeFont(0);
  const wxFont& bold = TreeFont(1);
  const wxFont& small = TreeFont(2);
  const wxPen line(colours.edge, 1);
  const wxPen dashed(colours.unused_edge, 1, wxPENSTYLE_SHORT_DASH);
  const wxPen border(colours.border, 1);
  const wxPen dashed_border(colours.border, 1, wxPENSTYLE_SHORT_DASH);
  const wxBrush leaf(colours.leaf_fill);
  const wxBrush plain(colours.node_fill);
  // The step shown: its nodes on the highlight, its edges thicker; the
  // selected row's path in its own colour.
  const wxPen current_line(colours.edge, 3);
  const wxPen current_border(colours.border, 2);
  const wxBrush current_fill(colours.highlight_fill);
  const wxPen path_line(colours.path, 3);
  const bool staged = looks.size() == drawing.shapes.size();
  for (std::size_t i = 0; i < drawing.shapes.size(); ++i) {
    const Shape& s = drawing.shapes[i];
    const StageShape* look = staged ? &looks[i] : nullptr;
    if (look != nullptr && !look->shown) continue;
    double left = s.x, top = s.y, right = s.x, bottom = s.y;
    switch (s.kind) {
      case Shape::Kind::kLine:
        left = std::min(s.x, s.x2);
        right = std::max(s.x, s.x2);
        top = std::min(s.y, s.y2);
        bottom = std::max(s.y, s.y2);
        break;
      case Shape::Kind::kBox:
      case Shape::Kind::kRoundBox:
        right = s.x + s.x2;
        bottom = s.y + s.y2;
        break;
      case Shape::Kind::kText: {
        const double half = DrawingMetrics::kCharWidth * static_cast<double>(s.text.size());
        left -= half;
        right += half;
        top -= DrawingMetrics::kFontSize;
        break;
      }
    }
    if (right < visible.m_x || left > visible.GetRight() || bottom < visible.m_y ||
        top > visible.GetBottom())
      continue;
    switch (s.kind) {
      case Shape::Kind::kLine:
        dc.SetPen(s.dashed ? dashed : line);
        if (look != nullptr && look->current) dc.SetPen(current_line);
        if (look != nullptr && look->on_path) dc.SetPen(path_line);
        dc.DrawLine(wxRound(s.x), wxRound(s.y), wxRound(s.x2), wxRound(s.y2));
        break;
      case Shape::Kind::kBox:
      case Shape::Kind::kRoundBox: {
        dc.SetPen(s.dashed ? dashed_border : border);
        dc.SetBrush(s.filled ? leaf : plain);
        if (look != nullptr && look->current) {
          dc.SetPen(current_border);
          dc.SetBrush(current_fill);
        }
        if (look != nullptr && look->on_path) dc.SetPen(path_line);
        const wxRect rect(wxRound(s.x), wxRound(s.y), wxRound(s.x2), wxRound(s.y2));
        if (s.kind == Shape::Kind::kRoundBox)
          dc.DrawRoundedRectangle(rect, 8);
        else
          dc.DrawRectangle(rect);
        break;
      }
      case Shape::Kind::kText: {
        dc.SetFont(s.small ? small : s.bold ? bold : normal);
        dc.SetTextForeground(s.small                                ? colours.edge_digit
                             : look != nullptr && look->current ? colours.highlight_text
                                                                : colours.text);
        const wxString text = Utf8(look != nullptr && look->replaced ? look->text : s.text);
        wxCoord w = 0, h = 0, descent = 0;
        dc.GetTextExtent(text, &w, &h, &descent);
        dc.DrawText(text, wxRound(s.x - w / 2.0), wxRound(s.y - (h - descent)));
        break;
      }
    }
  }
}

class TreeCanvas : public wxScrolledCanvas {
 public:
  explicit TreeCanvas(wxWindow* parent) : wxScrolledCanvas(parent, wxID_ANY) {
    SetName(wxS("arbol"));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetScrollRate(10, 10);
    Bind(wxEVT_PAINT, &TreeCanvas::OnPaint, this);
    Bind(wxEVT_MOUSEWHEEL, &TreeCanvas::OnWheel, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
      event.Skip();
      SetFocus();
      const wxPoint at = CalcUnscrolledPosition(event.GetPosition());
      if (m_clicked) m_clicked(at.x / m_zoom, at.y / m_zoom);
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
      event.Skip();
      m_colours = CurrentViewColours();
      Refresh();
    });
    // Until the user zooms, the tree follows the window's size.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      event.Skip();
      if (m_fitting) CallAfter([this] {
        if (m_fitting) Fit();
      });
    });
  }

  // A new result's tree is fitted to the window; the same tree in another
  // unit keeps the zoom the user chose.
  void SetDrawing(Drawing drawing, bool keep_zoom = false) {
    m_drawing = std::move(drawing);
    if (keep_zoom && !m_fitting)
      SetZoom(m_zoom);
    else
      Fit();
  }
  const Drawing& GetDrawing() const { return m_drawing; }
  double Zoom() const { return m_zoom; }
  const ViewColours& Colours() const { return m_colours; }
  // How each shape looks at the stage shown; empty: the whole tree.
  void SetLooks(std::vector<StageShape> looks) {
    m_looks = std::move(looks);
    Refresh();
  }
  const std::vector<StageShape>& Looks() const { return m_looks; }
  // Runs with the point of a left click, in the drawing's units.
  void OnClick(std::function<void(double, double)> clicked) { m_clicked = std::move(clicked); }

  void SetZoom(double zoom) {
    const wxSize client = GetClientSize();
    // Keep the middle of the view where it is.
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    int ux = 1, uy = 1;
    GetScrollPixelsPerUnit(&ux, &uy);
    const double cx = (x * ux + client.x / 2.0) / m_zoom;
    const double cy = (y * uy + client.y / 2.0) / m_zoom;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    SetVirtualSize(wxRound(m_drawing.width * m_zoom), wxRound(m_drawing.height * m_zoom));
    Scroll(wxRound((cx * m_zoom - client.x / 2.0) / ux), wxRound((cy * m_zoom - client.y / 2.0) / uy));
    Refresh();
  }
  void ZoomBy(double factor) {
    m_fitting = false;
    SetZoom(m_zoom * factor);
  }
  // A top-down tree whole in the window, a left-to-right one as wide as the
  // window (it scrolls down); never bigger than its own size, nor smaller
  // than the text can be read.
  void Fit() {
    m_fitting = true;
    const wxSize client = GetClientSize();
    if (m_drawing.width <= 0 || m_drawing.height <= 0 || client.x < 20 || client.y < 20) return;
    double fit = client.x / m_drawing.width;
    if (m_drawing.layout == TreeLayout::kTopDown) fit = std::min(fit, client.y / m_drawing.height);
    SetZoom(std::clamp(fit, kReadableZoom, 1.0));
  }

  // Ctrl++, Ctrl+- and Ctrl+0, from wherever the window's focus is.
  void OnKey(wxKeyEvent& event) {
    if (event.GetModifiers() == wxMOD_CONTROL || event.GetModifiers() == (wxMOD_CONTROL | wxMOD_SHIFT)) {
      switch (event.GetKeyCode()) {
        case '+': case '=': case WXK_NUMPAD_ADD: ZoomBy(1.25); return;
        case '-': case WXK_NUMPAD_SUBTRACT: ZoomBy(0.8); return;
        case '0': case WXK_NUMPAD0: Fit(); return;
        default: break;
      }
    }
    event.Skip();
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(m_colours.background));
    dc.Clear();
    DoPrepareDC(dc);
    dc.SetUserScale(m_zoom, m_zoom);
    int x = 0, y = 0;
    CalcUnscrolledPosition(0, 0, &x, &y);
    const wxSize client = GetClientSize();
    DrawTreeShapes(dc, m_drawing,
                   wxRect2DDouble(x / m_zoom, y / m_zoom, client.x / m_zoom, client.y / m_zoom), m_colours, m_looks);
  }

  void OnWheel(wxMouseEvent& event) {
    if (!event.ControlDown()) {
      event.Skip();
      return;
    }
    ZoomBy(event.GetWheelRotation() > 0 ? 1.25 : 0.8);
  }

  Drawing m_drawing;
  ViewColours m_colours = CurrentViewColours();
  std::vector<StageShape> m_looks;
  std::function<void(double, double)> m_clicked;
  double m_zoom = 1.0;
  bool m_fitting = true;
};

TreeWindow::TreeWindow(wxWindow* parent, LastEncodeResult& source)
    : ResultWindow(parent, Utf8("Árbol del código"), source) {
  wxPanel* panel = Content();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Two rows: seeing the tree, then taking it away.
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  auto* files = new wxBoxSizer(wxHORIZONTAL);
  wxBoxSizer* row = bar;
  const auto button = [&](const char* label) {
    auto* b = new wxButton(panel, wxID_ANY, Utf8(label));
    row->Add(b, 0, wxRIGHT, 6);
    return b;
  };
  auto* zoom_in = button("&Acercar (Ctrl++)");
  auto* zoom_out = button("A&lejar (Ctrl+-)");
  auto* fit = button("A&justar a la ventana (Ctrl+0)");
  bar->AddSpacer(6);
  m_units = AddUnitChoice(panel, bar, [this] { ShowTree(); });
  bar->Add(new wxStaticText(panel, wxID_ANY, Utf8("Ctrl+rueda: zoom")), 0,
           wxALIGN_CENTRE_VERTICAL | wxLEFT, 6);
  row = files;
  auto* png = button("Guardar &PNG...");
  auto* svg = button("Guardar &SVG...");
  auto* copy_latex = button("Copiar como La&TeX");
  auto* export_latex = button("&Exportar LaTeX...");
  AddPrintButton(panel, files, this);
  sizer->Add(bar, 0, wxLEFT | wxRIGHT | wxTOP, 6);
  sizer->Add(files, 0, wxALL, 6);
  m_stage = new StageControl(panel, [this] { ShowStage(); });
  sizer->Add(m_stage, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  m_canvas = new TreeCanvas(panel);
  GiveOutlineToReaders(m_canvas, "Árbol del código", {});  // before anything asks for its accessible
  sizer->Add(m_canvas, 1, wxEXPAND);
  panel->SetSizer(sizer);
  SetSize(wxSize(1200, 720));

  zoom_in->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_canvas->ZoomBy(1.25); });
  zoom_out->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_canvas->ZoomBy(0.8); });
  fit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_canvas->Fit(); });
  svg->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    SaveWithDialog(this, "Guardar el árbol como SVG", "arbol_del_codigo.svg",
                   "SVG (*.svg)|*.svg|Todos los archivos (*.*)|*", Svg());
  });
  copy_latex->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!CopyToClipboard(Tikz())) AfxMessageBox("No se puede usar el portapapeles.");
  });
  export_latex->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    SaveWithDialog(this, "Exportar el árbol como LaTeX", "arbol_del_codigo.tex",
                   "LaTeX (*.tex)|*.tex|Todos los archivos (*.*)|*", TikzDocument(), ".tex");
  });
  png->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    std::string bytes;
    std::string error;
    if (!RenderPng(1.0, bytes, error)) {
      AfxMessageBox(error, MessageKind::kError);
      return;
    }
    SaveWithDialog(this, "Guardar el árbol como PNG", "arbol_del_codigo.png",
                   "PNG (*.png)|*.png|Todos los archivos (*.*)|*", bytes);
  });
  // The zoom keys work before the drawing is clicked: the window takes them
  // from any of its controls, and the focus starts on the drawing.
  Bind(wxEVT_CHAR_HOOK, &TreeCanvas::OnKey, m_canvas);
  // ← and → step through the reduction while the focus is on the drawing.
  m_canvas->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    if (!m_stage->Step(event)) event.Skip();
  });
  // A leaf clicked selects its row, in the table too.
  m_canvas->OnClick([this](double x, double y) {
    if (!m_stages) return;
    const Drawing& drawing = m_canvas->GetDrawing();
    const std::vector<int> nodes = m_stages->NodeOfGroup();
    for (const Shape& s : drawing.shapes) {
      if (s.kind != Shape::Kind::kBox || s.group < 0 || s.group >= static_cast<int>(nodes.size())) continue;
      if (x < s.x || x > s.x + s.x2 || y < s.y || y > s.y + s.y2) continue;
      const int leaf_row = m_stages->RowOfLeaf(nodes[s.group]);
      if (leaf_row >= 0) Source().SelectRow(leaf_row);
      return;
    }
  });
  m_selection = Source().SubscribeSelection([this] { ShowStage(); });
  m_canvas->SetFocus();
  Follow();
}

void TreeWindow::ShowStage() {
  if (!m_stages) return;
  const int position = m_stage->Position();
  const int selected = Source().SelectedRow();
  // The whole tree, untouched, at the end without a selection.
  if (position == m_stages->End() && selected < 0)
    m_canvas->SetLooks({});
  else
    m_canvas->SetLooks(m_stages->Shapes(m_canvas->GetDrawing(), position, selected));
}

int TreeWindow::StagePosition() const {
  return m_stage->Position();
}

const std::vector<StageShape>& TreeWindow::Looks() const {
  return m_canvas->Looks();
}

wxWindow* TreeWindow::CanvasWindow() const {
  return m_canvas;
}

double TreeWindow::Zoom() const {
  return m_canvas->Zoom();
}

const Drawing& TreeWindow::TreeDrawing() const {
  return m_canvas->GetDrawing();
}

std::string TreeWindow::Svg() const {
  return DrawingToSvg(m_canvas->GetDrawing());
}

std::string TreeWindow::Tikz() const {
  if (Shown() == nullptr || Shown()->SymbolCount() == 0) return {};
  return CodeTreeToTikz(*Shown(), BuildCodeTree(*Shown()), ChosenUnit(m_units));
}

std::string TreeWindow::TikzDocument() const {
  if (Shown() == nullptr || Shown()->SymbolCount() == 0) return {};
  return CodeTreeToTikzDocument(*Shown(), BuildCodeTree(*Shown()), ChosenUnit(m_units));
}

bool TreeWindow::RenderPng(double zoom, std::string& png, std::string& error) const {
  const Drawing& drawing = m_canvas->GetDrawing();
  double scale = zoom;
  scale = std::min(scale, kMaxPngSide / drawing.width);
  scale = std::min(scale, kMaxPngSide / drawing.height);
  scale = std::min(scale, std::sqrt(kMaxPngPixels / (drawing.width * drawing.height)));
  const int width = std::max(1, wxRound(drawing.width * scale));
  const int height = std::max(1, wxRound(drawing.height * scale));
  wxBitmap bitmap(width, height, 24);
  if (!bitmap.IsOk()) {
    error = "No hay memoria para una imagen de " + std::to_string(width) + " × " +
            std::to_string(height) + " píxeles.";
    return false;
  }
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetUserScale(scale, scale);
    DrawTreeShapes(dc, drawing, wxRect2DDouble(0, 0, drawing.width, drawing.height), PaperColours());
  }
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryOutputStream out;
  if (!bitmap.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG)) {
    error = "No se puede crear la imagen PNG.";
    return false;
  }
  png.resize(out.GetSize());
  out.CopyTo(png.data(), png.size());
  return true;
}

void TreeWindow::ShowResult(const EncodeResult& result) {
  ChooseUnit(m_units, DefaultUnit(result));
  // A new result starts whole.
  m_stages = std::make_unique<ReductionStages>(result);
  m_stage->Reset(m_stages.get());
  m_canvas->SetDrawing(DrawCodeTree(result, m_stages->Tree(), ChosenUnit(m_units)));
  GiveOutlineToReaders(m_canvas, "Árbol del código", CodeTreeOutline(result, m_stages->Tree(), ChosenUnit(m_units)));
  ShowStage();
}

void TreeWindow::ShowTree() {
  if (Shown() == nullptr || Shown()->SymbolCount() == 0 || !m_stages) return;
  m_canvas->SetDrawing(DrawCodeTree(*Shown(), m_stages->Tree(), ChosenUnit(m_units)), true);
  GiveOutlineToReaders(m_canvas, "Árbol del código",
                       CodeTreeOutline(*Shown(), m_stages->Tree(), ChosenUnit(m_units)));
  ShowStage();
}

}  // namespace tarnelo
