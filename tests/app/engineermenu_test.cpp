// The engineer's menu: started with "--engineer" the menu keeps its fifth
// popup and each of its commands opens its dialog when chosen there; without
// the option the menu is the plain four-popup one. Also "--help".
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/commandline.h"
#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "calibration/autoamend.h"
#include "calibration/distancesk7710.h"
#include "calibration/juncture.h"
#include "calibration/respond.h"
#include "calibration/respondnew.h"
#include "calibration/temperaturerespond.h"
#include "calibration/zerobmprespond.h"
#include "calibration/zerorespond.h"
#include "platform/window/menu.h"
#include "remote/readfile.h"
#include "remote/terminal.h"
#include "settings/color.h"
#include "settings/sheet.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

namespace {

using Ids = std::vector<int>;

// The menu as a user without the option has it.
const Ids kPlainMenu{ID_OPEN_SOR,
                     ID_FILE_PRINT,
                     ID_FILE_PRINT_PREVIEW,
                     ID_FILE_PRINT_SETUP,
                     ID_BATCH_PRINT,
                     ID_APP_EXIT,
                     ID_LINK,
                     ID_SAVE_PICTURE,
                     ID_SAVE_SOR,
                     ID_EVENT_LIMIT,
                     ID_SCREEN_PRINTING,
                     ID_WAVE_INFORMATION,
                     ID_VIEW_TOOLBAR,
                     ID_APP_ABOUT};
// The instrument popup, in its order.
const Ids kInstrumentPopup{
    ID_RESPOND,      ID_RESPOND_NEW,    ID_ZERO_RESPOND, ID_DISTANCE, ID_COLOR,
    ID_TEMP_RESPOND, ID_TERMINAL,       ID_USB_DOWNLOAD, ID_JUNCTURE, ID_ZERO_BMP_RESPOND,
    ID_SAVE_TXT,     ID_READ_OTDR_FILE, ID_AUTO_AMEND,   ID_SHEET};

// Every command id of the menu bar in menu order, popups left out.
Ids MenuCommands(const platform::CMenu& menu) {
    Ids ids;
    for (int id : menu.CommandIds())
        if (id > 0) ids.push_back(id);
    return ids;
}

class EngineerMenu : public ConnectedTest {
protected:
    void SetUp() override {
        ResetApp();
        ConnectedTest::SetUp();
    }
    void TearDown() override {
        ConnectedTest::TearDown();
        gui.reset();
        ResetApp();
    }
    // The start main() makes with these arguments after the program name.
    bool Start(std::vector<std::string> args) {
        args.insert(args.begin(), "Brenvale");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        TakeCommandLine(static_cast<int>(argv.size()), argv.data());
        return StartProgram(gui);
    }
    CMainFrame& Main() { return *theApp.m_pMainWnd; }

    TempProgramFolder folder;
    MessageLog messages;
    std::unique_ptr<platform::CWinApp> gui;
};

TEST(CommandLineOptions, OptionsAreTakenAnUnknownOneIsNamedAndEverythingElseIsAFile) {
    struct Case {
        std::vector<const char*> args;
        bool engineer, help;
        std::vector<std::string> files;
        std::string unknown;  // the first unknown option
    } cases[] = {
        {{}, false, false, {}, ""},
        {{"--engineer"}, true, false, {}, ""},
        {{"a.sor", "--engineer", "b.sor"}, true, false, {"a.sor", "b.sor"}, ""},
        {{"--help", ""}, false, true, {}, ""},
        {{"-engineer", "--Engineer"}, false, false, {}, "-engineer"},
        {{"a.sor", "--engineeer", "-h"}, false, false, {"a.sor"}, "--engineeer"},
        {{"-h"}, false, false, {}, "-h"},
        {{"--version"}, false, false, {}, "--version"},
        {{"-"}, false, false, {}, "-"},
        // "--" ends the options: everything after it is a file.
        {{"--", "-name.sor"}, false, false, {"-name.sor"}, ""},
        {{"a.sor", "--engineer", "--", "--help", "--", "-h", ""},
         true,
         false,
         {"a.sor", "--help", "--", "-h"},
         ""},
        {{"--bogus", "--", "-x.sor"}, false, false, {"-x.sor"}, "--bogus"},
        {{"--help", "--bogus"}, false, true, {}, "--bogus"},
        {{"dir/-x.sor"}, false, false, {"dir/-x.sor"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv{const_cast<char*>("Brenvale")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        const CommandLine cmd = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        SCOPED_TRACE(c.args.empty() ? "" : c.args.back());
        EXPECT_EQ(cmd.engineer, c.engineer);
        EXPECT_EQ(cmd.help, c.help);
        EXPECT_EQ(cmd.files, c.files);
        EXPECT_EQ(cmd.unknown, c.unknown);
    }
}

TEST_F(EngineerMenu, WithoutTheOptionTheMenuHasItsFourPopups) {
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(theApp.m_bEngineerMenu, 0);
    EXPECT_EQ(Main().MenuBarTitles(),
              (std::vector<std::string>{"&File", "&Tool", "&View", "&Help"}));
    EXPECT_EQ(MenuCommands(*Main().GetMenu()), kPlainMenu);
    for (int id : kInstrumentPopup) EXPECT_FALSE(Main().ChooseMenuItem(id)) << id;
}

TEST_F(EngineerMenu, WithTheOptionEachInstrumentCommandOpensItsDialogFromTheMenu) {
    ASSERT_TRUE(Start({"--engineer"}));
    EXPECT_EQ(Main().MenuBarTitles(),
              (std::vector<std::string>{"&File", "&Tool", "&View", "&Help", "OTDR"}));
    Ids all = kPlainMenu;
    all.insert(all.end(), kInstrumentPopup.begin(), kInstrumentPopup.end());
    EXPECT_EQ(MenuCommands(*Main().GetMenu()), all);
    // The start's switch relabels the fifth popup too, and a second switch
    // keeps it.
    EXPECT_EQ(Main().GetMenu()->FindCommand(ID_SAVE_TXT)->text, "Save &TXT...");
    theApp.m_pWaveView->OnSelchangeLanguage();
    EXPECT_EQ(Main().MenuBarTitles().size(), 5u);

    // A trace of the SK7710 family, so that the family's editors open.
    TestTrace t;
    t.model = "SK7710";
    t.eventPoints = {500, 1500};
    ASSERT_TRUE(WriteTestSor(folder.Path("t.sor"), t));
    CWaveView& view = *theApp.m_pWaveView;
    view.OpenSorFile(folder.Path("t.sor"));
    ASSERT_EQ(theApp.CurrentSlot().strModel, "SK7710");
    messages.Clear();

    using Window = std::function<platform::CWnd*()>;
    struct Case {
        int id;
        int modal;      // the modal dialog's id; 0 for a window left open
        Window window;  // the window left open
    };
    const int kSheet = -1, kChooser = -2, kNothing = -3;
    const Case cases[] = {
        {ID_RESPOND, 0, [&]() -> platform::CWnd* { return view.m_pRespond; }},
        {ID_RESPOND_NEW, 0, [&]() -> platform::CWnd* { return view.m_pRespondNew; }},
        {ID_ZERO_RESPOND, 0, [&]() -> platform::CWnd* { return view.m_pZeroRespond; }},
        {ID_DISTANCE, 0, [&]() -> platform::CWnd* { return view.m_pDistanceSK7710; }},
        {ID_COLOR, 0, [&]() -> platform::CWnd* { return view.m_pColor.lock().get(); }},
        {ID_TEMP_RESPOND, CTemperatureRespond::IDD, {}},
        {ID_TERMINAL, CTerminal::IDD, {}},
        // Its handler does nothing on this platform.
        {ID_USB_DOWNLOAD, kNothing, {}},
        {ID_JUNCTURE, juncture::IDD, {}},
        {ID_ZERO_BMP_RESPOND, 0, [&]() -> platform::CWnd* { return view.m_pZeroBmpRespond; }},
        {ID_SAVE_TXT, kChooser, {}},
        {ID_READ_OTDR_FILE, CReadFile::IDD, {}},
        {ID_AUTO_AMEND, autoamend::IDD, {}},
        {ID_SHEET, kSheet, {}},
    };
    ASSERT_EQ(std::size(cases), kInstrumentPopup.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ModalDriver driver;
        FileChooser chooser;
        bool sheet = false;
        if (c.modal > 0 || c.modal == kSheet)
            driver.Then([&](platform::CDialog& d) {
                sheet = dynamic_cast<Csheet*>(&d) != nullptr;
                EXPECT_TRUE(d.IsWindowVisible());
            });
        if (c.modal == kChooser) chooser.Cancel();
        EXPECT_TRUE(Main().ChooseMenuItem(c.id));
        if (c.modal > 0) {
            EXPECT_EQ(driver.SeenIds(), Ids{c.modal});
        }
        if (c.modal == kSheet) {
            EXPECT_TRUE(sheet);
        }
        if (c.modal == kChooser) {
            ASSERT_EQ(chooser.Calls().size(), 1u);
            EXPECT_EQ(chooser.Calls()[0].filter, "*.txt|*.txt||");
        }
        if (c.modal == 0 || c.modal == kChooser || c.modal == kNothing) {
            EXPECT_TRUE(driver.SeenIds().empty());
        }
        if (c.window) {
            platform::CWnd* w = c.window();
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->IsWindowVisible());
        }
    }
    // The two editors that say so read the simulated instrument; nothing
    // failed.
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Read the success of the distance parameters",
                                        "Read the success of the color parameters"}));
}

// Chooses the language list's entry of that name, as a click does.
void ChooseLanguage(const std::string& name) {
    CWaveView& view = *theApp.m_pWaveView;
    for (int i = 0; i < view.GetCount(IDC_WAVE_LANGUAGE); ++i)
        if (view.GetLBText(IDC_WAVE_LANGUAGE, i) == name) {
            view.ChooseItem(IDC_WAVE_LANGUAGE, i);
            return;
        }
    ADD_FAILURE() << "no language " << name;
}

TEST_F(EngineerMenu, TheInstrumentPopupFormAndConnectDialogFollowTheLanguage) {
    // A Russian file that an older version wrote, without the popup's keys:
    // the start writes the program's own files over it.
    const std::string old = folder.Path("Language/Multi_rus.ini");
    std::filesystem::create_directories(folder.Path("Language"));
    ASSERT_TRUE(TempProgramFolder::WriteFile(
        old, "[Setting]\r\nLanguage=Russian\r\n[String]\r\nIDS_MENU_FILE=&File (old)\r\n"));
    ASSERT_TRUE(Start({"--engineer"}));
    struct Labels {
        const char* language;
        std::vector<std::string> items;  // in the popup's order
    };
    const Labels cases[] = {
        {"English",
         {"&Respond...", "Respond (&New Sampling Rate)...", "&Zero Respond...",
          "&Distance Calibration...", "&Color Selection...", "Tem&perature Respond...",
          "&Terminal...", "USB Download...", "&Splice...", "Zero Dri&ft...", "Save &TXT...",
          "Receive OTDR &File...", "&Auto Calibration...", "Re&mote..."}},
        // The menu resource's own texts.
        {"Chinese",
         {"频响(&R)...", "频响_新采样率...", "零频响(&R)...", "测距误差校准(&C)...", "颜色选择...",
          "温漂频响...", "终端(&Z)...", "USB 下载...", "拼接...", "零飘...", "保存文件txt(&T)...",
          "文件上传(&F)...", "自动修正(&A)...", "远程测量(&H)..."}},
        {"Russian",
         {"&Отклик...", "Отклик (&новая частота дискретизации)...", "&Нулевой отклик...",
          "&Калибровка расстояния...", "&Выбор цвета...", "Температурный о&тклик...",
          "&Терминал...", "Загрузка USB...", "&Сшивка...", "&Дрейф нуля...", "Сохранить &TXT...",
          "Получить &файл OTDR...", "&Автокалибровка...", "&Удаленное измерение..."}},
    };
    for (const Labels& c : cases) {
        SCOPED_TRACE(c.language);
        ChooseLanguage(c.language);
        platform::CMenu& menu = *Main().GetMenu();
        ASSERT_EQ(menu.GetMenuItemCount(), 5);
        EXPECT_EQ(menu.GetMenuString(4), "OTDR");
        ASSERT_EQ(std::size(c.items), kInstrumentPopup.size());
        for (size_t k = 0; k < kInstrumentPopup.size(); ++k)
            EXPECT_EQ(menu.GetSubMenu(4)->FindCommand(kInstrumentPopup[k])->text, c.items[k]);
        EXPECT_EQ(menu.GetMenuString(3), theApp.GetLangString("IDS_MENU_HELP"));
    }

    // After Chinese, Russian: the form and the connect dialog in Russian.
    CWaveView& view = *theApp.m_pWaveView;
    EXPECT_EQ(view.ItemText(1182), "Длина волны:");
    EXPECT_EQ(view.ItemText(1000), "Условия измерений");
    EXPECT_EQ(view.ItemText(IDC_WAVE_DELETE_TRACE), "Удалить текущую кривую");
    EXPECT_EQ(view.ItemText(1036), "X крупнее");
    EXPECT_EQ(view.ItemText(1221), "Потери(дБ):");
    ModalDriver driver;
    std::vector<std::string> seen;
    driver.Then([&seen](platform::CDialog& d) {
        seen = {d.GetWindowText(), d.ItemText(1155), d.ItemText(1156), d.ItemText(1157),
                d.ItemText(1158)};
    });
    EXPECT_TRUE(Main().ChooseMenuItem(ID_LINK));
    EXPECT_EQ(seen, (std::vector<std::string>{"Настройка IP", "IP-адрес:", "Порт:", "Подключить",
                                              "Отключить"}));
}

TEST(EngineerOption, WholeProgramPrintsItsHelpAndStartsWithTheOption) {
    const std::string program = std::string(BRENVALE_BINARY_DIR) + "/Brenvale";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "the program is not built";
    TempProgramFolder folder;
    std::filesystem::copy_file(program, folder.Path("Brenvale"));
    // No display is needed for the usage text.
    const std::string help =
        "cd '" + folder.Dir() + "' && env -u DISPLAY QT_QPA_PLATFORM=xcb ./Brenvale --help 2>&1";
    std::string out;
    if (FILE* p = popen(help.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        EXPECT_EQ(pclose(p), 0);
    }
    EXPECT_NE(out.find("--engineer"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Language")));

    // The option is no file to open: the start ends by itself (a file that
    // cannot be opened would wait on its message box).
    const std::string run = "cd '" + folder.Dir() +
                            "' && env QT_QPA_PLATFORM=offscreen BRENVALE_TEST_EXIT_AFTER_START=1 "
                            "XDG_CONFIG_HOME='" +
                            folder.Dir() + "cfg' timeout 50 ./Brenvale --engineer >/dev/null 2>&1";
    const int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.Path("Language/Multi_eng.ini")));
}

TEST(EngineerOption, WholeProgramOpensAFileNamedLikeAnOptionAfterTheEndOfTheOptions) {
    const std::string program = std::string(BRENVALE_BINARY_DIR) + "/Brenvale";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "the program is not built";
    TempProgramFolder folder;
    std::filesystem::copy_file(program, folder.Path("Brenvale"));
    TestTrace t;
    t.eventPoints = {500, 1200};
    ASSERT_TRUE(WriteTestSor(folder.Path("-name.sor"), t));
    {
        std::FILE* bad = std::fopen(folder.Path("-bad.sor").c_str(), "wb");
        ASSERT_NE(bad, nullptr);
        std::fputs("no trace in here", bad);
        std::fclose(bad);
    }
    auto run = [&folder](const std::string& args, int seconds) {
        const std::string cmd = "cd '" + folder.Dir() +
                                "' && env QT_QPA_PLATFORM=offscreen "
                                "BRENVALE_TEST_EXIT_AFTER_START=1 XDG_CONFIG_HOME='" +
                                folder.Dir() + "cfg' timeout " + std::to_string(seconds) +
                                " ./Brenvale " + args + " >/dev/null 2>err.txt";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The file opens and the start ends by itself, as with any file.
    EXPECT_EQ(run("-- -name.sor", 50), 0) << TempProgramFolder::ReadFile(folder.Path("err.txt"));
    // A file there that cannot be read is read: its message box waits until
    // the time-out ends the program (124), neither refused as an option (2)
    // nor passed over (0).
    EXPECT_EQ(run("--engineer -- -bad.sor", 8), 124)
        << TempProgramFolder::ReadFile(folder.Path("err.txt"));
}

TEST(EngineerOption, WholeProgramRefusesAnUnknownOptionWithTheUsageAndOpensNothing) {
    const std::string program = std::string(BRENVALE_BINARY_DIR) + "/Brenvale";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "the program is not built";
    for (const char* option : {"--bogus", "-h", "--version", "--engineeer", "--help --bogus"}) {
        SCOPED_TRACE(option);
        // The option refused is the last one given.
        const std::string refused = std::string(option).substr(std::string(option).rfind(' ') + 1);
        TempProgramFolder folder;
        std::filesystem::copy_file(program, folder.Path("Brenvale"));
        // Offscreen, a message box would wait for ever: the time-out ends a
        // program that opened one. It is as long as the other starts' here:
        // a start can take ten seconds on a loaded machine.
        const std::string run =
            "cd '" + folder.Dir() + "' && env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" +
            folder.Dir() + "cfg' timeout 50 ./Brenvale " + option + " >out.txt 2>err.txt";
        const int status = std::system(run.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        const std::string err = TempProgramFolder::ReadFile(folder.Path("err.txt"));
        EXPECT_NE(err.find(refused), std::string::npos) << err;
        EXPECT_NE(err.find("Usage: Brenvale [--engineer] [--help]"), std::string::npos) << err;
        EXPECT_EQ(TempProgramFolder::ReadFile(folder.Path("out.txt")), "");
        // Nothing written: no settings, no language folder.
        EXPECT_FALSE(std::filesystem::exists(folder.Path("setting.ini")));
        EXPECT_FALSE(std::filesystem::exists(folder.Path("Language")));
    }
}

}  // namespace
