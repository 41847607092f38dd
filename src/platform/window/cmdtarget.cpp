/*
 * Keeps two maps from command id to handler, one for running commands and one for updating their
 * state. The virtual entry points try this target's own maps, and false tells the caller to look
 * further.
 */
#include "platform/window/cmdtarget.h"

namespace platform {

void CCmdTarget::OnCommand(int id, std::function<void()> handler) {
    m_commands[id] = std::move(handler);
}

void CCmdTarget::OnUpdateCommand(int id, std::function<void(CCmdUI&)> handler) {
    m_updates[id] = std::move(handler);
}

bool CCmdTarget::OnCmdMsg(int id) {
    return DispatchOwnCommand(id);
}

bool CCmdTarget::OnUpdateCmdUI(CCmdUI& ui) {
    return DispatchOwnUpdate(ui);
}

bool CCmdTarget::DispatchOwnCommand(int id) {
    auto it = m_commands.find(id);
    if (it == m_commands.end() || !it->second) return false;
    // A handler may rebind commands; keep it alive while it runs.
    auto handler = it->second;
    handler();
    return true;
}

bool CCmdTarget::DispatchOwnUpdate(CCmdUI& ui) {
    auto it = m_updates.find(ui.m_nID);
    if (it == m_updates.end() || !it->second) return false;
    // Copied for the same reason as in DispatchOwnCommand: rebinding this id inside the handler
    // would otherwise destroy it mid-call.
    auto handler = it->second;
    handler(ui);
    return true;
}

}  // namespace platform
