#pragma once
// Windows and their controls. A CWnd is the program's handle on one window of
// the window layer: a frame, a dialog, a view, or one control of them. Any
// window can hold controls built from a dialog template; they are reached by
// their numeric ids, and handlers are bound to an id and an event, as a
// message map binds them. Timers are kept by the program's own ids.
//
// Nothing here needs a Qt header: the widgets live behind the handle.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/window/cmdtarget.h"
#include "platform/window/dlgtemplate.h"

namespace platform {

struct WndState;
class CListCtrl;

// Control notifications a handler can be bound to.
enum class Notify {
    Clicked,        // a button, check box or radio was pressed
    DoubleClicked,  // a list or button was double-clicked
    SetFocus,       // the control received the keyboard focus
    KillFocus,      // the control lost the keyboard focus
    Change,         // an edit's text changed (also when the program sets it)
    SelChange,      // the user chose another entry of a combo or list box
    DropDown,       // a combo box is about to show its list
    Scroll,         // a scroll bar or slider moved (see ScrollInfo)
    SpinDelta,      // a spin control was stepped (see SpinInfo)
    ItemChanged,    // a list control's selection changed
};

// The step of the last spin notification: +1 up, -1 down.
struct SpinInfo {
    int delta = 0;
};

// Window messages the program sends to its own windows.
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned WM_CLOSE = 0x0010;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;

// SetWindowPos flags.
constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;

// Check states.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;

// Combo and list box results.
constexpr int CB_ERR = -1;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    // --- the window itself -------------------------------------------------
    bool IsCreated() const;
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    void ShowWindow(int cmd);
    bool IsWindowVisible() const;
    void SetFocus();
    bool HasFocus() const;
    int GetDlgCtrlID() const;
    // The window's rectangle in screen coordinates.
    Rect GetWindowRect() const;
    // The client area: 0, 0, width, height.
    Rect GetClientRect() const;
    // Moves and sizes the window within its parent's client area.
    void MoveWindow(const Rect& rc);
    // Moves and sizes a window as SetWindowPos does: a top-level window by
    // its outer rectangle, frame included (its client area is what remains
    // inside the frame), a child window within its parent; flags SWP_NOSIZE
    // and SWP_NOMOVE keep the size or the place.
    void SetWindowPos(int x, int y, int cx, int cy, unsigned flags);
    // Centres a top-level window over its parent window (over the screen
    // without one), kept on the screen.
    void CenterWindow();
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;
    // Brings the window to the top of its siblings.
    void BringToTop();
    void Invalidate();
    void UpdateWindow();
    // Destroys the window (and its controls); the object stays usable.
    virtual void DestroyWindow();

    // --- messages ----------------------------------------------------------
    using MessageHandler = std::function<long(std::uintptr_t wParam, std::intptr_t lParam)>;
    void OnMessage(unsigned msg, MessageHandler handler);
    // Runs the handler of msg now; 0 when there is none.
    long SendMessage(unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Queues msg; its handler runs when the event loop next runs.
    void PostMessage(unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

    // --- timers ------------------------------------------------------------
    // Starts (or restarts) timer id with the period ms; false without a window.
    bool SetTimer(int id, int ms);
    bool KillTimer(int id);
    bool HasTimer(int id) const;
    // The period asked for timer id, or 0.
    int TimerPeriod(int id) const;
    // Runs timer id's handler now, as if it had elapsed; false when not set.
    bool FireTimer(int id);
    void OnTimerEvent(int id, std::function<void()> handler);
    // Called when a timer elapses; runs the handler bound to its id.
    virtual void OnTimer(int id);
    // Called when the window's size changes (client width and height).
    virtual void OnSize(int cx, int cy);

    // --- controls by id ----------------------------------------------------
    // The first control with this id, or null.
    CWnd* GetDlgItem(int id) const;
    // The controls built from the template, in its order (ids may repeat).
    std::vector<CWnd*> GetChildren() const;
    std::vector<int> GetChildIds() const;

    void SetItemText(int id, const std::string& text);
    std::string ItemText(int id) const;
    void EnableItem(int id, bool enable);
    bool IsItemEnabled(int id) const;
    void ShowItem(int id, bool show);
    bool IsItemVisible(int id) const;
    void FocusItem(int id);
    // The id of the control that has the focus, or 0.
    int FocusedItem() const;
    // The control's rectangle in this window's client coordinates.
    Rect ItemRect(int id) const;
    void MoveItem(int id, const Rect& rc);
    // Edits: the most characters the user may type (0: no limit).
    void LimitText(int id, int chars);
    // Edits: the user may read but not change the text.
    void SetItemReadOnly(int id, bool readOnly);
    bool IsItemReadOnly(int id) const;

    // Check boxes and radio buttons.
    void SetCheck(int id, int state);
    int GetCheck(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // The checked radio among the ids first..last, or 0.
    int GetCheckedRadioButton(int firstId, int lastId) const;

    // Combo boxes (Ctl::ComboBox, Ctl::ComboEdit) and list boxes.
    int AddString(int id, const std::string& text);  // index of the new entry
    int InsertString(int id, int index, const std::string& text);
    int DeleteString(int id, int index);  // entries left, or CB_ERR
    void ResetContent(int id);
    int GetCount(int id) const;
    std::string GetLBText(int id, int index) const;
    int GetCurSel(int id) const;
    int SetCurSel(int id, int index);  // CB_ERR when index is out of range (selection cleared)
    // First entry from start+1 (wrapping) whose text begins with prefix,
    // ignoring case; -1 searches from the top. CB_ERR when none.
    int FindString(int id, int start, const std::string& prefix) const;
    int FindStringExact(int id, int start, const std::string& text) const;
    // FindString, then selects what it found.
    int SelectString(int id, int start, const std::string& prefix);
    void SetItemData(int id, int index, std::intptr_t data);
    std::intptr_t GetItemData(int id, int index) const;
    // List boxes with Style::MultipleSel: whether entry index is selected,
    // selecting or deselecting it (index -1: every entry; CB_ERR for an index
    // out of range), the count and the indexes (ascending) of the selected
    // entries.
    int GetSel(int id, int index) const;
    int SetSel(int id, int index, bool select);
    int GetSelCount(int id) const;
    std::vector<int> GetSelItems(int id) const;
    // The width in pixels a list box's horizontal scroll bar reaches; entries
    // wider than the box are scrolled to in any case.
    void SetHorizontalExtent(int id, int cx);
    int GetHorizontalExtent(int id) const;

    // Scroll bars, sliders, progress bars.
    void SetScrollRange(int id, int minPos, int maxPos);
    void SetScrollPos(int id, int pos);
    int GetScrollPos(int id) const;
    void SetProgressRange(int id, int minPos, int maxPos);
    void SetProgressPos(int id, int pos);
    int GetProgressPos(int id) const;

    // IP address controls: four fields 0..255; an empty field reads -1.
    // Setting the fields (or the text) is the program's: it reports no
    // change; the user's edits report Notify::Change. The item text is the
    // dotted address without leading zeros, a blank field as an empty part
    // ("10..2.3"); setting a text reads each octet's leading digits into its
    // field's range and leaves an octet without digits blank. The user types
    // as into one address: "." or a blank moves on from a field that holds
    // digits, a third digit moves on, Backspace at a field's start moves
    // back, and a pasted dotted address fills all four fields.
    void SetAddress(int id, int a, int b, int c, int d);
    std::vector<int> GetAddress(int id) const;
    // The range of field 0..3. A value the user enters outside it is refused
    // with a message naming the range and the field is set to the nearest
    // limit (above the range at once, below it when the field is complete).
    void SetFieldRange(int id, int field, int lo, int hi);

    // Report-style list controls.
    CListCtrl ListCtrl(int id) const;

    // --- handlers by id and event -------------------------------------------
    void On(int id, Notify event, std::function<void()> handler);
    void OnClicked(int id, std::function<void()> handler) {
        On(id, Notify::Clicked, std::move(handler));
    }
    void OnKillFocus(int id, std::function<void()> handler) {
        On(id, Notify::KillFocus, std::move(handler));
    }
    void OnSetFocus(int id, std::function<void()> handler) {
        On(id, Notify::SetFocus, std::move(handler));
    }
    void OnChange(int id, std::function<void()> handler) {
        On(id, Notify::Change, std::move(handler));
    }
    void OnSelChange(int id, std::function<void()> handler) {
        On(id, Notify::SelChange, std::move(handler));
    }
    void OnDoubleClicked(int id, std::function<void()> handler) {
        On(id, Notify::DoubleClicked, std::move(handler));
    }
    const SpinInfo& LastSpin() const;

    // Runs the handler bound to (id, event); false when there is none.
    virtual bool OnNotify(int id, Notify event);

    // --- acting as the user (tests, and keyboard paths) ----------------------
    // Presses the button (nothing when it is disabled or hidden).
    void Click(int id);
    // Moves the focus away from the control, as when the user tabs on.
    void KillFocus(int id);
    // The user chooses entry index of a combo or list box.
    void ChooseItem(int id, int index);
    // The user steps a spin control (+1 up, -1 down).
    void Spin(int id, int delta);
    // The user types digits into field 0..3 of an IP address control
    // (replacing its text) and moves on to the next field.
    void TypeAddressField(int id, int field, const std::string& digits);
    // The user presses a spin control's up or down arrow: the step follows
    // the spin's position range (see SetScrollRange), as the arrows' clicks
    // do. Nothing when the spin is disabled.
    void PressSpinArrow(int id, bool up);

    // The window layer's own state (for the layer's code only).
    WndState& State() const { return *m_state; }

protected:
    // Builds the template's controls as children of this window.
    void CreateControls(const DialogTemplate& tmpl);
    // Called for a command from a push button of the controls (id): by
    // default the Clicked handler of that id.
    virtual void OnControlCommand(int id);

private:
    std::unique_ptr<WndState> m_state;
};

// A report-style list control (a handle; copies name the same control).
struct ListColumnFormat {
    enum : int { Left = 0, Right = 1, Center = 2 };
};
constexpr unsigned LVS_EX_GRIDLINES = 0x00000001;
constexpr unsigned LVS_EX_CHECKBOXES = 0x00000004;
constexpr unsigned LVS_EX_FULLROWSELECT = 0x00000020;

class CListCtrl {
public:
    CListCtrl() = default;
    explicit CListCtrl(CWnd* control) : m_control(control) {}
    bool IsValid() const;
    CWnd* Control() const { return m_control; }

    int InsertColumn(int col, const std::string& heading, int format = ListColumnFormat::Left,
                     int width = -1);
    bool DeleteColumn(int col);
    int GetColumnCount() const;
    std::string GetColumnText(int col) const;
    bool SetColumnText(int col, const std::string& heading);
    int GetColumnWidth(int col) const;
    bool SetColumnWidth(int col, int width);
    void SetExtendedStyle(unsigned style);
    unsigned GetExtendedStyle() const;

    int InsertItem(int row, const std::string& text);  // index of the new row, or -1
    bool SetItemText(int row, int col, const std::string& text);
    std::string GetItemText(int row, int col) const;
    int GetItemCount() const;
    bool DeleteItem(int row);
    bool DeleteAllItems();
    void SetItemData(int row, std::intptr_t data);
    std::intptr_t GetItemData(int row) const;
    int GetSelectionMark() const;
    void SetSelectionMark(int row);

private:
    CWnd* m_control = nullptr;
};

}  // namespace platform
