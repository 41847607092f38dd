#pragma once
// Showing a group of a dialog's controls and letting the user work them, or
// hiding them so that no key or click reaches them either.
#include <initializer_list>
#include <span>

#include "platform/window/wnd.h"

namespace controls {

// Shows and enables each control of ids (on), or hides and disables it.
inline void ShowAndEnable(platform::CWnd& dlg, std::span<const int> ids, bool on) {
    for (int id : ids) {
        dlg.ShowItem(id, on);
        dlg.EnableItem(id, on);
    }
}

inline void ShowAndEnable(platform::CWnd& dlg, std::initializer_list<int> ids, bool on) {
    ShowAndEnable(dlg, std::span<const int>(ids.begin(), ids.size()), on);
}

}  // namespace controls
