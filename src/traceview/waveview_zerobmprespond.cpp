// The zero-drift editor with a noise graph, which the trace view opens for
// any trace.
#include "calibration/zerobmprespond.h"
#include "traceview/waveview.h"

void CWaveView::OnZeroBmpRespond() {
    auto editor = std::make_shared<CZeroBMPRespond>(this);
    m_pZeroBmpRespond = editor.get();
    // Kept before it opens: opening asks the instrument and may take a while.
    platform::CDialog& window = m_editors.Keep(std::move(editor));
    window.Create(nullptr);
    window.ShowWindow(platform::SW_SHOWMAXIMIZED);
}
