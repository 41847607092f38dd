#include "traceview/waveview.h"

#include "app/verdanex.h"
#include "core/tracerecords.h"
#include "traceview/waveform.h"

namespace {
// The scatter coefficient the thresholds start with.
const char* const g_strDefaultScatterCoeff = "-79";
}  // namespace

CWaveView::CWaveView() : platform::CFormView(WaveFormTemplate()) {
    // Every slot starts empty, with its full and visible range 0..100 by
    // 0..50 dB.
    InitTraceSlotsForView();
    const double full =
        theApp.m_TraceSlot[theApp.m_byCurSlot < TRACE_SLOT_COUNT ? theApp.m_byCurSlot : 0]
            .Params.dFullYEnd;
    const double parts[9] = {5, 4, 2.5, 2, 1, 0.8, 0.5, 0.2, 0.1};
    for (int i = 0; i < 9; ++i) m_dYSpan[i] = full * parts[i] / 5;

    theApp.m_LimitParam.strSpliceLimit = "ALL";
    theApp.m_LimitParam.strSlopeLimitValue = "ALL";
    theApp.m_LimitParam.strReflecLimitValue = "ALL";
    theApp.m_LimitParam.strFiberEndLimit = "ALL";
    theApp.m_LimitParam.strScatterCoeff = g_strDefaultScatterCoeff;

    m_nDistanceUnit = 0;
    theApp.m_bTwoPerPage = 0;
    theApp.m_bFourPerPage = 0;
    theApp.m_bSecondEmpty = 0;
    theApp.m_bLastPagePartial = 0;
    theApp.m_nLastPageCount = 0;
}

CWaveView::~CWaveView() = default;

int CWaveView::OnCreate() {
    if (platform::CFormView::OnCreate() == -1) return -1;
    SetTimer(kPollTimer, kPollPeriodMs);
    theApp.m_pWaveView = this;
    return 0;
}

void CWaveView::OnInitialUpdate() {
    platform::CFormView::OnInitialUpdate();
}

void CWaveView::OnTimer(int id) {
    // The remote-measurement poll does nothing until a measurement runs.
    platform::CFormView::OnTimer(id);
}
