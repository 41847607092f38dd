#pragma once
// The event-table window's frame: no sizing border, a greyed Close, and its
// place in the bottom fifth of the document area, taken once at start-up.
#include "platform/core/geometry.h"
#include "platform/shell/frame.h"

class CEventFrame : public platform::CMDIChildWnd {
public:
    CEventFrame();

    bool PreCreateWindow(platform::CreateStruct& cs) override;
    int OnCreate() override;
    // The layout message (WM_USER+1): takes the bottom fifth of the area.
    long OnLayoutFrame();

    // x 0, y H - H/5, the full width, H/5 high (integer division).
    static platform::Rect LayoutRect(const platform::Rect& client);
};
