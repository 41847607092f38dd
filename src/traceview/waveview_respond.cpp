// The commands that open the frequency-response table editors. Each use
// opens a new editor, whose first read from the instrument runs while its
// window is created; the view keeps every editor it opened and points at the
// latest of each layout.
#include "calibration/respond.h"
#include "calibration/respondnew.h"
#include "traceview/waveview.h"

void CWaveView::OnRespond() {
    m_pRespond = &m_editors.Keep(std::make_shared<CRespond>(this));
    m_pRespond->Create(this);
    m_pRespond->ShowWindow(platform::SW_SHOWMAXIMIZED);
}

void CWaveView::OnRespondNew() {
    m_pRespondNew = &m_editors.Keep(std::make_shared<CRespondNew>(this));
    m_pRespondNew->Create(this);
    m_pRespondNew->ShowWindow(platform::SW_SHOWMAXIMIZED);
}
