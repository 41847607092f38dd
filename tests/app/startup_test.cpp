// Start-up: the default files, the main frame with its menu, toolbar, status
// bar and tips, the two child windows and their layout, the application's
// commands, and the program run as a whole.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/aboutdlg.h"
#include "app/appresources.h"
#include "app/mainfrm.h"
#include "app/ownerdata.h"
#include "appstate/verdanex.h"
#include "events/eventframe.h"
#include "events/eventview.h"
#include "platform/core/profile.h"
#include "platform/shell/winapp.h"
#include "platform/window/wnd_p.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/wavedoc.h"
#include "traceview/waveform.h"
#include "traceview/waveframe.h"
#include "traceview/waveview.h"

namespace {

// Starts the program inside the test process from a fresh temporary folder, then checks the files
// it wrote and the windows, menus and texts it shows. Most tests share one path: put files in the
// folder, call Start, then read the result through the global theApp and the profile functions.
// What a start should find must therefore be written before Start. The global state outlives a
// test, so the fixture resets it before and after. The tests of pure layout and titles need no
// started program, and the last test runs the built executable as a separate process, twice in one
// folder.
std::string Resource(int id) {
    std::string_view bytes;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(FindOwnerData(id, &bytes));
    return std::string(bytes);
}

// The folder is declared before gui, so it is destroyed after it: the program's files stay in
// place for as long as its windows exist.
struct Started : ::testing::Test {
    TempProgramFolder folder;
    std::unique_ptr<platform::CWinApp> gui;

    void SetUp() override { ResetApp(); }
    // The windows go first and the application's globals after them, so no window is left open
    // over state that has just been reset.
    void TearDown() override {
        gui.reset();
        ResetApp();
    }
    // May be called several times in one test, each call being a new start over the files the
    // previous one left. Resetting first keeps the earlier run's state from passing for something
    // the new start did.
    bool Start() {
        ResetApp();
        return StartProgram(gui);
    }
    // Dereferences a pointer that start-up sets, so it may be used only after Start has returned
    // true. That is why the tests wrap Start in ASSERT_TRUE and stop there if it fails.
    CMainFrame& Main() { return *theApp.m_pMainWnd; }
};

}  // namespace

TEST_F(Started, FirstStartWritesTheDefaultFilesAndTheLanguageFolder) {
    ASSERT_TRUE(Start());
    const std::string setting = TempProgramFolder::ReadFile(folder.Path("setting.ini"));
    // The first 27 characters are the 11 of the section line with its line end and the 16 of the
    // key and value. Comparing them raw also proves the section opens the file, which the profile
    // lookup after it would not show.
    EXPECT_EQ(setting.substr(0, 27), "[Setting]\r\nLanguage=Chinese");
    EXPECT_EQ(
        platform::GetPrivateProfileString("Setting", "Language", "", folder.Path("setting.ini")),
        "Chinese");
    // Compared byte for byte with the built-in file, so storing the language again during start-up
    // must leave order, spacing and line ends as they were.
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), Resource(206));
    EXPECT_EQ(theApp.m_strIniFile, folder.IniPath());
    // The trace window's first update switches to the language Brenvale.ini
    // saves (English), which also stores it there again.
    EXPECT_EQ(theApp.m_strLangFile, folder.Path("Language/Multi_eng.ini"));
    EXPECT_EQ(theApp.m_strExeDir, folder.Dir());
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path("Language"))) {
        (void)e;
        // Counts every entry directly in the folder, so a leftover temporary or an extra file
        // fails the test as surely as a missing language.
        ++files;
    }
    EXPECT_EQ(files, 5);

    // Every section and key of the configuration file, in order.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
        {"IPPORT", {"IP", "Port", "TCPorUDP"}},
        {"TEST",
         {"WAVELENGTH", "MODE", "PULSEWIDTH", "DISTANCERANGE", "SMOOTHING", "ACQTIME",
          "REFRACTIVEINDEX", "SMOOTHINGTIMES", "SAMPLINGFIELDS", "DATATYPESELECT", "ZEROEXCHMODE",
          "NOISEOFFSET", "PRODUCECLIENT", "REFRACTIVEINDEX1310", "REFRACTIVEINDEX1550",
          "CHECKDISTANCEEXCURS", "EDITDISTANCEEXCURS", "CHECKDISTANCEMIN"}},
        {"SYSTEM", {"LANGUAGE", "UNIT", "TIME", "DATE", "CONTRAST", "AUTOOFF", "STANDBY"}},
        {"BATCHPRINT", {"PATH"}},
        {"LIMIT",
         {"SPLICELIMIT", "SPLICELIMITVALUE", "SLOPELIMIT", "SLOPELIMITVALUE", "REFLECLIMIT",
          "REFLECLIMITVALUE", "FIBERENDLIMIT", "FIBERENDLIMITVALUE", "SCATTERCOEFF",
          "CHECKDISTANCEEXCURS", "EDITDISTANCEEXCURS", "CHECKDISTANCEMIN", "CHECKSPLICEEXCURS",
          "CHECKREFLECEXCURS", "CHECKSLOPEEXCURS"}},
        {"VERSION",
         {"SERIAL", "SOFTWAREVERSION", "HARDWAREVERSION", "DSPVERSION", "BIOSVERSION",
          "KERNALVERSION", "FPGAVERSION", "QTVERSION", "QUORLIXVERSION", "CPLDVERSION1",
          "CPLDVERSION2", "CPLDVERSION3", "CPLDVERSION4", "FILESYSTEMVERSION"}},
        {"Setting", {"Language"}},
        {"IPPORTSETUP", {"IPSetup", "GateWaySetup", "MASKSetup"}},
    };
    const std::string ini = folder.IniPath();
    std::vector<std::string> sections;
    // The section list is taken from the same table as the keys, so one edit to the table covers
    // both checks. Both compare whole vectors: an added, missing or moved name fails.
    for (const auto& s : expected) sections.push_back(s.first);
    EXPECT_EQ(platform::GetPrivateProfileSectionNames(ini), sections);
    for (const auto& s : expected)
        EXPECT_EQ(platform::GetPrivateProfileKeys(s.first, ini), s.second) << s.first;
    EXPECT_EQ(platform::GetPrivateProfileString("IPPORT", "IP", "", ini), "192.168.1.49");
    // This key exists under TEST as well as LIMIT, so the lookup has to respect the section.
    EXPECT_EQ(platform::GetPrivateProfileString("LIMIT", "EDITDISTANCEEXCURS", "", ini), "10000.0");
    // English here and Chinese in setting.ini are both right: the two files each hold a Language
    // of their own, and the trace window follows this one.
    EXPECT_EQ(platform::GetPrivateProfileString("Setting", "Language", "", ini), "English");
}

// The two files disagree on purpose. setting.ini says Russian and Brenvale.ini says nothing, and
// the program still opens with the English file, so setting.ini does not decide the language
// shown.
TEST_F(Started, SecondStartKeepsTheFilesItFinds) {
    TempProgramFolder::WriteFile(folder.IniPath(), "[IPPORT]\r\nIP=127.0.0.1\r\n");
    TempProgramFolder::WriteFile(folder.Path("setting.ini"), "[Setting]\r\nLanguage=Russian\r\n");
    ASSERT_TRUE(Start());
    // Starting stores nothing: the file has no language, and the program
    // opens in English without writing one.
    const std::string stored = "[IPPORT]\r\nIP=127.0.0.1\r\n";
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), stored);
    // A second start over the same files catches a change that the first start would leave in
    // memory and a later one would write out.
    ASSERT_TRUE(Start());
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), stored);
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.Path("setting.ini")),
              "[Setting]\r\nLanguage=Russian\r\n");
    EXPECT_EQ(theApp.m_strLangFile, folder.Path("Language/Multi_eng.ini"));
}

TEST_F(Started, ConfigurationThatIsNotTextStillStarts) {
    // The length is passed because the data holds a zero byte: built from the bare literal, the
    // string would end after its first two bytes.
    const std::string junk("\xFF\xFE\x00\x81[Setting\r\n\x80\x80=\xFF\r\n", 16);
    TempProgramFolder::WriteFile(folder.IniPath(), junk);
    ASSERT_TRUE(Start());
    // Kept as it is: starting stores no language.
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), junk);
    // The default passed in comes back, since the section line has no closing bracket and the file
    // holds no language that could be read.
    EXPECT_EQ(platform::GetPrivateProfileString("Setting", "Language", "English", folder.IniPath()),
              "English");
    EXPECT_EQ(Main().GetTitle(), "Quorlix analysis system");
}

TEST_F(Started, FilesThatCannotBeWrittenAreEachReportedOnceByName) {
    // Folders stand where the files should be, so nothing can write them.
    std::filesystem::create_directories(folder.Path("setting.ini"));
    // A folder at the path makes opening it for writing fail whatever the user's rights, so the
    // test also holds when run as root, where permission bits would not stop the write.
    std::filesystem::create_directories(folder.IniPath());
    TempProgramFolder::WriteFile(folder.Path("Language"), "not a folder");
    MessageLog messages;
    // The start must still succeed: files that cannot be written are reported, not fatal.
    ASSERT_TRUE(Start());
    std::vector<std::string> texts = messages.Texts();
    // ASSERT, because the lines below index the three texts. Their order is the order in which
    // start-up meets the obstacles: setting.ini, the language folder, then Brenvale.ini.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find(folder.Path("setting.ini")), std::string::npos);
    EXPECT_NE(texts[1].find(folder.Path("Language")), std::string::npos);
    EXPECT_NE(texts[2].find(folder.IniPath()), std::string::npos);
    // No language file could be written or read: the built-in English copy
    // gives the menu and the form their texts.
    EXPECT_EQ(theApp.GetLangString("IDS_MENU_FILE"), "&File");
    EXPECT_EQ(Main().MenuBarTitles(),
              (std::vector<std::string>{"&File", "&Tool", "&View", "&Help"}));
    ASSERT_NE(theApp.m_pWaveView, nullptr);
    EXPECT_EQ(theApp.m_pWaveView->ItemText(1182), "Wavelength:");
}

TEST_F(Started, LanguageTheFolderCannotGiveComesFromItsBuiltInCopy) {
    // The saved language is Russian, but the Language folder cannot be made
    // (a file stands in its place), as in an install the user cannot write.
    TempProgramFolder::WriteFile(folder.Path("setting.ini"), "[Setting]\r\nLanguage=Russian\r\n");
    // This is the entry that selects Russian. The same value in setting.ini would not be enough,
    // as the test of the second start shows.
    TempProgramFolder::WriteFile(folder.IniPath(), "[Setting]\r\nLanguage=Russian\r\n");
    TempProgramFolder::WriteFile(folder.Path("Language"), "not a folder");
    MessageLog messages;
    ASSERT_TRUE(Start());
    EXPECT_EQ(theApp.GetLangString("IDS_MENU_FILE"), "&Файл");
    // The path names the chosen language's file even though no such file can exist here; the texts
    // come from the built-in copy while the path stays as if it did.
    EXPECT_EQ(theApp.m_strLangFile, folder.Path("Language/Multi_rus.ini"));
    EXPECT_EQ(platform::GetPrivateProfileString("Setting", "Language", "", folder.IniPath()),
              "Russian");
    // A readable folder again: the files there are read, not the copies.
    std::filesystem::remove(folder.Path("Language"));
    // With the obstacle gone, selecting a language makes the folder and its file again without a
    // new start, which the next line relies on.
    theApp.SelectLanguage("English");
    ASSERT_TRUE(std::filesystem::exists(folder.Path("Language/Multi_eng.ini")));
    TempProgramFolder::WriteFile(
        folder.Path("Language/Multi_eng.ini"),
        "[Setting]\r\nLanguage=English\r\n[String]\r\nIDS_MENU_FILE=Mine\r\n");
    // The file was changed behind the profile functions, so what they hold in memory must be
    // dropped before the next lookup. The answer "Mine" then proves the disk was read, since the
    // built-in text is "&File".
    platform::FlushProfileCache();
    EXPECT_EQ(theApp.GetLangString("IDS_MENU_FILE"), "Mine");
}

TEST_F(Started, AStoredLanguageTheProgramDoesNotKnowOpensEnglishAndStaysUntilTheUserChooses) {
    // The [Setting] keys of the built-in configuration file, each with stored
    // values of every kind: the program opens in the language the box offers
    // under that very name, else in English, and the file keeps what it holds
    // until the user chooses in the box.
    const std::string defaults = folder.Path("built-in.ini");
    // The built-in file is written out so that the profile functions can list its keys. The
    // assertion after it fails when [Setting] gains a key, a reminder that the new key needs cases
    // of its own here.
    ASSERT_TRUE(TempProgramFolder::WriteFile(defaults, Resource(206)));
    ASSERT_EQ(platform::GetPrivateProfileKeys("Setting", defaults),
              std::vector<std::string>{"Language"});
    // One stored value and what the program must make of it. An empty selection with the English
    // file is a valid result: the box shows nothing because the stored name is not one it offers,
    // while the texts fall back to English.
    struct Case {
        const char* kind;
        std::optional<std::string> stored;  // nullopt: no key
        const char* shown;                  // the box's selection, "" for none
        const char* file;
        const char* menuFile;
    };
    // Names must match in full and in case: "chinese" and "Chin" both open English with nothing
    // selected. A missing key differs from an empty one: the first selects English in the box, the
    // second selects nothing.
    const Case cases[] = {
        {"missing", std::nullopt, "English", "Multi_eng.ini", "&File"},
        {"empty", "", "", "Multi_eng.ini", "&File"},
        {"garbage", "#?!", "", "Multi_eng.ini", "&File"},
        {"too long", std::string(3000, 'R'), "", "Multi_eng.ini", "&File"},
        {"a language file the user placed", "Deutsch", "", "Multi_eng.ini", "&File"},
        {"other spelling", "chinese", "", "Multi_eng.ini", "&File"},
        {"a name's start", "Chin", "", "Multi_eng.ini", "&File"},
        {"known", "Russian", "Russian", "Multi_rus.ini", "&Файл"},
        {"known", "Chinese", "Chinese", "Multi_ch.ini", "文件(&F)"},
    };
    for (const Case& c : cases) {
        // Only the first ten characters go into the trace, so the 3000-character case does not
        // flood a failure message.
        SCOPED_TRACE(std::string(c.kind) + " " + c.stored.value_or("").substr(0, 10));
        std::filesystem::create_directories(folder.Path("Language"));
        // Gives the "Deutsch" case a matching file, which must still not make it a known language.
        // It is written anew for each case because a start clears out such files, as the
        // whole-program test shows for Mine.ini.
        TempProgramFolder::WriteFile(folder.Path("Language/Multi_deu.ini"),
                                     "[Setting]\r\nLanguage=Deutsch\r\n");
        // A missing value leaves out the whole [Setting] section, while an empty one writes the
        // line "Language=" with nothing after it.
        const std::string stored =
            "[IPPORT]\r\nIP=127.0.0.1\r\n" +
            (c.stored ? "[Setting]\r\nLanguage=" + *c.stored + "\r\n" : std::string());
        TempProgramFolder::WriteFile(folder.IniPath(), stored);
        ASSERT_TRUE(Start());
        CWaveView* view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        const int sel = view->GetCurSel(IDC_WAVE_LANGUAGE);
        // A negative index means no selection and is turned into an empty string, so that it
        // compares equal to the "" in the table.
        EXPECT_EQ(sel >= 0 ? view->GetLBText(IDC_WAVE_LANGUAGE, sel) : std::string(), c.shown);
        EXPECT_EQ(theApp.m_strLangFile, folder.Path("Language/") + c.file);
        EXPECT_EQ(Main().MenuBarTitles().at(0), c.menuFile);
        // The language index follows from the selection: 1 for Chinese, 2 for Russian and 0 for
        // the rest, including the cases where nothing is selected.
        EXPECT_EQ(theApp.m_nLanguage, c.shown == std::string("Chinese")   ? 1
                                      : c.shown == std::string("Russian") ? 2
                                                                          : 0);
        // Read before the choice below, which does store. Checked later, this could not tell a
        // start that rewrites the file from one that leaves it alone.
        EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), stored);

        // The user's choice is kept.
        const int english = view->FindStringExact(IDC_WAVE_LANGUAGE, -1, "English");
        ASSERT_GE(english, 0);
        // The choice must store even when it changes nothing on screen: in the "missing" case
        // English is selected already, yet the file has no language until this line.
        view->ChooseItem(IDC_WAVE_LANGUAGE, english);
        EXPECT_EQ(theApp.m_strLangFile, folder.Path("Language/Multi_eng.ini"));
        EXPECT_EQ(Main().MenuBarTitles().at(0), "&File");
        EXPECT_EQ(platform::GetPrivateProfileString("Setting", "Language", "", folder.IniPath()),
                  "English");
    }
}

TEST_F(Started, EveryMenuItemHasItsTextInEachLanguage) {
    // Each language is set through the file and a full start, so the menu is relabelled on the
    // path a user's start takes.
    for (const char* language : {"English", "Chinese", "Russian", "French", "Portuguese"}) {
        SCOPED_TRACE(language);
        TempProgramFolder::WriteFile(folder.IniPath(),
                                     std::string("[Setting]\r\nLanguage=") + language + "\r\n");
        ASSERT_TRUE(Start());
        const platform::CMenu& menu = *Main().GetMenu();
        ASSERT_EQ(menu.GetMenuItemCount(), 4);
        for (int p = 0; p < menu.GetMenuItemCount(); ++p) {
            // "Not found" is what a menu text reads when the language file lacks its string, so
            // one missing entry in any of the five files fails here with its position.
            EXPECT_NE(menu.GetMenuString(p), "Not found") << p;
            const platform::CMenu& popup = *menu.GetSubMenu(p);
            for (int i = 0; i < popup.GetMenuItemCount(); ++i)
                EXPECT_NE(popup.GetMenuString(i), "Not found") << p << " " << i;
        }
    }
}

TEST_F(Started, MainFrameHasItsTitleToolbarStatusBarAndTips) {
    ASSERT_TRUE(Start());
    // The frame is made with its own title; the trace window's language
    // switch at the end of start-up gives it the window title of its table.
    EXPECT_EQ(Main().GetTitle(), "Quorlix analysis system");
    EXPECT_FALSE(Main().HasSizingBorder());
    // Without this style the frame does not add the active document's name to its title, which is
    // why the title above can be compared in full.
    EXPECT_FALSE(Main().CreationStyle().style & platform::FWS_ADDTOTITLE);
    EXPECT_TRUE(Main().IsWindowVisible());
    EXPECT_EQ(Main().ToolBarCommands(), (std::vector<int>{32787, 0, 57607, 57664, 0, 32823}));
    ASSERT_EQ(Main().StatusPaneCount(), 4);
    EXPECT_EQ(Main().StatusPaneText(1), "CAP");
    EXPECT_EQ(Main().StatusPaneText(2), "NUM");
    EXPECT_EQ(Main().StatusPaneText(3), "SCRL");

    // The titles are looked up by language index, and an index past the table, here 3, gives an
    // empty string rather than another language's title.
    EXPECT_EQ(CMainFrame::TitleFor(1), "Quorlix分析软件");
    EXPECT_EQ(CMainFrame::TitleFor(2), "Кворликс анализа программного обеспечения");
    EXPECT_EQ(CMainFrame::TitleFor(3), "");
    // The last two rows are the misses: a known command with language 3, and a command that has no
    // tip. Both must give an empty text.
    struct Tip {
        int id, language;
        const char* text;
    } tips[] = {{32787, 0, "Open"},     {57607, 1, "打印"}, {57664, 2, "о"}, {32823, 2, "Ссылка"},
                {32812, 1, "远程测量"}, {57664, 3, ""},     {57600, 0, ""}};
    for (const auto& t : tips) {
        theApp.m_nLanguage = t.language;
        EXPECT_EQ(Main().OnToolTipText(t.id), t.text) << t.id << "/" << t.language;
    }
}

TEST_F(Started, SharedMenuHasItsFivePopupsWithTheirCommands) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(Main().GetMenu(), theApp.m_hSharedMenu.get());
    // The menu resource as start-up loads it; the trace window's first update
    // then relabels it and removes its fifth popup.
    EXPECT_EQ(theApp.m_hSharedMenu->GetMenuItemCount(), 4);
    EXPECT_EQ(Main().MenuBarTitles().size(), 4u);
    // A second, untouched copy is loaded from the resource, because the live menu has already lost
    // a popup and its original texts. For the same reason the Chinese texts below are expected
    // although the program runs in English.
    auto loaded = platform::CMenu::Load(kMenu128);
    platform::CMenu& menu = *loaded;
    const std::vector<std::pair<std::string, std::vector<int>>> expected{
        {"文件(&F)", {32787, 57607, 57609, 57606, 32818, 0, 57665}},
        {"工具", {32823, 32840, 32861, 32844, 32774, 32869}},
        {"查看(&V)", {59392}},
        {"帮助(&H)", {57664}},
        {"OTDR",
         {32814, 32853, 32816, 32827, 32829, 32855, 32825, 32851, 32874, 32876, 32878, 32857, 32872,
          32812}},
    };
    // ASSERT, since the loop below indexes both the menu and the table up to five.
    ASSERT_EQ(menu.GetMenuItemCount(), 5);
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(menu.GetMenuString(p), expected[p].first);
        platform::CMenu* popup = menu.GetSubMenu(p);
        ASSERT_NE(popup, nullptr);
        std::vector<int> ids;
        // Separators report the id 0, so the zeros in the table fix their places among the
        // commands too.
        for (int i = 0; i < popup->GetMenuItemCount(); ++i) ids.push_back(popup->GetMenuItemID(i));
        EXPECT_EQ(ids, expected[p].second) << expected[p].first;
    }
    // The text holds the label and, after a tab, its shortcut. Both belong to the one string, so
    // changing the shortcut means changing the text.
    EXPECT_EQ(menu.FindCommand(32787)->text, "打开SOR文件(&C)...\tCtrl+C");
}

TEST_F(Started, ChildWindowsOpenLaidOutInTheDocumentArea) {
    ASSERT_TRUE(Start());
    ASSERT_NE(theApp.m_hWaveFrame, nullptr);
    ASSERT_NE(theApp.m_hEventFrame, nullptr);
    ASSERT_NE(theApp.m_pWaveView, nullptr);
    ASSERT_NE(theApp.m_pEventView, nullptr);
    EXPECT_EQ(Main().MDIGetActive(), theApp.m_hWaveFrame);
    EXPECT_EQ(theApp.m_hWaveFrame->GetTitle(), "Trace");
    EXPECT_EQ(theApp.m_hEventFrame->GetTitle(), "Event");
    // The two pointers have different types, so both are cast to their common base to go through
    // one loop.
    for (platform::CMDIChildWnd* f : {static_cast<platform::CMDIChildWnd*>(theApp.m_hWaveFrame),
                                      static_cast<platform::CMDIChildWnd*>(theApp.m_hEventFrame)}) {
        EXPECT_FALSE(f->IsSystemCloseEnabled());
        EXPECT_FALSE(f->HasSizingBorder());
        EXPECT_FALSE(platform::WidgetOf(*f)->close());  // the close box does nothing
        EXPECT_TRUE(f->IsWindowVisible());
    }
    const platform::Rect client = Main().GetMDIClientRect();
    // With a client height of zero each height check below would hold as 0 equals 0, so an empty
    // area has to stop the test.
    ASSERT_GT(client.Height(), 0);
    EXPECT_EQ(theApp.m_hWaveFrame->GetWindowRect().Height(), client.Height() - client.Height() / 5);
    EXPECT_EQ(theApp.m_hEventFrame->GetWindowRect().Height(), client.Height() / 5);
    // The difference of the two tops is compared, not the event window's own top, so the place of
    // the document area on the screen cancels out.
    EXPECT_EQ(theApp.m_hEventFrame->GetWindowRect().top - theApp.m_hWaveFrame->GetWindowRect().top,
              client.Height() - client.Height() / 5);
    EXPECT_EQ(theApp.m_hWaveFrame->GetWindowRect().Width(), client.Width());

    // The trace view polls on timer 1 every 10 s; the event table has its
    // eight columns in the language of the start.
    EXPECT_EQ(theApp.m_pWaveView->TimerPeriod(CWaveView::kPollTimer), 10000);
    platform::CListCtrl list = theApp.m_pEventView->GetListCtrl();
    ASSERT_EQ(list.GetColumnCount(), 8);
    EXPECT_EQ(list.GetColumnText(0), "Event");
    EXPECT_EQ(list.GetColumnText(7), "Reflect.(dB)");
    EXPECT_EQ(list.GetColumnWidth(1), 200);
    EXPECT_EQ(list.GetExtendedStyle(), 0x21u);
    EXPECT_EQ(theApp.m_pWaveView->m_dYSpan[0], 50.0);
    EXPECT_EQ(theApp.m_pWaveView->m_dYSpan[8], 1.0);
}

TEST_F(Started, ChildWindowsAreLaidOutAgainWhenTheFrameFirstHasItsMaximisedSize) {
    ASSERT_TRUE(Start());
    QWidget* top = platform::WidgetOf(Main());
    ASSERT_NE(top, nullptr);
    // As on a desktop: the window system first shows the frame at another
    // size than its maximised one, and start-up lays the children out there.
    top->showNormal();
    // Larger than the screen's free area, so the size cannot happen to equal the maximised one.
    top->resize(top->screen()->availableGeometry().size() + QSize(200, 150));
    // Qt hands out resizes through its event queue. Without this the client area read next could
    // still be the old one.
    QCoreApplication::processEvents();
    const platform::Rect before = Main().GetMDIClientRect();
    Main().LayOutChildFrames();
    // Arms the one repeat that the rest of the test is about. It follows the first layout, as in a
    // start where the maximised size arrives late.
    Main().LayOutAgainWhenMaximised();
    // Reads the windows' present rectangles at each call, so the same check serves before and
    // after the frame changes size.
    auto laidOutFor = [&](const platform::Rect& client) {
        const platform::Rect wave = theApp.m_hWaveFrame->GetWindowRect();
        const platform::Rect event = theApp.m_hEventFrame->GetWindowRect();
        return wave.Width() == client.Width() &&
               wave.Height() == client.Height() - client.Height() / 5 &&
               event.Width() == client.Width() && event.Height() == client.Height() / 5;
    };
    ASSERT_TRUE(laidOutFor(before));

    // Then it grants the maximised size: the children fill the area again.
    top->showMaximized();
    QCoreApplication::processEvents();
    const platform::Rect full = Main().GetMDIClientRect();
    // Guards the next check: had the height stayed the same, the old layout would pass for the new
    // one.
    ASSERT_NE(full.Height(), before.Height());
    EXPECT_TRUE(laidOutFor(full));

    // Only the first time: a trace window the user moved stays where it is.
    const platform::Rect moved = platform::Rect::FromXYWH(10, 10, 300, 200);
    // Far smaller than the area a layout would give it, so a second automatic layout would show in
    // both width and height.
    theApp.m_hWaveFrame->SetWindowPos(moved);
    top->showNormal();
    top->resize(top->screen()->availableGeometry().size() + QSize(100, 100));
    QCoreApplication::processEvents();
    top->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(theApp.m_hWaveFrame->GetWindowRect().Width(), moved.Width());
    EXPECT_EQ(theApp.m_hWaveFrame->GetWindowRect().Height(), moved.Height());
}

TEST(ChildLayout, FollowsIntegerDivisionOfTheClientHeight) {
    // The event window gets a fifth of the height rounded down and the trace window the rest. For
    // 999 that is 199 and 999 - 199 = 800, where four fifths rounded down would give 799 and leave
    // a gap. For 4 the event height is 0 and the trace window takes everything.
    struct Case {
        int w, h, waveH, eventY, eventH;
    } cases[] = {{1200, 1000, 800, 800, 200},
                 {1200, 999, 800, 800, 199},
                 {640, 4, 4, 4, 0},
                 {640, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        platform::Rect client{0, 0, c.w, c.h};
        EXPECT_EQ(CWaveFrame::LayoutRect(client), platform::Rect::FromXYWH(0, 0, c.w, c.waveH))
            << c.h;
        EXPECT_EQ(CEventFrame::LayoutRect(client),
                  platform::Rect::FromXYWH(0, c.eventY, c.w, c.eventH))
            << c.h;
    }
}

TEST(WindowTitles, FollowTheLanguageIndex) {
    struct Case {
        int language;
        const char* trace;
        const char* event;
    } cases[] = {{0, "Trace", "Event"}, {1, "迹线", "事件"}, {2, "волна", "Событие"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CWaveDoc::TitleFor(c.language), c.trace);
        EXPECT_EQ(CEventView::ColumnHeading(0, c.language), c.event);
    }
    // This test has no fixture to reset the application, so the shared language index is saved
    // here and put back at the end for the tests that follow.
    const int saved = theApp.m_nLanguage;
    // An index without a title of its own lets the proposed title through; with index 2 the same
    // call ignores the proposal and uses the table.
    theApp.m_nLanguage = 5;
    CWaveDoc doc;
    doc.SetTitle("proposed");
    EXPECT_EQ(doc.GetTitle(), "proposed");
    theApp.m_nLanguage = 2;
    doc.SetTitle("proposed");
    EXPECT_EQ(doc.GetTitle(), "волна");
    theApp.m_nLanguage = saved;
}

TEST_F(Started, CommandsReachTheViewTheApplicationOrNothing) {
    ASSERT_TRUE(Start());
    int printed = 0;
    // The handler counts instead of printing. It holds a reference to a local variable, so it must
    // not be called once the test body has ended.
    theApp.m_pWaveView->OnCommand(57607, [&] { ++printed; });
    Main().ShowWindow(platform::SW_SHOW);
    Main().PressKeys("Ctrl+P");
    EXPECT_EQ(printed, 1);
    // With the event table active the command goes on to the trace view.
    Main().MDIActivate(theApp.m_hEventFrame);
    EXPECT_TRUE(Main().RouteCommand(57607));
    EXPECT_EQ(printed, 2);

    // An item nobody handles stays enabled and does nothing.
    theApp.m_hSharedMenu->GetSubMenu(0)->AppendItem(40001, "Nothing");
    Main().DrawMenuBar();
    EXPECT_TRUE(Main().IsCommandEnabled(40001));
    // Choosing the item reports that it could be chosen; only routing, on the next line, tells
    // whether a handler took the command.
    EXPECT_TRUE(Main().ChooseMenuItem(40001));
    EXPECT_FALSE(Main().RouteCommand(40001));

    // Print set-up is the application's command.
    ModalDriver driver;
    // The answer is queued before the command, because the dialog keeps control until it is closed
    // and nothing after the call could answer it.
    driver.ThenAnswer(platform::IDOK);
    EXPECT_TRUE(Main().ChooseMenuItem(57606));
    EXPECT_EQ(driver.SeenKinds(), std::vector<std::string>{"print-setup"});
}

TEST_F(Started, AboutBoxShowsItsTextsInTheChosenLanguage) {
    ASSERT_TRUE(Start());
    ModalDriver driver;
    std::vector<std::string> seen;
    // Runs while the box is open. The texts are copied before the click on OK, as that click
    // closes the box they belong to.
    auto read = [&](platform::CDialog& d) {
        seen = {d.GetWindowText(), d.ItemText(CAboutDlg::IDC_VERSION), d.ItemText(platform::IDOK)};
        d.Click(platform::IDOK);
    };
    theApp.SelectLanguage("Chinese");
    driver.Then(read);
    EXPECT_TRUE(Main().ChooseMenuItem(57664));
    EXPECT_EQ(seen, (std::vector<std::string>{"关于 Quorlix", "Quorlix 版本 1.4", "确定"}));
    theApp.SelectLanguage("English");
    driver.Then(read);
    // The toolbar this time, the menu before: both ways must open the same box, which the two
    // equal ids at the end confirm.
    EXPECT_TRUE(Main().ClickToolBarButton(57664));
    EXPECT_EQ(seen, (std::vector<std::string>{"About Quorlix", "Quorlix Version 1.4", "OK"}));
    EXPECT_EQ(driver.SeenIds(), (std::vector<int>{100, 100}));
}

TEST_F(Started, NewWindowAsksWhichKindAndBringsTheTraceWindowForward) {
    ASSERT_TRUE(Start());
    CWaveFrame* trace = theApp.m_hWaveFrame;
    CWaveView* view = theApp.m_pWaveView;
    // An open trace: a new trace view would reset the slots and samples.
    theApp.m_TraceSlot[1].nPointCount = 3;
    theApp.m_TraceSlot[1].Params.dFullXEnd = 12.5;
    g_TraceSamples[1][2] = 7.25;
    // Builds the dialog's answer for one row: 0 is the trace kind, 1 the event kind. The row is
    // captured by value because the answer runs later, after this call has returned.
    auto choose = [](int row) {
        return [row](platform::CDialog& d) {
            EXPECT_EQ(d.GetLBText(30722, 0), "波形");
            EXPECT_EQ(d.GetLBText(30722, 1), "事件");
            d.SetCurSel(30722, row);
            d.Click(platform::IDOK);
        };
    };
    ModalDriver driver;
    // The event window is made active first; otherwise the trace window would be in front already
    // and the check that it comes forward would prove nothing.
    Main().MDIActivate(theApp.m_hEventFrame);
    driver.Then(choose(0));
    Main().PressKeys("Ctrl+N");
    // Shows that the dialog really opened and used up its answer. If the keys did nothing, the
    // unchanged pointers and counts below would still pass.
    EXPECT_EQ(driver.Pending(), 0u);
    EXPECT_EQ(theApp.m_hWaveFrame, trace);
    EXPECT_EQ(theApp.m_pWaveView, view);
    EXPECT_EQ(gui->GetTemplate(0)->DocumentCount(), 1u);
    EXPECT_EQ(Main().MDIGetActive(), trace);
    EXPECT_EQ(theApp.m_TraceSlot[1].nPointCount, 3);
    EXPECT_EQ(theApp.m_TraceSlot[1].Params.dFullXEnd, 12.5);
    EXPECT_EQ(g_TraceSamples[1][2], 7.25);

    // The event type still opens a further event-table window.
    CEventFrame* events = theApp.m_hEventFrame;
    driver.Then(choose(1));
    Main().PressKeys("Ctrl+N");
    EXPECT_EQ(gui->GetTemplate(1)->DocumentCount(), 2u);
    // Active is neither the trace window nor the first event window, so it has to be the one just
    // opened.
    EXPECT_NE(Main().MDIGetActive(), trace);
    EXPECT_NE(Main().MDIGetActive(), events);
    EXPECT_EQ(theApp.m_TraceSlot[1].nPointCount, 3);
    // The sample array is global, so the marker is removed by hand to keep it out of later tests.
    g_TraceSamples[1][2] = 0.0;
}

TEST_F(Started, ExitEndsTheMessageLoopWithCodeZero) {
    ASSERT_TRUE(Start());
    // Posted before Run, which does not return until the loop ends. The command waits in the queue
    // and is the loop's way out.
    gui->PostCommand(57665);
    EXPECT_EQ(gui->Run(), 0);
    EXPECT_EQ(gui->GetMainWnd(), nullptr);
}

TEST(WholeProgram, StartsInAnEmptyFolderWritesItsFilesAndExits) {
    const std::string program = std::string(BRENVALE_BINARY_DIR) + "/Brenvale";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "the program is not built";
    TempProgramFolder folder;
    // The program is copied because it keeps its files in its own folder; run in place, it would
    // write into the build directory and find files from earlier runs.
    std::filesystem::copy_file(program, folder.Path("Brenvale"));
    std::filesystem::permissions(folder.Path("Brenvale"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_directories(folder.Path("Language"));
    TempProgramFolder::WriteFile(folder.Path("Language/Mine.ini"),
                                 "[Setting]\r\nLanguage=Mine\r\n");
    TempProgramFolder::WriteFile(folder.Path("Language/readme.txt"), "kept");
    // The offscreen platform needs no display, the exit variable ends the program once it has
    // started, and the configuration folder is moved so that the user's own settings are neither
    // read nor changed.
    const std::string run =
        "cd '" + folder.Dir() +
        "' && env QT_QPA_PLATFORM=offscreen BRENVALE_TEST_EXIT_AFTER_START=1 XDG_CONFIG_HOME='" +
        folder.Dir() + "cfg' ./Brenvale >/dev/null 2>&1";
    for (int pass = 0; pass < 2; ++pass) {
        // The result is a wait status, not an exit code, so it has to be taken apart with the
        // macros below before it is compared with 0.
        int status = std::system(run.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "pass " << pass;
        // Between the passes the configuration is replaced by a short one. The second pass must
        // leave it alone, while the first has shown a start from nothing.
        if (pass == 0)
            TempProgramFolder::WriteFile(folder.IniPath(), "[IPPORT]\r\nIP=127.0.0.1\r\n");
    }
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.Path("setting.ini")).substr(0, 27),
              "[Setting]\r\nLanguage=Chinese");
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), "[IPPORT]\r\nIP=127.0.0.1\r\n");
    // Start-up removes an ini file in the language folder that is not one of its own five, but
    // leaves a file of another kind in place.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Language/Mine.ini")));
    EXPECT_TRUE(std::filesystem::exists(folder.Path("Language/readme.txt")));
    for (const char* f :
         {"Multi_eng.ini", "Multi_ch.ini", "Multi_rus.ini", "Multi_fre.ini", "Multi_por.ini"})
        EXPECT_EQ(TempProgramFolder::ReadFile(folder.Path(std::string("Language/") + f)).empty(),
                  false)
            << f;
    EXPECT_FALSE(
        std::filesystem::exists(folder.Path("cfg")));  // the empty recent-file list writes nothing
}
