// The "Ver" menu's windows in the real program: each opens beside the form,
// shows the last "Codificar" and follows the next one, and says so when
// there is none.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "app/resource.h"
#include "app/views/result_windows.h"
#include "app/views/view_ids.h"
#include "command/encode_request.h"
#include "command/code_tree.h"
#include "command/extension.h"
#include "command/reduction_table.h"
#include "command/source.h"
#include "text/cp1252.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"
#include "tests/gui/gui_fixture.h"

namespace tarnelo::testing {
namespace {

// Fixture of the tests below. Each test starts with the program already running, opens windows
// with OpenView and compares their accessors (Tsv, Svg, Text, Zoom and the like) with literal
// values or with what reached the clipboard or a file. The windows stay open across a second
// Encode, which is how the tests see them follow it.
class Views : public TarneloWindow {
 protected:
  void SetUp() override {
    TarneloWindow::SetUp();
    // A fatal failure inside SetUp makes GoogleTest skip the test body, so the tests may use
    // Frame() and OpenView without asking again whether the program started.
    ASSERT_TRUE(Start());
  }

  // Walks from the focused window up through its parents, so it is also true when a child of
  // `window` holds the focus. FindFocus returns null when no window of the program has it, and the
  // loop then ends at once with false.
  static bool HasFocus(wxWindow* window) {
    for (wxWindow* w = wxWindow::FindFocus(); w != nullptr; w = w->GetParent())
      if (w == window) return true;
    return false;
  }
};

// Reads the clipboard as UTF-8. The locker keeps it open until the function returns and is tested
// before GetData, which needs an open clipboard. An empty string means that it could not be opened
// or held no text, so callers compare with text known not to be empty.
std::string ClipboardText() {
  wxClipboardLocker lock;
  wxTextDataObject data;
  if (!lock || !wxTheClipboard->GetData(data)) return {};
  return ToUtf8(data.GetText());
}

// Every symbol once, as the UTF-8 the text box holds.
std::string AllSymbolsOnce() {
  std::string text;
  // Starts at 1 to leave out the NUL, which gives 255 characters. The counter is an int because an
  // unsigned char wraps from 255 to 0 and would never reach 256.
  for (int b = 1; b < 256; ++b) AppendWindows1252AsUtf8(static_cast<unsigned char>(b), text);
  return text;
}

TEST_F(Views, TheVerMenuStandsBetweenEditarAndAyudaWithItsWindows) {
  wxMenuBar* bar = Frame().GetMenuBar();
  // Index 2 is the third menu, and at least four are required so that one more stands after it.
  // The check is fatal because the next lines use that index.
  ASSERT_GE(bar->GetMenuCount(), 4u);
  EXPECT_EQ(ToUtf8(bar->GetMenuLabel(2)), "&Ver");
  std::vector<std::string> labels;
  for (wxMenuItem* item : bar->GetMenu(2)->GetMenuItems()) labels.push_back(ToUtf8(item->GetItemLabel()));
  // Comparing the whole vector fixes the order too, and fails on an extra entry or a separator.
  // GetItemLabel keeps the ampersands, so the mnemonics are checked along with the words.
  EXPECT_EQ(labels, (std::vector<std::string>{"Tabla de &reducción", "Árbol del &código",
                                              "&Estadísticas del código", "Comparar órde&nes",
                                              "Comparar có&digos"}));
}

TEST_F(Views, EachWindowSaysSoWhileThereIsNoResult) {
  // All five are opened before anything is encoded and are kept, so that the second half of the
  // test can ask the same windows again without reopening them.
  std::vector<ResultWindow*> windows = {OpenView<ReductionWindow>(kIdViewReduction),
                                        OpenView<TreeWindow>(kIdViewTree),
                                        OpenView<StatisticsWindow>(kIdViewStatistics),
                                        OpenView<OrdersWindow>(kIdViewOrders),
                                        OpenView<CodesWindow>(kIdViewCodes)};
  for (ResultWindow* w : windows) {
    ASSERT_NE(w, nullptr);
    EXPECT_NE(ToUtf8(w->NoResultText()).find("pulse «Codificar»"), std::string::npos);
  }
  // Encoding an empty text gives no result either, but for another reason: the message must change
  // from asking for «Codificar» to saying that the text is empty.
  Encode("", 2);
  for (ResultWindow* w : windows)
    EXPECT_NE(ToUtf8(w->NoResultText()).find("vacío"), std::string::npos);
}

TEST_F(Views, TheReductionTableShowsTheWorkedExampleAndFollowsTheNextCodificar) {
  Encode("abracadabra", 2);
  auto* view = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(view, nullptr);
  wxGrid* grid = view->Grid();
  // Symbol, probability, columns 0 to 3, code word.
  ASSERT_EQ(grid->GetNumberRows(), 5);
  // Five symbols in binary lose one node per stage, 5, 4, 3 and 2, which makes four reduction
  // columns between the two leading ones and the code word.
  ASSERT_EQ(grid->GetNumberCols(), 2 + 4 + 1);
  // Reads the cells through the captured grid at each call, so the same lambda serves again after
  // the next Encode has refilled it.
  const auto column = [&](int c) {
    std::vector<std::string> cells;
    for (int r = 0; r < grid->GetNumberRows(); ++r) cells.push_back(ToUtf8(grid->GetCellValue(r, c)));
    return cells;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(column(0), (V{"a", "b", "r", "c", "d"}));
  EXPECT_EQ(column(2), (V{"5", "2", "2", "1", "1"}));
  // Each column is sorted again after its merge. From 5 2 2 1 1, 1+1 gives 5 2 2 2, then 2+2 gives
  // 5 4 2, then 4+2 gives 6 5. A cell therefore belongs to its place in the column and not to the
  // symbol at the left of its row.
  EXPECT_EQ(column(3), (V{"5", "2", "2", "2", ""}));
  EXPECT_EQ(column(4), (V{"5", "4", "2", "", ""}));
  EXPECT_EQ(column(5), (V{"6", "5", "", "", ""}));
  // The words come from reading the merges backwards. In the last column 6 takes digit 0 and 5
  // takes 1, so a is 1. The 6 splits into 4 (00) and 2 (01, which is b), the 4 into r (000) and
  // the pair c, d (001), and that pair into 0010 and 0011.
  EXPECT_EQ(column(6), (V{"1", "01", "000", "0010", "0011"}));
  // The copied table has a digit column after each reduction column, which the grid does not show
  // as columns of its own: 2 + 4 * 2 - 1 + 2 = 11 headings against the grid's 7 columns.
  EXPECT_EQ(view->Tsv().substr(0, view->Tsv().find('\n')),
            "Símbolo\tProbabilidad\tCuenta\tDígito\tCol. 1\tDígito\tCol. 2\tDígito\t"
            "Col. 3\tDígito\tCódigo");

  // The window is not reopened: `grid` is the same control and must now hold the new code. The
  // counts 4 4 2 1 become 4 4 3 by 2+1 and then 7 4 by 4+3.
  Encode("mississippi", 2);
  ASSERT_EQ(grid->GetNumberRows(), 4);
  EXPECT_EQ(column(0), (V{"i", "s", "p", "m"}));
  EXPECT_EQ(column(3), (V{"4", "4", "3", ""}));
  EXPECT_EQ(column(4), (V{"7", "4", "", ""}));
}

TEST_F(Views, TheTableIsCopiedAsTabSeparatedTextAndSavedAsCsv) {
  Encode("abracadabra", 2);
  auto* view = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(view, nullptr);
  wxButton* copy = ButtonOf(view, "&Copiar");
  wxButton* save = ButtonOf(view, "&Guardar");
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(save, nullptr);
  Click(copy);
  EXPECT_EQ(ClipboardText(), view->Tsv());
  // The fourth row: c with probability 1/11, count 1 and digit 0, then the fourth cell of column
  // 1, which is the merged 2 with digit 1. Columns 2 and 3 are shorter than four rows, so their
  // cells and digits stay blank up to the word 0010.
  EXPECT_NE(view->Tsv().find("\nc\t0.0909091\t1\t0\t2\t1\t\t\t\t\t0010\n"), std::string::npos)
      << view->Tsv();
  const std::string path = TempPath("tabla.csv");
  // The answer is prepared before the click, because it is the click that brings up the save
  // dialog.
  ExpectAnswer(Answer(wxID_OK, path));
  Click(save);
  WaitUntil([&] { return !ReadFile(path).empty(); }, "the CSV file written");
  EXPECT_EQ(ReadFile(path), view->Csv());
}

// The label of the first static text of `window` that starts with `start`.
std::string StaticTextOf(wxWindow* window, const std::string& start) {
  // Depth first: a child's own label is tested before its descendants are searched. Labels keep
  // their ampersand, so `start` must include it where there is one, and rfind with position 0
  // matches only at the beginning. No match gives an empty string.
  for (wxWindow* child : window->GetChildren()) {
    if (auto* text = dynamic_cast<wxStaticText*>(child);
        text != nullptr && ToUtf8(text->GetLabel()).rfind(start, 0) == 0)
      return ToUtf8(text->GetLabel());
    if (std::string found = StaticTextOf(child, start); !found.empty()) return found;
  }
  return {};
}

TEST_F(Views, TheReductionTableEndsColumn0WithTheDummyRowsAndCopiesThem) {
  // Five symbols of order 4: the first stage groups two symbols and two
  // dummies.
  Encode("aaaaabbbbcccdde", 4);
  auto* view = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(view, nullptr);
  wxGrid* grid = view->Grid();
  ASSERT_EQ(grid->GetNumberRows(), 7);
  // A stage of order 4 replaces four nodes by one, so 5 + 2 dummies leave 4 nodes after a single
  // stage: column 0 and column 1, with two columns before them and one after.
  ASSERT_EQ(grid->GetNumberCols(), 2 + 2 + 1);
  const auto column = [&](int c) {
    std::vector<std::string> cells;
    for (int r = 0; r < grid->GetNumberRows(); ++r) cells.push_back(ToUtf8(grid->GetCellValue(r, c)));
    return cells;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(column(0), (V{"a", "b", "c", "d", "e", "ficticio", "ficticio"}));
  EXPECT_EQ(column(1).back(), "0");
  EXPECT_EQ(column(2), (V{"5", "4", "3", "2", "1", "0", "0"}));
  EXPECT_EQ(column(3), (V{"5", "4", "3", "3", "", "", ""}));
  // The merged node 2+1+0+0 = 3 sorts below c's 3 and takes digit 3, so d and e become 30 and 31.
  // The dummies hold digits 2 and 3 of that group but get no word, which the grid shows as a dash.
  EXPECT_EQ(column(4), (V{"0", "1", "2", "30", "31", "—", "—"}));
  EXPECT_EQ(StaticTextOf(view, "Orden "),
            "Orden 4; 5 símbolos; 1 etapa; la primera agrupa 2 nodos y 2 ficticios");
  // The dummy rows are drawn with the group they complete.
  grid->MakeCellVisible(6, 2);
  // Lets the scrolled grid be painted. No check follows on the picture; the step is there to run
  // the drawing of the dummy rows.
  Settle();

  wxButton* copy = ButtonOf(view, "&Copiar");
  ASSERT_NE(copy, nullptr);
  Click(copy);
  const std::string copied = ClipboardText();
  EXPECT_EQ(copied, view->Tsv());
  // In the copied text a dummy keeps its weight 0 and its digit, while its word is left blank
  // instead of the grid's dash.
  EXPECT_NE(copied.find("\ne\t0.0666667\t1\t1\t\t\t31\n"
                        "ficticio\t0\t0\t2\t\t\t\n"
                        "ficticio\t0\t0\t3\t\t\t\n"),
            std::string::npos)
      << copied;
  // The CSV ends its lines with CR LF and quotes the name but not the numbers.
  EXPECT_NE(view->Csv().find("\r\n\"ficticio\",0,0,3,,,\r\n"), std::string::npos) << view->Csv();

  // A binary code has no dummy; the next ternary one has one again.
  Encode("abracadabra", 2);
  ASSERT_EQ(grid->GetNumberRows(), 5);
  EXPECT_EQ(view->Tsv().find("ficticio"), std::string::npos);
  EXPECT_EQ(StaticTextOf(view, "Orden "), "Orden 2; 5 símbolos; 3 etapas; la primera agrupa 2 nodos");
  // Four symbols in ternary: each stage removes two nodes, so one dummy is needed to go 5, 3 and
  // end with a full group. That gives five rows, the last of them the dummy.
  Encode("aaaabbbccd", 3);
  ASSERT_EQ(grid->GetNumberRows(), 5);
  EXPECT_EQ(column(0).back(), "ficticio");
  EXPECT_EQ(column(2).back(), "0");
}

TEST_F(Views, TheTreeZoomsWithTheKeysAndSavesItsPictures) {
  Encode("abracadabra", 2);
  auto* view = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(view, nullptr);
  wxWindow* canvas = view->CanvasWindow();
  view->Raise();
  // The click gives the drawing the keyboard, so the keys that follow reach it.
  Click(canvas);
  const double fitted = view->Zoom();
  PressKey('+', wxMOD_CONTROL);
  EXPECT_GT(view->Zoom(), fitted);
  PressKey('-', wxMOD_CONTROL);
  // The first step down undoes the step up, and the second one goes below the fitted zoom. Control
  // and 0 must then return to exactly the starting value.
  PressKey('-', wxMOD_CONTROL);
  EXPECT_LT(view->Zoom(), fitted);
  PressKey('0', wxMOD_CONTROL);
  EXPECT_DOUBLE_EQ(view->Zoom(), fitted);

  const std::string svg = TempPath("arbol.svg");
  ExpectAnswer(Answer(wxID_OK, svg));
  Click(ButtonOf(view, "Guardar &SVG"));
  WaitUntil([&] { return !ReadFile(svg).empty(); }, "the SVG file written");
  EXPECT_EQ(ReadFile(svg), view->Svg());
  const std::string png = TempPath("arbol.png");
  ExpectAnswer(Answer(wxID_OK, png));
  Click(ButtonOf(view, "Guardar &PNG"));
  WaitUntil([&] { return !ReadFile(png).empty(); }, "the PNG file written");
  // A PNG file begins with a byte that is not a letter, followed by the letters PNG, hence the
  // offset of 1.
  EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
}

// No click first: the window's keyboard is on the drawing from the start,
// and the zoom keys work from the buttons too.
TEST_F(Views, TheTreeZoomsWithTheKeysAsSoonAsItOpens) {
  Encode("abracadabra", 2);
  auto* view = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(view, nullptr);
  // Only the window is given the keyboard; that the focus lands on the drawing inside it is what
  // the next line checks.
  GiveKeyboard(*view);
  EXPECT_TRUE(HasFocus(view->CanvasWindow()));
  const double fitted = view->Zoom();
  PressKey('+', wxMOD_CONTROL);
  EXPECT_GT(view->Zoom(), fitted);
  // Moves the focus off the drawing to a button, so the keys below show that zooming works for the
  // window as a whole and not just for the canvas.
  ButtonOf(view, "Guardar &SVG")->SetFocus();
  Settle();
  const double zoomed = view->Zoom();
  PressKey('-', wxMOD_CONTROL);
  EXPECT_LT(view->Zoom(), zoomed);
  PressKey('0', wxMOD_CONTROL);
  EXPECT_DOUBLE_EQ(view->Zoom(), fitted);
}

// A big alphabet goes left to right, as wide as the window at a zoom whose
// text can be read, and scrolls down; a small one stays top-down, whole.
TEST_F(Views, ABigAlphabetsTreeGoesLeftToRightReadableAndScrollsDown) {
  Encode(BigAlphabet(), 2);
  auto* view = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(view, nullptr);
  // The drawing may not be there as soon as the window opens, so the test waits for its first
  // shapes before it looks at the layout.
  ASSERT_TRUE(WaitUntil([&] { return view->TreeDrawing().shapes.size() > 0; }, "the tree drawn"));
  const Drawing& drawing = view->TreeDrawing();
  EXPECT_EQ(drawing.layout, TreeLayout::kLeftToRight);
  int leaves = 0;
  // Adds a bool to the count: a leaf is drawn as a filled box, and the other shapes add 0.
  for (const Shape& s : drawing.shapes) leaves += s.kind == Shape::Kind::kBox && s.filled;
  EXPECT_EQ(leaves, 158);
  wxWindow* canvas = view->CanvasWindow();
  const wxSize client = canvas->GetClientSize();
  EXPECT_GE(view->Zoom() * DrawingMetrics::kFontSize, 10.0);
  EXPECT_LE(view->Zoom(), 1.0);
  // The drawing has to fit the width of the canvas, with one pixel of tolerance for rounding. The
  // height is left free and must exceed three canvas heights, which is what makes it scroll.
  EXPECT_LE(drawing.width * view->Zoom(), client.x + 1.0);
  EXPECT_GT(canvas->GetVirtualSize().y, 3 * client.y);
  // The saved SVG is the drawing shown, left to right.
  EXPECT_EQ(view->Svg(), DrawingToSvg(drawing));

  Encode("aaaabbbccd", 2);
  // Waits for the layout and not for shapes, because the big tree's shapes are already there and
  // such a wait would end before the new tree is drawn.
  ASSERT_TRUE(WaitUntil([&] { return view->TreeDrawing().layout == TreeLayout::kTopDown; }, "the small tree"));
  EXPECT_GE(view->Zoom() * DrawingMetrics::kFontSize, 10.0);
  EXPECT_LE(canvas->GetVirtualSize().y, canvas->GetClientSize().y);
}

TEST_F(Views, ANewDocumentLeavesTheWindowsWithoutAResult) {
  Encode("abracadabra", 3);
  auto* view = OpenView<StatisticsWindow>(kIdViewStatistics);
  ASSERT_NE(view, nullptr);
  // An empty message means that the window has a result to show. It is checked first, so that the
  // message after the new document is known to be a change.
  EXPECT_EQ(view->NoResultText(), wxString());
  // The entropy in ternary digits is the binary one divided by log2(3): 2.04037 / 1.58496 =
  // 1.28733.
  EXPECT_NE(view->Text().find("Entropía H (dígitos de orden 3 por carácter): 1.28733"), std::string::npos);
  ChooseCommand(kIdFileNew);
  EXPECT_NE(ToUtf8(view->NoResultText()).find("Codificar"), std::string::npos);
}

TEST_F(Views, TheTreeHasOneLeafPerSymbolAndAnUnusedDigitAtOrderThree) {
  Encode("aaabbbcccddd", 3);
  auto* view = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(view, nullptr);
  const std::string svg = view->Svg();
  const auto count = [&](const std::string& what) {
    size_t n = 0;
    // Moves on by one character after each match, until find gives npos.
    for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<g class=\"hoja\">"), 4u);
  // Four equal counts in ternary need one dummy: 3+3+0 gives 6 3 3, so two symbols get 1 and 2 and
  // the other two 00 and 01. The dummy's place, 02, is the one unused digit in the drawing.
  EXPECT_EQ(count("<g class=\"sin-uso\">"), 1u);
  for (const char* code : {">1<", ">2<", ">00<", ">01<"}) EXPECT_NE(svg.find(code), std::string::npos) << code;
  std::string png;
  std::string error;
  // Renders straight to memory, without the save dialog. A failure stops the test and prints the
  // error text.
  ASSERT_TRUE(view->RenderPng(1.0, png, error)) << error;
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(Views, TheOrdersComparedShowTheEntropyAndAverageLengthOfEachOrder) {
  Encode("abracadabra", 3);
  auto* view = OpenView<OrdersWindow>(kIdViewOrders);
  ASSERT_NE(view, nullptr);
  // There is a row for each order compared, starting with order 2, whatever order the text was
  // encoded in: here it was 3, whose figures are in row 1.
  ASSERT_EQ(view->Table()->GetItemCount(), 9);
  EXPECT_EQ(ToUtf8(view->Table()->GetItemText(0, 1)), "2.04037");
  // Average lengths for the counts 5 2 2 1 1: 23/11 = 2.09091 in binary, and 15/11 = 1.36364 in
  // the ternary row. Each lies just above its entropy.
  EXPECT_EQ(ToUtf8(view->Table()->GetItemText(0, 2)), "2.09091");
  EXPECT_EQ(ToUtf8(view->Table()->GetItemText(1, 1)), "1.28733");
  EXPECT_EQ(ToUtf8(view->Table()->GetItemText(1, 2)), "1.36364");
}

// One symbol and its decimal weight on each line, adding up to 1. In binary the merges give 0.2,
// 0.4 and 0.6, and the words 00, 01, 10, 110 and 111.
constexpr const char* kDecimalSource = "a 0.35\nb 0.25\nc 0.2\nd 0.1\ne 0.1\n";

// The cells of column `c` from top to bottom, as displayed. They are read at the time of the call,
// so call it again after a change of unit or a new code.
std::vector<std::string> GridColumn(wxGrid* grid, int c) {
  std::vector<std::string> cells;
  for (int r = 0; r < grid->GetNumberRows(); ++r) cells.push_back(ToUtf8(grid->GetCellValue(r, c)));
  return cells;
}

std::vector<std::string> GridHeaders(wxGrid* grid) {
  std::vector<std::string> headers;
  for (int c = 0; c < grid->GetNumberCols(); ++c) headers.push_back(ToUtf8(grid->GetColLabelValue(c)));
  return headers;
}

// A source of decimals opens in probabilities, exact, without the second
// probability column; "Valores:" switches the grid, its copy and its CSV to
// fractions and to the whole weights, and a text's next code starts again
// in counts.
TEST_F(Views, TheReductionTableShowsASourceInItsUnitAndSwitchesIt) {
  ShowSource(kDecimalSource, 2);
  auto* view = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(view, nullptr);
  wxGrid* grid = view->Grid();
  wxChoice* units = view->UnitChoice();
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(ToUtf8(units->GetStringSelection()), "Probabilidades");
  using V = std::vector<std::string>;
  // The probability column doubles as column 0 here, so index 2 is already "Col. 1". Shown in
  // counts, the same code has one column more and its indices shift by one.
  EXPECT_EQ(GridHeaders(grid), (V{"Símbolo", "Probabilidad", "Col. 1", "Col. 2", "Col. 3", "Código"}));
  EXPECT_EQ(GridColumn(grid, 1), (V{"0.35", "0.25", "0.2", "0.1", "0.1"}));
  EXPECT_EQ(GridColumn(grid, 2), (V{"0.35", "0.25", "0.2", "0.2", ""}));
  EXPECT_EQ(GridColumn(grid, 3), (V{"0.4", "0.35", "0.25", "", ""}));
  EXPECT_EQ(GridColumn(grid, 4), (V{"0.6", "0.4", "", "", ""}));
  EXPECT_EQ(GridColumn(grid, 5), (V{"00", "01", "10", "110", "111"}));
  grid->MakeCellVisible(4, 4);
  Settle();

  // The last argument is a number of steps in the list, not an index: 1 goes from "Probabilidades"
  // to "Fracciones", and the -2 further down goes back to "Recuentos".
  ChooseUnitByKeys(*view, units, 1);
  EXPECT_EQ(ToUtf8(units->GetStringSelection()), "Fracciones");
  EXPECT_EQ(GridHeaders(grid), (V{"Símbolo", "Fracción", "Col. 1", "Col. 2", "Col. 3", "Código"}));
  EXPECT_EQ(GridColumn(grid, 1), (V{"7/20", "1/4", "1/5", "1/10", "1/10"}));
  EXPECT_EQ(GridColumn(grid, 4), (V{"3/5", "2/5", "", "", ""}));
  Click(ButtonOf(view, "&Copiar"));
  const std::string copied = ClipboardText();
  EXPECT_EQ(copied, view->Tsv());
  EXPECT_EQ(copied.substr(0, copied.find('\n')),
            "Símbolo\tFracción\tDígito\tCol. 1\tDígito\tCol. 2\tDígito\tCol. 3\tDígito\tCódigo");
  // A digit is filled in only at the stage that merges the cell beside it. The first row stays out
  // of the first two merges, so its digits are blank until 3/5 takes 0 in the last column.
  EXPECT_NE(copied.find("\na\t7/20\t\t7/20\t\t2/5\t\t3/5\t0\t00\n"), std::string::npos) << copied;
  const std::string path = TempPath("fracciones.csv");
  ExpectAnswer(Answer(wxID_OK, path));
  Click(ButtonOf(view, "&Guardar"));
  WaitUntil([&] { return !ReadFile(path).empty(); }, "the CSV file written");
  EXPECT_EQ(ReadFile(path), view->Csv());
  // Fractions and words are quoted, digits are not. The fourth row has 1/10 with digit 0 and, in
  // column 1, the merged 1/5 with digit 1; the four cells of columns 2 and 3 are empty.
  EXPECT_NE(view->Csv().find("\r\n\"d\",\"1/10\",0,\"1/5\",1,,,,,\"110\"\r\n"), std::string::npos) << view->Csv();

  // The whole weights of a source weigh, they count nothing; beside them
  // the probability column comes back.
  ChooseUnitByKeys(*view, units, -2);
  EXPECT_EQ(ToUtf8(units->GetStringSelection()), "Recuentos");
  const V headers = GridHeaders(grid);
  ASSERT_EQ(headers.size(), 7u);
  EXPECT_EQ(headers[1], "Probabilidad");
  EXPECT_EQ(headers[2], "Peso");
  EXPECT_EQ(GridColumn(grid, 1), (V{"0.35", "0.25", "0.2", "0.1", "0.1"}));
  // a's weight is 7/20 of their sum, whatever the common denominator.
  long long sum = 0;
  for (const std::string& weight : GridColumn(grid, 2)) sum += std::stoll(weight);
  // Cross-multiplied to stay in whole numbers. Weights 7 5 4 2 2 give 7 * 20 = 20 * 7, and 35 25
  // 20 10 10 give 35 * 20 = 100 * 7, so the check holds for either denominator.
  EXPECT_EQ(std::stoll(GridColumn(grid, 2)[0]) * 20, sum * 7);

  // A text's code is shown in counts whatever the last one was.
  ChooseUnitByKeys(*view, units, 2);
  // The list was just moved to "Fracciones", so finding "Recuentos" after this Encode shows that
  // the new code reset the unit.
  Encode("abracadabra", 2);
  EXPECT_EQ(ToUtf8(units->GetStringSelection()), "Recuentos");
  EXPECT_EQ(GridHeaders(grid)[2], "Cuenta");
  EXPECT_EQ(GridColumn(grid, 2), (V{"5", "2", "2", "1", "1"}));
  ShowSource("a 1/3\nb 1/3\nc 1/6\nd 1/6\n", 2);
  EXPECT_EQ(ToUtf8(units->GetStringSelection()), "Fracciones");
  EXPECT_EQ(GridColumn(grid, 1), (V{"1/3", "1/3", "1/6", "1/6"}));
}

// Every node of the tree in the chosen unit: the root is 1 as a share,
// and the saved SVG is the tree shown.
TEST_F(Views, TheTreeShowsASourceInItsUnitAndSwitchesIt) {
  ShowSource(kDecimalSource, 2);
  auto* view = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(view, nullptr);
  // Gathers the normal-sized texts in drawing order and leaves out those marked small. An inner
  // node gives just its weight; a leaf gives its symbol, weight and word.
  const auto texts = [&] {
    std::vector<std::string> all;
    for (const Shape& s : view->TreeDrawing().shapes)
      if (s.kind == Shape::Kind::kText && !s.small) all.push_back(s.text);
    return all;
  };
  using V = std::vector<std::string>;
  wxChoice* units = view->UnitChoice();
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(ToUtf8(units->GetStringSelection()), "Probabilidades");
  // Depth first from the root: its box, then each child's in digit order.
  EXPECT_EQ(texts(), (V{"1", "0.6", "a", "0.35", "00", "b", "0.25", "01", "0.4", "c", "0.2", "10", "0.2", "d", "0.1",
                        "110", "e", "0.1", "111"}));
  ChooseUnitByKeys(*view, units, 1);
  EXPECT_EQ(texts(), (V{"1", "3/5", "a", "7/20", "00", "b", "1/4", "01", "2/5", "c", "1/5", "10", "1/5", "d", "1/10",
                        "110", "e", "1/10", "111"}));
  const std::string svg = TempPath("arbol_fracciones.svg");
  ExpectAnswer(Answer(wxID_OK, svg));
  Click(ButtonOf(view, "Guardar &SVG"));
  WaitUntil([&] { return !ReadFile(svg).empty(); }, "the SVG file written");
  EXPECT_EQ(ReadFile(svg), view->Svg());
  EXPECT_NE(view->Svg().find(">7/20</text>"), std::string::npos);
  // The decimals must be gone, so that the file does not mix the two units.
  EXPECT_EQ(view->Svg().find(">0.35</text>"), std::string::npos);
  std::string png, error;
  ASSERT_TRUE(view->RenderPng(1.0, png, error)) << error;
  EXPECT_EQ(png.substr(1, 3), "PNG");

  Encode("abracadabra", 2);
  EXPECT_EQ(ToUtf8(units->GetStringSelection()), "Recuentos");
  // In counts the root is the length of the text, the 11 letters of abracadabra.
  EXPECT_EQ(texts().front(), "11");
}

// "Copiar como LaTeX" copies the fragment and "Exportar LaTeX..." writes the
// document, both in the unit "Valores:" shows; a name typed without its
// extension gets ".tex" or ".csv", and the CSV is --table csv's.
TEST_F(Views, TheReductionTableCopiesAndExportsLatexInTheUnitShown) {
  ShowSource(kDecimalSource, 2);
  auto* view = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(view, nullptr);
  wxButton* copy = ButtonOf(view, "Copiar como La&TeX");
  wxButton* export_latex = ButtonOf(view, "&Exportar LaTeX");
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(export_latex, nullptr);
  // This result is used on both sides of the unit change: changing the unit shows the same code in
  // another form, and nothing is encoded again in this test.
  const EncodeResult& result = *view->Shown();
  Click(copy);
  // Without a unit argument the table takes the source's own, decimals here, which is what the
  // window starts with. The clipboard must match the command's function exactly.
  EXPECT_EQ(ClipboardText(), ReductionTableLatex(ReductionTable(result)));
  EXPECT_NE(ClipboardText().find("\na & 0.35 & 0.35 & "), std::string::npos) << ClipboardText();

  ChooseUnitByKeys(*view, view->UnitChoice(), 1);
  ASSERT_EQ(ToUtf8(view->UnitChoice()->GetStringSelection()), "Fracciones");
  const ReductionTable fractions(result, WeightUnit::kFractions);
  Click(copy);
  const std::string copied = ClipboardText();
  EXPECT_EQ(copied, view->Latex());
  EXPECT_EQ(copied, ReductionTableLatex(fractions));
  EXPECT_EQ(copied.rfind("% Tabla de reducción de tarnelo. Necesita en el preámbulo:\n", 0), 0u) << copied;
  EXPECT_NE(copied.find("\na & 7/20 & 7/20 & "), std::string::npos) << copied;
  // The clipboard gets a fragment to paste into an existing document, so it has no document class.
  // The exported file below is the complete document.
  EXPECT_EQ(copied.find("\\documentclass"), std::string::npos);

  const std::string tex = TempPath("tabla_sin_extension");
  ExpectAnswer(Answer(wxID_OK, tex));
  Click(export_latex);
  WaitUntil([&] { return !ReadFile(tex + ".tex").empty(); }, "the LaTeX file written");
  EXPECT_EQ(ReadFile(tex + ".tex"), ReductionTableLatexDocument(fractions));
  EXPECT_EQ(ReadFile(tex + ".tex"), view->LatexDocument());
  // The extension must be part of the name written, with no second file left under the name as
  // typed.
  EXPECT_FALSE(std::filesystem::exists(tex));

  const std::string csv = TempPath("tabla_csv");
  ExpectAnswer(Answer(wxID_OK, csv));
  Click(ButtonOf(view, "&Guardar"));
  WaitUntil([&] { return !ReadFile(csv + ".csv").empty(); }, "the CSV file written");
  EXPECT_EQ(ReadFile(csv + ".csv"), ReductionTableCsv(fractions));
  EXPECT_NE(ReadFile(csv + ".csv").find("\r\n\"a\",\"7/20\","), std::string::npos) << ReadFile(csv + ".csv");
  // A name with an extension of its own keeps it.
  const std::string txt = TempPath("tabla.txt");
  ExpectAnswer(Answer(wxID_OK, txt));
  Click(ButtonOf(view, "&Guardar"));
  WaitUntil([&] { return !ReadFile(txt).empty(); }, "the CSV file written under its own name");
  EXPECT_EQ(ReadFile(txt), view->Csv());
  EXPECT_FALSE(std::filesystem::exists(txt + ".csv"));
}

TEST_F(Views, TheTreeCopiesAndExportsLatexInTheUnitShown) {
  ShowSource(kDecimalSource, 2);
  auto* view = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(view, nullptr);
  wxButton* copy = ButtonOf(view, "Copiar como La&TeX");
  wxButton* export_latex = ButtonOf(view, "&Exportar LaTeX");
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(export_latex, nullptr);
  const EncodeResult& result = *view->Shown();
  // Built here apart from the window, so that the copied text is compared with the command's own
  // output and not just with the window's accessor.
  const CodeTree tree = BuildCodeTree(result);
  Click(copy);
  EXPECT_EQ(ClipboardText(), CodeTreeToTikz(result, tree));
  // Unescaped, a leaf's label has three lines, the symbol, the weight and the word in typewriter
  // type, separated by LaTeX's double backslash.
  EXPECT_NE(ClipboardText().find("[{a\\\\0.35\\\\\\texttt{00}}"), std::string::npos) << ClipboardText();

  ChooseUnitByKeys(*view, view->UnitChoice(), 1);
  Click(copy);
  const std::string copied = ClipboardText();
  EXPECT_EQ(copied, view->Tikz());
  EXPECT_EQ(copied, CodeTreeToTikz(result, tree, WeightUnit::kFractions));
  EXPECT_NE(copied.find("[{a\\\\7/20\\\\\\texttt{00}}"), std::string::npos) << copied;
  EXPECT_NE(copied.find("\\begin{forest}\n"), std::string::npos);

  const std::string tex = TempPath("arbol_sin_extension");
  ExpectAnswer(Answer(wxID_OK, tex));
  Click(export_latex);
  WaitUntil([&] { return !ReadFile(tex + ".tex").empty(); }, "the LaTeX file written");
  EXPECT_EQ(ReadFile(tex + ".tex"), CodeTreeToTikzDocument(result, tree, WeightUnit::kFractions));
  EXPECT_EQ(ReadFile(tex + ".tex"), view->TikzDocument());
}

// The bars' notes: a symbol's weight in the chosen unit and its length.
TEST_F(Views, TheStatisticsBarsShowTheWeightInTheChosenUnit) {
  ShowSource(kDecimalSource, 2);
  auto* view = OpenView<StatisticsWindow>(kIdViewStatistics);
  ASSERT_NE(view, nullptr);
  wxChoice* units = view->UnitChoice();
  ASSERT_NE(units, nullptr);
  // Kept before the unit changes, to check below that the figures stay the same while the heading
  // and the notes of the bars follow the choice.
  const std::string figures = view->Text();
  EXPECT_EQ(view->ChartHeading(), "Probabilidad y longitud de su palabra");
  EXPECT_EQ(view->BarNote(0), "0.35 · 2 dígitos");
  EXPECT_EQ(view->BarNote(4), "0.1 · 3 dígitos");
  ChooseUnitByKeys(*view, units, 1);
  EXPECT_EQ(view->ChartHeading(), "Probabilidad (fracción) y longitud de su palabra");
  EXPECT_EQ(view->BarNote(0), "7/20 · 2 dígitos");
  EXPECT_EQ(view->Text(), figures) << "the figures are the same in every unit";
  // A source has symbols, not characters, and no encoded text.
  EXPECT_NE(figures.find("Longitud media L (dígitos por símbolo): 2.2 (11/5)\n"), std::string::npos) << figures;
  // The first letter is left out so that both "Carácter" and "carácter" would be found.
  EXPECT_EQ(figures.find("arácter"), std::string::npos) << figures;
  EXPECT_EQ(figures.find("Texto codificado"), std::string::npos) << figures;
  auto* orders = OpenView<OrdersWindow>(kIdViewOrders);
  ASSERT_NE(orders, nullptr);
  // The last column checked has no value for a source, since there is no text whose encoded length
  // could be given; a dash stands in its place.
  EXPECT_EQ(ToUtf8(orders->Table()->GetItemText(0, 6)), "—");
  EXPECT_EQ(orders->Text(), OrdersComparisonText(orders->Rows(), false));

  Encode("abracadabra", 2);
  EXPECT_EQ(ToUtf8(units->GetStringSelection()), "Recuentos");
  EXPECT_EQ(view->ChartHeading(), "Cuenta (probabilidad) y longitud de su palabra");
  // In counts the note adds the probability, 5/11 = 0.454545, and a word of length 1 takes the
  // singular "dígito".
  EXPECT_EQ(view->BarNote(0), "5 (0.454545) · 1 dígito");
  EXPECT_EQ(view->BarNote(4), "1 (0.0909091) · 4 dígitos");
}

// The second extension of {3/4, 1/4}: its blocks by name beside their bars,
// and L_K / K falling towards H in a table of its own, which a plain source
// does not show.
TEST_F(Views, TheStatisticsOfAnExtensionTableTheExtensions) {
  // The third argument asks for blocks of 2 symbols: 9/16, 3/16, 3/16 and 1/16. Their word lengths
  // 1, 2, 3 and 3 give L = (9 + 6 + 9 + 3)/16 = 27/16, and 27/32 per symbol, still above H =
  // 0.811278.
  ShowSource("a 3/4\nb 1/4\n", 2, 2);
  auto* view = OpenView<StatisticsWindow>(kIdViewStatistics);
  ASSERT_NE(view, nullptr);
  wxListCtrl* table = view->Extensions();
  ASSERT_TRUE(table->IsShown());
  ASSERT_EQ(table->GetItemCount(), 7);  // 2^7 blocks is the most that fit
  EXPECT_EQ(ToUtf8(table->GetItemText(1, 0)), "2");
  EXPECT_EQ(ToUtf8(table->GetItemText(1, 1)), "1.6875 (27/16)");
  EXPECT_EQ(ToUtf8(table->GetItemText(1, 2)), "0.84375 (27/32)");
  EXPECT_EQ(ToUtf8(table->GetItemText(1, 3)), "0.811278");
  EXPECT_NE(view->Text().find("\nExtensiones\n"), std::string::npos) << view->Text();
  EXPECT_EQ(view->HeadingText(), Utf8("Fuente de 4 símbolos (bloques de 2)"));

  ShowSource("a 3/4\nb 1/4\n", 2);
  // The same window and the same table control: the table is hidden once a plain source is shown.
  EXPECT_FALSE(table->IsShown());
}

// "Valores:" in each window: its mnemonic V is the window's only one, and
// a screen reader hears the choice by that name.
TEST_F(Views, EachUnitChoiceHasAMnemonicOfItsOwn) {
  Encode("abracadabra", 2);
  // The lambda is called on the spot, so the list can be const although it needs four windows
  // opened first. Each is paired with its own unit choice.
  const std::vector<std::pair<ResultWindow*, wxChoice*>> windows = [&] {
    auto* table = OpenView<ReductionWindow>(kIdViewReduction);
    auto* tree = OpenView<TreeWindow>(kIdViewTree);
    auto* stats = OpenView<StatisticsWindow>(kIdViewStatistics);
    auto* codes = OpenView<CodesWindow>(kIdViewCodes);
    return std::vector<std::pair<ResultWindow*, wxChoice*>>{{table, table->UnitChoice()},
                                                            {tree, tree->UnitChoice()},
                                                            {stats, stats->UnitChoice()},
                                                            {codes, codes->UnitChoice()}};
  }();
  for (const auto& [window, choice] : windows) {
    SCOPED_TRACE(ToUtf8(window->GetTitle()));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(StaticTextOf(window, "&Valores"), "&Valores:");
    std::vector<std::string> items;
    for (const wxString& item : choice->GetStrings()) items.push_back(ToUtf8(item));
    EXPECT_EQ(items, (std::vector<std::string>{"Recuentos", "Probabilidades", "Fracciones"}));
    std::string mnemonics;
    // A std::function because the lambda calls itself. It visits every descendant and adds the
    // letter after the first ampersand in its label, in upper case; an ampersand that ends the
    // label is skipped.
    const std::function<void(wxWindow*)> collect = [&](wxWindow* parent) {
      for (wxWindow* child : parent->GetChildren()) {
        const std::string label = ToUtf8(child->GetLabel());
        if (const std::size_t at = label.find('&'); at != std::string::npos && at + 1 < label.size())
          mnemonics += static_cast<char>(std::toupper(static_cast<unsigned char>(label[at + 1])));
        collect(child);
      }
    };
    collect(window);
    EXPECT_EQ(std::count(mnemonics.begin(), mnemonics.end(), 'V'), 1) << mnemonics;
    // The name is read from the GTK widget's accessible object, which is where a screen reader
    // gets it. It has neither the ampersand nor the colon of the visible label.
    AtkObject* accessible = gtk_widget_get_accessible(static_cast<GtkWidget*>(choice->GetHandle()));
    EXPECT_STREQ(atk_object_get_name(accessible), "Valores");
  }
}

// The list of `view`: its column headings, then its rows, cells joined by '|'.
std::vector<std::string> ListLines(wxListCtrl* list) {
  // Begins with one empty line for the headings, so lines[0] is the heading and row r of the list
  // is lines[r + 1].
  std::vector<std::string> lines(1);
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    wxListItem heading;
    // The mask says which fields GetColumn has to fill in; the text is asked for before the call.
    heading.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(c, heading);
    lines[0] += (c > 0 ? "|" : "") + ToUtf8(heading.GetText());
  }
  for (long r = 0; r < list->GetItemCount(); ++r) {
    std::string line;
    for (int c = 0; c < list->GetColumnCount(); ++c) line += (c > 0 ? "|" : "") + ToUtf8(list->GetItemText(r, c));
    lines.push_back(line);
  }
  return lines;
}

TEST_F(Views, TheCodesComparedOpenFromTheVerMenuWithTheirMnemonic) {
  Encode("abracadabra", 2);
  GiveKeyboard(Frame());
  // Alt and V open the menu, then D picks the entry by its mnemonic, so this goes the user's way
  // instead of sending the command's identifier.
  PressKey('V', wxMOD_ALT);
  PressKey('D');
  CodesWindow* view = nullptr;
  // The keys do not hand back a pointer to the window, so the top-level windows are searched until
  // one of this type is visible on the screen.
  WaitUntil([&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* codes = dynamic_cast<CodesWindow*>(w); codes != nullptr && codes->IsShownOnScreen()) view = codes;
    return view != nullptr;
  }, "the window of «Comparar códigos»");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(ToUtf8(view->GetTitle()), "Comparar códigos - tarnelo");
  // One row per symbol and three of totals: average length, efficiency and Kraft sum.
  EXPECT_EQ(view->Table()->GetItemCount(), 5 + 3);
}

TEST_F(Views, TheCodesComparedShowAColumnOfWordsPerCodeAndFollowTheNextCodificar) {
  Encode("abracadabra", 2);
  auto* view = OpenView<CodesWindow>(kIdViewCodes);
  ASSERT_NE(view, nullptr);
  using V = std::vector<std::string>;
  // Shannon's lengths are the logarithm of 1/p rounded up: 2 for 5/11, 3 for 2/11 and 4 for 1/11.
  // That makes L = (10 + 6 + 6 + 4 + 4)/11 = 30/11 and a Kraft sum of 1/4 + 2/8 + 2/16 = 5/8.
  EXPECT_EQ(ListLines(view->Table()), (V{"Símbolo|Cuenta|Huffman|Shannon|Fano|Longitud fija",
                                         "a|5|1|00|0|000",
                                         "b|2|01|011|10|001",
                                         "r|2|000|101|110|010",
                                         "c|1|0010|1101|1110|011",
                                         "d|1|0011|1110|1111|100",
                                         "Longitud media L||23/11|30/11|23/11|3",
                                         "Eficiencia H / L||0.975831|0.748137|0.975831|0.680124",
                                         "Suma de Kraft||1|5/8|1|5/8"}));
  wxButton* copy = ButtonOf(view, "&Copiar como texto");
  ASSERT_NE(copy, nullptr);
  Click(copy);
  EXPECT_EQ(ClipboardText(), view->Text());
  EXPECT_EQ(view->Text().substr(0, view->Text().find('\n')),
            "Símbolo           Cuenta  Huffman   Shannon   Fano      Longitud fija");

  // The next "Codificar" at order 3: 5 2 2 1 1 over 11 in ternary.
  Encode("abracadabra", 3);
  const V lines = ListLines(view->Table());
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1], "a|5|0|0|0|00");
  // In ternary Shannon's lengths are 1, 2, 2, 3 and 3, so the Kraft sum is 1/3 + 2/9 + 2/27 =
  // 17/27. Five symbols need two digits at fixed length, which gives 5/9.
  EXPECT_EQ(lines[5], "d|1|12|220|22|11");
  EXPECT_EQ(lines[6], "Longitud media L||15/11|19/11|15/11|2");
  EXPECT_EQ(lines[8], "Suma de Kraft||1|17/27|1|5/9");
}

// "Valores:" shows the weights and L as probabilities or fractions, and the
// copy follows; a source starts in its own unit.
TEST_F(Views, TheCodesComparedShowTheirWeightsAndLInTheUnitChosen) {
  Encode("abracadabra", 2);
  auto* view = OpenView<CodesWindow>(kIdViewCodes);
  ASSERT_NE(view, nullptr);
  wxChoice* units = view->UnitChoice();
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(ToUtf8(units->GetStringSelection()), "Recuentos");
  ChooseUnitByKeys(*view, units, 1);
  using V = std::vector<std::string>;
  V lines = ListLines(view->Table());
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "Símbolo|Probabilidad|Huffman|Shannon|Fano|Longitud fija");
  EXPECT_EQ(lines[1], "a|0.454545|1|00|0|000");
  // The same average as 23/11 in counts, now as a decimal. The unit changes how the weights and L
  // are written, not the words.
  EXPECT_EQ(lines[6], "Longitud media L||2.09091|2.72727|2.09091|3");
  Click(ButtonOf(view, "&Copiar como texto"));
  EXPECT_EQ(ClipboardText(), view->Text());
  EXPECT_NE(view->Text().find("\na                 0.454545      1 "), std::string::npos) << view->Text();
  // One more step from where the first one left the list, so this reaches "Fracciones".
  ChooseUnitByKeys(*view, units, 1);
  lines = ListLines(view->Table());
  EXPECT_EQ(lines[0], "Símbolo|Fracción|Huffman|Shannon|Fano|Longitud fija");
  EXPECT_EQ(lines[1], "a|5/11|1|00|0|000");
  EXPECT_EQ(lines[6], "Longitud media L||23/11|30/11|23/11|3");

  ShowSource(kDecimalSource, 2);
  EXPECT_EQ(ToUtf8(units->GetStringSelection()), "Probabilidades");
  EXPECT_EQ(ListLines(view->Table())[1].substr(0, 7), "a|0.35|");
}

TEST_F(Views, TheWorstCaseOpensEveryWindow) {
  Encode(AllSymbolsOnce(), 2);
  auto* table = OpenView<ReductionWindow>(kIdViewReduction);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Grid()->GetNumberRows(), 255);
  // Each binary stage removes one node, so going from 255 symbols down to 2 takes 254 columns.
  EXPECT_EQ(table->Grid()->GetNumberCols(), 2 + 254 + 1);
  // Scrolling to the far corner draws the last cells.
  table->Grid()->MakeCellVisible(254, 256);
  Settle();
  // The last column: the two halves of the 256 characters (the box's line
  // feed is a line break, CR LF, so CR comes twice).
  EXPECT_EQ(ToUtf8(table->Grid()->GetCellValue(0, 2 + 253)), "128");
  EXPECT_EQ(ToUtf8(table->Grid()->GetCellValue(1, 2 + 253)), "128");
  auto* tree = OpenView<TreeWindow>(kIdViewTree);
  ASSERT_NE(tree, nullptr);
  const std::string svg = tree->Svg();
  size_t leaves = 0;
  for (size_t at = svg.find("<g class=\"hoja\">"); at != std::string::npos;
       at = svg.find("<g class=\"hoja\">", at + 1))
    ++leaves;
  EXPECT_EQ(leaves, 255u);
  auto* stats = OpenView<StatisticsWindow>(kIdViewStatistics);
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->Statistics().symbols, 255);
  // Comparing doubles for equality works here because the terms are powers of two and add up
  // exactly: the repeated character gets 7 digits and the other 254 get 8, so 1/128 + 254/256 = 1.
  EXPECT_EQ(stats->Statistics().kraft, 1.0);
  auto* orders = OpenView<OrdersWindow>(kIdViewOrders);
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(orders->Rows().size(), 9u);
  auto* codes = OpenView<CodesWindow>(kIdViewCodes);
  ASSERT_NE(codes, nullptr);
  EXPECT_EQ(codes->Table()->GetItemCount(), 255 + 3);
  // Checks the words of each kind of code, with its key in the message to tell which one failed.
  for (const ComparedCode& code : codes->Codes()) EXPECT_TRUE(IsPrefixFree(code.words)) << CodeKey(code.kind);
}

}  // namespace
}  // namespace tarnelo::testing
