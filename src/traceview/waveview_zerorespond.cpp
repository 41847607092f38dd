// The zero-drift table editor the trace view opens, refused for the RM5100
// (the connected instrument, else the current trace's), which has no such
// table; an editor already open refuses its Read and Tran once an RM5100 is
// connected.
#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "calibration/editorfamily.h"
#include "calibration/zerorespond.h"
#include "traceview/waveview.h"

void CWaveView::OnZeroRespond() {
    if (!FamilyTakes(EditorFamily::ZeroDrift, theApp.ExchangeModel())) {
        // Nothing is shown in Russian or the other languages.
        if (theApp.m_nLanguage == 0 || theApp.m_nLanguage == 1)
            LangMessageBox({"This machine has not the functiomn.", "本机无此功能。", ""});
        return;
    }
    auto editor = std::make_shared<CZeroRespond>(this);
    m_pZeroRespond = editor.get();
    // Kept before it opens: opening asks the instrument and may take a while.
    platform::CDialog& window = m_editors.Keep(std::move(editor));
    window.Create(nullptr);
    window.ShowWindow(platform::SW_SHOWMAXIMIZED);
}
