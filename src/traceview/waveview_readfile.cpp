// The OTDR menu's file transfer (reached by its command id): the dialog that
// lists the instrument's files and receives the ticked ones.
#include "remote/readfile.h"
#include "traceview/waveview.h"

void CWaveView::OnReadOtdrFile() {
    CReadFile dlg(this);
    dlg.DoModal();
}
