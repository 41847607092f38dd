// The automatic calibration dialog, opened from the trace window's menu for
// instruments of the SK7710 family only (the connected one, else the current
// trace's).
#include "appstate/langtext.h"
#include "appstate/modelunknown.h"
#include "appstate/verdanex.h"
#include "calibration/autoamend.h"
#include "core/models.h"
#include "traceview/waveview.h"

void CWaveView::OnAutoAmend() {
    if (RefuseUnknownModel()) return;
    if (!IsSkModel(theApp.ExchangeModel())) {
        // Nothing is shown in Russian or the other languages.
        if (theApp.m_nLanguage == 0 || theApp.m_nLanguage == 1)
            LangMessageBox({"This machine has not the functiomn.", "本机无此功能。", ""});
        return;
    }
    CAutoAmend dlg(nullptr);
    dlg.DoModal();
}
