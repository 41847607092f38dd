#pragma once
// The main frame: a window with the shared menu, the toolbar, the status bar
// and the document area that holds the trace and event-table windows. Its
// title and toolbar tips follow the language index.
#include <string>

#include "platform/shell/frame.h"

class CMainFrame : public platform::CMDIFrameWnd {
public:
    CMainFrame();

    bool PreCreateWindow(platform::CreateStruct& cs) override;
    int OnCreate() override;
    std::string OnToolTipText(int id) override;
    void OnMDIClientSize(int cx, int cy) override;

    // Sends the layout message to the event-table frame, then to the trace
    // frame, and remembers the document area's size they were laid out for.
    void LayOutChildFrames();
    // Start-up shows the frame maximised, but on a desktop the window manager
    // gives it that size only later: the children are laid out once more the
    // first time the document area changes size while the frame has its
    // maximised size.
    void LayOutAgainWhenMaximised() { m_bAwaitMaximised = true; }

    // The frame's title for a language index; empty for any other index.
    static std::string TitleFor(int language);
    // The tip of toolbar button id for a language index; empty when it has none.
    static std::string ToolTipFor(int id, int language);

private:
    bool m_bAwaitMaximised = false;
    platform::Rect m_rcLaidOut;
};
