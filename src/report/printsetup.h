#pragma once
// The application's printer settings as the printing library reads and
// changes them.
#include <string>

#include "platform/draw/drawcontext.h"

namespace report {

// Resets pDC to the orientation (1 portrait, 2 landscape; any other value
// does nothing): a print job takes it from its next page on. The
// application's settings themselves are not changed.
void SetPrinterOrientation(platform::CDC* pDC, int nOrientation);
// The device name of the application's printer settings (empty when the
// machine has no printer).
std::string GetPrinterDeviceName();

}  // namespace report
