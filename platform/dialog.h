// A modal dialog laid out by a dialog template.
#pragma once

#include <wx/dialog.h>

#include "platform/data_exchange.h"
#include "platform/object.h"

namespace tarnelo {

class CDialog : public wxDialog, public CObject {
 public:
  CDialog(unsigned template_id, wxWindow* parent)
      : m_nIDTemplate(template_id), m_pParentWnd(parent) {}

  // Loads the template, shows the dialog and returns the id of the button
  // that closed it (wxID_OK, wxID_CANCEL), or -1 when it could not be made.
  int DoModal();

  bool UpdateData(bool save_and_validate = true);
  virtual bool OnInitDialog();
  virtual void DoDataExchange(CDataExchange*) {}

 private:
  unsigned m_nIDTemplate;
  wxWindow* m_pParentWnd;
};

}  // namespace tarnelo
