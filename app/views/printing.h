// Printing of the "Ver" windows: each window's content laid out on pages,
// black on white whatever the screen's theme, every page headed by the
// window's title and its heading line and closed by "Página N de M". The
// button "Imprimir..." opens a preview of them, from which one prints (on
// GTK through its print dialog, which also prints to a PDF file).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/print.h>

class wxButton;
class wxSizer;
class wxWindow;

namespace tarnelo {

class ResultWindow;

// One table cell a page drew: row -1 is the header. What a test reads of a
// page, as the printer was given it.
struct PrintedCell {
  int table = 0;  // the printout's tables, from 0
  int row = 0;
  int column = 0;  // the table's own column, the same on every page
  std::string text;
};

// Lays the pages out in OnPreparePrinting, on the DC it is given, in units
// of a screen pixel at the paper's real size.
class ViewPrintout : public wxPrintout {
 public:
  ViewPrintout(const wxString& title, std::string heading);

  void OnPreparePrinting() override;
  bool OnPrintPage(int page) override;
  bool HasPage(int page) override { return page >= 1 && page <= m_pages; }
  void GetPageInfo(int* min_page, int* max_page, int* from, int* to) override;

  int Pages() const { return m_pages; }
  // The part of the page under the heading and above the page number.
  wxRect Body() const { return m_body; }
  // What the last page printed drew: its texts, and its table cells.
  const std::vector<std::string>& PageTexts() const { return m_texts; }
  const std::vector<PrintedCell>& PageCells() const { return m_cells; }

 protected:
  // Returns the number of pages the content takes in `body`, at least 1.
  virtual int Paginate(wxDC& dc, const wxRect& body) = 0;
  virtual void DrawBody(wxDC& dc, int page, const wxRect& body) = 0;

  // Every text goes through here, so that a page says what it drew.
  void Text(wxDC& dc, const std::string& text, int x, int y);
  void Cell(int table, int row, int column, const std::string& text) { m_cells.push_back({table, row, column, text}); }

 private:
  // One logical unit to one screen pixel at the paper's size, the origin at
  // the paper's corner; the DC's own size may be unknown (a PDF's). Gives
  // the paper in logical units.
  wxRect MapToPaper(wxDC& dc);

  std::string m_title;
  std::string m_heading;
  int m_pages = 1;
  wxRect m_body;
  std::vector<std::string> m_texts;
  std::vector<PrintedCell> m_cells;
};

// The printout of what `window` shows (one of the "Ver" windows), or
// nullptr while it shows no result.
std::unique_ptr<ViewPrintout> MakePrintout(const ResultWindow& window);

// The tree's printout draws it at this scale or larger: a page or a column
// of pages at the scale that fits; below this scale, pages across too.
double TreeMinimumScale();
// The tree printout's scale, once laid out; 0 for another printout.
double PrintedTreeScale(const ViewPrintout& printout);

// "Imprimir...": the preview of `window`'s pages in a frame of its own.
void ShowPrintPreview(ResultWindow* window);

// The button "Imprimir..." at the end of `bar`, as a child of `parent`.
wxButton* AddPrintButton(wxWindow* parent, wxSizer* bar, ResultWindow* window);

// Every page of `printout` into an A4 PDF, through cairo: the pages as the
// printer gets them, for looking at them without a printer or a dialog.
[[nodiscard]] bool SavePrintoutAsPdf(ViewPrintout& printout, const std::string& path, std::string* err);

}  // namespace tarnelo
