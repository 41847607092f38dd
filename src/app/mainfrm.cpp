/*
 * Builds the main frame with its toolbar and status bar, takes its title and tips from the
 * language index, and lays out the two child frames. Layout can happen twice: LayOutChildFrames
 * records the client size it worked for, and after LayOutAgainWhenMaximised a later size change in
 * the maximised frame triggers it once more.
 */
#include "app/mainfrm.h"

#include <cstdio>

#include "app/appresources.h"
#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "events/eventframe.h"
#include "traceview/waveframe.h"

CMainFrame::CMainFrame() = default;

std::string CMainFrame::TitleFor(int language) {
    return LangText({"Quorlix analysis software", "Quorlix分析软件",
                     "Кворликс анализа программного обеспечения"},
                    language);
}

bool CMainFrame::PreCreateWindow(platform::CreateStruct& cs) {
    if (!platform::CMDIFrameWnd::PreCreateWindow(cs)) return false;
    // No sizing border, and the document's name stays out of the title.
    cs.style &= ~(platform::WS_THICKFRAME | platform::FWS_ADDTOTITLE);
    const std::string title = TitleFor(theApp.m_nLanguage);
    // An index without a title leaves the one already in cs.
    if (!title.empty()) cs.title = title;
    return true;
}

int CMainFrame::OnCreate() {
    // Returning -1 reports that creation failed; the base frame must exist before the bars are
    // added to it.
    if (platform::CMDIFrameWnd::OnCreate() == -1) return -1;
    if (!CreateToolBar(kToolBar128)) {
        std::fputs("Failed to create toolbar\n", stderr);
        return -1;
    }
    if (!CreateStatusBar({ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL})) {
        std::fputs("Failed to create status bar\n", stderr);
        return -1;
    }
    // Menu items whose command nothing handles stay enabled and do nothing.
    SetAutoMenuEnable(false);
    return 0;
}

std::string CMainFrame::ToolTipFor(int id, int language) {
    struct Tip {
        int id;
        LangTexts text;
    };
    static const Tip kTips[] = {
        {ID_OPEN_SOR, {"Open", "打开", "открытый"}},
        {ID_FILE_PRINT, {"Print", "打印", "печати"}},
        {ID_APP_ABOUT, {"About", "关于", "о"}},
        {ID_LINK, {"Connect", "连接", "Ссылка"}},
        {ID_SHEET, {"Remote", "远程测量", "удаленный"}},
    };
    for (const Tip& t : kTips)
        if (t.id == id) return LangText(t.text, language);
    // Empty for an unlisted button, just as a listed one is for an unknown language.
    return {};
}

std::string CMainFrame::OnToolTipText(int id) {
    // The tip buffer holds 80 characters with its terminating zero.
    std::string tip = ToolTipFor(id, theApp.m_nLanguage);
    if (tip.size() > 79) tip.resize(79);
    return tip;
}

void CMainFrame::LayOutChildFrames() {
    // Recorded before the messages go out, so OnMDIClientSize can compare later sizes with it.
    // Either frame may be null and is then skipped.
    m_rcLaidOut = GetMDIClientRect();
    if (theApp.m_hEventFrame) theApp.m_hEventFrame->SendMessage(WM_LAYOUT_FRAME);
    if (theApp.m_hWaveFrame) theApp.m_hWaveFrame->SendMessage(WM_LAYOUT_FRAME);
}

void CMainFrame::OnMDIClientSize(int cx, int cy) {
    if (!m_bAwaitMaximised || !IsZoomed()) return;
    // A report of the size already laid out leaves the wait armed, so the real change is still
    // caught.
    if (cx == m_rcLaidOut.Width() && cy == m_rcLaidOut.Height()) return;
    // Cleared before the layout, so a size report arriving during it cannot start another.
    m_bAwaitMaximised = false;
    LayOutChildFrames();
}
