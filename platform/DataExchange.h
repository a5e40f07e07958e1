// Data exchange between a dialog's members and its controls.
#pragma once

#include "platform/Afx.h"

#include <string>

class CDialog;
class CWnd;

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate; // true: from the controls into the members
};

// Attaches the control object to the dialog's control once; later exchanges do nothing.
void DDX_Control(CDataExchange* pDX, int controlId, CWnd& control);

// Moves an edit control's text; towards the control only when it differs.
void DDX_Text(CDataExchange* pDX, int controlId, std::string& value);
