/*
 * Binds control objects and strings to controls found through GetDlgItem, so the dialog's window
 * must be built before the first exchange runs.
 */
#include "platform/DataExchange.h"

#include "platform/Dialog.h"

void DDX_Control(CDataExchange* pDX, int controlId, CWnd& control) {
    if (control.GetSafeHwnd() == nullptr)
        control.Attach(pDX->m_pDlgWnd->GetDlgItem(controlId)->GetSafeHwnd());
}

void DDX_Text(CDataExchange* pDX, int controlId, std::string& value) {
    CWnd* field = pDX->m_pDlgWnd->GetDlgItem(controlId);
    if (pDX->m_bSaveAndValidate)
        value = field->GetWindowText();
    else if (field->GetWindowText() != value)
        field->SetWindowText(value);
}
