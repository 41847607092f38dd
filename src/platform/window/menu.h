#pragma once
// Menus as data: a menu is a list of items (command, popup or separator) that
// a frame turns into its menu bar when it is set or redrawn. Texts carry "&"
// before the access key and may hold "\t" followed by a key hint. Items are
// found by position or by command id; a search by command id also looks into
// popups, as the Windows menu functions do.
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct MenuItemTemplate {
    int id = 0;        // 0: separator
    std::string text;  // empty for a separator
};

struct MenuPopupTemplate {
    std::string text;
    std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
    int id = 0;
    std::vector<MenuPopupTemplate> popups;
};

class CMenu {
public:
    struct Item {
        int id = 0;  // command id; 0 for separators and popups
        std::string text;
        bool enabled = true;
        bool checked = false;
        std::shared_ptr<CMenu> popup;  // set for a popup
    };

    // Builds a menu bar from its template.
    static std::shared_ptr<CMenu> Load(const MenuTemplate& tmpl);

    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // The command id at a position: -1 for a popup or a position out of
    // range, 0 for a separator.
    int GetMenuItemID(int pos) const;
    // The popup at a position, or null.
    CMenu* GetSubMenu(int pos) const;
    std::string GetMenuString(int pos) const;
    const Item* ItemAt(int pos) const;
    // The item with this command id here or in a popup, or null.
    const Item* FindCommand(int id) const;
    // All command ids, popups included, in menu order.
    std::vector<int> CommandIds() const;

    // Changes the text of the item at a position; false when there is none.
    bool ModifyTextByPosition(int pos, const std::string& text);
    // Changes the text of the item with this command id; false when absent.
    bool ModifyTextByCommand(int id, const std::string& text);
    // Enables or greys the item with this command id; false when absent.
    bool EnableMenuItem(int id, bool enabled);
    bool CheckMenuItem(int id, bool checked);
    // Deletes the item at a position (a popup goes with its submenu).
    bool DeleteByPosition(int pos);
    bool DeleteByCommand(int id);
    void AppendItem(int id, const std::string& text);
    void AppendSeparator();
    void AppendPopup(const std::string& text, std::shared_ptr<CMenu> popup);

    // Increases with every change, so a frame knows its menu bar is stale.
    unsigned long Revision() const;

private:
    Item* FindCommandMutable(int id);
    void Touch();

    std::vector<Item> m_items;
    unsigned long m_revision = 0;
};

}  // namespace platform
