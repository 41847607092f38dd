// The Setup sheet.
#include "settings/sheet.h"

Csheet::Csheet(std::string caption, platform::CWnd* parent, int selectPage)
    : CPropertySheet(std::move(caption), parent, selectPage) {}

bool Csheet::OnInitDialog() {
    return CPropertySheet::OnInitDialog();
}
