// The language switch's tables: language list, menu keys, titles, headings.
#include "traceview/wavelanguage.h"

#include <algorithm>
#include <filesystem>

#include "appstate/commandids.h"
#include "appstate/langtext.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"

namespace wavelang {
namespace {

// One step of the menu relabelling: a popup by its offset from the first
// popup (and its key), then its items by command id.
struct PopupKeys {
    // Added to RelabelMenu's firstPopup, so the table also fits a bar that has other entries
    // before File.
    int offset;
    const char* key;
    std::vector<std::pair<int, const char*>> items;
};

// Offset 1 does more than place the Tool popup: RelabelMenu recognises that popup by it for the
// greying and deleting steps, so renumbering the table would move those steps to another popup.
const std::vector<PopupKeys>& MenuKeys() {
    static const std::vector<PopupKeys> keys{
        {0,
         "IDS_MENU_FILE",
         {{ID_OPEN_SOR, "IDS_MENU_FILE_OPEN"},
          {ID_FILE_PRINT, "IDS_MENU_FILE_PRINT"},
          {ID_FILE_PRINT_PREVIEW, "IDS_MENU_FILE_PRINT_PREVIEW"},
          {ID_FILE_PRINT_SETUP, "IDS_MENU_FILE_PRINT_SETUP"},
          {ID_BATCH_PRINT, "IDS_MENU_FILE_PRINTBATCH"},
          {ID_APP_EXIT, "IDS_MENU_APP_EXIT"}}},
        {1,
         "IDS_MENU_TOOL",
         {{ID_LINK, "IDS_MENU_TOOLS_LINK"},
          {ID_SCREEN_PRINTING, "IDS_MENU_TOOLS_SCREENPRINTING"},
          {ID_RESPOND_UPDATE, "IDS_MENU_TOOLS_RESPONDUPDATE"},
          {ID_WAVE_INFORMATION, "IDS_MENU_TOOLS_WAVEINFORMATION"},
          {ID_AUTO_AMEND, "IDS_MENU_TOOLS_CALIBRATION"},
          {ID_SAVE_PICTURE, "IDS_MENU_TOOLS_SAVEPICTURE"},
          {ID_EVENT_LIMIT, "IDS_MENU_TOOLS_EVENTLIMIT"},
          {ID_SHEET, "IDS_MENU_TOOLS_SHEET"}}},
        {2, "IDS_MENU_VIEW", {{ID_VIEW_TOOLBAR, "IDS_MENU_VIEW_TOOLBAR"}}},
        {3, "IDS_MENU_HELP", {{ID_APP_ABOUT, "IDS_MENU_ID_APP_ABOUT"}}},
    };
    return keys;
}

// Tool popup items after the greying step, relabelled in the same popup.
const std::vector<std::pair<int, const char*>>& LateToolKeys() {
    // Looked up after RelabelMenu has deleted an item from the popup; a command that went with it
    // is simply not found and skipped.
    static const std::vector<std::pair<int, const char*>> keys{
        {ID_USB_DOWNLOAD, "IDS_MENU_OTDR_USBDOWNLOAD"},
        {ID_SAVE_SOR, "IDS_MENU_TOOLS_SAVESOR"},
        {ID_SAVE_TXT, "IDS_MENU_TOOLS_SAVETXT"}};
    return keys;
}

// The engineer's instrument popup after Help, its items in menu order. A
// command that also stands in the Tool popup's table has the same key.
const PopupKeys& InstrumentKeys() {
    // Offset 4 is the same place that RelabelMenu deletes when the popup is not kept, so the two
    // must agree.
    static const PopupKeys keys{4,
                                "IDS_MENU_OTDR",
                                {{ID_RESPOND, "IDS_MENU_OTDR_RESPOND"},
                                 {ID_RESPOND_NEW, "IDS_MENU_OTDR_RESPONDNEW"},
                                 {ID_ZERO_RESPOND, "IDS_MENU_OTDR_ZERORESPOND"},
                                 {ID_DISTANCE, "IDS_MENU_OTDR_DISTANCE"},
                                 {ID_COLOR, "IDS_MENU_OTDR_COLOR"},
                                 {ID_TEMP_RESPOND, "IDS_MENU_OTDR_TEMPRESPOND"},
                                 {ID_TERMINAL, "IDS_MENU_OTDR_TERMINAL"},
                                 {ID_USB_DOWNLOAD, "IDS_MENU_OTDR_USBDOWNLOAD"},
                                 {ID_JUNCTURE, "IDS_MENU_OTDR_JUNCTURE"},
                                 {ID_ZERO_BMP_RESPOND, "IDS_MENU_OTDR_ZERODRIFT"},
                                 {ID_SAVE_TXT, "IDS_MENU_TOOLS_SAVETXT"},
                                 {ID_READ_OTDR_FILE, "IDS_MENU_OTDR_READFILE"},
                                 {ID_AUTO_AMEND, "IDS_MENU_TOOLS_CALIBRATION"},
                                 {ID_SHEET, "IDS_MENU_TOOLS_SHEET"}}};
    return keys;
}

// The text the language lookup gives for a key its file lacks.
constexpr const char* kMissingKey = "Not found";

// Changes an item's text only where the popup holds that command.
void Relabel(platform::CMenu& popup, int id, const std::string& text) {
    // The tables may name commands that a given popup does not have, hence the search first.
    if (popup.FindCommand(id)) popup.ModifyTextByCommand(id, text);
}

// Relabels the instrument popup at pos. A key that the language file lacks
// (a file of an older version) leaves the text the popup has.
void RelabelInstrumentPopup(platform::CMenu& menu, int pos,
                            const std::function<std::string(const std::string& key)>& lookup) {
    // The bar may hold fewer entries than expected; there is then nothing to relabel.
    if (pos >= menu.GetMenuItemCount()) return;
    const PopupKeys& keys = InstrumentKeys();
    const std::string title = lookup(keys.key);
    // The title and every item are tested by their own key, so a language file with only some of
    // the keys gives a partly relabelled popup.
    if (title != kMissingKey) menu.ModifyTextByPosition(pos, title);
    platform::CMenu* popup = menu.GetSubMenu(pos);
    // A bar entry can be without a submenu; by now its title is done and no items remain.
    if (!popup) return;
    for (const auto& [id, key] : keys.items) {
        const std::string text = lookup(key);
        if (text != kMissingKey) Relabel(*popup, id, text);
    }
}

}  // namespace

// The names come from inside the files, not from the file names, and are not checked for
// duplicates.
std::vector<std::string> LanguageNames(const std::string& languageDir) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened puts its error into ec and gives an iterator already at its
    // end, so the result is an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(languageDir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string file = entry.path().filename().string();
        // The length is tested first: size() - 4 on a shorter name would wrap round and make
        // substr throw. Letter case does not matter, so "FRENCH.INI" is taken.
        if (file.size() < 4 || !platform::EqualsNoCase(file.substr(file.size() - 4), ".ini"))
            continue;
        std::string name =
            platform::GetPrivateProfileString("Setting", "Language", "", entry.path().string());
        if (name.size() > 1000) name.resize(1000);
        if (!name.empty()) names.push_back(name);
    }
    // A sorted drop-down list: alphabetical, letter case aside.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Lowered for the comparison alone. The names keep their own case, and two that differ
        // only in case stay in the order in which the folder listing gave them.
        return platform::ToLowerAscii(a) < platform::ToLowerAscii(b);
    });
    return names;
}

// These numbers are the lang that the functions below take, and their text tables are ordered by
// them.
std::optional<int> LanguageIndexOf(const std::string& name) {
    if (name == "English") return 0;
    if (name == "Chinese") return 1;
    if (name == "Russian") return 2;
    return std::nullopt;
}

// Handles the popup after Help last, so that deleting it cannot shift the positions the loop still
// has to visit.
void RelabelMenu(platform::CMenu& menu, int firstPopup,
                 const std::function<std::string(const std::string& key)>& lookup,
                 bool keepFifthPopup) {
    for (const PopupKeys& popupKeys : MenuKeys()) {
        const int pos = firstPopup + popupKeys.offset;
        if (pos >= menu.GetMenuItemCount()) continue;
        menu.ModifyTextByPosition(pos, lookup(popupKeys.key));
        platform::CMenu* popup = menu.GetSubMenu(pos);
        if (!popup) continue;
        for (const auto& [id, key] : popupKeys.items) Relabel(*popup, id, lookup(key));
        // Only the Tool popup goes through these steps, and their order counts: the late keys are
        // applied to what is left after the deletion.
        if (popupKeys.offset == 1) {
            if (popup->FindCommand(ID_READ_OTDR_FILE))
                popup->EnableMenuItem(ID_READ_OTDR_FILE, false);
            if (popup->FindCommand(ID_SHEET)) popup->EnableMenuItem(ID_SHEET, false);
            // Positions count from 0, so this removes the eighth entry, whatever command stands
            // there; a popup of seven or fewer is left alone. Adding or moving Tool items changes
            // which one goes.
            if (popup->GetMenuItemCount() > 7) popup->DeleteByPosition(7);
            for (const auto& [id, key] : LateToolKeys()) Relabel(*popup, id, lookup(key));
        }
    }
    // The popup after Help goes with its submenu; later switches find none.
    // The engineer's menu keeps it, relabelled like the others.
    if (keepFifthPopup) {
        RelabelInstrumentPopup(menu, firstPopup + InstrumentKeys().offset, lookup);
        return;
    }
    // With firstPopup 1 the popup stands at position 5, so the bar must have at least six entries
    // before anything is deleted.
    if (firstPopup + 4 < menu.GetMenuItemCount()) menu.DeleteByPosition(firstPopup + 4);
}

// The language is checked before any text is looked up. The main window's title is spelled out
// here, in the order English, Chinese, Russian; the other two come from shared tables.
std::optional<WindowTitles> TitlesFor(int lang) {
    if (!HasLangText(lang)) return std::nullopt;
    return WindowTitles{LangText(kTraceWindowTitle, lang),
                        LangText({"Quorlix analysis system", "Quorlix分析软件",
                                  "Инструмент анализа программного обеспечения"},
                                 lang),
                        LangText(kEventWindowTitle, lang)};
}

// The order of the tests matters: first the two fixed Russian texts, then the columns taken
// straight from the shared table, and last the distance columns, which are put together from a
// word and a unit.
std::optional<ColumnHeading> EventColumnHeading(int lang, int u, int col) {
    if (!HasLangText(lang) || col < 0 || col > 7) return std::nullopt;
    // The switch writes two Russian headings its own way.
    if (lang == 2 && col == 5) return ColumnHeading{"Общие потери (дБ) ", 100};
    if (lang == 2 && col == 6) return ColumnHeading{"Склон (дБ / км):", 100};
    // Russian takes columns 2 and 3 from the table as well, because kWord has rows for languages 0
    // and 1 only. The unit is not looked at on this path, so a bad one does no harm to these
    // columns.
    if ((col != 2 && col != 3) || lang == 2)
        return ColumnHeading{LangText(kEventColumnHeadings[col], lang), col == 1 ? 200 : 100};
    if (u < 0 || u > 2) return std::nullopt;
    static const char* const kUnit[] = {"km", "kft", "mi"};
    static const char* const kWord[2][2] = {{"Distance", "Section"}, {"距离", "段"}};
    // Only columns 2 and 3 get here, so col - 2 picks the word: language 0, column 3 and unit 1
    // give "Section(kft)".
    return ColumnHeading{platform::Format("%s(%s)", kWord[lang][col - 2], kUnit[u]), 100};
}

std::optional<std::string> SwitchTypeText(int lang, bool instrumentSlot, int byType) {
    if (!HasLangText(lang)) return std::nullopt;
    switch (byType) {
        case 0:
            // Outside the instrument slot, type 0 has no text of its own and the row is left as it
            // is.
            if (instrumentSlot) return LangText(kNonReflectiveText, lang);
            return std::nullopt;
        case 1:
            return LangText(kReflectiveText, lang);
        case 2:
            // The same number means a gain in the instrument slot and a non-reflective event
            // elsewhere, so a type cannot be translated without knowing its slot.
            return LangText(instrumentSlot ? kGainText : kNonReflectiveText, lang);
        case 3:
            return LangText(kFiberEndText, lang);
        default:
            return std::nullopt;
    }
}

// Takes the table's texts as they are, without the chosen unit and without the two Russian
// headings that EventColumnHeading replaces.
std::optional<std::array<std::string, 8>> ReportListHeadings(int lang) {
    if (!HasLangText(lang)) return std::nullopt;
    std::array<std::string, 8> headings;
    for (size_t c = 0; c < headings.size(); ++c)
        headings[c] = LangText(kEventColumnHeadings[c], lang);
    return headings;
}

}  // namespace wavelang
