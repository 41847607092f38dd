// The instrument popup's Terminal: the dialog of preset commands, modal.
#include "remote/terminal.h"
#include "traceview/waveview.h"

void CWaveView::OnTerminal() {
    CTerminal dlg(nullptr);
    dlg.DoModal();
}
