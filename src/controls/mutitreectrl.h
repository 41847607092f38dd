#pragma once
// A tree whose items carry a three-state check box (unchecked, partially
// checked, checked). Clicking a box or pressing Space toggles it; the new
// state goes down to the item's descendants and up to its ancestors, which
// show partially checked while their children disagree.
#include <string>
#include <vector>

#include "controls/checkstate.h"
#include "platform/widgets/ctl_treectrl.h"
#include "platform/window/ctl_hooks.h"

class CMutiTreeCtrl : public platform::CTreeCtrl {
public:
    CMutiTreeCtrl() = default;
    virtual ~CMutiTreeCtrl();
    CMutiTreeCtrl(const CMutiTreeCtrl&) = delete;
    CMutiTreeCtrl& operator=(const CMutiTreeCtrl&) = delete;

    // Takes over the tree control nID of pParent.
    bool SubclassDlgItem(int nID, platform::CWnd* pParent);

    // Sets the item's state bits selected by nStateMask; a state image index
    // of 1 or more then goes down (when bDown) and up the tree.
    bool SetCheckState(platform::HTREEITEM hItem, unsigned nState, unsigned nStateMask, bool bDown);
    // The first item, depth first from hStart on (its descendants, then its
    // following siblings and theirs), whose text is exactly strText.
    platform::HTREEITEM FindItemByText(platform::HTREEITEM hStart,
                                       const std::string& strText) const;

    // Handlers of the tree's own events.
    void OnLButtonDown(platform::Point point);
    // 1 when the last press was on a check box (the tree does nothing more).
    int OnClick() const { return (m_uFlags & platform::TVHT_ONITEMSTATEICON) ? 1 : 0; }
    // true: the key is swallowed (Space always is).
    bool OnKeyDown(int vk);

private:
    void Toggle(platform::HTREEITEM hItem);

    unsigned m_uFlags = 0;
    std::vector<platform::ControlHook> m_hooks;
};
