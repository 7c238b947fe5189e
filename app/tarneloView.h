// The coding form: the view that holds the six coding form values, shows
// them in dialog template 101 and runs the encode request between its two
// transfers.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/last_result.h"
#include "command/encode_request.h"
#include "platform/form_view.h"

namespace tarnelo {

class CTarneloDoc;

class CTarneloView : public CFormView, public CodingFormValues {
  TARNELO_DECLARE_DYNCREATE(CTarneloView)

 public:
  CTarneloView();
  ~CTarneloView() override;

  CTarneloDoc* GetDocument() const;
  bool PreCreateWindow() override;
  void OnInitialUpdate() override;

  void OnEncode();

  // For the document: the text box's text, and a text read from a file,
  // which replaces it and the results of the old text.
  std::string GetDocumentText() const;
  void TakeDocumentText(std::string box_utf8);
  // A new document: the values the form starts with.
  void ResetFormValues();

  // The last result, for the windows beside the form: of the last
  // "Codificar", the form's or the source dialog's; none after a new or
  // opened document, as the form's boxes then show.
  LastEncodeResult& LastResult() { return m_lastResult; }
  // The "Código" menu's state and dialogs.
  class CodeMenu& Code() { return *m_codeMenu; }
  // The order the order box shows when it holds one, else the last one read.
  std::int32_t OrderShown();

  void AssertValid() const override;
  void Dump(std::ostream& dc) const override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCreateControls() override;

 private:
  bool HoldsTarneloDocument() const;
  // The two values a command takes from the form, the order and the text,
  // in the form's order. The four results are only ever written: reading
  // them back would convert megabytes of encoded text to get what the
  // request replaces.
  void ExchangeInputs(CDataExchange* pDX);
  [[nodiscard]] bool ReadInputs();
  void OnChangeText();
  void OnChangeOrder() {}
  void OnChangeEncoded() {}
  void OnChangeCodeTable() {}

  std::optional<std::string> m_documentText;  // until the initial update shows it
  LastEncodeResult m_lastResult;
  std::unique_ptr<class CodeViews> m_codeViews;  // the "Ver" menu's windows
  std::unique_ptr<class CodeMenu> m_codeMenu;  // the "Código" menu
};

}  // namespace tarnelo
