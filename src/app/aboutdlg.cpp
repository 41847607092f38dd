#include "app/aboutdlg.h"

#include "app/appresources.h"
#include "app/verdanex.h"

CAboutDlg::CAboutDlg() : platform::CDialog(kAboutDialog) {}

bool CAboutDlg::OnInitDialog() {
    platform::CDialog::OnInitDialog();
    theApp.ApplyDialogLanguage(*this, IDD_ABOUTBOX);
    return true;
}
