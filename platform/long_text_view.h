// A read-only box for one very long paragraph (the encoded text: megabytes
// of digits and spaces). A GTK text box lays out and keeps its whole text,
// which takes about a second for 10 MB; this view keeps the text once,
// breaks it into display lines in one pass over its bytes, and draws only
// the lines in sight. It looks and behaves as a read-only multi-line edit
// box: border, background, vertical scroll bar, caret, selection by mouse
// and keyboard, copy, the X primary selection and dragging out, all giving
// the text itself, never the display line breaks.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/window.h>

class wxMenu;
class wxTextCtrl;

namespace tarnelo {

class LongTextView : public wxWindow {
 public:
  LongTextView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
  ~LongTextView() override;

  // UTF-8. Forgets the selection and scrolls to the top; no change event.
  // The view keeps its buffer from one text to the next: megabytes of
  // fresh memory cost more to touch than to copy into.
  void SetText(std::string_view utf8);
  const std::string& GetText() const { return m_text; }

  // Byte offsets into the text, [from, to); both at character boundaries.
  void SetSelection(std::size_t from, std::size_t to);
  void SelectAll();
  std::size_t SelectionStart() const { return std::min(m_anchor, m_caret); }
  std::size_t SelectionEnd() const { return std::max(m_anchor, m_caret); }
  bool HasSelection() const { return m_anchor != m_caret; }
  std::string_view SelectedText() const;
  std::size_t CaretOffset() const { return m_caret; }
  // Puts the selection on the clipboard; nothing when there is none.
  void Copy();
  // What a right click or the menu key opens: Copiar (while something is
  // selected) and Seleccionar todo; its commands come back to the view.
  std::unique_ptr<wxMenu> ContextMenu() const;

  // The display lines as now laid out: where each starts, and the first in
  // sight (the scroll position).
  const std::vector<std::size_t>& LineStarts() const { return m_lineStarts; }
  std::size_t FirstVisibleLine() const { return m_top; }
  std::size_t VisibleLineCount() const;
  // The text area's width in pixels, and the width a display line takes
  // when drawn.
  int TextAreaWidth() const;
  int DrawnLineWidth(std::size_t line) const;

  // The GTK widget that draws the text and takes the focus, and the view
  // that one belongs to (none once the view is gone).
  GtkWidget* DrawingWidget() const;
  static LongTextView* FromWidget(GtkWidget* widget);

  bool AcceptsFocus() const override { return true; }
  bool SetFont(const wxFont& font) override;

 private:
  void MeasureFont();
  void Relayout();
  std::size_t LineOf(std::size_t offset) const;
  std::size_t LineEnd(std::size_t line) const;  // without a trailing line feed
  std::string_view LineText(std::size_t line) const;
  // The offset nearest to a point of the window, and a line's x of an
  // offset on it.
  std::size_t HitTest(const wxPoint& point);
  std::size_t OffsetInLine(std::size_t line, int x);
  int XOfOffset(std::size_t line, std::size_t offset);
  void ScrollToLine(long long top);
  void ShowCaret();
  void MoveCaret(std::size_t offset, bool extend);
  void SelectionChanged();
  void UpdateScrollBar();

  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftDouble(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnFocus(wxFocusEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);

  std::string m_text;
  std::vector<std::size_t> m_lineStarts{0};
  int m_width[256] = {};  // each byte's advance, in 1/1024 pixel
  int m_lineHeight = 1;
  int m_layoutWidth = -1;  // the text area's width the lines were broken for
  std::size_t m_top = 0;
  std::size_t m_anchor = 0;
  std::size_t m_caret = 0;
  int m_goalX = -1;  // the caret's x kept over up and down
  bool m_selecting = false;  // a drag of the mouse is selecting
  bool m_mayDrag = false;    // a press inside the selection may drag it out
  wxPoint m_pressAt;
};

// Puts a LongTextView in place of `box` (a multi-line edit box of a
// template): its id, place, size, font, colours and place in the tab order;
// `box` is destroyed.
LongTextView* ReplaceWithLongTextView(wxTextCtrl* box);

}  // namespace tarnelo
