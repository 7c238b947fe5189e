// The views' colours follow the desktop theme: the contrast sums against
// WCAG's own figures, the colours made for light, dark and odd themes, and
// (in the real windows) the pixels drawn under the theme in use.
#include <string>

#include <gtest/gtest.h>
#include <wx/gdicmn.h>

#include "app/views/view_colours.h"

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

}  // namespace
}  // namespace tarnelo::testing
