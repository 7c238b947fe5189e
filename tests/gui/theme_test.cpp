// The views' colours follow the desktop theme: the contrast sums against
// WCAG's own figures, the colours made for light, dark and odd themes, and,
// in the real windows, the pixels the screen shows under the theme in use
// (ctest runs these once with GTK_THEME=Adwaita:dark and once with Adwaita).
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>

#include "app/resource.h"
#include "app/views/result_windows.h"
#include "app/views/view_colours.h"
#include "app/views/view_ids.h"
#include "command/code_tree.h"
#include "platform/frame_wnd.h"
#include "tests/gui/gui_fixture.h"

// Last: X11's headers define macros (None, True, Status) other headers use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtk/gtk.h>

namespace tarnelo::testing {
namespace {

std::string Hex(const wxColour& c) {
  return std::string(c.GetAsString(wxC2S_HTML_SYNTAX).utf8_str());
}

TEST(ContrastRatio, MatchesWcagFigures) {
  struct Case {
    wxColour a, b;
    double ratio;
  } cases[] = {
      {*wxBLACK, *wxWHITE, 21.0},
      {*wxWHITE, *wxBLACK, 21.0},
      {wxColour(0x77, 0x77, 0x77), *wxWHITE, 4.48},
      {wxColour(0x76, 0x76, 0x76), *wxWHITE, 4.54},  // the lightest grey that passes AA on white
      {wxColour(0xFF, 0x00, 0x00), *wxWHITE, 4.00},
      {wxColour(0x00, 0x00, 0xFF), *wxWHITE, 8.59},
      {wxColour(0x80, 0x80, 0x80), wxColour(0x80, 0x80, 0x80), 1.0},
      // The fills once drawn under a dark theme's white text.
      {wxColour(0xCF, 0xE3, 0xFF), *wxWHITE, 1.30},
      {wxColour(0xFF, 0xE2, 0xB8), *wxWHITE, 1.25},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << Hex(c.a) << " on " << Hex(c.b);
}

TEST(ContrastRatio, FillForTextMovesOnlyAsFarAsNeeded) {
  // Already readable: unchanged.
  EXPECT_EQ(FillForText(wxColour(0xCF, 0xE3, 0xFF), *wxBLACK), wxColour(0xCF, 0xE3, 0xFF));
  // White text on a pale fill: the fill goes dark, just past 4.5.
  const wxColour dark = FillForText(wxColour(0xCF, 0xE3, 0xFF), *wxWHITE);
  EXPECT_GE(ContrastRatio(dark, *wxWHITE), 4.5);
  EXPECT_LT(ContrastRatio(dark, *wxWHITE), 5.0);
  EXPECT_GT(dark.Blue(), dark.Red());  // still blue
  // A colour that reads on one ground and not on another is moved for both.
  const wxColour blue = ReadableOn(wxColour(26, 79, 160), {wxColour(0x24, 0x24, 0x24), wxColour(0x50, 0x40, 0x30)});
  EXPECT_GE(ContrastRatio(blue, wxColour(0x24, 0x24, 0x24)), 4.5);
  EXPECT_GE(ContrastRatio(blue, wxColour(0x50, 0x40, 0x30)), 4.5);
}

// Every colour a view draws text with, on every ground it is drawn on, in
// themes light, dark and in between.
TEST(ViewColours, KeepTheirContrastInEveryTheme) {
  struct Theme {
    const char* name;
    ThemeColours colours;
    bool dark;
  } themes[] = {
      {"claro", {*wxWHITE, *wxBLACK, wxColour(53, 132, 228), *wxWHITE, wxColour(146, 149, 149)}, false},
      {"Adwaita oscuro", {wxColour(0x2D, 0x2D, 0x2D), *wxWHITE, wxColour(0x1B, 0x6A, 0xCB), *wxWHITE,
                          wxColour(0x91, 0x91, 0x90)}, true},
      {"negro", {*wxBLACK, *wxWHITE, *wxWHITE, *wxBLACK, wxColour(0x60, 0x60, 0x60)}, true},
      {"gris medio", {wxColour(0x80, 0x80, 0x80), *wxBLACK, wxColour(0x30, 0x30, 0x30), *wxWHITE,
                      wxColour(0x70, 0x70, 0x70)}, false},
      {"azul noche", {wxColour(0x10, 0x18, 0x30), wxColour(0xE0, 0xE0, 0xC0), wxColour(0xE0, 0xE0, 0xC0),
                      wxColour(0x10, 0x18, 0x30), wxColour(0x50, 0x50, 0x60)}, true},
      // A theme whose own text barely reads on its ground.
      {"sin contraste", {wxColour(0xF0, 0xF0, 0xF0), wxColour(0xC0, 0xC0, 0xC0), wxColour(0xE0, 0xE0, 0xE0),
                         wxColour(0xD0, 0xD0, 0xD0), wxColour(0xE8, 0xE8, 0xE8)}, false},
  };
  for (const Theme& theme : themes) {
    SCOPED_TRACE(theme.name);
    const ViewColours c = MakeViewColours(theme.colours);
    EXPECT_EQ(c.background, theme.colours.window);
    EXPECT_EQ(IsDark(c.background), theme.dark);
    struct Pair {
      const char* what;
      wxColour fore, ground;
      double least;
    } pairs[] = {
        {"text", c.text, c.background, kTextContrast},
        {"muted", c.muted, c.background, kTextContrast},
        {"selection", c.selection_text, c.selection_fill, kTextContrast},
        {"merged", c.text, c.merged_fill, kTextContrast},
        {"landed", c.text, c.landed_fill, kTextContrast},
        {"digit", c.digit, c.background, kTextContrast},
        {"digit on merged", c.digit, c.merged_fill, kTextContrast},
        {"digit on landed", c.digit, c.landed_fill, kTextContrast},
        {"landed frame", c.landed_frame, c.landed_fill, kShapeContrast},
        {"leaf", c.text, c.leaf_fill, kTextContrast},
        {"node", c.text, c.node_fill, kTextContrast},
        {"edge digit", c.edge_digit, c.background, kTextContrast},
        {"edge", c.edge, c.background, kShapeContrast},
        {"unused edge", c.unused_edge, c.background, kShapeContrast},
        {"border", c.border, c.background, kShapeContrast},
        {"bar", c.bar, c.background, kShapeContrast},
        {"current bar", c.current_bar, c.background, kShapeContrast},
        {"highlight", c.highlight_text, c.highlight_fill, kTextContrast},
        {"path", c.path, c.background, kTextContrast},
        {"good", c.good, c.background, kTextContrast},
        {"bad", c.bad, c.background, kTextContrast},
    };
    for (const Pair& p : pairs)
      EXPECT_GE(ContrastRatio(p.fore, p.ground), p.least) << p.what << ": " << Hex(p.fore) << " on " << Hex(p.ground);
    // The highlights are fills of their own: none is the ground, and the
    // orange and the blue are not the same.
    for (const wxColour& fill : {c.merged_fill, c.landed_fill, c.leaf_fill, c.highlight_fill})
      EXPECT_NE(fill, c.background) << Hex(fill);
    EXPECT_NE(c.merged_fill, c.landed_fill);
    EXPECT_GT(c.merged_fill.Red(), c.merged_fill.Blue()) << Hex(c.merged_fill);
    EXPECT_GT(c.landed_fill.Blue(), c.landed_fill.Red()) << Hex(c.landed_fill);
    // Under a dark theme the fills are dark too, as its text is light.
    if (theme.dark) {
      for (const wxColour& fill : {c.merged_fill, c.landed_fill, c.leaf_fill, c.highlight_fill})
        EXPECT_TRUE(IsDark(fill)) << Hex(fill);
    }
  }
}

// What is saved or printed is drawn in the colours the views had on white.
TEST(ViewColours, PaperIsBlackOnWhite) {
  const ViewColours c = PaperColours();
  EXPECT_EQ(c.background, *wxWHITE);
  EXPECT_EQ(c.text, *wxBLACK);
  EXPECT_EQ(c.merged_fill, wxColour(255, 226, 184));
  EXPECT_EQ(c.landed_fill, wxColour(207, 227, 255));
  EXPECT_EQ(c.digit, wxColour(26, 79, 160));
  EXPECT_EQ(c.edge, wxColour(85, 85, 85));
  EXPECT_EQ(c.border, wxColour(51, 51, 51));
  EXPECT_EQ(c.leaf_fill, wxColour(255, 244, 214));
  EXPECT_EQ(c.bar, wxColour(90, 140, 210));
}

// GTK_THEME names the theme the case runs under, "Adwaita:dark" its dark
// variant; without it, the desktop's theme says.
bool ThemeIsDark() {
  if (const char* theme = std::getenv("GTK_THEME"); theme != nullptr) return std::string(theme).ends_with(":dark");
  return IsDark(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

// What the screen shows of `window`'s client area, read back from the X
// server as a user's screenshot would be.
wxImage ScreenPixels(wxWindow* window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return {};
  const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
  wxRect area(origin, window->GetClientSize());
  area.Intersect(wxRect(0, 0, DisplayWidth(display, DefaultScreen(display)),
                        DisplayHeight(display, DefaultScreen(display))));
  wxImage image;
  if (!area.IsEmpty()) {
    if (XImage* x = XGetImage(display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap)) {
      image.Create(area.width, area.height);
      for (int row = 0; row < area.height; ++row)
        for (int col = 0; col < area.width; ++col) {
          const unsigned long p = XGetPixel(x, col, row);
          image.SetRGB(col, row, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
      XDestroyImage(x);
    }
  }
  XCloseDisplay(display);
  return image;
}

wxColour Pixel(const wxImage& image, int x, int y) {
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The colour most of `area` has: what it is drawn on.
wxColour GroundOf(const wxImage& image, wxRect area) {
  area.Intersect(wxRect(image.GetSize()));
  std::map<std::tuple<unsigned char, unsigned char, unsigned char>, int> counts;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      ++counts[{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}];
  if (counts.empty()) return wxColour();
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  return wxColour(std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first));
}

// The contrast of the pixel in `area` that stands out most from `ground`:
// the stem of a character drawn there, at full colour.
double DrawnContrast(const wxImage& image, wxRect area, const wxColour& ground,
                     const std::function<bool(const wxColour&)>& counts = nullptr) {
  area.Intersect(wxRect(image.GetSize()));
  double most = 1.0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      const wxColour c = Pixel(image, x, y);
      if (!counts || counts(c)) most = std::max(most, ContrastRatio(c, ground));
    }
  return most;
}

bool Near(const wxColour& a, const wxColour& b, int tolerance = 3) {
  return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
         std::abs(a.Blue() - b.Blue()) <= tolerance;
}

class ThemedViews : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
    m_colours = CurrentViewColours();
    // The case is only worth its name if GTK took the theme it was given.
    if (const char* theme = std::getenv("GTK_THEME"); theme != nullptr) {
      ASSERT_EQ(IsDark(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)), ThemeIsDark()) << theme;
    }
  }

  // The window in front and drawn, and what the screen shows of `area`.
  wxImage Shot(wxTopLevelWindow* window, wxWindow* area) {
    window->Raise();
    Settle();
    area->Update();
    Settle();
    return ScreenPixels(area);
  }

  // The drawing area is on the theme's ground, dark under a dark theme.
  void ExpectThemeGround(const wxImage& image, const char* what) {
    ASSERT_TRUE(image.IsOk()) << what;
    const wxColour ground = GroundOf(image, wxRect(image.GetSize()));
    EXPECT_TRUE(Near(ground, m_colours.background)) << what << ": " << Hex(ground) << ", the theme's "
                                                     << Hex(m_colours.background);
    EXPECT_EQ(IsDark(ground), ThemeIsDark()) << what << ": " << Hex(ground);
    EXPECT_GE(DrawnContrast(image, wxRect(image.GetSize()), ground), kTextContrast) << what;
  }

  ViewColours m_colours;
};

// The nodes a stage merges and the node it made keep their fills, now
// against the theme's text: read from the grid's attributes, and from the
// screen, the weights and the digits stand out at least 4.5:1.
TEST_F(ThemedViews, TheReductionTableHighlightsReadOnTheirFills) {
  Encode("En un lugar de la Mancha, de cuyo nombre no quiero acordarme", 3);
  auto* view = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(view, nullptr);
  wxGrid* grid = view->Grid();
  grid->ClearSelection();
  grid->SetGridCursor(0, 0);
  const wxImage image = Shot(view, grid->GetGridWindow());
  ASSERT_TRUE(image.IsOk());
  EXPECT_TRUE(Near(grid->GetDefaultCellBackgroundColour(), m_colours.background));
  EXPECT_EQ(IsDark(GroundOf(image, wxRect(image.GetSize()))), ThemeIsDark());
  int merged = 0, landed = 0, seen = 0;
  for (int r = 0; r < grid->GetNumberRows(); ++r) {
    for (int c = 2; c < grid->GetNumberCols() - 1; ++c) {
      const wxColour fill = grid->GetCellBackgroundColour(r, c);
      const wxColour text = grid->GetCellTextColour(r, c);
      SCOPED_TRACE(std::to_string(r) + ", " + std::to_string(c) + ": " + Hex(text) + " on " + Hex(fill));
      EXPECT_GE(ContrastRatio(text, fill), kTextContrast);
      const bool highlighted = fill != m_colours.background;
      merged += fill == m_colours.merged_fill;
      landed += fill == m_colours.landed_fill;
      if (highlighted) {
        EXPECT_EQ(IsDark(fill), ThemeIsDark());
      }
      // On the screen: the cell's own fill, the weight and the digit on it.
      wxRect rect = grid->CellToRect(r, c);
      // The symbol column is frozen in a window of its own, left of this one.
      rect.SetPosition(grid->CalcScrolledPosition(rect.GetPosition()) -
                       grid->GetGridWindowOffset(grid->CellToGridWindow(r, c)));
      if (rect.GetRight() >= image.GetWidth() || rect.GetBottom() >= image.GetHeight()) continue;
      seen += highlighted;
      rect.Deflate(3);
      const wxColour shown = GroundOf(image, rect);
      EXPECT_TRUE(Near(shown, fill)) << Hex(shown);
      if (grid->GetCellValue(r, c).empty()) continue;
      wxRect weight = rect, digit = rect;
      weight.width -= 14;
      digit.x = rect.GetRight() - 14;
      digit.width = 14;
      EXPECT_GE(DrawnContrast(image, weight, shown), kTextContrast) << "the weight";
      // Each merged node gets its digit.
      if (fill == m_colours.merged_fill) {
        EXPECT_GE(DrawnContrast(image, digit, shown), kTextContrast) << "the digit";
      }
    }
  }
  EXPECT_GT(merged, 10);
  EXPECT_GT(landed, 5);
  EXPECT_GT(seen, 15);
}

// The tree on the theme's ground: its texts, the digits on its edges and the
// leaves' fill readable; the PNG it saves stays black on white.
TEST_F(ThemedViews, TheTreeIsDrawnOnTheThemeGround) {
  Encode("En un lugar de la Mancha, de cuyo nombre no quiero acordarme", 3);
  auto* view = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(view, nullptr);
  auto* canvas = dynamic_cast<wxScrolledCanvas*>(view->CanvasWindow());
  ASSERT_NE(canvas, nullptr);
  const wxImage image = Shot(view, canvas);
  ExpectThemeGround(image, "the tree");
  const double zoom = view->Zoom();
  const auto on_screen = [&](double x, double y, double w, double h) {
    const wxPoint at = canvas->CalcScrolledPosition(wxPoint(wxRound(x * zoom), wxRound(y * zoom)));
    return wxRect(at, wxSize(std::max(1, wxRound(w * zoom)), std::max(1, wxRound(h * zoom))));
  };
  int digits = 0, leaves = 0;
  for (const Shape& s : view->TreeDrawing().shapes) {
    if (s.kind == Shape::Kind::kText && s.small) {
      const double half = DrawingMetrics::kCharWidth * 0.5 * static_cast<double>(s.text.size());
      const wxRect area = on_screen(s.x - half - 1, s.y - DrawingMetrics::kSmallFontSize, 2 * half + 2,
                                    DrawingMetrics::kSmallFontSize + 3);
      if (!wxRect(image.GetSize()).Contains(area)) continue;
      ++digits;
      // Only the digit's own pixels: an edge may cross its box.
      EXPECT_GE(DrawnContrast(image, area, m_colours.background,
                              [&](const wxColour& c) { return !Near(c, m_colours.edge, 60); }),
                kTextContrast)
          << "the digit " << s.text << " at " << s.x << ", " << s.y;
    }
    if (s.kind == Shape::Kind::kBox && s.filled) {
      const wxRect area = on_screen(s.x, s.y, s.x2, s.y2).Deflate(2);
      if (!wxRect(image.GetSize()).Contains(area)) continue;
      ++leaves;
      const wxColour fill = GroundOf(image, area);
      EXPECT_TRUE(Near(fill, m_colours.leaf_fill)) << Hex(fill);
      EXPECT_GE(DrawnContrast(image, area, fill), kTextContrast) << "the leaf " << s.x << ", " << s.y;
    }
  }
  EXPECT_GT(digits, 20);
  EXPECT_GT(leaves, 15);

  std::string png, error;
  ASSERT_TRUE(view->RenderPng(1.0, png, error)) << error;
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream in(png.data(), png.size());
  const wxImage saved(in, wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(saved.IsOk());
  EXPECT_EQ(GroundOf(saved, wxRect(saved.GetSize())), *wxWHITE);
}

// The statistics' bars and the orders' chart: the theme's ground, text that
// reads on it, and bars that stand out from it.
TEST_F(ThemedViews, TheChartsAreDrawnOnTheThemeGround) {
  Encode("En un lugar de la Mancha, de cuyo nombre no quiero acordarme", 3);
  for (unsigned command : {kIdViewStatistics, kIdViewOrders}) {
    ResultWindow* view = command == kIdViewStatistics
                             ? static_cast<ResultWindow*>(OpenView<StatisticsWindow>(command))
                             : static_cast<ResultWindow*>(OpenView<OrdersWindow>(command));
    ASSERT_NE(view, nullptr);
    wxWindow* chart = wxWindow::FindWindowByName(command == kIdViewStatistics ? wxS("barras") : wxS("eficiencia"),
                                                 view);
    ASSERT_NE(chart, nullptr);
    const wxImage image = Shot(view, chart);
    const char* what = command == kIdViewStatistics ? "the bars" : "the orders' chart";
    ExpectThemeGround(image, what);
    int bar_pixels = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) bar_pixels += Pixel(image, x, y) == m_colours.bar;
    EXPECT_GT(bar_pixels, 500) << what;
    EXPECT_GE(ContrastRatio(m_colours.bar, m_colours.background), kShapeContrast) << what;
    view->Close();
    Settle();
  }
}

// A theme chosen while the windows are open: each one takes its colours at
// once. Only where no GTK_THEME holds the theme fixed.
TEST_F(ThemedViews, AThemeChangedWhileOpenIsFollowed) {
  if (std::getenv("GTK_THEME") != nullptr) GTEST_SKIP() << "GTK_THEME holds the theme";
  Encode("abracadabra", 2);
  auto* table = OpenView<ReductionWindow>(kIdViewReduction);
  auto* tree = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(table, nullptr);
  ASSERT_NE(tree, nullptr);
  // A light theme and a dark one of GTK's own, by name, as a desktop's
  // settings switch them.
  const bool was_dark = IsDark(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
  GtkSettings* settings = gtk_settings_get_default();
  gchar* old_name = nullptr;
  g_object_get(settings, "gtk-theme-name", &old_name, nullptr);
  const std::string was = old_name != nullptr ? old_name : "Adwaita";
  g_free(old_name);
  g_object_set(settings, "gtk-theme-name", was_dark ? "Adwaita" : "HighContrastInverse", nullptr);
  struct Restore {
    GtkSettings* settings;
    std::string name;
    ~Restore() { g_object_set(settings, "gtk-theme-name", name.c_str(), nullptr); }
  } restore{settings, was};
  ASSERT_TRUE(WaitUntil([&] { return IsDark(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)) != was_dark; },
                        "the theme's other variant"));
  Settle();
  const ViewColours now = CurrentViewColours();
  const wxImage drawn = Shot(tree, tree->CanvasWindow());
  EXPECT_TRUE(Near(GroundOf(drawn, wxRect(drawn.GetSize())), now.background))
      << Hex(GroundOf(drawn, wxRect(drawn.GetSize())));
  wxGrid* grid = table->Grid();
  EXPECT_EQ(Hex(grid->GetDefaultCellBackgroundColour()), Hex(now.background));
  bool merged_now = false;
  for (int r = 0; r < grid->GetNumberRows(); ++r)
    for (int c = 0; c < grid->GetNumberCols(); ++c) merged_now |= grid->GetCellBackgroundColour(r, c) == now.merged_fill;
  EXPECT_TRUE(merged_now) << "the table's fills of the new theme";
}

}  // namespace
}  // namespace tarnelo::testing
