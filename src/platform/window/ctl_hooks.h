#pragma once
// What the shared controls (numeric edit, subnet-mask box, editable list,
// check tree, resizable dialog) need of the window layer beyond reaching
// controls by id: hooks on a control's own keyboard, mouse, focus, scroll,
// paint and tooltip events (the notifications a control handles itself, so
// its parent never sees them), controls created at run time inside another
// control, and the few edit, list and tree details that only they use.
//
// No Qt here: callers above the platform layer use these declarations only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/geometry.h"
#include "platform/window/dlgtemplate.h"
#include "platform/window/wnd.h"

namespace platform {

// A hook put on a control. It stays while the token lives; destroying or
// resetting the token takes it off (also after the control is gone).
class ControlHook {
public:
    ControlHook();
    ~ControlHook();
    ControlHook(ControlHook&&) noexcept;
    ControlHook& operator=(ControlHook&&) noexcept;
    ControlHook(const ControlHook&) = delete;
    ControlHook& operator=(const ControlHook&) = delete;

    void Reset();
    explicit operator bool() const { return m_impl != nullptr; }

    struct Impl;
    explicit ControlHook(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> m_impl;
};

// Tells whether a window handle (a control's, or a window's) still exists;
// handles of controls go when their window is destroyed.
class HandleWatch {
public:
    HandleWatch() = default;
    explicit HandleWatch(CWnd& wnd);
    bool Alive() const;

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

// Virtual-key codes the hooks report.
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;

// --- keyboard ----------------------------------------------------------------

// Every character typed into the control, as a character message carries it:
// printable characters, Backspace as 8, and Ctrl with a letter as the control
// character 1..26 (Ctrl+C is 3, Ctrl+V 22, Ctrl+X 24). Enter, Tab and Escape
// are not characters here: the dialog takes them first. The handler answers
// whether the control gets the character; a refused Ctrl+letter does nothing
// at all. Keys that are no characters (arrows, Delete, Shift+Insert) pass.
using CharHandler = std::function<bool(char32_t ch)>;
ControlHook HookChars(CWnd& control, CharHandler handler);

// A key press before the control's own handling, with its virtual-key code;
// the handler answers true to swallow the key (the control never sees it).
using KeyDownHandler = std::function<bool(int vk)>;
ControlHook HookKeyDown(CWnd& control, KeyDownHandler handler);

// The arrow-keys style of a spin control: Up and Down in its buddy edit press
// the spin's arrows (the key never reaches the edit). The hook lives with the
// edit; host holds both controls.
ControlHook HookSpinArrowKeys(CWnd& host, int spinId, int buddyId);

// --- focus -------------------------------------------------------------------

// Runs when the control (all of it, for a control made of several fields)
// has lost the keyboard focus to something outside it, after the control's
// own handling of that. A context menu or a drop-down list of the control
// itself does not count. A reflected hook keeps the loss to the control: the
// window holding it gets no KillFocus notification from it.
enum class FocusNotice { Passed, Reflected };
ControlHook HookFocusLost(CWnd& control, std::function<void()> handler,
                          FocusNotice notice = FocusNotice::Passed);

// Runs when the user picks another entry of a combo box (by mouse or with the
// arrow keys); not when the program selects one.
ControlHook HookSelChange(CWnd& combo, std::function<void()> handler);

// --- mouse and scrolling -------------------------------------------------------

enum class MouseButton { Left, Right };
// Runs for a button press on the control, after the control's own handling of
// the press (which gives it the focus); the point is in the control's client
// coordinates.
ControlHook HookMouseDown(CWnd& control, std::function<void(MouseButton, Point)> handler);
// Like HookMouseDown, but runs before the control's own handling.
ControlHook HookMouseDownFirst(CWnd& control, std::function<void(MouseButton, Point)> handler);
// Runs before the control scrolls at the user's request (scroll bars, wheel);
// vertical tells which bar.
ControlHook HookScroll(CWnd& control, std::function<void(bool vertical)> handler);

// --- tooltips ----------------------------------------------------------------

// hitTest gives the tool id under a point (client coordinates) and its
// rectangle, or -1 for none; text gives the tool's text. The tip shows while
// the mouse stays inside the tool's rectangle.
using ToolHitTest = std::function<int(Point, Rect*)>;
using ToolText = std::function<std::string(int id)>;
ControlHook HookToolTips(CWnd& control, ToolHitTest hitTest, ToolText text);

// --- controls created at run time ----------------------------------------------

// Builds one control of the template's kinds as a child of host, at rc in
// host's client coordinates (pixels), with host's font, shown unless the
// template hides it; host reaches it by ct.id like a template control.
CWnd* CreateChildControl(CWnd& host, const ControlTemplate& ct, const Rect& rc);
// Destroys a control made by CreateChildControl.
bool DestroyChildControl(CWnd& host, CWnd* child);
// Puts a control on top of its siblings.
void RaiseControl(CWnd& control);

// --- resizable windows -----------------------------------------------------------

// The window cannot be made smaller than this client size by the user.
void SetMinimumClientSize(CWnd& wnd, int cx, int cy);
// Whether the window is minimized.
bool IsIconic(const CWnd& wnd);
// The size of the system's size-grip picture.
Size SizeGripBitmapSize();
// A picture control showing the size grip, a child of host with control id 0
// at rc; it is a picture only (dragging it does nothing).
CWnd* CreateSizeGripPicture(CWnd& host, const Rect& rc);

// --- edits -------------------------------------------------------------------

// Selection of a single-line edit in characters; start == end is the cursor.
void EditGetSel(const CWnd& edit, int* start, int* end);
void EditSetSel(CWnd& edit, int start, int end);
// What the edit's context menu "Paste" does: puts the clipboard text in place
// of the selection, unfiltered.
void EditPasteFromMenu(CWnd& edit);

// --- report lists ----------------------------------------------------------------

constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_LABEL = 2;
struct ListHit {
    int item = -1;
    int subItem = -1;
};
// The cell under a point of the list's client area (which holds the header).
ListHit ListSubItemHitTest(const CWnd& list, Point pt);
// A cell's rectangle (LVIR_BOUNDS or LVIR_LABEL: both the cell) and a row's
// whole rectangle, in the list's client coordinates.
Rect ListSubItemRect(const CWnd& list, int item, int subItem, int area);
Rect ListItemRect(const CWnd& list, int item);
// The first row shown and how many whole rows fit on one page.
int ListTopIndex(const CWnd& list);
int ListCountPerPage(const CWnd& list);
// Widths that fit a column's cells and its header text.
int ListContentWidth(const CWnd& list, int col);
int ListHeaderTextWidth(const CWnd& list, int col);
// Switches the list's drawing off and on again.
void ListSetRedraw(CWnd& list, bool on);
// Redraws the whole list at once.
void ListRedrawNow(CWnd& list);
// The colours each cell is painted with (0x00BBGGRR); asked at every paint.
using CellColours = std::function<void(int row, int col, std::uint32_t* text, std::uint32_t* back)>;
ControlHook HookListCellColours(CWnd& list, CellColours colours);

}  // namespace platform
