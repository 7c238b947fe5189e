// The "Código" menu: decoding with the last code, a source given by its
// probabilities, a code written by hand checked, and the choice of the minimum-variance code, for this run
// only: every start builds the usual code, whatever an older profile says.
// Its commands reach the form, which the frame asks first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>  // wx/weakref.h needs it and does not include it

#include <wx/weakref.h>

#include "app/coding/check_dialog.h"
#include "app/coding/decode_dialog.h"
#include "app/coding/source_dialog.h"
#include "app/last_result.h"
#include "engine/limits.h"

class wxWindow;

namespace tarnelo {

class CodeMenu {
 public:
  // `form_order` gives the order the form shows, which the source dialog
  // starts with; the dialog's codes go to `source`, for the windows that
  // follow it, and never to the form.
  CodeMenu(wxWindow* form, LastEncodeResult& source, std::function<std::int32_t()> form_order);

  // Where the form's "Codificar" puts merged nodes: above equal weights
  // while "Código de mínima varianza" is checked.
  MergedNodePlace Place() const {
    return m_minimumVariance ? MergedNodePlace::kAboveEqual : MergedNodePlace::kBelowEqual;
  }
  bool MinimumVariance() const { return m_minimumVariance; }

  // Opens (or raises) the dialogs, as their commands do.
  DecodeDialog* OpenDecode();
  SourceDialog* OpenSource();
  CheckDialog* OpenCheck();

 private:
  void ToggleMinimumVariance();
  // The source dialog's "Codificar": the code at this run's placement of
  // merged nodes, made the last result.
  [[nodiscard]] bool EncodeSourceForViews(const Source& source, std::int32_t order, EncodeResult* result,
                                          std::string* err);

  wxWindow* m_form;
  LastEncodeResult& m_source;
  std::function<std::int32_t()> m_formOrder;
  bool m_minimumVariance = false;
  wxWeakRef<DecodeDialog> m_decode;
  wxWeakRef<SourceDialog> m_sourceDialog;
  wxWeakRef<CheckDialog> m_check;
};

}  // namespace tarnelo
