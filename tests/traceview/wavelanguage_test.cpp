// The language switch's tables: language list, menu relabelling, titles and
// event-list headings.
#include "traceview/wavelanguage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/profile.h"
#include "support/tempfolder.h"

using namespace wavelang;

namespace {

// Builds the menu that both relabelling tests start from: four ordinary popups and a fifth, OTDR,
// which RelabelMenu removes or keeps by its last argument. The commands are looked up by number
// afterwards, so the English texts here only show whether an item was relabelled.
platform::MenuTemplate SharedMenu() {
    return {128,
            {{"&File",
              {{32787, "&Open"},
               {57607, "&Print"},
               {57609, "Print Pre&view"},
               {57606, "P&rint Setup"},
               {32818, "Batch print"},
               {0, ""},
               {57665, "E&xit"}}},
             {"&Tool",
              {{32823, "Link"},
               {32840, "Save picture"},
               {32861, "Save SOR"},
               {32844, "Event limit"},
               {32774, "Screen"},
               {32869, "Information"}}},
             {"&View", {{59392, "&Toolbar"}}},
             {"&Help", {{57664, "&About"}}},
             {"OTDR", {{32812, "Setup"}, {32872, "Calibration"}, {32878, "Save text"}}}}};
}

}  // namespace

TEST(WaveLanguage, ListHoldsTheFolderLanguagesSorted) {
    TempProgramFolder folder;
    const std::string dir = folder.Path("Language/");
    std::filesystem::create_directories(dir);
    const char* files[][2] = {
        {"a.ini", "Russian"}, {"b.ini", "English"}, {"c.ini", "Chinese"}, {"d.ini", ""}};
    // Each file names its language under Setting. The empty name in d.ini must not become an entry
    // in the list.
    for (const auto& f : files)
        platform::WritePrivateProfileString("Setting", "Language", f[1], dir + f[0]);
    // Has a valid setting but not the .ini extension, so Klingon must stay out of the list.
    TempProgramFolder::WriteFile(dir + "notes.txt", "[Setting]\r\nLanguage=Klingon\r\n");
    EXPECT_EQ(LanguageNames(dir), (std::vector<std::string>{"Chinese", "English", "Russian"}));
    // The index is the place in the sorted list: Chinese 0, English 1, Russian 2. The name must
    // match in case, so "english" has no index.
    EXPECT_EQ(LanguageIndexOf("Russian"), 2);
    EXPECT_FALSE(LanguageIndexOf("english"));
}

TEST(WaveLanguage, MenuIsRelabelledAndKeepsFourPopupsAfterAnySwitch) {
    auto menu = platform::CMenu::Load(SharedMenu());
    // Returns the key itself in brackets, so each label shows which key was looked up for it.
    auto lookup = [](const std::string& key) { return "<" + key + ">"; };
    // The menu is changed in place and relabelled at every language switch. Removing the fifth
    // popup must not cost another one on the next round.
    for (int round = 0; round < 3; ++round) {
        RelabelMenu(*menu, 0, lookup);
        ASSERT_EQ(menu->GetMenuItemCount(), 4);
    }
    EXPECT_EQ(menu->GetMenuString(0), "<IDS_MENU_FILE>");
    EXPECT_EQ(menu->GetMenuString(3), "<IDS_MENU_HELP>");
    EXPECT_EQ(menu->FindCommand(32787)->text, "<IDS_MENU_FILE_OPEN>");
    EXPECT_EQ(menu->FindCommand(32861)->text, "<IDS_MENU_TOOLS_SAVESOR>");
    EXPECT_EQ(menu->FindCommand(59392)->text, "<IDS_MENU_VIEW_TOOLBAR>");
    EXPECT_EQ(menu->GetSubMenu(1)->GetMenuItemCount(), 6);
    // The commands went with the OTDR popup; they have not been moved to another one.
    EXPECT_EQ(menu->FindCommand(32812), nullptr);
    EXPECT_EQ(menu->FindCommand(32878), nullptr);
}

TEST(WaveLanguage, EngineersMenuKeepsTheFifthPopupRelabelledWhereTheFileHasItsKeys) {
    auto menu = platform::CMenu::Load(SharedMenu());
    // A language file of an older version has no key for Save TXT.
    auto lookup = [](const std::string& key) {
        // "Not found" is the lookup's answer for a missing key. The item must then keep its old
        // text, so command 32878 still reads "Save text" below.
        return key == "IDS_MENU_TOOLS_SAVETXT" ? std::string("Not found") : "<" + key + ">";
    };
    for (int round = 0; round < 3; ++round) {
        // With the last argument true the fifth popup stays and gets labels of its own, also after
        // repeated calls.
        RelabelMenu(*menu, 0, lookup, true);
        ASSERT_EQ(menu->GetMenuItemCount(), 5);
    }
    EXPECT_EQ(menu->GetMenuString(3), "<IDS_MENU_HELP>");
    EXPECT_EQ(menu->GetMenuString(4), "<IDS_MENU_OTDR>");
    EXPECT_EQ(menu->FindCommand(32812)->text, "<IDS_MENU_TOOLS_SHEET>");
    EXPECT_TRUE(menu->FindCommand(32812)->enabled);
    EXPECT_EQ(menu->FindCommand(32872)->text, "<IDS_MENU_TOOLS_CALIBRATION>");
    EXPECT_EQ(menu->FindCommand(32878)->text, "Save text");
    EXPECT_EQ(menu->GetSubMenu(1)->GetMenuItemCount(), 6);
}

TEST(WaveLanguage, TitlesHeadingsAndTypeTexts) {
    EXPECT_EQ(TitlesFor(1)->trace, "迹线");
    EXPECT_EQ(TitlesFor(0)->main, "Quorlix analysis system");
    // Language 3 has no titles, so the result is empty and the caller must test it before use.
    EXPECT_FALSE(TitlesFor(3));
    EXPECT_EQ(EventColumnHeading(2, 1, 2)->text, "Расстояние(km)");
    EXPECT_EQ(EventColumnHeading(2, 1, 3)->text, "Сегмент(km)");
    // The unit number depends on the language: 1 gives km in Russian but kft in English.
    EXPECT_EQ(EventColumnHeading(0, 1, 2)->text, "Distance(kft)");
    EXPECT_EQ(EventColumnHeading(1, 2, 3)->text, "段(mi)");
    // A unit number outside the table gives no heading instead of a wrong one.
    EXPECT_FALSE(EventColumnHeading(0, 5, 2));
    EXPECT_EQ(EventColumnHeading(0, 0, 1)->width, 200);
    EXPECT_EQ(SwitchTypeText(0, true, 0), "Non-reflective");
    // The same language and code as above with the flag off give no text, so the flag takes part
    // in the choice.
    EXPECT_FALSE(SwitchTypeText(0, false, 0));
    EXPECT_EQ(SwitchTypeText(1, false, 2), "非反射");
    EXPECT_FALSE(SwitchTypeText(2, true, 4));
    EXPECT_EQ((*ReportListHeadings(2))[6], "Склон (дБ / км)");
    EXPECT_FALSE(ReportListHeadings(3));
}
