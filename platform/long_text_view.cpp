/*
 * Shows a long read-only UTF-8 text, painting just the lines in sight. MeasureFont fills a table
 * of widths by byte, Relayout breaks the text with it into m_lineStarts, the byte offset at which
 * each line begins, and m_top is the first line shown. The selection runs between the byte offsets
 * m_anchor and m_caret. Mouse and keys are turned into such offsets, and a change of them ends in
 * SelectionChanged, which repaints and offers the selection to other programs. A change of font or
 * text sets m_layoutWidth to -1, without which Relayout would keep the old lines.
 */
#include "platform/long_text_view.h"

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "platform/accessible_text.h"
#include "platform/display_lines.h"
#include "platform/framework_texts.h"
#include "platform/wx_text.h"
#include "text/utf8.h"

namespace tarnelo {

namespace {

// Space between the border and the text, as the toolkit's text view keeps.
constexpr int kMarginX = 0;
constexpr int kMarginY = 0;

// The drawing widget carries a pointer to its view under this key, since GTK's callbacks are
// handed just the widget.
constexpr char kViewKey[] = "tarnelo-long-text-view";

// With a scroll bar the window's handle is the scrolled window around the drawing, so its child is
// the widget that draws and takes part in drags.
GtkWidget* DrawingWidget(const wxWindow* window) {
  auto* widget = static_cast<GtkWidget*>(window->GetHandle());
  if (widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget)) return gtk_bin_get_child(GTK_BIN(widget));
  return widget;
}

// Null once the view's destructor has cleared the key, so a late callback from GTK has to check
// for it.
LongTextView* ViewOf(gpointer widget) {
  return static_cast<LongTextView*>(g_object_get_data(G_OBJECT(widget), kViewKey));
}

// Runs when a program asks for the primary selection. `owner` is the drawing widget given to
// gtk_clipboard_set_with_owner, and the text is read at this moment, not when the selection was
// made.
void GiveSelection(GtkClipboard*, GtkSelectionData* data, guint, gpointer owner) {
  const LongTextView* view = ViewOf(owner);
  if (view == nullptr) return;
  const std::string_view text = view->SelectedText();
  gtk_selection_data_set_text(data, text.data(), static_cast<gint>(text.size()));
}

// Nothing was set aside for the clipboard, so there is nothing to free, and the view keeps its
// selection when another program takes over the primary one.
void ForgetSelection(GtkClipboard*, gpointer) {}

void OnDragDataGet(GtkWidget* widget, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  const LongTextView* view = ViewOf(widget);
  if (view == nullptr) return;
  const std::string_view text = view->SelectedText();
  gtk_selection_data_set_text(data, text.data(), static_cast<gint>(text.size()));
}

// The caller owns the returned list and must unref it.
GtkTargetList* TextTargets() {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  return list;
}

}  // namespace

LongTextView::LongTextView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
  // Set before Create, which is why the window is made in two steps. With this style the toolkit
  // does not erase the background, so OnPaint has to fill all of it.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Create(parent, id, pos, size, wxVSCROLL | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
  // The border a multi-line edit box has: its scrolled window's frame.
  if (auto* scrolled = static_cast<GtkWidget*>(GetHandle()); scrolled != nullptr && GTK_IS_SCROLLED_WINDOW(scrolled)) {
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    // There is never a horizontal bar, as lines are broken to the window's width.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    // The scroll bar's range is ours (one step a line), not the drawing's,
    // so the toolkit's shading of an edge that has more beyond it would be
    // drawn where an edit box shows none (it sat along the bottom border).
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "undershoot, overshoot { background: none; box-shadow: none; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(scrolled), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The style context holds its own reference to the provider.
    g_object_unref(css);
  }
  GtkWidget* widget = DrawingWidget();
  g_object_set_data(G_OBJECT(widget), kViewKey, this);
  g_signal_connect(widget, "drag-data-get", G_CALLBACK(OnDragDataGet), nullptr);
  // A screen reader finds a text, read-only as nothing makes it editable.
  GiveTextToReaders(*this);
  SetCursor(wxCursor(wxCURSOR_IBEAM));
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
  SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));

  Bind(wxEVT_PAINT, &LongTextView::OnPaint, this);
  Bind(wxEVT_SIZE, &LongTextView::OnSize, this);
  for (const auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
    Bind(type, &LongTextView::OnScroll, this);
  Bind(wxEVT_MOUSEWHEEL, &LongTextView::OnWheel, this);
  Bind(wxEVT_LEFT_DOWN, &LongTextView::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &LongTextView::OnLeftDouble, this);
  Bind(wxEVT_MOTION, &LongTextView::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &LongTextView::OnLeftUp, this);
  // Without the capture no button release may arrive, so the selecting or the possible drag ends
  // here; otherwise the next motion would carry it on.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    m_selecting = false;
    m_mayDrag = false;
  });
  Bind(wxEVT_KEY_DOWN, &LongTextView::OnKeyDown, this);
  Bind(wxEVT_SET_FOCUS, &LongTextView::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &LongTextView::OnFocus, this);
  Bind(wxEVT_CONTEXT_MENU, &LongTextView::OnContextMenu, this);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Copy(); }, wxID_COPY);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectAll(); }, wxID_SELECTALL);
  MeasureFont();
}

GtkWidget* LongTextView::DrawingWidget() const {
  return tarnelo::DrawingWidget(this);
}

LongTextView* LongTextView::FromWidget(GtkWidget* widget) {
  return ViewOf(widget);
}

// The widget may outlive this object for a while, so the pointer to it is taken away first.
LongTextView::~LongTextView() {
  if (GtkWidget* widget = DrawingWidget()) g_object_set_data(G_OBJECT(widget), kViewKey, nullptr);
}

// MeasureFont invalidates the layout, so the Relayout after it breaks the lines anew even though
// the width is the same.
bool LongTextView::SetFont(const wxFont& font) {
  const bool changed = wxWindow::SetFont(font);
  MeasureFont();
  Relayout();
  Refresh();
  return changed;
}

// Widths are kept in 1024ths of a pixel, so that adding up thousands of them does not gather
// rounding errors. The line height is at least 1 because other methods divide by it.
void LongTextView::MeasureFont() {
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  m_lineHeight = std::max(1, dc.GetCharHeight());
  // Each character between two H's, which kern with nothing: its plain
  // advance, to a two-hundredth of a pixel. Pairs that kern ("11" does)
  // only draw a line a little shorter than the sum.
  constexpr int kCopies = 200;
  const wxString bars(wxUniChar('H'), kCopies + 1);
  const int bars_width = dc.GetTextExtent(bars).x;
  const auto advance = [&](wxUniChar c) {
    wxString sample(wxUniChar('H'));
    for (int i = 0; i < kCopies; ++i) {
      sample += c;
      sample += wxUniChar('H');
    }
    // Rounded up, so a line is not taken for narrower than it is. If the 200 copies add 2001
    // pixels, the advance is (2001 * 1024 + 199) / 200 = 10246, a little over 10 pixels.
    return std::max(0, ((dc.GetTextExtent(sample).x - bars_width) * 1024 + kCopies - 1) / kCopies);
  };
  const int wide = advance(wxUniChar('M'));
  for (int byte = 0; byte < 256; ++byte) {
    // A character of several bytes is counted once: its first byte, 0xC0 or above, is taken as
    // wide as an M and the bytes that follow as 0. So the two bytes of "é" together count as one
    // M.
    if (byte >= 32 && byte < 127)
      m_width[byte] = advance(wxUniChar(byte));
    else
      m_width[byte] = byte >= 0xC0 || byte < 32 ? wide : 0;  // other characters by their first byte
  }
  // A line feed ends a line and takes no room in it.
  m_width[static_cast<unsigned char>('\n')] = 0;
  m_layoutWidth = -1;
}

int LongTextView::TextAreaWidth() const {
  return std::max(0, GetClientSize().x - kMarginX);
}

std::size_t LongTextView::VisibleLineCount() const {
  return static_cast<std::size_t>(std::max(1, (GetClientSize().y - kMarginY) / m_lineHeight));
}

// Breaks the text anew when the width has changed and keeps the reader's place: the offset at
// which the top line began is looked up among the new lines. If it was 500 and new lines start at
// 480 and 560, the one at 480 becomes the top. m_lineStarts must hold at least one entry.
void LongTextView::Relayout() {
  const int width = TextAreaWidth();
  if (width == m_layoutWidth) return;
  const std::size_t top_offset = m_lineStarts[std::min(m_top, m_lineStarts.size() - 1)];
  m_layoutWidth = width;
  // Half a pixel to spare, for rounding in the measure.
  m_lineStarts = BreakLines(m_text, m_width, static_cast<long long>(width) * 1024 - 512);
  m_top = LineOf(top_offset);
  UpdateScrollBar();
}

void LongTextView::SetText(std::string_view utf8) {
  m_text.assign(utf8);
  m_anchor = m_caret = 0;
  m_top = 0;
  m_goalX = -1;
  // The old starts belong to the old text, and Relayout reads them before it replaces them, so
  // they are reset to a single line at 0 first.
  m_lineStarts.assign(1, 0);
  m_layoutWidth = -1;
  Relayout();
  Refresh();
  TellReadersTextReplaced(*this);
}

std::size_t LongTextView::LineOf(std::size_t offset) const {
  const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
  return static_cast<std::size_t>(after - m_lineStarts.begin()) - 1;
}

// The last offset at which the caret still counts as being on this line. With starts 0 and 40 and
// a space at 39 it is 39, since 40 already belongs to the next line.
std::size_t LongTextView::LineEnd(std::size_t line) const {
  if (line + 1 >= m_lineStarts.size()) return m_text.size();
  std::size_t end = m_lineStarts[line + 1];
  // The space or line feed it broke at stays out of the line's end.
  if (end > m_lineStarts[line] && (m_text[end - 1] == ' ' || m_text[end - 1] == '\n')) --end;
  return end;
}

// Unlike LineEnd, this keeps the space the line broke at and drops just a line feed. The result
// points into m_text, so it is valid only until the text is replaced.
std::string_view LongTextView::LineText(std::size_t line) const {
  const std::size_t start = m_lineStarts[line];
  std::size_t end = line + 1 < m_lineStarts.size() ? m_lineStarts[line + 1] : m_text.size();
  if (end > start && m_text[end - 1] == '\n') --end;
  return std::string_view(m_text).substr(start, end - start);
}

// Measures the line as the toolkit draws it, kerning included, rather than adding up the table's
// widths.
int LongTextView::DrawnLineWidth(std::size_t line) const {
  wxClientDC dc(const_cast<LongTextView*>(this));
  dc.SetFont(GetFont());
  std::string_view text = LineText(line);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);  // a hanging space is not drawn past the edge
  return dc.GetTextExtent(wxString::FromUTF8(text.data(), text.size())).x;
}

// `offset` must not lie before the line's start, as the subtraction is unsigned, and must fall
// between characters, or the cut text would not be valid UTF-8. The part before it is measured as
// a whole, so kerning is counted.
int LongTextView::XOfOffset(std::size_t line, std::size_t offset) {
  const std::string_view text = LineText(line);
  const std::size_t in_line = std::min(offset - m_lineStarts[line], text.size());
  if (in_line == 0) return kMarginX;
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  return kMarginX + dc.GetTextExtent(wxString::FromUTF8(text.data(), in_line)).x;
}

std::size_t LongTextView::HitTest(const wxPoint& point) {
  const int y = point.y - kMarginY;
  const long long row = y >= 0 ? y / m_lineHeight : -1 - (-y - 1) / m_lineHeight;
  const long long line = static_cast<long long>(m_top) + row;
  if (line < 0) return 0;
  if (line >= static_cast<long long>(m_lineStarts.size())) return m_text.size();
  return OffsetInLine(static_cast<std::size_t>(line), point.x);
}

// Finds the caret place nearest to `x`. A point past the middle of a character goes to its far
// side: with characters ending at 10 and 20, x = 5 stays before the first and x = 6 goes after it.
std::size_t LongTextView::OffsetInLine(std::size_t line, int x) {
  const std::string_view text = LineText(line);
  const wxString shown = wxString::FromUTF8(text.data(), text.size());
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  wxArrayInt ends;  // where each character of the line ends
  if (!shown.empty()) dc.GetPartialTextExtents(shown, ends);
  x -= kMarginX;
  std::size_t character = 0;
  int begin = 0;
  while (character < ends.size() && x > (begin + ends[character]) / 2) {
    begin = ends[character];
    ++character;
  }
  // Back from the character to its byte.
  std::size_t offset = m_lineStarts[line];
  const std::size_t end = offset + text.size();
  // Counts first bytes until the wanted character is reached. In "aé b" character 2 is the space,
  // at byte 3, because "é" takes bytes 1 and 2. For a point past the last character the loop runs
  // to the line's end.
  for (std::size_t seen = 0; offset < end; ++offset) {
    if (!IsUtf8Continuation(m_text[offset]) && seen++ == character) break;
  }
  // Past a line's end is before the space it broke at, not on the next line.
  return std::min(offset, LineEnd(line));
}

// The scroll bar counts in lines, so its position is m_top itself. The line count is capped to
// what an int holds.
void LongTextView::UpdateScrollBar() {
  const int lines = static_cast<int>(std::min<std::size_t>(m_lineStarts.size(), 0x7fffffff));
  const int page = static_cast<int>(VisibleLineCount());
  SetScrollbar(wxVERTICAL, static_cast<int>(m_top), page, lines);
}

// Any value may be passed, also a negative one or one past the end. The last page stays full: with
// 100 lines and 30 in sight the top goes no further than 70. When the top does not change nothing
// is repainted, so callers that need a repaint ask for it themselves.
void LongTextView::ScrollToLine(long long top) {
  const long long last = std::max<long long>(
      0, static_cast<long long>(m_lineStarts.size()) - static_cast<long long>(VisibleLineCount()));
  const auto clamped = static_cast<std::size_t>(std::clamp<long long>(top, 0, last));
  if (clamped == m_top) return;
  m_top = clamped;
  SetScrollPos(wxVERTICAL, static_cast<int>(m_top));
  Refresh();
}

void LongTextView::ShowCaret() {
  const std::size_t line = LineOf(m_caret);
  if (line < m_top)
    ScrollToLine(static_cast<long long>(line));
  else if (line >= m_top + VisibleLineCount())
    ScrollToLine(static_cast<long long>(line) - static_cast<long long>(VisibleLineCount()) + 1);
}

// With `extend` the anchor stays and the selection grows or shrinks from it; without it the
// selection collapses to the caret. m_goalX is left alone, so callers decide whether it still
// holds.
void LongTextView::MoveCaret(std::size_t offset, bool extend) {
  m_caret = std::min(offset, m_text.size());
  if (!extend) m_anchor = m_caret;
  ShowCaret();
  SelectionChanged();
}

// Does not scroll to the caret, so selecting everything leaves the reader where he was.
void LongTextView::SetSelection(std::size_t from, std::size_t to) {
  m_anchor = std::min(from, m_text.size());
  m_caret = std::min(to, m_text.size());
  m_goalX = -1;
  SelectionChanged();
}

void LongTextView::SelectAll() {
  SetSelection(0, m_text.size());
}

std::string_view LongTextView::SelectedText() const {
  return std::string_view(m_text).substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void LongTextView::Copy() {
  if (!HasSelection()) return;
  const std::string_view text = SelectedText();
  // Opens the clipboard and closes it on return. If it cannot be opened, nothing is copied. The
  // clipboard takes ownership of the data object.
  wxClipboardLocker lock;
  if (!lock) return;
  wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text.data(), text.size())));
}

// The standard ids used here are the ones the constructor binds to Copy and SelectAll.
std::unique_ptr<wxMenu> LongTextView::ContextMenu() const {
  auto menu = std::make_unique<wxMenu>();
  menu->Append(wxID_COPY, Utf8(kContextCopy))->Enable(HasSelection());
  menu->Append(wxID_SELECTALL, Utf8(kContextSelectAll))->Enable(!m_text.empty());
  return menu;
}

void LongTextView::OnContextMenu(wxContextMenuEvent& event) {
  SetFocus();
  const std::unique_ptr<wxMenu> menu = ContextMenu();
  // From the keyboard the event has no point: the menu opens below the
  // caret when it is in sight, else where the pointer is.
  wxPoint at = event.GetPosition();
  if (at != wxDefaultPosition) {
    // The event gives a place on the screen, while PopupMenu wants one in the window.
    at = ScreenToClient(at);
  } else if (const std::size_t line = LineOf(m_caret); line >= m_top && line - m_top < VisibleLineCount()) {
    at = wxPoint(XOfOffset(line, m_caret), kMarginY + static_cast<int>(line - m_top + 1) * m_lineHeight);
  }
  PopupMenu(menu.get(), at);
}

// The selection, once there is one, is the X primary selection, handed out
// only when another program asks for it.
void LongTextView::SelectionChanged() {
  Refresh();
  TellReadersSelectionMoved(*this);
  GtkWidget* widget = DrawingWidget();
  // A caret moved without a selection claims nothing, so a mere click here does not take the
  // primary selection from another program.
  if (!HasSelection() || widget == nullptr || !gtk_widget_get_realized(widget)) return;
  GtkClipboard* primary = gtk_widget_get_clipboard(widget, GDK_SELECTION_PRIMARY);
  GtkTargetList* list = TextTargets();
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  gtk_clipboard_set_with_owner(primary, targets, static_cast<guint>(count), &GiveSelection, &ForgetSelection,
                               G_OBJECT(widget));
  gtk_target_table_free(targets, count);
  gtk_target_list_unref(list);
}

void LongTextView::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  dc.SetFont(GetFont());
  const bool focused = HasFocus();
  const wxColour text_colour = GetForegroundColour();
  const wxColour selected_back = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  const wxColour selected_text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
  const std::size_t from = SelectionStart();
  const std::size_t to = SelectionEnd();
  // Starts at the top line and stops below the window, so the cost depends on the window's height
  // and not on the text's length. A last line that is partly in sight is drawn too.
  for (std::size_t line = m_top, row = 0; line < m_lineStarts.size(); ++line, ++row) {
    const int y = kMarginY + static_cast<int>(row) * m_lineHeight;
    if (y >= size.y) break;
    const std::size_t start = m_lineStarts[line];
    const std::string_view text = LineText(line);
    const wxString shown = wxString::FromUTF8(text.data(), text.size());
    dc.SetTextForeground(text_colour);
    dc.DrawText(shown, kMarginX, y);
    const std::size_t end = start + text.size();
    // `from` may equal `end`: a selection that begins at a line feed has no character of this
    // line, but its mark after the text is still drawn.
    if (from < to && from <= end && to > start) {
      // The selected part again, on the selection's colour.
      wxArrayInt ends;
      if (!shown.empty()) dc.GetPartialTextExtents(shown, ends);
      // The extents are by character and the selection by byte, so the bytes before the offset are
      // counted as characters first; the extent at index n - 1 is where the nth character ends.
      const auto x_of = [&](std::size_t offset) {
        const std::size_t characters = CountCharacters(text.substr(0, std::min(offset, end) - start));
        return kMarginX + (characters == 0 ? 0 : ends[characters - 1]);
      };
      const int left = x_of(std::max(from, start));
      // A selection that goes on past the line's end covers its hanging space.
      int right = x_of(std::min(to, end));
      const std::size_t next = line + 1 < m_lineStarts.size() ? m_lineStarts[line + 1] : m_text.size();
      // LineText leaves out just a line feed, so `end` is below `next` only on a line that ends in
      // one. A strip one space wide then stands for it; the division turns the table's 1024ths
      // into pixels.
      if (to > end && end < next) right += std::max(1, m_width[static_cast<unsigned char>(' ')] / 1024);
      // The whole line is drawn again inside a clip, rather than the selected part alone, so that
      // its characters fall exactly on those drawn before, kerning included.
      wxDCClipper clip(dc, wxRect(left, y, std::max(0, right - left), m_lineHeight));
      dc.SetBrush(wxBrush(selected_back));
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.DrawRectangle(left, y, right - left, m_lineHeight);
      dc.SetTextForeground(selected_text);
      dc.DrawText(shown, kMarginX, y);
    }
  }
  if (focused && !HasSelection()) {
    const std::size_t line = LineOf(m_caret);
    // One row more than the full ones, for a line that is cut by the bottom edge.
    if (line >= m_top && line < m_top + VisibleLineCount() + 1) {
      const int x = XOfOffset(line, m_caret);
      const int y = kMarginY + static_cast<int>(line - m_top) * m_lineHeight;
      dc.SetPen(wxPen(text_colour));
      dc.DrawLine(x, y, x, y + m_lineHeight);
    }
  }
}

void LongTextView::OnSize(wxSizeEvent& event) {
  event.Skip();
  Relayout();
  // Relayout returns early when just the height changed, but the page size is then different, so
  // the bar is set here regardless. ScrollToLine then pulls the top back if needed: with 100 lines
  // and top 70, growing from 30 to 40 rows gives 60.
  UpdateScrollBar();
  ScrollToLine(static_cast<long long>(m_top));
  Refresh();
}

// The steps may go past either end, since ScrollToLine limits them; the bottom is asked for simply
// as the line count. A dragged thumb's position is already a line number.
void LongTextView::OnScroll(wxScrollWinEvent& event) {
  if (event.GetOrientation() != wxVERTICAL) return;
  const auto top = static_cast<long long>(m_top);
  const auto page = static_cast<long long>(VisibleLineCount());
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLLWIN_TOP)
    ScrollToLine(0);
  else if (type == wxEVT_SCROLLWIN_BOTTOM)
    ScrollToLine(static_cast<long long>(m_lineStarts.size()));
  else if (type == wxEVT_SCROLLWIN_LINEUP)
    ScrollToLine(top - 1);
  else if (type == wxEVT_SCROLLWIN_LINEDOWN)
    ScrollToLine(top + 1);
  else if (type == wxEVT_SCROLLWIN_PAGEUP)
    ScrollToLine(top - page);
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
    ScrollToLine(top + page);
  else
    ScrollToLine(event.GetPosition());
}

void LongTextView::OnWheel(wxMouseEvent& event) {
  if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() == 0) return;
  // Turning the wheel away from the user is positive and moves towards the start: a rotation of
  // 120 with a delta of 120 and 3 lines per action gives -3.
  const int lines = -event.GetWheelRotation() * std::max(1, event.GetLinesPerAction()) / event.GetWheelDelta();
  ScrollToLine(static_cast<long long>(m_top) + lines);
}

void LongTextView::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  const std::size_t at = HitTest(event.GetPosition());
  m_goalX = -1;
  // A press inside the selection changes nothing yet. OnMotion makes it a drag once the pointer
  // has moved far enough; otherwise OnLeftUp treats it as a click.
  if (!event.ShiftDown() && HasSelection() && at >= SelectionStart() && at < SelectionEnd()) {
    // Perhaps a drag of the selection out of the box.
    m_mayDrag = true;
    m_pressAt = event.GetPosition();
  } else {
    MoveCaret(at, event.ShiftDown());
    m_selecting = true;
  }
  // The capture brings motion and the release here even when the pointer leaves the window, which
  // selecting past the edges needs.
  if (!HasCapture()) CaptureMouse();
}

void LongTextView::OnLeftDouble(wxMouseEvent& event) {
  // A word: the digits between two spaces.
  const std::size_t at = HitTest(event.GetPosition());
  // Going byte by byte is enough, because a space or line feed is never part of a longer UTF-8
  // character. In "12 345 6" a double click at offset 4 selects from 3 to 6.
  std::size_t from = at;
  while (from > 0 && m_text[from - 1] != ' ' && m_text[from - 1] != '\n') --from;
  std::size_t to = at;
  while (to < m_text.size() && m_text[to] != ' ' && m_text[to] != '\n') ++to;
  SetSelection(from, to);
}

void LongTextView::OnMotion(wxMouseEvent& event) {
  if (!event.LeftIsDown()) return;
  if (m_mayDrag) {
    GtkWidget* widget = DrawingWidget();
    const wxPoint at = event.GetPosition();
    if (widget == nullptr || !gtk_drag_check_threshold(widget, m_pressAt.x, m_pressAt.y, at.x, at.y)) return;
    m_mayDrag = false;
    // The capture has to go before GTK takes the pointer for the drag.
    if (HasCapture()) ReleaseMouse();
    GtkTargetList* list = TextTargets();
    GdkEvent* current = gtk_get_current_event();
    // Starts from where the button went down, not from where the threshold was passed. Only
    // copying is offered, as the text cannot be changed; OnDragDataGet hands it over on the drop.
    gtk_drag_begin_with_coordinates(widget, list, GDK_ACTION_COPY, 1, current, m_pressAt.x, m_pressAt.y);
    if (current != nullptr) gdk_event_free(current);
    gtk_target_list_unref(list);
    return;
  }
  if (!m_selecting) return;
  wxPoint at = event.GetPosition();
  // Past the top or bottom edge, the text scrolls a line at a time.
  if (at.y < 0) {
    ScrollToLine(static_cast<long long>(m_top) - 1);
    // Brought back inside the window, so that the hit test finds a row in sight after the scroll.
    at.y = 0;
  } else if (at.y >= GetClientSize().y) {
    ScrollToLine(static_cast<long long>(m_top) + 1);
    at.y = GetClientSize().y - 1;
  }
  const std::size_t offset = HitTest(at);
  // Small motions within one character neither repaint nor claim the primary selection again.
  if (offset != m_caret) {
    m_caret = offset;
    SelectionChanged();
  }
}

void LongTextView::OnLeftUp(wxMouseEvent& event) {
  // Still set only if the pointer never went past the drag threshold.
  if (m_mayDrag) MoveCaret(HitTest(event.GetPosition()), false);  // a click in the selection
  if (m_selecting) {
    const std::size_t offset = HitTest(event.GetPosition());
    if (offset != m_caret) {
      m_caret = offset;
      SelectionChanged();
    }
  }
  m_mayDrag = false;
  m_selecting = false;
  if (HasCapture()) ReleaseMouse();
}

void LongTextView::OnKeyDown(wxKeyEvent& event) {
  const bool shift = event.ShiftDown();
  const bool control = event.ControlDown();
  const int key = event.GetKeyCode();
  if (control && !event.AltDown() && key == 'A') {
    SelectAll();
    return;
  }
  if (control && (key == 'C' || key == WXK_INSERT)) {
    Copy();
    return;
  }
  // Steps over whole characters: the bytes that continue one are skipped, so the caret never stops
  // inside it.
  const auto previous = [this](std::size_t offset) {
    if (offset == 0) return offset;
    do --offset;
    while (offset > 0 && IsUtf8Continuation(m_text[offset]));
    return offset;
  };
  const auto next = [this](std::size_t offset) {
    if (offset >= m_text.size()) return m_text.size();
    do ++offset;
    while (offset < m_text.size() && IsUtf8Continuation(m_text[offset]));
    return offset;
  };
  const auto word_start = [this](std::size_t offset) {
    while (offset > 0 && m_text[offset - 1] == ' ') --offset;
    while (offset > 0 && m_text[offset - 1] != ' ') --offset;
    return offset;
  };
  // Goes to the start of the next word, past however many spaces lie between: in "12  345" from 0
  // to 4.
  const auto word_after = [this](std::size_t offset) {
    while (offset < m_text.size() && m_text[offset] != ' ') ++offset;
    while (offset < m_text.size() && m_text[offset] == ' ') ++offset;
    return offset;
  };
  // Up and down keep the caret's x, as far as the lines they reach allow.
  const auto by_lines = [this](long long lines) {
    const std::size_t line = LineOf(m_caret);
    // Recorded on the first vertical move and kept during those that follow, so passing through a
    // short line does not lose the column. -1 means that none is recorded.
    if (m_goalX < 0) m_goalX = XOfOffset(line, m_caret);
    const long long target = std::clamp<long long>(static_cast<long long>(line) + lines, 0,
                                                   static_cast<long long>(m_lineStarts.size()) - 1);
    return OffsetInLine(static_cast<std::size_t>(target), m_goalX);
  };
  const long long page = static_cast<long long>(VisibleLineCount());
  std::size_t to = m_caret;
  bool keeps_goal = false;
  switch (key) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
      // Without Shift a selection collapses to its near edge instead of the caret moving on from
      // it.
      if (HasSelection() && !shift)
        to = SelectionStart();
      else
        to = control ? word_start(m_caret) : previous(m_caret);
      break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
      if (HasSelection() && !shift)
        to = SelectionEnd();
      else
        to = control ? word_after(m_caret) : next(m_caret);
      break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
      to = by_lines(-1);
      keeps_goal = true;
      break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
      to = by_lines(1);
      keeps_goal = true;
      break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      to = by_lines(-page);
      // The text scrolls by as much as the caret moves, which keeps the caret in the same row of
      // the window. Near the ends, where one of them is limited, MoveCaret scrolls it into sight.
      ScrollToLine(static_cast<long long>(m_top) - page);
      keeps_goal = true;
      break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      to = by_lines(page);
      ScrollToLine(static_cast<long long>(m_top) + page);
      keeps_goal = true;
      break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      to = control ? 0 : m_lineStarts[LineOf(m_caret)];
      break;
    case WXK_END:
    case WXK_NUMPAD_END:
      to = control ? m_text.size() : LineEnd(LineOf(m_caret));
      break;
    default:
      event.Skip();  // Tab moves on; the rest is not for a read-only box
      return;
  }
  // A move along the line starts a new column for the next Up or Down.
  if (!keeps_goal) m_goalX = -1;
  MoveCaret(to, shift);
}

void LongTextView::OnFocus(wxFocusEvent& event) {
  event.Skip();
  // The caret is drawn only while the view has the focus.
  Refresh();
}

// Puts a view in the place of `box`, with its parent, id, geometry, name, font and colours. The
// box is destroyed, so pointers to it must not be used afterwards; the new view belongs to the
// parent window.
LongTextView* ReplaceWithLongTextView(wxTextCtrl* box) {
  if (box == nullptr) return nullptr;
  auto* view = new LongTextView(box->GetParent(), box->GetId(), box->GetPosition(), box->GetSize());
  view->SetName(box->GetName());
  view->SetFont(box->GetFont());
  view->SetBackgroundColour(box->GetBackgroundColour());
  view->SetForegroundColour(box->GetForegroundColour());
  auto* box_scrolled = static_cast<GtkWidget*>(box->GetHandle());
  auto* view_scrolled = static_cast<GtkWidget*>(view->GetHandle());
  if (box_scrolled != nullptr && view_scrolled != nullptr && GTK_IS_SCROLLED_WINDOW(box_scrolled) &&
      GTK_IS_SCROLLED_WINDOW(view_scrolled))
    gtk_scrolled_window_set_overlay_scrolling(
        GTK_SCROLLED_WINDOW(view_scrolled), gtk_scrolled_window_get_overlay_scrolling(GTK_SCROLLED_WINDOW(box_scrolled)));
  // Done while the box still exists, as its place in the tab order is taken from it.
  view->MoveAfterInTabOrder(box);
  box->Destroy();
  view->SetText("");
  return view;
}

}  // namespace tarnelo
