#include "platform/dialog.h"

#include <wx/xrc/xmlres.h>

#include "platform/resources.h"

namespace tarnelo {

int CDialog::DoModal() {
  // Dialog units are measured on the dialog's own font, so it goes on first.
  SetFont(TemplateFont());
  if (!wxXmlResource::Get()->LoadDialog(this, m_pParentWnd, ResourceName(m_nIDTemplate)))
    return -1;
  if (!OnInitDialog()) return -1;
  return ShowModal();
}

bool CDialog::UpdateData(bool save_and_validate) {
  CDataExchange dx(this, save_and_validate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

}  // namespace tarnelo
