#pragma once
// Command routing: menu items, toolbar buttons and accelerators carry numeric
// command ids; a command target handles the ids bound to it and passes the
// others along its route (view, document, frame, application).
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform {

// The state a command's update handler gives its menu item or button.
class CCmdUI {
public:
    explicit CCmdUI(int id) : m_nID(id) {}
    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(int check = 1) { m_check = check; }
    void SetText(const std::string& text) { m_text = text; }

    int m_nID;
    std::optional<bool> m_enabled;
    std::optional<int> m_check;
    std::optional<std::string> m_text;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Binds a handler to a command id (replacing an earlier one).
    void OnCommand(int id, std::function<void()> handler);
    // Binds an update handler that sets the command's enabled and check state.
    void OnUpdateCommand(int id, std::function<void(CCmdUI&)> handler);

    // Routes a command: true when this target or one on its route handled it.
    virtual bool OnCmdMsg(int id);
    // Routes an update: true when some target's update handler ran.
    virtual bool OnUpdateCmdUI(CCmdUI& ui);

    bool HasOwnCommand(int id) const { return m_commands.count(id) != 0; }
    // Runs this target's own handler only (no routing).
    bool DispatchOwnCommand(int id);
    bool DispatchOwnUpdate(CCmdUI& ui);

private:
    std::unordered_map<int, std::function<void()>> m_commands;
    std::unordered_map<int, std::function<void(CCmdUI&)>> m_updates;
};

}  // namespace platform
