#pragma once
// The main frame: a window with the shared menu, the toolbar, the status bar
// and the document area that holds the trace and event-table windows. Its
// title and toolbar tips follow the language index.
#include <string>

#include "platform/frame.h"

class CMainFrame : public platform::CMDIFrameWnd {
public:
    CMainFrame();

    bool PreCreateWindow(platform::CreateStruct& cs) override;
    int OnCreate() override;
    std::string OnToolTipText(int id) override;

    // The frame's title for a language index; empty for any other index.
    static std::string TitleFor(int language);
    // The tip of toolbar button id for a language index; empty when it has none.
    static std::string ToolTipFor(int id, int language);
};
