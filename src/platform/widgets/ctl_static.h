#pragma once
// Static controls beyond their text: a picture control that holds a bitmap
// and takes the bitmap's size, and a static text's own font and text colour.
#include "platform/draw/drawcontext.h"
#include "platform/window/wnd.h"

namespace platform {

// A handle on a static control of a window (copies name the same control).
class CStatic {
public:
    CStatic() = default;
    explicit CStatic(CWnd* control) : m_control(control) {}
    // Binds the handle to the control id of parent.
    bool SubclassDlgItem(int id, CWnd* parent);
    bool IsValid() const;
    CWnd* Control() const { return m_control; }

    // Shows bitmap at its own size (top-left corner unchanged) and returns
    // the bitmap the control held before, empty when none. An empty bitmap
    // clears the picture.
    CBitmap SetBitmap(const CBitmap& bitmap);
    // The bitmap the control holds, empty when none.
    CBitmap GetBitmap() const;

    // The text's font and colour.
    void SetFont(const CFont& font);
    CFont GetFont() const;
    void SetTextColor(COLORREF cr);

private:
    CWnd* m_control = nullptr;
};

}  // namespace platform
