/*
 * Sets up the trace window's frame: creation strips the sizing border and publishes the frame in
 * theApp, and a later layout message sizes it from its parent's client area.
 */
#include "traceview/waveframe.h"

#include "appstate/verdanex.h"

namespace {
constexpr unsigned kLayoutMessage = platform::WM_USER + 1;
}

CWaveFrame::CWaveFrame() {
    OnMessage(kLayoutMessage, [this](std::uintptr_t, std::intptr_t) { return OnLayoutFrame(); });
}

bool CWaveFrame::PreCreateWindow(platform::CreateStruct& cs) {
    cs.style &= ~platform::WS_THICKFRAME;
    return platform::CMDIChildWnd::PreCreateWindow(cs);
}

int CWaveFrame::OnCreate() {
    if (platform::CMDIChildWnd::OnCreate() == -1) return -1;
    // The trace window stays open for the whole run.
    EnableSystemClose(false);
    theApp.m_hWaveFrame = this;
    return 0;
}

platform::Rect CWaveFrame::LayoutRect(const platform::Rect& client) {
    const int w = client.Width(), h = client.Height();
    // The division truncates before the subtraction: a height of 604 gives 604 - 120 = 484.
    return platform::Rect::FromXYWH(0, 0, w, h - h / 5);
}

long CWaveFrame::OnLayoutFrame() {
    SetWindowPos(LayoutRect(GetParentClientRect()));
    return 0;
}
