#pragma once
// Tree controls: items with texts and state bits (a state image index in bits
// 12 to 15 shows a check box: 1 unchecked, 2 partially checked, 3 checked; 0
// none), reached through a handle on the template control, as a Windows tree
// control's messages reach them. No Qt here.
#include <cstdint>
#include <string>

#include "platform/core/geometry.h"
#include "platform/widgets/ctl_imagelist.h"
#include "platform/window/wnd.h"

namespace platform {

struct TreeItemTag;
using HTREEITEM = TreeItemTag*;

// Insertion places.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(-0x10000);
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(-0x0FFFF);
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(-0x0FFFE);

constexpr unsigned TVIS_SELECTED = 0x0002;
constexpr unsigned TVIS_EXPANDED = 0x0020;
constexpr unsigned TVIS_STATEIMAGEMASK = 0xF000;
constexpr unsigned INDEXTOSTATEIMAGEMASK(int i) {
    return static_cast<unsigned>(i) << 12;
}

// Where a point lies, as a tree's hit test reports it.
constexpr unsigned TVHT_NOWHERE = 0x0001;
constexpr unsigned TVHT_ONITEMICON = 0x0002;
constexpr unsigned TVHT_ONITEMLABEL = 0x0004;
constexpr unsigned TVHT_ONITEMINDENT = 0x0008;
constexpr unsigned TVHT_ONITEMBUTTON = 0x0010;
constexpr unsigned TVHT_ONITEMRIGHT = 0x0020;
constexpr unsigned TVHT_ONITEMSTATEICON = 0x0040;

// Image lists of a tree.
constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

constexpr int TVE_COLLAPSE = 1;
constexpr int TVE_EXPAND = 2;

class CTreeCtrl {
public:
    CTreeCtrl() = default;
    explicit CTreeCtrl(CWnd* control) : m_control(control) {}
    bool IsValid() const;
    CWnd* Control() const { return m_control; }

    // Inserts an item under parent (null or TVI_ROOT: the top level), after
    // the item after (or TVI_FIRST, TVI_LAST).
    HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // The same with the item's image and the image it shows while selected
    // (indexes into the normal image list).
    HTREEITEM InsertItem(const std::string& text, int image, int selectedImage,
                         HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    bool SetItemImage(HTREEITEM item, int image, int selectedImage);
    bool DeleteItem(HTREEITEM item);
    bool DeleteAllItems();
    int GetCount() const;

    HTREEITEM GetRootItem() const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    bool SelectItem(HTREEITEM item);
    bool Expand(HTREEITEM item, int code);
    // Expands the item's ancestors and scrolls the item into view.
    bool EnsureVisible(HTREEITEM item);

    std::string GetItemText(HTREEITEM item) const;
    bool SetItemText(HTREEITEM item, const std::string& text);
    // State bits selected by mask (TVIS_STATEIMAGEMASK for the check box).
    unsigned GetItemState(HTREEITEM item, unsigned mask) const;
    bool SetItemState(HTREEITEM item, unsigned state, unsigned mask);
    // A value the program keeps with the item (0 until set).
    bool SetItemData(HTREEITEM item, std::uintptr_t data);
    std::uintptr_t GetItemData(HTREEITEM item) const;

    // The normal images (beside the items' texts) or the state images
    // (drawn for the check boxes: 1 unchecked, 2 partially checked, 3
    // checked), TVSIL_NORMAL or TVSIL_STATE.
    bool SetImageList(const CImageList& list, int which);
    // Every row this many pixels high.
    bool SetItemHeight(int height);
    int GetItemHeight() const;
    // The colour behind the items.
    bool SetBkColor(COLORREF color);

    // The item at a point of the client area and where on it (TVHT_*).
    HTREEITEM HitTest(Point pt, unsigned* flags) const;
    // The item's row, and its check box, in client coordinates.
    Rect GetItemRect(HTREEITEM item) const;
    Rect GetStateIconRect(HTREEITEM item) const;

private:
    CWnd* m_control = nullptr;
};

}  // namespace platform
