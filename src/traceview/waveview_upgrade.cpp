// Command 32779: the program download dialog, modal.
#include "remote/upgrade.h"
#include "traceview/waveview.h"

void CWaveView::OnUpgrade() {
    CUpgrade dlg(this);
    dlg.DoModal();
}
