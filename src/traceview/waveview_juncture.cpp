// The splice parameter editor, opened from the trace window's menu for any
// trace.
#include "calibration/juncture.h"
#include "traceview/waveview.h"

void CWaveView::OnJuncture() {
    CJuncture dlg(nullptr);
    dlg.DoModal();
}
