// "Decodificar...": an encoded text pasted in, decoded with the code of the
// last "Codificar", and the text shown; or the fault, with the offending
// word selected in the pasted text.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <wx/dialog.h>

#include "app/last_result.h"

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace tarnelo {

class LongTextView;

class DecodeDialog : public wxDialog {
 public:
  static constexpr int kIdDecode = 0x7280;
  static constexpr int kIdStop = 0x7281;
  // A text longer than this is decoded on a thread of its own, the window
  // answering and "Cancelar" stopping it; a shorter one takes well under a
  // tenth of a second where it is.
  static constexpr std::size_t kBackgroundFrom = 1 << 20;

  DecodeDialog(wxWindow* parent, LastEncodeResult& source);
  ~DecodeDialog() override;

  wxTextCtrl* Input() const { return m_input; }
  // The decoded text: a view that draws only the lines in sight, so that
  // millions of characters show at once.
  LongTextView* Output() const { return m_output; }
  wxStaticText* Message() const { return m_message; }
  wxButton* StopButton() const { return m_stop; }

  // What the "Decodificar" button does. A long text goes on decoding after
  // it returns, until Running() is false.
  void Decode();
  bool Running() const { return m_worker.joinable(); }
  // What "Cancelar" does: the run stops between two pieces, and nothing of
  // it is shown.
  void Stop();

 private:
  struct Run;
  // Decodes `run` on whichever thread calls it.
  static void Perform(Run& run);
  void Finish(const std::shared_ptr<Run>& run);
  void ShowRunning(bool running);

  LastEncodeResult& m_source;
  wxTextCtrl* m_input;
  LongTextView* m_output;
  wxStaticText* m_message;
  wxButton* m_decode;
  wxButton* m_stop;
  std::thread m_worker;
  std::shared_ptr<Run> m_run;
};

}  // namespace tarnelo
