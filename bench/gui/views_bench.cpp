// Opening the "Ver" menu's windows in the real program (run under Xvfb):
// from the menu command until the window is shown and drawn, for the worst
// table (255 symbols at order 2) and for 10 000 characters of prose.
// Medians of interleaved runs; prints figures only.
//
//   tarnelo_views_bench [RUNS]              (default 9)
//   tarnelo_views_bench --screenshots DIR   one PNG of each window
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "app/resource.h"
#include "app/tarnelo.h"
#include "app/tarneloView.h"
#include "app/views/result_windows.h"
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
    window->Raise();
    PumpFor(800);
    const wxRect r = window->GetScreenRect();
    const std::string command = "import -window root -crop " + std::to_string(r.width) + "x" +
                                std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
                                std::to_string(r.y) + " '" + dir + "/" + files[v] + "'";
    if (std::system(command.c_str()) != 0) status = 1;
    CloseAll();
  }
  return status;
}

}  // namespace
}  // namespace tarnelo

int main(int argc, char** argv) {
  std::string screenshots;
  int runs = 9;
  if (argc == 3 && std::string(argv[1]) == "--screenshots")
    screenshots = argv[2];
  else if (argc == 2)
    runs = std::atoi(argv[1]);
  return tarnelo::RunBenchApp("tarnelo_views_bench", argv, [&](const char*) {
    if (!screenshots.empty()) return tarnelo::Screenshots(screenshots);
    tarnelo::Measure(runs);
    return 0;
  });
}
