/*
 * Works on a copy of the application's printer settings, of which only the orientation reaches the
 * device context and only the name the caller.
 */
#include "report/printsetup.h"

#include "platform/print/printsettings.h"

namespace report {

void SetPrinterOrientation(platform::CDC* pDC, int nOrientation) {
    if (!pDC || (nOrientation != 1 && nOrientation != 2)) return;
    platform::DEVMODE dm = platform::GetAppPrinterSettings();
    dm.dmOrientation = nOrientation;
    pDC->ResetDC(dm.dmOrientation);
}

std::string GetPrinterDeviceName() {
    return platform::GetAppPrinterSettings().dmDeviceName;
}

}  // namespace report
