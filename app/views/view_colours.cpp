/*
 * Derives a full set of drawing colours from a theme's few, by measuring contrast and moving a
 * colour only as far as a required ratio demands. `MakeViewColours` blends hues into the window's
 * ground and passes the results through `FillForText` or `ReadableOn`, which both search with
 * `TowardsContrast`. Nothing is cached: each call works from the colours it is given, and only
 * `CurrentThemeColours` asks the system.
 */
#include "app/views/view_colours.h"

#include <algorithm>
#include <cmath>

#include <wx/settings.h>

namespace tarnelo {

namespace {

double Linear(unsigned char channel) {
  const double c = channel / 255.0;
  // Undoes the sRGB transfer curve, since luminance is a weighted sum of linear light and not of
  // the stored channel values.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LeastContrast(const wxColour& colour, std::initializer_list<wxColour> grounds) {
  // 21 is the highest ratio possible, white against black, so it works as the starting minimum; an
  // empty list of grounds meets any requirement.
  double least = 21.0;
  for (const wxColour& ground : grounds) least = std::min(least, ContrastRatio(colour, ground));
  return least;
}

// The first step of `colour` towards `target` that reaches `ratio` against
// every ground, or `target` itself. 64 steps: no channel moves by more than 4.
wxColour TowardsContrast(const wxColour& colour, const wxColour& target, std::initializer_list<wxColour> grounds,
                         double ratio) {
  constexpr int kSteps = 64;
  for (int step = 0; step <= kSteps; ++step) {
    // Step 0 is the colour itself, so one that already has the contrast comes back unchanged.
    const wxColour moved = Mix(colour, target, static_cast<double>(step) / kSteps);
    if (LeastContrast(moved, grounds) >= ratio) return moved;
  }
  return target;
}

}  // namespace

double RelativeLuminance(const wxColour& colour) {
  return 0.2126 * Linear(colour.Red()) + 0.7152 * Linear(colour.Green()) + 0.0722 * Linear(colour.Blue());
}

double ContrastRatio(const wxColour& a, const wxColour& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // Putting the lighter one on top makes the argument order irrelevant. The 0.05 also keeps black
  // from dividing by zero: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDark(const wxColour& ground) {
  // The switch lies well below the middle of the channel range: grey 117 counts as dark, grey 118
  // does not.
  return ContrastRatio(ground, *wxWHITE) > ContrastRatio(ground, *wxBLACK);
}

wxColour Mix(const wxColour& a, const wxColour& b, double amount) {
  const auto channel = [amount](unsigned char x, unsigned char y) {
    // The difference is taken as int, so it may be negative: from 255 to 15 by 0.2 is 255 - 48 =
    // 207. Clamping the amount keeps the result within a byte.
    return static_cast<unsigned char>(std::lround(x + (y - x) * std::clamp(amount, 0.0, 1.0)));
  };
  return wxColour(channel(a.Red(), b.Red()), channel(a.Green(), b.Green()), channel(a.Blue(), b.Blue()));
}

wxColour FillForText(const wxColour& fill, const wxColour& text, double ratio) {
  // For a mid-tone text even the extreme may miss `ratio`; the extreme is then returned.
  return TowardsContrast(fill, IsDark(text) ? *wxWHITE : *wxBLACK, {text}, ratio);
}

wxColour ReadableOn(const wxColour& colour, std::initializer_list<wxColour> grounds, double ratio) {
  if (LeastContrast(colour, grounds) >= ratio) return colour;
  // Both directions are searched because grounds may lie on either side of the colour.
  // `TowardsContrast` returns its target even when that fails, so each result is measured again
  // below.
  const wxColour lighter = TowardsContrast(colour, *wxWHITE, grounds, ratio);
  const wxColour darker = TowardsContrast(colour, *wxBLACK, grounds, ratio);
  const bool lighter_reaches = LeastContrast(lighter, grounds) >= ratio;
  const bool darker_reaches = LeastContrast(darker, grounds) >= ratio;
  if (lighter_reaches != darker_reaches) return lighter_reaches ? lighter : darker;
  if (!lighter_reaches) return LeastContrast(*wxWHITE, grounds) >= LeastContrast(*wxBLACK, grounds) ? *wxWHITE : *wxBLACK;
  // Both reach it: the one that moved less keeps more of the colour.
  const auto distance = [&colour](const wxColour& c) {
    return std::abs(c.Red() - colour.Red()) + std::abs(c.Green() - colour.Green()) +
           std::abs(c.Blue() - colour.Blue());
  };
  return distance(lighter) <= distance(darker) ? lighter : darker;
}

ThemeColours CurrentThemeColours() {
  // Filled by position: the order must be that of the fields in `ThemeColours`.
  return {wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT),
          wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT),
          wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT),
          wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)};
}

ViewColours CurrentViewColours() {
  return MakeViewColours(CurrentThemeColours());
}

ViewColours MakeViewColours(const ThemeColours& theme) {
  ViewColours c;
  c.background = theme.window;
  // A theme whose text does not read on its own ground gets black or white.
  c.text = ReadableOn(theme.window_text, {c.background});
  const bool dark = IsDark(c.background);
  // Tints: on white these give the colours the views always had; a dark
  // theme gets deep fills of the same hues. Each is then pushed as far as
  // its text needs; dark fills get more than the text's minimum, to leave
  // room for the light blue digits on them.
  const double fill_contrast = dark ? 7.0 : kTextContrast;
  const auto fill = [&](const wxColour& hue, double light, double deep) {
    return FillForText(Mix(c.background, hue, dark ? deep : light), c.text, fill_contrast);
  };
  const auto ink = [&](double amount, double ratio) {
    // Blends from the ground towards the text, so one amount suits both kinds of theme: 0.216
    // gives grey 200 on white under black text, and grey 55 on black under white text.
    return ReadableOn(Mix(c.background, c.text, amount), {c.background}, ratio);
  };
  const wxColour blue = dark ? wxColour(120, 175, 255) : wxColour(26, 79, 160);
  // Without a valid grey from the theme, the text faded by 0.4 takes its place: black on white
  // gives grey 102.
  c.muted = ReadableOn(theme.gray_text.IsOk() ? theme.gray_text : Mix(c.text, c.background, 0.4), {c.background});
  c.rule = ink(0.216, 1.4);

  c.selection_fill = theme.highlight;
  // The theme's selection fill is kept as it is; only the text on it may be moved.
  c.selection_text = ReadableOn(theme.highlight_text, {c.selection_fill});

  // On white with black text this gives (255, 226, 184), which already has the contrast and is not
  // pushed further.
  c.merged_fill = fill(wxColour(255, 158, 18), 0.3, 0.3);
  c.landed_fill = fill(wxColour(15, 115, 255), 0.2, 0.3);
  // Needs both fills finished first, as does `digit` below, since each is measured against them.
  c.landed_frame = ReadableOn(Mix(c.landed_fill, dark ? *wxWHITE : *wxBLACK, 0.3), {c.landed_fill, c.merged_fill},
                              kShapeContrast);
  c.digit = ReadableOn(blue, {c.background, c.merged_fill, c.landed_fill});

  c.edge = ink(0.666, kShapeContrast);
  c.unused_edge = c.edge;
  c.border = ink(0.8, kShapeContrast);
  c.leaf_fill = fill(wxColour(255, 200, 50), 0.2, 0.22);
  c.node_fill = c.background;
  c.edge_digit = ReadableOn(blue, {c.background});

  c.bar = ReadableOn(wxColour(90, 140, 210), {c.background}, kShapeContrast);
  // On white this orange has only about 2.77:1, so it is darkened until it reaches 3; the blue
  // above already passes there.
  c.current_bar = ReadableOn(wxColour(230, 130, 40), {c.background}, kShapeContrast);

  c.highlight_fill = fill(wxColour(60, 200, 90), 0.3, 0.3);
  // Needs no check of its own: `fill` has already fitted the highlight to this text.
  c.highlight_text = c.text;
  c.path = ReadableOn(dark ? wxColour(255, 110, 160) : wxColour(190, 20, 90), {c.background});

  c.good = ReadableOn(dark ? wxColour(110, 220, 120) : wxColour(20, 120, 40), {c.background});
  c.bad = ReadableOn(dark ? wxColour(255, 120, 110) : wxColour(190, 30, 30), {c.background});
  return c;
}

ViewColours PaperColours() {
  // A fixed light theme sent through the same derivation, so the paper colours follow any change
  // made to the tints above.
  return MakeViewColours({*wxWHITE, *wxBLACK, wxColour(53, 132, 228), *wxWHITE, wxColour(118, 118, 118)});
}

}  // namespace tarnelo
