/*
 * Decides who answers a modal loop, from two replaceable handlers and a switch for real windows.
 * RunModal tries them in a fixed order and falls back to IDCANCEL with a line on stderr.
 */
#include "platform/window/modal.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/window/msgbox.h"

namespace platform {
namespace {
std::mutex g_mutex;
ModalHandler g_script;
ModalHandler g_unscripted;
std::atomic<bool> g_real{false};
}  // namespace

ModalHandler SetModalHandler(ModalHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ModalHandler old = std::move(g_script);
    g_script = std::move(handler);
    return old;
}

ModalHandler SetUnscriptedModalHandler(ModalHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ModalHandler old = std::move(g_unscripted);
    g_unscripted = std::move(handler);
    return old;
}

void EnableRealDialogs(bool on) {
    g_real = on;
}
bool RealDialogsEnabled() {
    return g_real;
}

int RunModal(ModalCall& call, const std::function<int()>& realRun) {
    ModalHandler script, unscripted;
    {
        // The handlers are copied under the lock and called after it is released, so a handler may
        // install another one or start a nested modal loop without deadlocking on g_mutex.
        std::lock_guard<std::mutex> lock(g_mutex);
        script = g_script;
        unscripted = g_unscripted;
    }
    if (script) return script(call);
    // An empty realRun falls through to the unscripted handler even when real dialogs are on.
    if (g_real && realRun) return realRun();
    if (unscripted) return unscripted(call);
    std::fprintf(stderr, "modal %s \"%s\" cancelled: no window to show it in\n", call.kind.c_str(),
                 call.title.c_str());
    return IDCANCEL;
}

}  // namespace platform
