#include "app/coding/decode_dialog.h"

#include <string>
#include <utility>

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
#include "platform/message_map.h"
#include "platform/wx_text.h"
#include "text/cp1252.h"
#include "text/line_breaks.h"
#include "text/utf8.h"

namespace tarnelo {

DecodeDialog::DecodeDialog(wxWindow* parent, LastEncodeResult& source)
    : wxDialog(parent, wxID_ANY, Utf8("Decodificar"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_source(source) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, Utf8("Texto codificado (palabras del código separadas por espacios, o los dígitos seguidos):")),
             wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP));
  m_input = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(560, 140), wxTE_MULTILINE);
  sizer->Add(m_input, wxSizerFlags(1).Expand().Border());
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdDecode, Utf8("&Decodificar")), wxSizerFlags().Border(wxRIGHT));
  buttons->Add(new wxButton(this, wxID_CANCEL, Utf8("Cerrar")));
  sizer->Add(buttons, wxSizerFlags().Border(wxLEFT | wxRIGHT));
  m_message = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  sizer->Add(m_message, wxSizerFlags().Expand().Border());
  sizer->Add(new wxStaticText(this, wxID_ANY, Utf8("Texto:")), wxSizerFlags().Border(wxLEFT | wxRIGHT));
  m_output = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(560, 140),
                            wxTE_MULTILINE | wxTE_READONLY);
  sizer->Add(m_output, wxSizerFlags(1).Expand().Border());
  SetSizerAndFit(sizer);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallHandler([&] { Decode(); }); }, kIdDecode);
  HideOnClose(*this);
}

void DecodeDialog::Decode() {
  m_output->Clear();
  const std::shared_ptr<const EncodeResult> result = m_source.Get();
  std::string err;
  const CodeBook code = result ? CodeBookOf(*result) : CodeBook{};
  if (result == nullptr || result->SymbolCount() == 0) {
    m_message->SetLabel(Utf8("No hay ningún código todavía: pulse «Codificar» en el formulario con un texto."));
    return;
  }
  if (!CheckCodeBook(code, &err)) {
    m_message->SetLabel(Utf8(err));
    return;
  }
  // A long text takes the box a while to lay out once decoded.
  const wxBusyCursor busy;
  // Everything before a fault is digits, spaces and line breaks, one byte a
  // character: the byte offsets are the box's positions.
  const std::string encoded = ToUtf8(m_input->GetValue());
  // The form's limit: a longer text is for tarnelo-cli, and its decoded
  // text would hold the window for seconds.
  if (const std::size_t characters = CountCharacters(encoded); characters > kMaxWindowText) {
    m_message->SetLabel(Utf8(DescribeTooLongText("el texto codificado tiene " + GroupDigits(characters) +
                                                 " caracteres y la ventana decodifica textos de hasta " +
                                                 GroupDigits(kMaxWindowText))));
    m_input->SetFocus();
    return;
  }
  std::string text;
  DecodeFault fault;
  if (!DecodeText(code, encoded, &text, &fault, &err)) {
    m_message->SetLabel(Utf8(err));
    const auto from = static_cast<long>(fault.offset);
    m_input->SetFocus();
    m_input->SetSelection(from, from + static_cast<long>(std::max<std::uint64_t>(fault.length, 1)));
    return;
  }
  // An extension's symbols stand for blocks of the source's symbols.
  if (!result->blocks.empty()) {
    std::string symbols;
    for (const char s : text) symbols += result->blocks[static_cast<unsigned char>(s)];
    text = std::move(symbols);
  }
  m_message->SetLabel(Utf8("Decodificado: " + std::to_string(text.size()) + " caracteres."));
  m_output->ChangeValue(Utf8(ToLf(Windows1252ToUtf8(text))));
}

}  // namespace tarnelo
