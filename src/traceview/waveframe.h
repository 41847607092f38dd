#pragma once
// The trace window's frame: no sizing border, a greyed Close, and its place
// in the top four fifths of the document area, taken once at start-up.
#include "platform/core/geometry.h"
#include "platform/shell/frame.h"

class CWaveFrame : public platform::CMDIChildWnd {
public:
    CWaveFrame();

    bool PreCreateWindow(platform::CreateStruct& cs) override;
    int OnCreate() override;
    // The layout message (WM_USER+1): takes the top part of the document area.
    long OnLayoutFrame();

    // The frame's place in a document area of the given client rectangle:
    // x 0, y 0, the full width, the height less a fifth (integer division).
    static platform::Rect LayoutRect(const platform::Rect& client);
};
