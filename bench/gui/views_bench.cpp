// Opening the "Ver" menu's windows in the real program (run under Xvfb):
// from the menu command until the window is shown and drawn, for the worst
// table (255 symbols at order 2) and for 10 000 characters of prose.
// Medians of interleaved runs; prints figures only.
//
//   tarnelo_views_bench [RUNS]              (default 9)
//   tarnelo_views_bench --screenshots DIR   one PNG of each window, of a 158-symbol tree, of
//                                           three sources, of a code checked, of the stages, of
//                                           a symbol's path and of a print preview
//   tarnelo_views_bench --print-pdf DIR     the pages "Imprimir..." prints, a PDF of each window
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/textctrl.h>

#include "app/coding/check_dialog.h"
#include "app/coding/code_menu.h"
#include "app/coding/source_dialog.h"
#include "app/resource.h"
#include "app/tarnelo.h"
#include "app/tarneloView.h"
#include "app/views/printing.h"
#include "app/views/result_windows.h"
#include "app/views/stage_control.h"
#include "app/views/view_ids.h"
#include "bench/gui/bench_app.h"
#include "bench/prose.h"
#include "text/cp1252.h"
#include "platform/box_text.h"
#include "platform/edit_box.h"
#include "platform/frame_wnd.h"
#include "platform/wx_text.h"

namespace tarnelo {
namespace {

using Clock = std::chrono::steady_clock;

CFrameWnd& Frame() {
  return *static_cast<CTarneloApp*>(wxTheApp)->GetMainWnd();
}

CTarneloView& View() {
  return *dynamic_cast<CTarneloView*>(Frame().GetActiveView());
}

void Encode(const std::string& box_text, int order) {
  SetBoxText(dynamic_cast<wxTextCtrl*>(View().FindWindow(IDC_TEXT)), box_text);
  SetBoxText(dynamic_cast<wxTextCtrl*>(View().FindWindow(IDC_ORDER)), std::to_string(order));
  View().OnEncode();
  PumpFor(200);
}

ResultWindow* FindOpen() {
  for (wxWindow* w : wxTopLevelWindows) {
    if (auto* view = dynamic_cast<ResultWindow*>(w); view != nullptr && !view->IsBeingDeleted())
      return view;
  }
  return nullptr;
}

// Milliseconds from the menu command to the window shown and drawn.
double OpenOnce(unsigned command) {
  const auto start = Clock::now();
  wxCommandEvent event(wxEVT_MENU, static_cast<int>(command));
  event.SetEventObject(Frame().GetMenuBar());
  Frame().ProcessWindowEvent(event);
  ResultWindow* window = FindOpen();
  while (window != nullptr && !window->IsShownOnScreen() &&
         Clock::now() - start < std::chrono::seconds(10))
    wxYield();
  if (window != nullptr) window->Update();  // draws now what is in sight
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void CloseAll() {
  while (ResultWindow* window = FindOpen()) {
    window->Destroy();
    PumpFor(30);
  }
  PumpFor(50);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

const unsigned kCommands[] = {kIdViewReduction, kIdViewTree, kIdViewStatistics, kIdViewOrders, kIdViewCodes};
const char* const kNames[] = {"Tabla de reducción", "Árbol del código", "Estadísticas del código",
                              "Comparar órdenes", "Comparar códigos"};
constexpr int kViews = static_cast<int>(std::size(kCommands));

void Measure(int runs) {
  std::string worst;
  for (int b = 1; b < 256; ++b) AppendWindows1252AsUtf8(static_cast<unsigned char>(b), worst);
  const std::string prose = FormTextToBox(bench::GenerateProse(10000));
  struct Text {
    const char* name;
    const std::string* box;
  };
  const Text texts[] = {{"255 símbolos, orden 2", &worst}, {"10 000 caracteres de prosa", &prose}};
  double times[2][kViews][64] = {};
  runs = std::clamp(runs, 1, 64);
  for (int run = 0; run < runs; ++run) {
    for (int t = 0; t < 2; ++t) {
      Encode(*texts[t].box, 2);
      for (int v = 0; v < kViews; ++v) {
        times[t][v][run] = OpenOnce(kCommands[v]);
        CloseAll();
      }
    }
  }
  for (int t = 0; t < 2; ++t) {
    std::printf("%s:\n", texts[t].name);
    for (int v = 0; v < kViews; ++v) {
      std::printf("  %-26s %7.1f ms (median of %d)\n", kNames[v],
                  Median(std::vector<double>(times[t][v], times[t][v] + runs)), runs);
    }
  }
}

// The window's rectangle on the virtual screen, as a PNG.
bool Capture(wxWindow* window, const std::string& path) {
  window->Raise();
  PumpFor(800);
  const wxRect r = window->GetScreenRect();
  const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                              std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
                              std::to_string(r.y) + " '" + path + "'";
  return std::system(command.c_str()) == 0;
}

// Three exercises set as sources in "Fuente por probabilidades...": one of
// fractions, a ternary one whose first stage leaves a dummy row, and the
// second extension of {3/4, 1/4}; the dialog and the view each one is seen in.
int SourceScreenshots(const std::string& dir) {
  struct Exercise {
    const char* rows;  // tab-separated, as pasted from a spreadsheet
    int order;
    int extension;
    unsigned view;
    const char* dialog_file;
    const char* view_file;
  };
  const Exercise exercises[] = {
      {"a\t1/3\nb\t1/4\nc\t1/6\nd\t1/8\ne\t1/8\n", 2, 1, kIdViewReduction, "source_fractions_dialog.png",
       "source_fractions.png"},
      {"a\t0.3\nb\t0.25\nc\t0.2\nd\t0.15\ne\t0.1\nf\t0\n", 3, 1, kIdViewReduction,
       "source_ternary_dialog.png", "source_ternary_dummy.png"},
      {"a\t3/4\nb\t1/4\n", 2, 2, kIdViewStatistics, "source_extension_dialog.png", "source_extension.png"},
  };
  int status = 0;
  for (const Exercise& e : exercises) {
    SourceDialog* dialog = View().Code().OpenSource();
    if (dialog == nullptr) return 1;
    dialog->Grid()->ClearGrid();
    dialog->Grid()->SetGridCursor(0, 0);
    dialog->PasteCells(e.rows);
    dialog->Order()->ChangeValue(wxString::FromUTF8(std::to_string(e.order)));
    dialog->Extension()->ChangeValue(wxString::FromUTF8(std::to_string(e.extension)));
    dialog->Encode();
    PumpFor(300);
    if (!Capture(dialog, dir + "/" + e.dialog_file)) status = 1;
    OpenOnce(e.view);
    ResultWindow* window = FindOpen();
    if (window == nullptr) return 1;
    if (!Capture(window, dir + "/" + e.view_file)) status = 1;
    CloseAll();
  }
  if (SourceDialog* dialog = View().Code().OpenSource()) dialog->Hide();
  // "Comprobar un código...": the last source's code (the extension's four
  // blocks) written by hand, and its verdict.
  if (CheckDialog* check = View().Code().OpenCheck()) {
    const char* const words[] = {"0", "10", "110", "111"};
    for (int r = 0; r < check->Grid()->GetNumberRows() && r < 4; ++r)
      check->Grid()->SetCellValue(r, 1, wxString::FromUTF8(words[r]));
    check->Check();
    PumpFor(300);
    if (!Capture(check, dir + "/check_dialog.png")) status = 1;
    check->Hide();
  } else {
    status = 1;
  }
  return status;
}

// A big alphabet: 158 symbols, each a different number of times.
std::string BigAlphabet() {
  std::string big;
  for (int i = 0; i < 158; ++i) {
    const int byte = i < 94 ? 0x21 + i : 0xA1 + (i - 94);
    for (int k = 0; k <= i; ++k) AppendWindows1252AsUtf8(static_cast<unsigned char>(byte), big);
  }
  return big;
}

// The print preview of the 158-symbol table at order 2, across and down.
int PreviewScreenshot(const std::string& dir) {
  Frame().Raise();
  Encode(BigAlphabet(), 2);
  OpenOnce(kIdViewReduction);
  ResultWindow* window = FindOpen();
  if (window == nullptr) return 1;
  ShowPrintPreview(window);
  int status = 1;
  for (wxWindow* w : wxTopLevelWindows) {
    if (auto* frame = dynamic_cast<wxPreviewFrame*>(w)) {
      status = Capture(frame, dir + "/print_preview.png") ? 0 : 1;
      frame->Destroy();
    }
  }
  CloseAll();
  return status;
}

// A ternary reduction halfway through its stages, in the table and the
// tree; then a symbol chosen in the table and its path in the tree.
int StageScreenshots(const std::string& dir) {
  Frame().Raise();
  Encode("En un lugar de la Mancha, de cuyo nombre no quiero acordarme", 3);
  int status = 0;
  const struct {
    unsigned view;
    const char* file;
  } shots[] = {{kIdViewReduction, "stage_ternary_table.png"}, {kIdViewTree, "stage_ternary_tree.png"}};
  for (const auto& shot : shots) {
    OpenOnce(shot.view);
    ResultWindow* window = FindOpen();
    if (window == nullptr) return 1;
    StageControl* stages = shot.view == kIdViewTree ? static_cast<TreeWindow*>(window)->StageBar()
                                                    : static_cast<ReductionWindow*>(window)->StageBar();
    stages->MoveTo(stages->End() / 4 + 1);
    if (!Capture(window, dir + "/" + shot.file)) status = 1;
    CloseAll();
  }
  OpenOnce(kIdViewTree);
  ResultWindow* tree = FindOpen();
  if (tree == nullptr) return 1;
  View().LastResult().SelectRow(9);
  if (!Capture(tree, dir + "/symbol_path.png")) status = 1;
  CloseAll();
  return status;
}

// Each window's pages as PDF, at order 3, then the big alphabet's table and
// tree at order 2.
int PrintPdfs(const std::string& dir) {
  int status = 0;
  const auto print = [&](unsigned command, const std::string& name) {
    OpenOnce(command);
    ResultWindow* window = FindOpen();
    std::unique_ptr<ViewPrintout> printout = window != nullptr ? MakePrintout(*window) : nullptr;
    std::string err = "no hay ventana con un resultado";
    if (printout == nullptr || !SavePrintoutAsPdf(*printout, dir + "/" + name + ".pdf", &err)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), err.c_str());
      status = 1;
    }
    CloseAll();
  };
  const char* const names[] = {"print_reduction", "print_tree", "print_statistics", "print_orders", "print_codes"};
  Encode("En un lugar de la Mancha, de cuyo nombre no quiero acordarme", 3);
  for (int v = 0; v < kViews; ++v) print(kCommands[v], names[v]);
  Encode(BigAlphabet(), 2);
  print(kIdViewReduction, "print_reduction_big");
  print(kIdViewTree, "print_tree_big");
  return status;
}

int Screenshots(const std::string& dir) {
  // The table at order 2, with most stages; the rest at order 3, where the
  // tree has an unused digit and bits differ from digits.
  const int orders[] = {2, 3, 3, 3, 3};
  const char* const files[] = {"view_reduction.png", "view_tree.png", "view_statistics.png",
                               "view_orders.png", "view_codes.png"};
  int status = 0;
  for (int v = 0; v < kViews; ++v) {
    Frame().Raise();
    Encode("En un lugar de la Mancha, de cuyo nombre no quiero acordarme", orders[v]);
    OpenOnce(kCommands[v]);
    ResultWindow* window = FindOpen();
    if (window == nullptr) return 1;
    if (!Capture(window, dir + "/" + files[v])) status = 1;
    CloseAll();
  }
  // A big alphabet's tree, left to right.
  Frame().Raise();
  Encode(BigAlphabet(), 2);
  OpenOnce(kIdViewTree);
  if (ResultWindow* window = FindOpen(); window == nullptr || !Capture(window, dir + "/view_tree_big.png"))
    status = 1;
  CloseAll();
  if (status == 0) status = StageScreenshots(dir);
  if (status == 0) status = SourceScreenshots(dir);
  return status == 0 ? PreviewScreenshot(dir) : status;
}

}  // namespace
}  // namespace tarnelo

int main(int argc, char** argv) {
  std::string screenshots;
  std::string pdfs;
  int runs = 9;
  if (argc == 3 && std::string(argv[1]) == "--screenshots")
    screenshots = argv[2];
  else if (argc == 3 && std::string(argv[1]) == "--print-pdf")
    pdfs = argv[2];
  else if (argc == 2)
    runs = std::atoi(argv[1]);
  return tarnelo::RunBenchApp("tarnelo_views_bench", argv, [&](const char*) {
    if (!screenshots.empty()) return tarnelo::Screenshots(screenshots);
    if (!pdfs.empty()) return tarnelo::PrintPdfs(pdfs);
    tarnelo::Measure(runs);
    return 0;
  });
}
