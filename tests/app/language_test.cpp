// Language files: the built-in files, the language selection, text lookups
// and dialog texts applied by id.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ownerdata.h"
#include "appstate/langfile.h"
#include "appstate/verdanex.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "platform/window/dialog.h"
#include "support/languagefolder.h"
#include "support/messagelog.h"
#include "support/tempfolder.h"

namespace {

using LanguageFixture = LanguageTest;

// Copies the bytes out of the view, so callers own their text. An id that is not built in is
// recorded as a failure but does not stop the test, because EXPECT lets the caller go on.
std::string Resource(int id) {
    std::string_view bytes;
    EXPECT_TRUE(FindOwnerData(id, &bytes)) << id;
    return std::string(bytes);
}

}  // namespace

TEST(BuiltInFiles, AreCodePage936WithCrLfAndNameTheirLanguage) {
    EXPECT_EQ(Resource(151), "[Setting]\r\nLanguage=Chinese");
    EXPECT_EQ(Resource(151).size(), 27u);
    EXPECT_FALSE(FindOwnerData(152, nullptr));
    struct Case {
        int id;
        const char* language;
    } cases[] = {
        {150, "English"}, {189, "Chinese"}, {190, "Russian"}, {192, "Portuguese"}, {191, "French"}};
    for (const auto& c : cases) {
        const std::string bytes = Resource(c.id);
        // Every line ends in CR LF, and the text survives code page 936.
        for (size_t i = 0; i < bytes.size(); ++i) {
            // The index check comes first so that a line feed as the very first byte fails the
            // test instead of reading before the start of the string. A failure ends the whole
            // test at the first bad position.
            if (bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << c.id << " at " << i;
            }
        }
        // EF BF BD is UTF-8 for U+FFFD, the replacement character, so finding it means some byte
        // could not be decoded. Converting back must then give the same bytes, which also catches
        // text that decodes but does not return to its original form.
        const std::string utf8 = platform::FromAnsi(bytes);
        EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << c.id;
        EXPECT_EQ(platform::ToAnsi(utf8), bytes) << c.id;
        // Position 0 is required, not just presence: the section and its language line must open
        // the file, with nothing before them.
        EXPECT_EQ(utf8.find("[Setting]\r\nLanguage=" + std::string(c.language) + "\r\n"), 0u)
            << c.id;
    }
}

TEST_F(LanguageFixture, FirstSelectionTakesTheStoredLanguageAndRebuildsTheFolder) {
    // This resource stores Chinese as the language, which is what the empty name passed to
    // SelectLanguage below picks up.
    ASSERT_TRUE(theApp.ExtractResourceFile(151, theApp.m_strIniFile));
    std::filesystem::create_directories(LangDir());
    // The upper-case extension shows that old language files are removed whatever the case of
    // their ending, while a file of another type stays.
    TempProgramFolder::WriteFile(LangDir() + "Extra.INI", "[Setting]\r\nLanguage=Klingon\r\n");
    TempProgramFolder::WriteFile(LangDir() + "notes.txt", "kept");
    theApp.SelectLanguage("");
    EXPECT_EQ(theApp.m_strLangFile, LangDir() + "Multi_ch.ini");
    EXPECT_EQ(platform::GetPrivateProfileString("Setting", "Language", "", theApp.m_strIniFile),
              "Chinese");
    EXPECT_FALSE(std::filesystem::exists(LangDir() + "Extra.INI"));
    EXPECT_TRUE(std::filesystem::exists(LangDir() + "notes.txt"));
    for (const char* f :
         {"Multi_eng.ini", "Multi_ch.ini", "Multi_rus.ini", "Multi_fre.ini", "Multi_por.ini"})
        EXPECT_TRUE(std::filesystem::exists(LangDir() + f)) << f;
    EXPECT_EQ(theApp.GetLangString("IDS_MENU_FILE"), "文件(&F)");
}

TEST_F(LanguageFixture, LanguagesAreFoundByTheNameInsideTheFile) {
    struct Case {
        const char* requested;
        const char* file;
        const char* stored;
    } cases[] = {
        {"English", "Multi_eng.ini", "English"},
        {"english", "Multi_eng.ini", "English"},  // names compare with their case
        {"French", "Multi_por.ini", "French"},
        {"Portuguese", "Multi_fre.ini", "Portuguese"},
        {"Klingon", "Multi_eng.ini", "Portuguese"},  // no file names it: not stored
        {"Russian", "Multi_rus.ini", "Russian"},
    };
    // The rows share one settings file and depend on their order. "english" matches no file and
    // falls back to English, with the stored name left from the row before; "Klingon" likewise
    // uses the English file while "Portuguese" from the previous row stays stored.
    for (const auto& c : cases) {
        theApp.SelectLanguage(c.requested);
        EXPECT_EQ(theApp.m_strLangFile, LangDir() + c.file) << c.requested;
        EXPECT_EQ(platform::GetPrivateProfileString("Setting", "Language", "", theApp.m_strIniFile),
                  c.stored)
            << c.requested;
    }
    // The Russian file has the Tool menu's texts that French and Portuguese
    // have.
    for (const char* key :
         {"IDS_MENU_TOOLS_WAVEINFORMATION", "IDS_MENU_TOOLS_CALIBRATION", "IDS_MENU_TOOLS_SAVETXT"})
        EXPECT_NE(theApp.GetLangString(key), "Not found") << key;
    // The last row left Russian selected, so these lookups read its file.
    EXPECT_EQ(theApp.GetLangString("IDS_MENU_TOOLS_SAVETXT"), "Сохранить &TXT...");
    EXPECT_EQ(theApp.GetLangString("IDS_MENU_FILE"), "&Файл");
}

TEST_F(LanguageFixture, SettingFileWithoutItsSectionSelectsEnglish) {
    TempProgramFolder::WriteFile(theApp.m_strIniFile, "[Other]\r\nLanguage=Chinese\r\n");
    theApp.SelectLanguage("");
    EXPECT_EQ(theApp.m_strLangFile, LangDir() + "Multi_eng.ini");
    EXPECT_EQ(theApp.GetLangString("IDS_MENU_FILE_OPEN"), "&Open...");
}

TEST_F(LanguageFixture, LookupsReplaceLineFeedsAndCutLongTexts) {
    theApp.m_strLangFile = folder.Path("custom.ini");
    const std::string longText(1200, 'x');
    // In the file, TWO holds a backslash and n after "first", and two backslashes and n after
    // "second". Each backslash-n pair becomes a line feed and a backslash before it is kept, not
    // read as an escape. WIDE is 998 + 2 = 1000 bytes in code page 936, one more than the 999 that
    // a lookup returns.
    TempProgramFolder::WriteFile(theApp.m_strLangFile,
                                 "[String]\r\nTWO=first\\nsecond\\\\n\r\nLONG=" + longText +
                                     "\r\nWIDE=" + platform::ToAnsi(std::string(998, 'y') + "中") +
                                     "\r\n");
    EXPECT_EQ(theApp.GetLangString("TWO"), "first\nsecond\\\n");
    EXPECT_EQ(theApp.GetLangString("LONG"), std::string(999, 'x'));
    // A double-byte character that does not fit whole is left out.
    EXPECT_EQ(theApp.GetLangString("WIDE"), std::string(998, 'y'));
    EXPECT_EQ(theApp.GetLangString("MISSING"), "Not found");
    // A language file that does not exist gives the same answer as a missing key.
    theApp.m_strLangFile = folder.Path("none.ini");
    EXPECT_EQ(theApp.GetLangString("TWO"), "Not found");
}

TEST_F(LanguageFixture, FolderThatCannotBeMadeIsReportedOnceAndTheBuiltInFilesStandIn) {
    // A plain file occupies the folder's name, so the folder cannot be created.
    TempProgramFolder::WriteFile(folder.Path("Language"), "a file where the folder should be");
    MessageLog messages;
    struct Case {
        const char* language;
        const char* menuFile;
        const char* saved;
    } cases[] = {{"Chinese", "文件(&F)", "Chinese"},
                 {"Russian", "&Файл", "Russian"},
                 {"Klingon", "&File", "Russian"},
                 {"English", "&File", "English"}};
    // All four selections fail to make the folder, yet the count after the loop must be one.
    // "Klingon" shows English texts but leaves "Russian" stored, just as when the folder exists.
    for (const auto& c : cases) {
        theApp.SelectLanguage(c.language);
        EXPECT_EQ(theApp.GetLangString("IDS_MENU_FILE"), c.menuFile) << c.language;
        EXPECT_EQ(theApp.GetLangString("NO_SUCH_KEY"), "Not found") << c.language;
        EXPECT_EQ(platform::GetPrivateProfileString("Setting", "Language", "", theApp.m_strIniFile),
                  c.saved);
    }
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().find(folder.Path("Language")), std::string::npos);
}

namespace {
const platform::DialogTemplate kLangDialog{
    777,
    "资源标题",
    {100, 60},
    {"MS Shell Dlg", 8},
    {
        {1001, platform::Ctl::Static, "资源一", {4, 4, 60, 8}},
        {1002, platform::Ctl::Button, "资源二", {4, 16, 60, 14}},
        {1003, platform::Ctl::CheckBox, "资源三", {4, 34, 60, 10}},
        {platform::IDC_STATIC, platform::Ctl::Static, "无编号", {4, 46, 60, 8}},
    }};
}  // namespace

TEST_F(LanguageFixture, DialogTextsAreAppliedByControlId) {
    theApp.m_strLangFile = folder.Path("dialog.ini");
    // Keys are built from the dialog's number and the control's id. The 778 entry shares control
    // id 1003 but belongs to another number, so it must not reach this dialog.
    TempProgramFolder::WriteFile(
        theApp.m_strLangFile,
        platform::ToAnsi("[String]\r\nIDD777_Title=Caption\r\nIDD777_1001=One\\nline\r\n"
                         "IDD777_1002=\r\nIDD778_1003=Other dialog\r\n"));
    platform::CDialog dlg(kLangDialog);
    ASSERT_TRUE(dlg.Create());
    theApp.ApplyDialogLanguage(dlg, 777);
    EXPECT_EQ(dlg.GetWindowText(), "Caption");
    // Unlike GetLangString, which would turn this pair into a line feed, dialog texts keep the
    // backslash and n.
    EXPECT_EQ(dlg.ItemText(1001), "One\\nline");  // taken as it stands
    EXPECT_EQ(dlg.ItemText(1002), "资源二");      // empty key: resource text
    EXPECT_EQ(dlg.ItemText(1003), "资源三");      // missing key
    EXPECT_EQ(dlg.ItemText(platform::IDC_STATIC), "无编号");

    // The same controls under number 999, for which the file has no keys: applying the language
    // again leaves the resource texts.
    platform::DialogTemplate otherId = kLangDialog;
    otherId.id = 999;
    platform::CDialog untouched(otherId);
    ASSERT_TRUE(untouched.Create());
    theApp.ReapplyDialogLanguage(untouched, 999);
    EXPECT_EQ(untouched.GetWindowText(), "资源标题");
}

// Every dialog takes its texts from the language file as it initialises,
// without asking; without the installed source it keeps its own.
TEST_F(LanguageFixture, DialogsTakeTheirTextsWhenTheyInitialise) {
    // The file has to be chosen before Create, since the texts are applied while the dialog
    // initialises.
    theApp.m_strLangFile = folder.Path("dialog.ini");
    TempProgramFolder::WriteFile(theApp.m_strLangFile,
                                 "[String]\r\nIDD777_Title=Caption\r\nIDD777_1003=Three\r\n");
    platform::CDialog dlg(kLangDialog);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetWindowText(), "Caption");
    EXPECT_EQ(dlg.ItemText(1003), "Three");
    EXPECT_EQ(dlg.ItemText(1001), "资源一");

    platform::SetDialogTextSource(nullptr);
    platform::CDialog plain(kLangDialog);
    ASSERT_TRUE(plain.Create());
    // Puts the source back for the tests that follow. The checks come after it, so they also show
    // that installing the source does not change a dialog that already exists.
    InstallDialogTexts();
    EXPECT_EQ(plain.GetWindowText(), "资源标题");
    EXPECT_EQ(plain.ItemText(1003), "资源三");
}
