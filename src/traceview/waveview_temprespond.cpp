// The command that opens the temperature-drift editor, modally.
#include "calibration/temperaturerespond.h"
#include "traceview/waveview.h"

void CWaveView::OnTempRespond() {
    CTemperatureRespond dlg;
    dlg.DoModal();
}
