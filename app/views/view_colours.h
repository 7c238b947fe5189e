// The colours every view draws with, taken from the desktop theme: the
// window's ground, text and selection, and highlight colours made against
// them, so that a dark theme gets dark fills under its light text and every
// text keeps a contrast of at least 4.5:1 (WCAG AA) on what it is drawn on.
#pragma once

#include <initializer_list>

#include <wx/colour.h>

namespace tarnelo {

// The contrast text needs on its ground (WCAG AA for normal text), and the
// one a line, a frame or a bar needs to stand out from the ground.
constexpr double kTextContrast = 4.5;
constexpr double kShapeContrast = 3.0;

// The theme's own colours, as wxSystemSettings gives them.
struct ThemeColours {
  wxColour window;          // wxSYS_COLOUR_WINDOW
  wxColour window_text;     // wxSYS_COLOUR_WINDOWTEXT
  wxColour highlight;       // wxSYS_COLOUR_HIGHLIGHT
  wxColour highlight_text;  // wxSYS_COLOUR_HIGHLIGHTTEXT
  wxColour gray_text;       // wxSYS_COLOUR_GRAYTEXT
};

struct ViewColours {
  // The drawing area's ground and its text; `muted` for secondary text
  // (readable on `background`); `rule` for a chart's faint grid lines.
  wxColour background, text, muted, rule;
  // Selected cells: the theme's selection.
  wxColour selection_fill, selection_text;
  // The reduction table: the nodes a stage merges (orange), the node the
  // previous stage made (blue) and its frame, and the digit each node
  // receives, readable on the ground and on both fills.
  wxColour merged_fill, landed_fill, landed_frame, digit;
  // The code tree: edges, the dashed edges of dummy nodes, box borders, the
  // leaves' fill, inner nodes' fill, and the digits on the edges.
  wxColour edge, unused_edge, border, leaf_fill, node_fill, edge_digit;
  // Charts: the bars, and the bar of the order chosen.
  wxColour bar, current_bar;
  // A marked stage or node (fill with its text), and a marked path through
  // the tree or the table (lines and text drawn on the ground).
  wxColour highlight_fill, highlight_text, path;
  // The verdict of a check, as text on the ground: right and wrong.
  wxColour good, bad;
};

// The colours for the theme now in use.
ViewColours CurrentViewColours();
// The colours made from a given theme's own.
ViewColours MakeViewColours(const ThemeColours& theme);
ThemeColours CurrentThemeColours();
// Black on white, whatever the theme: what is saved or printed.
ViewColours PaperColours();

// WCAG 2 relative luminance (0 black, 1 white) and contrast ratio (1 to 21).
double RelativeLuminance(const wxColour& colour);
double ContrastRatio(const wxColour& a, const wxColour& b);
// True when light text reads better on `ground` than dark text.
bool IsDark(const wxColour& ground);
// `a` blended towards `b` by `amount` (0 gives a, 1 gives b).
wxColour Mix(const wxColour& a, const wxColour& b, double amount);

// `fill` as it is, or moved the least towards black or white (away from
// `text`) that gives `text` on it at least `ratio`.
wxColour FillForText(const wxColour& fill, const wxColour& text, double ratio = kTextContrast);
// `colour` as it is, or moved the least towards black or white that gives it
// at least `ratio` against every one of `grounds`; at worst the extreme that
// does best.
wxColour ReadableOn(const wxColour& colour, std::initializer_list<wxColour> grounds,
                    double ratio = kTextContrast);

}  // namespace tarnelo
