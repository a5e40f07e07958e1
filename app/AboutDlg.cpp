/*
 * Gives the About box its template; CDialog does the rest.
 */
#include "app/AboutDlg.h"

#include "res/Templates.h"

CAboutDlg::CAboutDlg() : CDialog(kAboutDialogTemplate) {}
