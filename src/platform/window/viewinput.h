#pragma once
// Mouse, key and scroll-bar messages of a view as the trace window needs
// them: button presses, moves and releases with the button and Shift flags,
// every key message of the view and its controls before they see it (a
// message filter), and the code of each scroll-bar action.
//
// No Qt here: callers above the platform layer use these declarations only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/window/ctl_hooks.h"  // virtual-key codes
#include "platform/window/wnd.h"

namespace platform {

// A hook put on a window by the functions below. It stays while the token
// lives; destroying or resetting the token takes it off.
using InputHook = ControlHook;

// Mouse messages and their key-state flags.
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;

// Key messages.
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;

// Scroll-bar codes.
constexpr unsigned SB_LINEUP = 0;
constexpr unsigned SB_LINEDOWN = 1;
constexpr unsigned SB_PAGEUP = 2;
constexpr unsigned SB_PAGEDOWN = 3;
constexpr unsigned SB_THUMBPOSITION = 4;
constexpr unsigned SB_THUMBTRACK = 5;
constexpr unsigned SB_TOP = 6;
constexpr unsigned SB_BOTTOM = 7;
constexpr unsigned SB_ENDSCROLL = 8;

// A mouse message: msg, the key-state flags (buttons held after the event,
// Shift, Ctrl) and the point in the window's client coordinates (where its
// controls are placed).
struct MouseMessage {
    unsigned msg = 0;
    unsigned flags = 0;
    Point pt;
};
// Mouse messages on the window itself and on the listed controls (controls
// that, like a picture, let the mouse through to their window). The handler
// answers true when it took the message.
InputHook HookViewMouse(CWnd& wnd, const std::vector<int>& transparentIds,
                        std::function<bool(const MouseMessage&)> handler);

// Every key message for the window or one of its controls, before the
// control sees it: WM_KEYDOWN and WM_KEYUP with the virtual-key code, and
// WM_CHAR with the character's code after the key-down of a key that types
// one (Enter gives 0x0D). The handler answers true to swallow the message.
InputHook HookKeyMessages(CWnd& wnd, std::function<bool(unsigned msg, unsigned code)> handler);

// The state of a modifier key (VK_SHIFT, VK_CONTROL) as of the key message
// being handled: negative while the key is held. Outside a key message, the
// keyboard's state of the moment.
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
short GetKeyState(int vk);

// Each action on scroll bar id of the window: the code and, for thumb
// tracking, the position it is dragged to. The bar's position afterwards is
// the one the handler leaves (SetScrollPos), not Qt's own step.
InputHook HookScrollCodes(CWnd& wnd, int id, std::function<void(unsigned code, int pos)> handler);

// The dotted rubber band a user drags over a window (client coordinates of
// the window's controls); it only shows the band, the caller decides what
// the drag means.
class CRubberBand {
public:
    CRubberBand();
    ~CRubberBand();
    CRubberBand(const CRubberBand&) = delete;
    CRubberBand& operator=(const CRubberBand&) = delete;

    void Begin(CWnd& wnd, Point start);
    void Move(Point to);
    void End();
    bool IsTracking() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
