// The check tree: toggling and spreading check states.
#include "controls/mutitreectrl.h"

namespace {

// The tree as the state rules reach it.
class TreeAccess : public controls::CheckTreeAccess {
public:
    // Adapter that lets the check state rules walk and mark this tree. It holds only a reference,
    // so it must not outlive the tree; the methods below build one on the stack for each call.
    explicit TreeAccess(const platform::CTreeCtrl& tree) : m_tree(tree) {}
    Item Parent(Item item) const override { return m_tree.GetParentItem(H(item)); }
    Item FirstChild(Item item) const override { return m_tree.GetChildItem(H(item)); }
    Item NextSibling(Item item) const override { return m_tree.GetNextSiblingItem(H(item)); }
    Item PrevSibling(Item item) const override { return m_tree.GetPrevSiblingItem(H(item)); }
    std::string Text(Item item) const override { return m_tree.GetItemText(H(item)); }
    int StateIndex(Item item) const override {
        // The mask leaves only the state image bits, so selection or expansion flags can't disturb
        // the index.
        return controls::IndexFromState(
            m_tree.GetItemState(H(item), platform::TVIS_STATEIMAGEMASK));
    }
    void SetStateIndex(Item item, int index) override {
        // The reference is const so that the const FindItemByText can use the adapter too; writing
        // through the cast is valid only when the tree object itself isn't const.
        const_cast<platform::CTreeCtrl&>(m_tree).SetItemState(
            H(item), controls::StateFromIndex(index), platform::TVIS_STATEIMAGEMASK);
    }

private:
    static platform::HTREEITEM H(Item item) {
        return const_cast<platform::HTREEITEM>(static_cast<const platform::TreeItemTag*>(item));
    }
    const platform::CTreeCtrl& m_tree;
};

}  // namespace

CMutiTreeCtrl::~CMutiTreeCtrl() {
    m_hooks.clear();
}

bool CMutiTreeCtrl::SubclassDlgItem(int nID, platform::CWnd* pParent) {
    platform::CWnd* control = pParent ? pParent->GetDlgItem(nID) : nullptr;
    if (!control) return false;
    platform::CTreeCtrl::operator=(platform::CTreeCtrl(control));
    if (!IsValid()) return false;
    // Old hooks go first, so attaching again doesn't make one click toggle twice.
    m_hooks.clear();
    m_hooks.push_back(
        platform::HookMouseDownFirst(*control, [this](platform::MouseButton b, platform::Point pt) {
            if (b == platform::MouseButton::Left) OnLButtonDown(pt);
        }));
    m_hooks.push_back(platform::HookKeyDown(*control, [this](int vk) { return OnKeyDown(vk); }));
    return true;
}

bool CMutiTreeCtrl::SetCheckState(platform::HTREEITEM hItem, unsigned nState, unsigned nStateMask,
                                  bool bDown) {
    TreeAccess access(*this);
    return controls::SetCheckState(access, hItem, nState, nStateMask, bDown);
}

platform::HTREEITEM CMutiTreeCtrl::FindItemByText(platform::HTREEITEM hStart,
                                                  const std::string& strText) const {
    TreeAccess access(*this);
    auto found = controls::FindItemByText(access, hStart, strText);
    return const_cast<platform::HTREEITEM>(static_cast<const platform::TreeItemTag*>(found));
}

// Moves the box to the state ToggledIndex gives for its present one and, with bDown true, carries
// it to the descendants as well.
void CMutiTreeCtrl::Toggle(platform::HTREEITEM hItem) {
    const int index = controls::IndexFromState(GetItemState(hItem, platform::TVIS_STATEIMAGEMASK));
    SetCheckState(hItem, controls::StateFromIndex(controls::ToggledIndex(index)),
                  platform::TVIS_STATEIMAGEMASK, true);
}

void CMutiTreeCtrl::OnLButtonDown(platform::Point point) {
    // HitTest stores its flags in the member, not a local, because OnClick reads them afterwards
    // to tell whether the press was on a box.
    platform::HTREEITEM hItem = HitTest(point, &m_uFlags);
    // The tree's own handling of the press (selection) follows.
    if (hItem && (m_uFlags & platform::TVHT_ONITEMSTATEICON)) Toggle(hItem);
}

bool CMutiTreeCtrl::OnKeyDown(int vk) {
    if (vk != platform::VK_SPACE) return false;
    platform::HTREEITEM hItem = GetSelectedItem();
    // An item whose index is below kUnchecked is left alone, yet Space is still swallowed, as it
    // is with nothing selected.
    if (hItem && controls::IndexFromState(GetItemState(hItem, platform::TVIS_STATEIMAGEMASK)) >=
                     controls::kUnchecked) {
        Toggle(hItem);
    }
    return true;
}
