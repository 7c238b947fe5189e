// Click-to-result time of the desktop program, in a real window (run under
// Xvfb): a simulated click on "Codificar" until every box holds its result
// and the window has gone idle again, and the longest time the event loop
// was blocked meanwhile (a 1 ms timer's longest gap). Prints figures only.
//
//   tarnelo_gui_bench [--rounds N] [LENGTH...]   (default: 1000 100000;
//                                         N rounds over the lengths and
//                                         each one's medians)
//   tarnelo_gui_bench --screenshot FILE
//   tarnelo_gui_bench --typing LENGTH    (time per character typed at the
//                                         end of a text of LENGTH characters,
//                                         and the longest event-loop gap)
//   tarnelo_gui_bench --open LENGTH...   (opening a file of LENGTH
//                                         characters of prose until the
//                                         window is idle again; medians of 3)
//   tarnelo_gui_bench --spaceless LENGTH... (a text without a space set in
//                                         the text box until laid out)
//
// The window's text limit (app/text_limit.h) is measured with
//   tarnelo_gui_bench --rounds 5 1000 100000 2000000 8000000
//
// With --screenshot it instead encodes a short Spanish text at order 2 and
// saves the window as a PNG.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include "app/resource.h"
#include "app/tarnelo.h"
#include "app/tarneloView.h"
#include "bench/gui/bench_app.h"
#include "platform/box_text.h"
#include "platform/doc_template.h"
#include "platform/edit_box.h"
#include "platform/frame_wnd.h"
#include "platform/long_text_view.h"
#include "platform/wx_text.h"
#include "tests/gui/long_text.h"
#include "text/cp1252.h"
#include "text/line_breaks.h"

namespace tarnelo {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Records the longest interval between its ticks.
class GapMeter : public wxTimer {
 public:
  void Notify() override {
    const auto now = Clock::now();
    if (m_running) m_longest = std::max(m_longest, now - m_last);
    m_last = now;
    m_running = true;
  }
  void Reset() {
    m_longest = {};
    m_last = Clock::now();
    m_running = true;
  }
  Clock::duration Longest() const { return m_longest; }
  Clock::time_point LastTick() const { return m_last; }

 private:
  Clock::time_point m_last;
  Clock::duration m_longest{};
  bool m_running = false;
};

Clock::time_point g_handled;  // when OnEncode has returned
Clock::time_point g_shown;    // the first idle time after: laid out and drawn

void WatchClicks(wxWindow* frame) {
  // The view lets the click go on to the frame once it has handled it.
  frame->Bind(wxEVT_BUTTON, [](wxCommandEvent& event) {
    event.Skip();
    g_handled = Clock::now();
  });
  wxTheApp->Bind(wxEVT_IDLE, [](wxIdleEvent& event) {
    event.Skip();
    if (g_handled != Clock::time_point{} && g_shown == Clock::time_point{}) g_shown = Clock::now();
  });
}

CTarneloView& View() {
  auto& app = *static_cast<CTarneloApp*>(wxTheApp);
  return *dynamic_cast<CTarneloView*>(app.GetMainWnd()->GetActiveView());
}

wxTextCtrl* Box(int id) {
  return dynamic_cast<wxTextCtrl*>(View().FindWindow(id));
}

void Click(int id) {
  wxWindow* button = View().FindWindow(id);
  wxUIActionSimulator sim;
  sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
  PumpFor(50);
  sim.MouseClick();
}

bool AllBoxesShow(const CodingFormValues& expected, const std::string& encoded_box,
                  const std::string& table_box) {
  const auto* encoded = dynamic_cast<const LongTextView*>(View().FindWindow(IDC_ENCODED));
  return GetBoxText(Box(IDC_CODE_TABLE)) == table_box && encoded != nullptr &&
         encoded->GetText() == encoded_box &&
         GetBoxText(Box(IDC_ENTROPY)) != "0" && !expected.m_encodedText.empty();
}

struct ClickFigures {
  double click_to_result = 0;  // ms
  double longest_gap = 0;      // until then
  double gap_after = 0;        // in the second after
};

ClickFigures Measure(std::size_t length) {
  const std::string text = testing::LongSpanishText(length);
  CodingFormValues expected;
  expected.m_text = ToCrLf(text);
  EncodeResult result;
  std::string err;
  if (!Utf8ToWindows1252InPlace(expected.m_text, nullptr, &err) || !RunEncodeRequest(expected, &result, &err))
    std::fprintf(stderr, "%s\n", err.c_str());
  const std::string encoded_box = FormTextToBox(expected.m_encodedText);
  const std::string table_box = FormTextToBox(expected.m_codeTable);

  // A fresh form each time, so the boxes change.
  View().ResetFormValues();
  View().UpdateData(false);
  SetBoxText(Box(IDC_TEXT), text);
  PumpFor(300);

  GapMeter meter;
  meter.Start(1);
  PumpFor(50);
  // The click is queued as the toolkit queues a real one, so the time is the
  // program's own and not the X server's.
  wxWindow* button = View().FindWindow(IDC_ENCODE);
  wxWindow* frame = static_cast<CTarneloApp*>(wxTheApp)->GetMainWnd();
  (void)frame;
  g_handled = {};
  g_shown = {};
  const Clock::time_point& handled = g_handled;
  const Clock::time_point& shown = g_shown;
  meter.Reset();
  const auto start = Clock::now();
  wxCommandEvent click(wxEVT_BUTTON, IDC_ENCODE);
  click.SetEventObject(button);
  button->GetEventHandler()->AddPendingEvent(click);
  while (shown == Clock::time_point{} && Clock::now() - start < std::chrono::seconds(20)) {
    wxYield();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // The block that ends at `shown` has had no tick after it yet.
  const Clock::duration blocked_until_shown = std::max(meter.Longest(), shown - meter.LastTick());
  meter.Reset();
  PumpFor(1000);  // lines laid out later, scrolling into view
  meter.Stop();
  if (!AllBoxesShow(expected, encoded_box, table_box)) {
    std::printf("%7zu characters: the boxes do not show the result\n", length);
    return {};
  }
  std::printf("%7zu characters (encoded text %zu bytes): click to result %.1f ms, "
              "(handler %.1f ms), longest event-loop gap %.1f ms until then, %.1f ms in the "
              "second after\n",
              length, expected.m_encodedText.size(), Ms(shown - start), Ms(handled - start),
              Ms(blocked_until_shown),
              Ms(meter.Longest()));
  return {Ms(shown - start), Ms(blocked_until_shown), Ms(meter.Longest())};
}

// Characters typed one at a time at the end of the text box, each as a key
// of the keyboard reaches the text view (its insert-at-cursor action), so the
// box's and the form's change handlers run as they do for a key. The first
// character of a run takes the undo step; so does the first after the run
// ended (the focus went elsewhere and came back), when the box's text must
// be read out of the toolkit's buffer again.
void MeasureTyping(std::size_t length) {
  wxTextCtrl* box = Box(IDC_TEXT);
  SetBoxText(box, testing::LongSpanishText(length));
  box->SetFocus();
  box->SetInsertionPointEnd();
  PumpFor(1000);
  GtkWidget* scrolled = static_cast<GtkWidget*>(box->GetHandle());
  GtkWidget* view = gtk_bin_get_child(GTK_BIN(scrolled));
  GapMeter meter;
  meter.Start(1);
  PumpFor(50);
  meter.Reset();
  const auto type = [&] {
    const auto start = Clock::now();
    g_signal_emit_by_name(view, "insert-at-cursor", "a");
    const double ms = Ms(Clock::now() - start);
    PumpFor(5);
    return ms;
  };
  std::vector<double> per_key;
  for (int i = 0; i < 41; ++i) per_key.push_back(type());
  View().FindWindow(IDC_ENCODE)->SetFocus();
  PumpFor(50);
  box->SetFocus();
  PumpFor(50);
  const double after_run = type();
  meter.Stop();
  const double first = per_key.front();
  per_key.erase(per_key.begin());
  std::sort(per_key.begin(), per_key.end());
  std::printf("%7zu characters: the first character typed %.2f ms, the next 40 a median of "
              "%.3f ms each (longest %.3f ms), the first after the focus left and came back "
              "%.2f ms; longest event-loop gap %.1f ms\n",
              length, first, per_key[per_key.size() / 2], per_key.back(), after_run, Ms(meter.Longest()));
}

// A file of LENGTH characters of prose (as the window saves it: UTF-8, CR
// LF) opened as the Abrir command opens it: the command itself (read,
// converted, put in the box), then until the toolkit has laid the whole
// text out in the background, and the longest the event loop was blocked.
void MeasureOpen(const std::vector<std::size_t>& lengths, const std::string& dir) {
  auto& app = *static_cast<CTarneloApp*>(wxTheApp);
  for (std::size_t length : lengths) {
    const std::string path = dir + "/abrir.txt";
    {
      const std::string bytes = ToCrLf(testing::LongSpanishText(length));
      std::FILE* file = std::fopen(path.c_str(), "wb");
      if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return;
      }
      std::fclose(file);
    }
    std::vector<double> commands;
    std::vector<double> times;
    std::vector<double> gaps;
    for (int i = 0; i < 3; ++i) {
      app.GetDocTemplate()->OpenDocumentFile("");  // a new, unchanged document between runs
      PumpFor(300);
      GapMeter meter;
      meter.Start(1);
      PumpFor(50);
      meter.Reset();
      const auto start = Clock::now();
      app.GetDocTemplate()->OpenDocumentFile(path);
      commands.push_back(Ms(Clock::now() - start));
      // The toolkit's layout runs in idle steps, the timer's ticks between.
      while (gtk_events_pending() || g_main_context_pending(nullptr)) gtk_main_iteration_do(FALSE);
      times.push_back(Ms(Clock::now() - start));
      PumpFor(500);
      meter.Stop();
      gaps.push_back(Ms(meter.Longest()));
      if (GetBoxText(Box(IDC_TEXT)).empty()) std::printf("the text box does not hold the file\n");
    }
    std::sort(commands.begin(), commands.end());
    std::sort(times.begin(), times.end());
    std::sort(gaps.begin(), gaps.end());
    std::printf("%7zu characters: the open command %.0f ms, laid out whole %.0f ms after the command began, "
                "longest event-loop gap %.0f ms (medians of 3)\n",
                length, commands[1], times[1], gaps[1]);
    std::remove(path.c_str());
  }
}

// A text of LENGTH characters without a space set in the text box, until
// the box has laid it all out: as the box wraps it (by character, for so
// long a word), interleaved with the box's wrap by word and then by
// character, the tag that switches it taken away before the layout (up to
// 50 000 characters). Medians of three.
double SetAndLayOut(std::size_t length, bool word_then_character) {
  wxTextCtrl* box = Box(IDC_TEXT);
  SetBoxText(box, "");
  PumpFor(200);
  GtkWidget* scrolled = static_cast<GtkWidget*>(box->GetHandle());
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(scrolled))));
  const std::string text(length, 'x');
  const auto start = Clock::now();
  SetBoxText(box, text);
  if (word_then_character) {
    GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer);
    if (GtkTextTag* tag = gtk_text_tag_table_lookup(table, "tarnelo-char-wrap"))
      gtk_text_tag_table_remove(table, tag);
  }
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  const double ms = Ms(Clock::now() - start);
  if (GetBoxText(box) != text) std::printf("the box does not hold the text\n");
  return ms;
}

void MeasureSpaceless(const std::vector<std::size_t>& lengths) {
  for (std::size_t length : lengths) {
    std::vector<double> now;
    std::vector<double> before;
    for (int i = 0; i < 3; ++i) {
      now.push_back(SetAndLayOut(length, false));
      // Twenty seconds and more past this.
      if (length <= 50000) before.push_back(SetAndLayOut(length, true));
    }
    std::sort(now.begin(), now.end());
    std::sort(before.begin(), before.end());
    if (before.empty()) {
      std::printf("%7zu characters without a space: set and laid out in %.0f ms\n", length, now[1]);
      continue;
    }
    std::printf("%7zu characters without a space: set and laid out in %.0f ms "
                "(%.0f ms wrapped by word and then by character)\n",
                length, now[1], before[1]);
  }
}

bool Screenshot(const std::string& path) {
  SetBoxText(Box(IDC_TEXT), "En un lugar de la Mancha, de cuyo nombre no quiero acordarme,\n"
                            "no ha mucho tiempo que vivía un hidalgo.");
  Click(IDC_ENCODE);
  PumpFor(1500);
  // Nothing focused inside a box, so no caret is drawn.
  View().FindWindow(IDC_ENCODE)->SetFocus();
  PumpFor(500);
  wxWindow* frame = static_cast<CTarneloApp*>(wxTheApp)->GetMainWnd();
  frame->Raise();
  PumpFor(500);
  const wxRect rect = frame->GetScreenRect();
  wxBitmap bitmap(rect.width, rect.height);
  {
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  }
  return bitmap.ConvertToImage().SaveFile(Utf8(path), wxBITMAP_TYPE_PNG);
}

}  // namespace
}  // namespace tarnelo

int main(int argc, char** argv) {
  std::string screenshot;
  std::vector<std::size_t> lengths;
  std::size_t typing = 0;
  bool spaceless = false;
  bool open = false;
  int rounds = 1;
  if (argc >= 3 && std::string(argv[1]) == "--rounds") {
    rounds = std::max(1, std::atoi(argv[2]));
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  if (argc == 3 && std::string(argv[1]) == "--screenshot") {
    screenshot = argv[2];
  } else if (argc >= 3 && std::string(argv[1]) == "--spaceless") {
    spaceless = true;
    for (int i = 2; i < argc; ++i) lengths.push_back(std::strtoul(argv[i], nullptr, 10));
  } else if (argc >= 3 && std::string(argv[1]) == "--open") {
    open = true;
    for (int i = 2; i < argc; ++i) lengths.push_back(std::strtoul(argv[i], nullptr, 10));
  } else if (argc == 3 && std::string(argv[1]) == "--typing") {
    typing = std::strtoul(argv[2], nullptr, 10);
  } else {
    for (int i = 1; i < argc; ++i) lengths.push_back(std::strtoul(argv[i], nullptr, 10));
  }
  if (lengths.empty()) lengths = {1000, 100000};
  return tarnelo::RunBenchApp("tarnelo_gui_bench", argv, [&](const char* dir) {
    int status = 0;
    if (!screenshot.empty()) {
      status = tarnelo::Screenshot(screenshot) ? 0 : 1;
    } else if (spaceless) {
      tarnelo::MeasureSpaceless(lengths);
    } else if (open) {
      tarnelo::MeasureOpen(lengths, dir);
    } else if (typing > 0) {
      tarnelo::MeasureTyping(typing);
    } else {
      tarnelo::WatchClicks(static_cast<tarnelo::CTarneloApp*>(wxTheApp)->GetMainWnd());
      // Rounds over the lengths, interleaved, and each length's medians.
      std::vector<std::vector<tarnelo::ClickFigures>> figures(lengths.size());
      for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < lengths.size(); ++i) figures[i].push_back(tarnelo::Measure(lengths[i]));
      }
      for (std::size_t i = 0; i < lengths.size() && rounds > 1; ++i) {
        const auto median = [&](double tarnelo::ClickFigures::*field) {
          std::vector<double> values;
          for (const auto& f : figures[i]) values.push_back(f.*field);
          std::sort(values.begin(), values.end());
          return values[values.size() / 2];
        };
        std::printf("%7zu characters, medians of %d: click to result %.1f ms, longest event-loop gap %.1f ms "
                    "until then, %.1f ms in the second after\n",
                    lengths[i], rounds, median(&tarnelo::ClickFigures::click_to_result),
                    median(&tarnelo::ClickFigures::longest_gap), median(&tarnelo::ClickFigures::gap_after));
      }
    }
    return status;
  });
}
