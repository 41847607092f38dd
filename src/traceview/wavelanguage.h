#pragma once
// The trace window's language switch, apart from the window: the languages
// the Language folder offers, the language index a name sets, the menu's
// relabelling from the language file (which also removes the fifth popup),
// the window titles and the event table's headings and type texts.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/menu.h"

namespace wavelang {

// The [Setting] Language names of the "*.ini" files in the folder (empty
// names left out), sorted as the language list shows them.
std::vector<std::string> LanguageNames(const std::string& languageDir);

// "English" 0, "Chinese" 1, "Russian" 2 (exact comparison); nothing for
// another name.
std::optional<int> LanguageIndexOf(const std::string& name);

// Relabels the menu bar from the language file (lookup gives the text of a
// key) and deletes the popup after Help with its submenu, unless
// keepFifthPopup (the engineer's menu) keeps it: it is then relabelled too,
// where the language file has its keys. firstPopup is the position of the
// File popup.
void RelabelMenu(platform::CMenu& menu, int firstPopup,
                 const std::function<std::string(const std::string& key)>& lookup,
                 bool keepFifthPopup = false);

// Titles by language index: the trace document, the main window and the
// event-table document; nothing for another index.
struct WindowTitles {
    std::string trace;
    std::string main;
    std::string event;
};
std::optional<WindowTitles> TitlesFor(int lang);

// The heading of event-list column col (0..7) by language and distance unit,
// with its width; nothing for a language outside 0..2, or for columns 2 and 3
// with a unit outside 0..2 in English and Chinese.
struct ColumnHeading {
    std::string text;
    int width = 100;
};
std::optional<ColumnHeading> EventColumnHeading(int lang, int u, int col);

// The type text the switch gives an event row; nothing keeps the row's text.
std::optional<std::string> SwitchTypeText(int lang, bool instrumentSlot, int byType);

// The headings of the view's own event list at its first update.
std::optional<std::array<std::string, 8>> ReportListHeadings(int lang);

}  // namespace wavelang
