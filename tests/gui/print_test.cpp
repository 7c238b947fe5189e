// "Imprimir..." in the "Ver" windows of the real program: the preview it
// opens, and the pages themselves, drawn as the preview draws them (on a
// memory DC of an A4 page at the screen's 96 pixels an inch) and read back
// through what each page says it drew.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/print.h>

#include "app/resource.h"
#include "app/views/printing.h"
#include "app/views/result_windows.h"
#include "app/views/view_ids.h"
#include "command/encode_request.h"
#include "command/extension.h"
#include "command/source.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"
#include "tests/gui/gui_fixture.h"

namespace tarnelo::testing {
namespace {

// 210 mm / 25.4 * 96 = 793.7 and 297 mm / 25.4 * 96 = 1122.5, rounded up. The two must agree with
// the resolution and the millimetres that PrintAll hands to the printout.
constexpr int kPageWidth = 794;  // A4 at 96 pixels an inch
constexpr int kPageHeight = 1123;

// One drawn page, kept by value: the pixels, and what the printout reported for that page. The
// printout's own lists describe the page it drew last, so they have to be copied before the next
// one is drawn.
struct Page {
  wxImage image;
  std::vector<std::string> texts;
  std::vector<PrintedCell> cells;
};

// Lays `printout` out and draws every page, as the preview does at 100 %.
std::vector<Page> PrintAll(ViewPrintout& printout) {
  // One bitmap serves for all the pages; each page's pixels are copied out of it into a wxImage
  // before the next is drawn.
  wxBitmap bitmap(kPageWidth, kPageHeight, 24);
  std::vector<Page> pages;
  wxMemoryDC dc(bitmap);
  // Screen and printer get the same resolution, so a page pixel is a screen pixel and the
  // rectangles the printout reports can be used directly on the image.
  printout.SetPPIScreen(96, 96);
  printout.SetPPIPrinter(96, 96);
  printout.SetPageSizePixels(kPageWidth, kPageHeight);
  printout.SetPaperRectPixels(wxRect(0, 0, kPageWidth, kPageHeight));
  printout.SetPageSizeMM(210, 297);
  printout.SetDC(&dc);
  // The resolution, page size and DC have to be in place by now: this is the call in which
  // wxWidgets lets a printout work out its pages, and GetPageInfo is asked only afterwards.
  printout.OnPreparePrinting();
  // GetPageInfo fills all four; the loop needs just the first two, as it draws the whole document
  // and not a chosen range.
  int first = 0, last = 0, from = 0, to = 0;
  printout.GetPageInfo(&first, &last, &from, &to);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, printout.Pages());
  for (int page = first; page <= last; ++page) {
    // Selected anew on each round because the end of the round deselects it; on the first round it
    // is still selected from the constructor. The clearing matters too: without it the previous
    // page's ink would stay and be counted in this page.
    dc.SelectObject(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    EXPECT_TRUE(printout.OnPrintPage(page));
    // The bitmap has to leave the DC before it is converted, since wxWidgets does not allow a
    // bitmap to be read reliably while a DC still draws on it.
    dc.SelectObject(wxNullBitmap);
    pages.push_back({bitmap.ConvertToImage(), printout.PageTexts(), printout.PageCells()});
  }
  // The DC dies with this function and the printout lives on in the caller, so the pointer is
  // taken back.
  printout.SetDC(nullptr);
  return pages;
}

// Compares whole strings: "Página 1 de 2" is not found in a text that merely contains it.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Pixels darker than paper inside `rect`.
int InkIn(const wxImage& image, const wxRect& rect) {
  // A pixel counts when any one channel is under 200, so pure red (255, 0, 0) is ink and a pale
  // grey of 210 is not. The loops clip `rect` to the image; GetBottom() and GetRight() are the
  // last row and column inside it, hence the + 1.
  int ink = 0;
  for (int y = std::max(0, rect.y); y < std::min(image.GetHeight(), rect.GetBottom() + 1); ++y)
    for (int x = std::max(0, rect.x); x < std::min(image.GetWidth(), rect.GetRight() + 1); ++x)
      if (image.GetRed(x, y) < 200 || image.GetGreen(x, y) < 200 || image.GetBlue(x, y) < 200) ++ink;
  return ink;
}

// The share of `rect` in dark pixels: on paper only the lines and the
// text are dark, where a dark theme's grounds would fill whole boxes.
double DarkShare(const wxImage& image, const wxRect& rect) {
  // Stricter than InkIn: the three channels together must stay under 288, an average of 96. A grey
  // of 90 (sum 270) is dark, a grey of 100 (sum 300) is not. `all` counts only the pixels of
  // `rect` that lie on the image.
  long dark = 0, all = 0;
  for (int y = std::max(0, rect.y); y < std::min(image.GetHeight(), rect.GetBottom() + 1); ++y) {
    for (int x = std::max(0, rect.x); x < std::min(image.GetWidth(), rect.GetRight() + 1); ++x) {
      ++all;
      if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 96) ++dark;
    }
  }
  // A rectangle wholly off the image has no pixels and gives 0 instead of a division by zero.
  return all > 0 ? static_cast<double>(dark) / static_cast<double>(all) : 0;
}

// A pixel that is neither black, white nor a grey between them.
bool HasColour(const wxImage& image) {
  // wxImage keeps its pixels as packed red, green, blue bytes without row padding, so a single
  // pointer moving by 3 visits them all. Channels up to 8 apart still pass as grey: (120, 124,
  // 128) does, (120, 120, 129) is a colour.
  const unsigned char* p = image.GetData();
  const long n = static_cast<long>(image.GetWidth()) * image.GetHeight();
  for (long i = 0; i < n; ++i, p += 3)
    if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 8) return true;
  return false;
}

// Each test starts with the program running; if Start() fails, the fatal failure in SetUp keeps
// the test body from running. The static helpers compare the pages from PrintAll with the window
// they came from.
class Printing : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    ASSERT_TRUE(Start());
  }

  // Returns the first preview on the screen, or null while none shows, so it can be polled. It
  // cannot tell two previews apart: a test has to close one before it opens the next.
  static wxPreviewFrame* ShownPreview() {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* frame = dynamic_cast<wxPreviewFrame*>(w); frame != nullptr && frame->IsShownOnScreen()) return frame;
    return nullptr;
  }

  // Every cell of the grid, as it shows it, is printed on some page with
  // the same text; every page begins with the symbol column, for its header
  // and for each row it prints.
  static void ExpectTheGridsCellsOnThePages(wxGrid* grid, const std::vector<Page>& pages) {
    // Keyed by (row, column). The symbol column comes back on several pages, and there the last
    // page's text is the one kept.
    std::map<std::pair<int, int>, std::string> printed;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      std::set<int> rows;
      std::set<int> rows_with_symbol;
      bool header_symbol = false;
      for (const PrintedCell& cell : pages[p].cells) {
        // Table 0 is the grid; in it a negative row marks a header cell, whose column still
        // indexes the grid's own columns.
        if (cell.table != 0) continue;
        if (cell.row < 0) {
          header_symbol = header_symbol || (cell.column == 0 && cell.text == "Símbolo");
          EXPECT_EQ(cell.text, ToUtf8(grid->GetColLabelValue(cell.column))) << "page " << p + 1;
          continue;
        }
        rows.insert(cell.row);
        if (cell.column == 0) rows_with_symbol.insert(cell.row);
        printed[{cell.row, cell.column}] = cell.text;
      }
      EXPECT_TRUE(header_symbol) << "page " << p + 1;
      EXPECT_FALSE(rows.empty()) << "page " << p + 1;
      // Equal sets mean that each row with a cell on this page also has its symbol here, so a page
      // from further across can be read alone.
      EXPECT_EQ(rows, rows_with_symbol) << "page " << p + 1;
    }
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
      for (int c = 0; c < grid->GetNumberCols(); ++c) {
        const auto found = printed.find({r, c});
        // Fatal, because the next check dereferences `found`. It leaves this helper only; the test
        // that called it goes on.
        ASSERT_NE(found, printed.end()) << "row " << r << ", column " << c << " never printed";
        EXPECT_EQ(found->second, ToUtf8(grid->GetCellValue(r, c))) << "row " << r << ", column " << c;
      }
    }
  }

  // Every page numbered "Página N de M", headed by the window's title and
  // heading line, black on white, and with something drawn in its body.
  static void ExpectPagesHeadedAndNumbered(const ResultWindow& window, const ViewPrintout& printout,
                                           const std::vector<Page>& pages, bool grey) {
    // Drops the program's name from the end: "X - tarnelo" gives "X". Without that ending, rfind
    // gives npos and substr keeps the whole title.
    const std::string title = ToUtf8(window.GetTitle()).substr(0, ToUtf8(window.GetTitle()).rfind(" - tarnelo"));
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const Page& page = pages[p];
      EXPECT_TRUE(Has(page.texts, "Página " + std::to_string(p + 1) + " de " + std::to_string(pages.size())))
          << title << ", page " << p + 1;
      EXPECT_TRUE(Has(page.texts, title)) << title << ", page " << p + 1;
      EXPECT_TRUE(Has(page.texts, "· " + ToUtf8(window.HeadingText()))) << title << ", page " << p + 1;
      EXPECT_GT(InkIn(page.image, printout.Body()), 0) << title << ", page " << p + 1 << " is empty";
      // The paper's edge, outside the margins, stays white.
      EXPECT_EQ(InkIn(page.image, wxRect(0, 0, kPageWidth, 20)), 0) << title << ", page " << p + 1;
      // The callers pass false for the tree, which is drawn in colours, and true for the tables
      // and charts.
      if (grey) {
        EXPECT_FALSE(HasColour(page.image)) << title << ", page " << p + 1 << " is not black on white";
      }
    }
  }
};

TEST_F(Printing, EachWindowsImprimirOpensAPreviewOfItsPages) {
  Encode("En un lugar de la Mancha, de cuyo nombre no quiero acordarme", 3);
  const unsigned commands[] = {kIdViewReduction, kIdViewTree, kIdViewStatistics, kIdViewOrders, kIdViewCodes};
  for (const unsigned command : commands) {
    auto* window = OpenView<ResultWindow>(command);
    ASSERT_NE(window, nullptr);
    const std::string title = ToUtf8(window->GetTitle());
    wxButton* print = ButtonOf(window, "&Imprimir...");
    ASSERT_NE(print, nullptr) << title;
    Click(print);
    wxPreviewFrame* frame = nullptr;
    // The lambda also stores the frame it finds, so `frame` is set once the wait succeeds.
    ASSERT_TRUE(WaitUntil([&] { return (frame = ShownPreview()) != nullptr; }, "the preview of " + title));
    wxPrintPreviewBase* preview = frame->GetControlBar()->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    auto* printout = dynamic_cast<ViewPrintout*>(preview->GetPrintout());
    ASSERT_NE(printout, nullptr) << title;
    // The preview draws its first page once it shows: numbered, headed.
    ASSERT_TRUE(WaitUntil([&] { return !printout->PageTexts().empty(); }, "the first page drawn for " + title));
    EXPECT_EQ(preview->GetMaxPage(), printout->Pages()) << title;
    EXPECT_TRUE(Has(printout->PageTexts(), "Página 1 de " + std::to_string(printout->Pages()))) << title;
    EXPECT_TRUE(Has(printout->PageTexts(), "· Texto del formulario")) << title;
    // A tree wider than tall is printed across the paper turned.
    if (auto* tree = dynamic_cast<TreeWindow*>(window)) {
      // Makes sure the sample really is a wide tree; otherwise the check of the turned paper would
      // prove nothing.
      ASSERT_GT(tree->TreeDrawing().width, tree->TreeDrawing().height);
      EXPECT_GT(printout->Body().width, printout->Body().height);
    } else {
      EXPECT_LT(printout->Body().width, printout->Body().height) << title;
    }
    // And one prints from there.
    EXPECT_NE(preview->GetPrintoutForPrinting(), nullptr) << title;
    // The preview goes before the next round, or ShownPreview could return this one for the next
    // window.
    frame->Close(true);
    window->Close(true);
    Settle();
  }
}

TEST_F(Printing, TheReductionTableGoesDownAndAcrossPagesWithItsSymbolColumnOnEach) {
  Encode("abracadabra", 2);
  auto* window = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(window, nullptr);
  std::unique_ptr<ViewPrintout> small = MakePrintout(*window);
  ASSERT_NE(small, nullptr);
  const std::vector<Page> small_pages = PrintAll(*small);
  ASSERT_EQ(small_pages.size(), 1u);
  ExpectTheGridsCellsOnThePages(window->Grid(), small_pages);
  ExpectPagesHeadedAndNumbered(*window, *small, small_pages, true);

  // The window stays open and takes up the new result, but a printout is made for one result, so a
  // second one is asked for.
  Encode(BigAlphabet(), 2);
  ASSERT_EQ(window->Grid()->GetNumberRows(), 158);
  std::unique_ptr<ViewPrintout> big = MakePrintout(*window);
  ASSERT_NE(big, nullptr);
  const std::vector<Page> pages = PrintAll(*big);
  ExpectTheGridsCellsOnThePages(window->Grid(), pages);
  ExpectPagesHeadedAndNumbered(*window, *big, pages, true);
  // Down: the last row is not on the first page; across: nor the last column.
  const auto on_first_page = [&](int row, int column) {
    return std::any_of(pages.front().cells.begin(), pages.front().cells.end(),
                       [&](const PrintedCell& c) { return c.row == row && c.column == column; });
  };
  // The counterpart of the two checks below: it shows that the lambda does find a cell that is
  // there. Row 157 is the last of the 158 rows counted from 0.
  EXPECT_TRUE(on_first_page(0, 1));
  EXPECT_FALSE(on_first_page(157, 0));
  EXPECT_FALSE(on_first_page(0, window->Grid()->GetNumberCols() - 1));
}

TEST_F(Printing, TheTablePrintsTheUnitShown) {
  Encode("abracadabra", 2);
  auto* window = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(window, nullptr);
  // Counts, then probabilities, then fractions: the grid's cells each time.
  for (int unit = 0; unit < 3; ++unit) {
    // The first round prints the unit the window opens with; each later round moves the choice one
    // step on.
    if (unit > 0) ChooseUnitByKeys(*window, window->UnitChoice(), 1);
    std::unique_ptr<ViewPrintout> printout = MakePrintout(*window);
    ASSERT_NE(printout, nullptr);
    ExpectTheGridsCellsOnThePages(window->Grid(), PrintAll(*printout));
  }
  // After two steps the unit is fractions, and "a" is 5 of the 11 letters of "abracadabra".
  EXPECT_EQ(window->Grid()->GetCellValue(0, 1), wxS("5/11"));
}

TEST_F(Printing, TheTreeFitsThePageAndABigOneGoesOnNoSmallerThanItCanBeRead) {
  Encode("En un lugar de la Mancha, de cuyo nombre no quiero acordarme", 3);
  auto* window = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(window, nullptr);
  std::unique_ptr<ViewPrintout> small = MakePrintout(*window);
  ASSERT_NE(small, nullptr);
  const std::vector<Page> small_pages = PrintAll(*small);
  ASSERT_EQ(small_pages.size(), 1u);
  const double scale = PrintedTreeScale(*small);
  const Drawing& drawing = window->TreeDrawing();
  EXPECT_GE(scale, TreeMinimumScale());
  EXPECT_LE(scale, 1.0);
  // Both sides must fit. The check after these asks that one of them comes within 2 pixels of the
  // body, unless the scale is already 1.0, above which the tree is not enlarged.
  EXPECT_LE(drawing.width * scale, small->Body().width);
  EXPECT_LE(drawing.height * scale, small->Body().height);
  // As wide as the page allows, or as tall: one of the two is filled.
  EXPECT_TRUE(drawing.width * scale > small->Body().width - 2 || drawing.height * scale > small->Body().height - 2 ||
              scale == 1.0);
  ExpectPagesHeadedAndNumbered(*window, *small, small_pages, false);
  // In the colours of paper whatever the theme: no dark grounds.
  EXPECT_LT(DarkShare(small_pages[0].image, small->Body()), 0.015);

  Encode(BigAlphabet(), 2);
  // Laid out from left to right, this tree is long downwards, so it is its height that must
  // overflow the page even at the scale used.
  ASSERT_EQ(window->TreeDrawing().layout, TreeLayout::kLeftToRight);
  std::unique_ptr<ViewPrintout> big = MakePrintout(*window);
  ASSERT_NE(big, nullptr);
  const std::vector<Page> pages = PrintAll(*big);
  const double big_scale = PrintedTreeScale(*big);
  EXPECT_GE(big_scale, TreeMinimumScale());
  EXPECT_GT(window->TreeDrawing().height * big_scale, big->Body().height);
  EXPECT_GT(pages.size(), 1u);
  ExpectPagesHeadedAndNumbered(*window, *big, pages, false);
  for (const Page& page : pages) EXPECT_LT(DarkShare(page.image, big->Body()), 0.015);
}

// The cells of `list` each printed, with the same text, in table `table`.
void ExpectTheListOnThePages(const wxListCtrl* list, int table, const std::vector<Page>& pages) {
  std::map<std::pair<int, int>, std::string> printed;
  for (const Page& page : pages)
    for (const PrintedCell& cell : page.cells)
      if (cell.table == table) printed[{cell.row, cell.column}] = cell.text;
  // An empty list would pass the loops below without comparing a single row.
  ASSERT_GT(list->GetItemCount(), 0);
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    wxListItem header;
    // The mask tells GetColumn which fields to fill in; the header's text is fetched only when
    // asked for.
    header.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(c, header);
    EXPECT_EQ(printed[std::make_pair(-1, c)], ToUtf8(header.GetText())) << list->GetName();
    for (long r = 0; r < list->GetItemCount(); ++r)
      EXPECT_EQ(printed[std::make_pair(static_cast<int>(r), c)], ToUtf8(list->GetItemText(r, c)))
          << list->GetName() << ": row " << r << ", column " << c;
  }
}

TEST_F(Printing, TheStatisticsOrdersAndCodesPrintWhatTheirWindowsShow) {
  Encode("En un lugar de la Mancha, de cuyo nombre no quiero acordarme", 3);
  auto* statistics = OpenView<StatisticsWindow>(kIdViewStatistics);
  ASSERT_NE(statistics, nullptr);
  std::unique_ptr<ViewPrintout> printout = MakePrintout(*statistics);
  ASSERT_NE(printout, nullptr);
  std::vector<Page> pages = PrintAll(*printout);
  ExpectTheListOnThePages(statistics->Figures(), 0, pages);
  ExpectPagesHeadedAndNumbered(*statistics, *printout, pages, true);
  // Gathered from all the pages, since the chart may fall on a later page than the table.
  std::vector<std::string> texts;
  for (const Page& page : pages) texts.insert(texts.end(), page.texts.begin(), page.texts.end());
  EXPECT_TRUE(Has(texts, statistics->ChartHeading()));
  for (int r = 0; r < statistics->Shown()->SymbolCount(); ++r) EXPECT_TRUE(Has(texts, statistics->BarNote(r))) << r;

  auto* orders = OpenView<OrdersWindow>(kIdViewOrders);
  ASSERT_NE(orders, nullptr);
  printout = MakePrintout(*orders);
  ASSERT_NE(printout, nullptr);
  pages = PrintAll(*printout);
  ExpectTheListOnThePages(orders->Table(), 0, pages);
  ExpectPagesHeadedAndNumbered(*orders, *printout, pages, true);
  // Emptied first, so that a text from the statistics cannot pass for one of the orders.
  texts.clear();
  for (const Page& page : pages) texts.insert(texts.end(), page.texts.begin(), page.texts.end());
  EXPECT_TRUE(Has(texts, "Eficiencia H / L según el orden"));

  auto* codes = OpenView<CodesWindow>(kIdViewCodes);
  ASSERT_NE(codes, nullptr);
  printout = MakePrintout(*codes);
  ASSERT_NE(printout, nullptr);
  pages = PrintAll(*printout);
  ExpectTheListOnThePages(codes->Table(), 0, pages);
  ExpectPagesHeadedAndNumbered(*codes, *printout, pages, true);
}

TEST_F(Printing, TheStatisticsOfAnExtensionPrintItsTableOfExtensions) {
  auto* statistics = OpenView<StatisticsWindow>(kIdViewStatistics);
  ASSERT_NE(statistics, nullptr);
  // The window is already open and must follow the source shown; its second list then prints as
  // table 1, beside the figures in table 0.
  ShowSource("a 3/4\nb 1/4\n", 2, 3);
  ASSERT_TRUE(statistics->Extensions()->IsShown());
  std::unique_ptr<ViewPrintout> printout = MakePrintout(*statistics);
  ASSERT_NE(printout, nullptr);
  const std::vector<Page> pages = PrintAll(*printout);
  ExpectTheListOnThePages(statistics->Figures(), 0, pages);
  ExpectTheListOnThePages(statistics->Extensions(), 1, pages);
  ExpectPagesHeadedAndNumbered(*statistics, *printout, pages, true);
}

TEST_F(Printing, ThePagesGoToAPdfFileWithoutADialog) {
  Encode("abracadabra", 2);
  auto* window = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(window, nullptr);
  std::unique_ptr<ViewPrintout> printout = MakePrintout(*window);
  ASSERT_NE(printout, nullptr);
  const std::string path = TempPath("tabla.pdf");
  std::string err;
  ASSERT_TRUE(SavePrintoutAsPdf(*printout, path, &err)) << err;
  const std::string pdf = ReadFile(path);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // A PDF's page tree states its number of pages as /Count, which must match the printout's own.
  EXPECT_NE(pdf.find("/Count " + std::to_string(printout->Pages())), std::string::npos);
  // What the last page drew, as on paper.
  EXPECT_TRUE(Has(printout->PageTexts(),
                  "Página " + std::to_string(printout->Pages()) + " de " + std::to_string(printout->Pages())));

  // The folder does not exist, so the file cannot be created: the call must return false and put
  // the reason in `err`.
  EXPECT_FALSE(SavePrintoutAsPdf(*printout, TempPath("no/such/folder/tabla.pdf"), &err));
  EXPECT_NE(err.find("No se puede escribir el PDF"), std::string::npos) << err;
}

TEST_F(Printing, AWindowWithoutAResultHasNothingToPrint) {
  auto* window = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(MakePrintout(*window), nullptr);
  // An empty text gives no result either, so there is still no printout, just as before the first
  // "Codificar".
  Encode("", 2);
  EXPECT_EQ(MakePrintout(*window), nullptr);
}

}  // namespace
}  // namespace tarnelo::testing
