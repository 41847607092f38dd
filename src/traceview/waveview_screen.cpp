// The Tool menu's "Print OTDR Screen": the screen-capture dialog of the
// connected instrument's model.
#include "appstate/modelunknown.h"
#include "appstate/verdanex.h"
#include "core/models.h"
#include "remote/screenprinting.h"
#include "remote/screenprintingsk7730.h"
#include "traceview/waveview.h"

void CWaveView::OnScreenPrinting() {
    // Which dialog goes by the connected model: while it is unknown neither
    // can be chosen, and the user is told so rather than that the
    // connection failed.
    if (RefuseUnknownModel()) return;
    if (IsSkModel(theApp.m_strModel)) {
        CScreenPrintingSK7730 dlg(nullptr);
        dlg.DoModal();
    } else {
        CScreenPrinting dlg(nullptr);
        dlg.DoModal();
    }
}
