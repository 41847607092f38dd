/*
 * Keeps a menu bar as a tree: each menu owns a vector of items, and a popup item holds a further
 * CMenu through a shared_ptr. Access by position stays within one menu and takes its range check
 * from ItemAt, while a search by command id walks depth first into popups. Edits end in Touch,
 * which stamps the menu with a number from a shared counter, and Revision reports the highest
 * stamp in the tree.
 */
#include "platform/window/menu.h"

#include <algorithm>
#include <atomic>

namespace platform {

std::shared_ptr<CMenu> CMenu::Load(const MenuTemplate& tmpl) {
    auto bar = std::make_shared<CMenu>();
    for (const auto& p : tmpl.popups) {
        auto popup = std::make_shared<CMenu>();
        for (const auto& it : p.items) {
            if (it.id == 0)
                popup->AppendSeparator();
            else
                popup->AppendItem(it.id, it.text);
        }
        bar->AppendPopup(p.text, popup);
    }
    return bar;
}

const CMenu::Item* CMenu::ItemAt(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount()) return nullptr;
    // The pointer goes into m_items, so an append or delete on this menu can leave it dangling.
    return &m_items[static_cast<size_t>(pos)];
}

int CMenu::GetMenuItemID(int pos) const {
    const Item* it = ItemAt(pos);
    if (!it || it->popup) return -1;
    return it->id;
}

CMenu* CMenu::GetSubMenu(int pos) const {
    const Item* it = ItemAt(pos);
    return it ? it->popup.get() : nullptr;
}

std::string CMenu::GetMenuString(int pos) const {
    const Item* it = ItemAt(pos);
    return it ? it->text : std::string();
}

const CMenu::Item* CMenu::FindCommand(int id) const {
    // The search itself changes nothing, so the cast only lets both versions share one walk.
    return const_cast<CMenu*>(this)->FindCommandMutable(id);
}

CMenu::Item* CMenu::FindCommandMutable(int id) {
    // Separators and popups carry id 0; without this check a search for 0 would return the first
    // separator.
    if (id == 0) return nullptr;
    for (auto& it : m_items) {
        if (it.popup) {
            if (Item* found = it.popup->FindCommandMutable(id)) return found;
        } else if (it.id == id) {
            return &it;
        }
    }
    return nullptr;
}

std::vector<int> CMenu::CommandIds() const {
    std::vector<int> ids;
    for (const auto& it : m_items) {
        if (it.popup) {
            auto sub = it.popup->CommandIds();
            ids.insert(ids.end(), sub.begin(), sub.end());
        } else if (it.id != 0) {
            ids.push_back(it.id);
        }
    }
    return ids;
}

bool CMenu::ModifyTextByPosition(int pos, const std::string& text) {
    if (!ItemAt(pos)) return false;
    m_items[static_cast<size_t>(pos)].text = text;
    Touch();
    return true;
}

bool CMenu::ModifyTextByCommand(int id, const std::string& text) {
    Item* it = FindCommandMutable(id);
    if (!it) return false;
    it->text = text;
    // The stamp goes on the menu the call was made on, even when the item sits in a popup.
    // Revision of that popup alone therefore does not rise.
    Touch();
    return true;
}

bool CMenu::EnableMenuItem(int id, bool enabled) {
    Item* it = FindCommandMutable(id);
    if (!it) return false;
    it->enabled = enabled;
    Touch();
    return true;
}

bool CMenu::CheckMenuItem(int id, bool checked) {
    Item* it = FindCommandMutable(id);
    if (!it) return false;
    it->checked = checked;
    Touch();
    return true;
}

bool CMenu::DeleteByPosition(int pos) {
    if (!ItemAt(pos)) return false;
    m_items.erase(m_items.begin() + pos);
    Touch();
    return true;
}

bool CMenu::DeleteByCommand(int id) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].popup) {
            if (m_items[i].popup->DeleteByCommand(id)) {
                // Each level on the way back up is stamped as well, unlike the edits that go
                // through FindCommandMutable.
                Touch();
                return true;
            }
        } else if (id != 0 && m_items[i].id == id) {
            // Only the first match in menu order goes; returning at once also keeps the loop from
            // using an index that the erase has shifted.
            m_items.erase(m_items.begin() + static_cast<long>(i));
            Touch();
            return true;
        }
    }
    return false;
}

void CMenu::AppendItem(int id, const std::string& text) {
    m_items.push_back(Item{id, text, true, false, nullptr});
    Touch();
}

void CMenu::AppendSeparator() {
    m_items.push_back(Item{});
    Touch();
}

void CMenu::AppendPopup(const std::string& text, std::shared_ptr<CMenu> popup) {
    m_items.push_back(Item{0, text, true, false, std::move(popup)});
    Touch();
}

// One counter for all menus: a change anywhere in a menu tree gives the tree a
// revision higher than any it had, also when a popup is deleted.
void CMenu::Touch() {
    static std::atomic<unsigned long> counter{0};
    m_revision = ++counter;
}

// With the bar stamped 5 and a popup stamped 9 this gives 9. Deleting that popup stamps the bar
// 10, so the result rises to 10 instead of falling back to 5.
unsigned long CMenu::Revision() const {
    unsigned long r = m_revision;
    for (const auto& it : m_items)
        if (it.popup) r = std::max(r, it.popup->Revision());
    return r;
}

}  // namespace platform
