/*
 * Sets up the event-table child window in two steps: creation registers the frame in theApp, and a
 * separate layout message sizes it from its parent's client area.
 */
#include "events/eventframe.h"

#include "appstate/verdanex.h"

namespace {
constexpr unsigned kLayoutMessage = platform::WM_USER + 1;
}

CEventFrame::CEventFrame() {
    OnMessage(kLayoutMessage, [this](std::uintptr_t, std::intptr_t) { return OnLayoutFrame(); });
}

bool CEventFrame::PreCreateWindow(platform::CreateStruct& cs) {
    cs.style &= ~platform::WS_THICKFRAME;
    return platform::CMDIChildWnd::PreCreateWindow(cs);
}

int CEventFrame::OnCreate() {
    // A failed base creation leaves before theApp is given a pointer to this frame.
    if (platform::CMDIChildWnd::OnCreate() == -1) return -1;
    EnableSystemClose(false);
    theApp.m_hEventFrame = this;
    return 0;
}

platform::Rect CEventFrame::LayoutRect(const platform::Rect& client) {
    const int w = client.Width(), h = client.Height();
    // Subtracting the truncated fifth keeps the bottom edge exactly at h: a height of 503 gives y
    // 403 and height 100.
    return platform::Rect::FromXYWH(0, h - h / 5, w, h / 5);
}

long CEventFrame::OnLayoutFrame() {
    SetWindowPos(LayoutRect(GetParentClientRect()));
    return 0;
}
