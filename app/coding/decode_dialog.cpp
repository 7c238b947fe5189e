#include "app/coding/decode_dialog.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/coding/hide_on_close.h"
#include "app/text_limit.h"
#include "command/code_book.h"
#include "command/decoder.h"
#include "command/encode_result.h"
#include "platform/accessibility.h"
#include "platform/edit_box.h"
#include "platform/long_text_view.h"
#include "platform/message_map.h"
#include "platform/wx_text.h"
#include "text/cp1252.h"
#include "text/line_breaks.h"
#include "text/utf8.h"

namespace tarnelo {

// One press of "Decodificar": what it decodes, and what came of it. A run on
// the worker thread is owned by both threads until it reports back.
struct DecodeDialog::Run {
  CodeBook code;
  std::string encoded;
  std::vector<std::string> blocks;  // an extension's blocks, by symbol
  std::atomic<bool> stop{false};

  bool decoded = false;
  bool stopped = false;
  std::string text;  // UTF-8, LF line breaks
  std::size_t characters = 0;
  DecodeFault fault;
  std::string err;
};

namespace {

// Pieces small enough that "Cancelar" is taken within a few milliseconds.
constexpr std::size_t kPiece = 1 << 20;

std::string TooLong(const std::string& said, std::uint64_t characters) {
  return DescribeTooLongText(said + " " + GroupDigits(characters) +
                             " caracteres y la ventana decodifica textos de hasta " + GroupDigits(kMaxWindowText));
}

}  // namespace

DecodeDialog::DecodeDialog(wxWindow* parent, LastEncodeResult& source)
    : wxDialog(parent, wxID_ANY, Utf8("Decodificar"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_source(source) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* input_label = new wxStaticText(
      this, wxID_ANY, Utf8("Texto codificado (palabras del código separadas por espacios, o los dígitos seguidos):"));
  sizer->Add(input_label, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP));
  m_input = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(560, 140), wxTE_MULTILINE);
  sizer->Add(m_input, wxSizerFlags(1).Expand().Border());
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_decode = new wxButton(this, kIdDecode, Utf8("&Decodificar"));
  buttons->Add(m_decode, wxSizerFlags().Border(wxRIGHT));
  m_stop = new wxButton(this, kIdStop, Utf8("Ca&ncelar"));
  m_stop->Disable();
  buttons->Add(m_stop, wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, wxID_CANCEL, Utf8("Cerrar")));
  sizer->Add(buttons, wxSizerFlags().Border(wxLEFT | wxRIGHT));
  m_message = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  sizer->Add(m_message, wxSizerFlags().Expand().Border());
  auto* output_label = new wxStaticText(this, wxID_ANY, Utf8("Texto:"));
  sizer->Add(output_label, wxSizerFlags().Border(wxLEFT | wxRIGHT));
  m_output = new LongTextView(this, wxID_ANY, wxDefaultPosition, wxSize(560, 140));
  sizer->Add(m_output, wxSizerFlags(1).Expand().Border());
  SetSizerAndFit(sizer);
  LabelForReaders(m_input, input_label, "Texto codificado");

  LabelForReaders(m_output, output_label, "Texto decodificado");

  // The form's limit, on the box itself: a paste of tens of megabytes would
  // hold the window for a minute while the toolkit lays it out.
  LimitBoxCharacters(m_input, kMaxWindowText, [this](std::uint64_t would_have) {
    m_message->SetLabel(Utf8(TooLong("no se ha añadido al cuadro: el texto codificado tendría", would_have)));
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallHandler([&] { Decode(); }); }, kIdDecode);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Stop(); }, kIdStop);
  // Closed while decoding, the run is given up.
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) Stop();
  });
  HideOnClose(*this);
}

DecodeDialog::~DecodeDialog() {
  Stop();
  // A report it queued is thrown away with this window's pending events.
  if (m_worker.joinable()) m_worker.join();
}

void DecodeDialog::Decode() {
  if (Running()) return;
  m_output->SetText({});
  const std::shared_ptr<const EncodeResult> result = m_source.Get();
  if (result == nullptr || result->SymbolCount() == 0) {
    m_message->SetLabel(Utf8("No hay ningún código todavía: pulse «Codificar» en el formulario con un texto."));
    return;
  }
  auto run = std::make_shared<Run>();
  run->code = CodeBookOf(*result);
  if (!CheckCodeBook(run->code, &run->err)) {
    m_message->SetLabel(Utf8(run->err));
    return;
  }
  // Everything before a fault is digits, spaces and line breaks, one byte a
  // character: the byte offsets are the box's positions.
  run->encoded = ToUtf8(m_input->GetValue());
  // Typing and pasting stop at the limit; this holds whatever put the text
  // in the box.
  if (const std::size_t characters = CountCharacters(run->encoded); characters > kMaxWindowText) {
    m_message->SetLabel(Utf8(TooLong("el texto codificado tiene", characters)));
    m_input->SetFocus();
    return;
  }
  run->blocks = result->blocks;
  if (run->encoded.size() < kBackgroundFrom) {
    const wxBusyCursor busy;
    Perform(*run);
    Finish(run);
    return;
  }
  m_run = run;
  ShowRunning(true);
  m_worker = std::thread([this, run] {
    Perform(*run);
    CallAfter([this, run] { Finish(run); });
  });
}

void DecodeDialog::Stop() {
  if (m_run != nullptr) m_run->stop = true;
}

void DecodeDialog::Finish(const std::shared_ptr<Run>& run) {
  if (run == m_run) {
    if (m_worker.joinable()) m_worker.join();
    m_run.reset();
    ShowRunning(false);
  }
  if (run->stopped) {
    m_message->SetLabel(Utf8("Decodificación cancelada."));
    return;
  }
  if (!run->decoded) {
    m_message->SetLabel(Utf8(run->err));
    const auto from = static_cast<long>(run->fault.offset);
    m_input->SetFocus();
    m_input->SetSelection(from, from + static_cast<long>(std::max<std::uint64_t>(run->fault.length, 1)));
    return;
  }
  m_message->SetLabel(Utf8("Decodificado: " + std::to_string(run->characters) + " caracteres."));
  m_output->SetText(run->text);
}

void DecodeDialog::ShowRunning(bool running) {
  m_decode->Enable(!running);
  m_stop->Enable(running);
  m_input->SetEditable(!running);
  if (running) m_message->SetLabel(Utf8("Decodificando…"));
}

void DecodeDialog::Perform(Run& run) {
  Decoder decoder(run.code);
  // A symbol takes at least one digit.
  std::string symbols(run.encoded.size(), '\0');
  std::size_t total = 0;
  const std::string_view encoded = run.encoded;
  for (std::size_t at = 0; at < encoded.size(); at += kPiece) {
    if (run.stop) {
      run.stopped = true;
      return;
    }
    std::size_t written = 0;
    if (!decoder.Feed(encoded.substr(at, kPiece), reinterpret_cast<unsigned char*>(symbols.data()) + total,
                      &written, &run.fault, &run.err))
      return;
    total += written;
  }
  if (!decoder.Finish(&run.fault, &run.err)) return;
  symbols.resize(total);
  // An extension's symbols stand for blocks of the source's symbols.
  if (!run.blocks.empty()) {
    std::string expanded;
    for (const char s : symbols) expanded += run.blocks[static_cast<unsigned char>(s)];
    symbols = std::move(expanded);
  }
  run.characters = symbols.size();
  run.text = ToLf(Windows1252ToUtf8(symbols));
  run.decoded = true;
}

}  // namespace tarnelo
