// The batch printing dialog driven as a user drives it: files chosen in a
// scripted multi-selection chooser, the two lists, the remembered folder in
// the program INI, the print buttons' counts and the ways out of the dialog.
#include "report/batchprint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/langfile.h"
#include "appstate/verdanex.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/window/dialog.h"
#include "platform/window/wnd_p.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

namespace {

using platform::CDialog;
using Dlg = CBatchPrint;
using Strings = std::vector<std::string>;

// Keeps the list order and any repeats, so comparing the result checks position and duplicates as
// well as content.
Strings Entries(const CDialog& d, int id) {
    Strings out;
    for (int i = 0; i < d.GetCount(id); ++i) out.push_back(d.GetLBText(id, i));
    return out;
}

// Starts the whole program for each test and opens the dialog from the main window's menu. The INI
// file lives in the temporary folder, so a path remembered in one test does not reach the next.
class BatchDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApp();
        ASSERT_TRUE(StartProgram(gui));
        // One folder name has a space and the other a non-ASCII letter, so path handling is tested
        // with both.
        std::filesystem::create_directories(folder.Path("a b"));
        std::filesystem::create_directories(folder.Path("ü"));
        // Drops whatever the program start may have logged, so tests can compare the complete
        // message list.
        messages.Clear();
    }
    void TearDown() override {
        // The program object goes first; the application state is reset once nothing runs on it.
        gui.reset();
        ResetApp();
    }
    std::string Sor(const std::string& name) {
        const std::string path = folder.Path(name);
        EXPECT_TRUE(WriteTestSor(path, {}));
        return path;
    }
    // Reads the INI file itself, not the dialog, so it shows what was really written.
    std::string Remembered() const { return folder.IniValue("BATCHPRINT", "PATH"); }
    // Clicks Exit unless fn has already ended the dialog. A failed ASSERT inside fn returns from
    // fn alone, so the dialog is still closed and the test does not hang in it.
    void Run(const std::function<void(CDialog&)>& fn) {
        driver.Then([fn](CDialog& d) {
            fn(d);
            if (!d.IsEnded()) d.Click(Dlg::IDC_EXIT);
        });
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_BATCH_PRINT));
    }
    void Import(CDialog& d, const Strings& paths) {
        // The answer has to be waiting before the click, because the chooser opens and returns
        // within it.
        chooser.AnswerMany(paths);
        d.Click(Dlg::IDC_IMPORT_FILE);
    }

    TempProgramFolder folder;
    MessageLog messages;
    FileChooser chooser;
    ModalDriver driver;
    std::unique_ptr<platform::CWinApp> gui;
};

// The last chosen file decides about the folder: if it is refused, the old folder stays, even when
// files before it were imported.
TEST_F(BatchDialog, ImportKeepsOnePathEachAndRemembersTheLastGoodFolder) {
    const std::string a = Sor("a b/one.sor"), b = Sor("a b/two.SOR"), c = Sor("ü/три.sor");
    const std::string bad = folder.Path("a b/bad.sor");
    ASSERT_TRUE(TempProgramFolder::WriteFile(bad, "not a trace"));
    const std::string start = folder.Path("a b");
    // Written before the dialog opens, which is when the stored path is read.
    platform::WritePrivateProfileString("BATCHPRINT", "PATH", start.c_str(), folder.IniPath());
    Run([&](CDialog& d) {
        EXPECT_EQ(d.ItemText(Dlg::IDC_PATH), start);
        // The last chosen file is no SOR file: the folder stays.
        Import(d, {a, b, bad});
        // The refusal names the file it is about.
        EXPECT_EQ(messages.Texts(),
                  (Strings{"Select  3  file\n", "The file cannot be opened. " + bad}));
        EXPECT_EQ(Entries(d, Dlg::IDC_IMPORT_LIST), (Strings{a, b}));
        EXPECT_EQ(d.ItemText(Dlg::IDC_PATH), start);
        EXPECT_EQ(Remembered(), start);
        // Only the first is bad: the folder becomes the last one's; a path
        // imported again is named once and kept once.
        messages.Clear();
        Import(d, {bad, a, c});
        EXPECT_EQ(messages.Texts(),
                  (Strings{"Select  3  file\n", "The file cannot be opened. " + bad,
                           "The file has been imported"}));
        // Only c is new and goes to the end; a keeps its place from the first import.
        EXPECT_EQ(Entries(d, Dlg::IDC_IMPORT_LIST), (Strings{a, b, c}));
        EXPECT_EQ(d.ItemText(Dlg::IDC_PATH), folder.Path("ü"));
        EXPECT_EQ(Remembered(), folder.Path("ü"));
        // The second chooser still started in the old folder, since the first import had left it
        // unchanged.
        EXPECT_EQ(chooser.Calls().back().initialDir, start);
        EXPECT_TRUE(chooser.Calls().back().flags & platform::OFN_ALLOWMULTISELECT);
        EXPECT_EQ(chooser.Calls().back().filter, "*.sor|*.sor||");
    });
}

TEST_F(BatchDialog, CancelRewritesTheFolderAndOverlongNamesImportNothing) {
    const std::string a = Sor("one.sor");
    // A stored folder that does not exist here (the default one, or one of
    // 100,000 characters): the dialog shows the home folder and the chooser
    // starts there; a cancel writes back what the program read of the key
    // (up to the INI buffer's length).
    // A home folder of the test's own.
    const std::string home = folder.Path("home");
    std::filesystem::create_directories(home);
    const char* previous = std::getenv("HOME");
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    const std::string previousHome = previous ? previous : "";
    setenv("HOME", home.c_str(), 1);
    // Restores HOME on every way out of the test, including a failed ASSERT. It holds a reference,
    // so previousHome must be declared before it and thus outlive it; a variable that was not set
    // before is removed again.
    struct PutBack {
        const std::string& value;
        bool had;
        ~PutBack() { had ? setenv("HOME", value.c_str(), 1) : unsetenv("HOME"); }
    } putBack{previousHome, previous != nullptr};
    const std::string gone(100000, 'x');
    for (const std::string& stored : {std::string("F:\\OTDR\\SOR"), gone}) {
        platform::WritePrivateProfileString("BATCHPRINT", "PATH", stored.c_str(), folder.IniPath());
        Run([&](CDialog& d) {
            EXPECT_EQ(d.ItemText(Dlg::IDC_PATH), home);
            chooser.Cancel();
            d.Click(Dlg::IDC_IMPORT_FILE);
            EXPECT_EQ(chooser.Calls().back().initialDir, home);
        });
        const std::string kept = Remembered();
        // Keeps the prefix check below from passing on an empty value. The first stored path has
        // 11 characters, so more than 10 means all of it; the long one may come back cut.
        EXPECT_GT(kept.size(), 10u);
        EXPECT_EQ(stored.compare(0, kept.size(), kept), 0);
    }
    EXPECT_TRUE(messages.Texts().empty());

    // A cancel with no folder stored writes the key.
    platform::WritePrivateProfileString("BATCHPRINT", nullptr, nullptr, folder.IniPath());
    Run([&](CDialog& d) {
        chooser.Cancel();
        d.Click(Dlg::IDC_IMPORT_FILE);
    });
    EXPECT_EQ(Remembered(), "");

    // Names that fill the 6000-character buffer: folder, each name and the
    // end, each with its terminating character.
    const std::string dir = folder.Dir().substr(0, folder.Dir().size() - 1);
    const int nameLen = 99;  // + 1 terminator
    // Takes off the folder with its terminator and the closing character, then divides by 100 per
    // name. A folder of 39 characters leaves 6000 - 40 - 1 = 5959, so 59 names fit and a sixtieth
    // would not.
    const int fit = int((6000 - (dir.size() + 1) - 1) / (nameLen + 1));
    auto names = [&](int n) {
        Strings paths;
        for (int i = 0; i < n; ++i) {
            std::string name = std::to_string(i);
            // Pads every name to exactly 99 characters: for 7 that is 1 digit, 94 filler letters
            // and 4 for the extension. The leading number keeps the names distinct.
            name += std::string(nameLen - name.size() - 4, 'n') + ".sor";
            paths.push_back(dir + "/" + name);
        }
        return paths;
    };
    Run([&](CDialog& d) {
        // One name too many rejects the whole choice: a single message and not even the names that
        // would have fitted.
        Import(d, names(fit + 1));
        EXPECT_EQ(messages.Texts(), Strings{"Buffer too samll!"});
        EXPECT_EQ(d.GetCount(Dlg::IDC_IMPORT_LIST), 0);
        // One name fewer fits: every one is read (and refused: no such file).
        messages.Clear();
        Import(d, names(fit));
        // One message with the number of files plus one refusal for each of them. It is fatal
        // because front() needs a message to be there.
        ASSERT_EQ(messages.Count(), size_t(fit) + 1);
        EXPECT_EQ(messages.Texts().front(), "Select  " + std::to_string(fit) + "  file\n");
    });
    EXPECT_EQ(Remembered(), "");
}

TEST_F(BatchDialog, AFolderWriteThatFailsIsReportedByName) {
    const std::string a = Sor("one.sor");
    Run([&](CDialog& d) {
        // A directory in place of the INI file makes the write fail. The swap comes after opening,
        // so the dialog itself started with a normal file.
        std::filesystem::remove(folder.IniPath());
        std::filesystem::create_directory(folder.IniPath());
        Import(d, {a});
        EXPECT_EQ(messages.Texts(),
                  (Strings{"Select  1  file\n", "Failed to save the file: " + folder.IniPath()}));
        // The failed write costs the remembered folder but not the import: the file is in the list
        // all the same.
        EXPECT_EQ(Entries(d, Dlg::IDC_IMPORT_LIST), Strings{a});
    });
}

// The import list keeps its entries through every move: moving right copies what the print list
// does not have yet, and moving left just takes entries out of the print list.
TEST_F(BatchDialog, ListsMoveOnlyWhatIsMissingAndCtrlASelectsTheImportList) {
    const Strings files = {Sor("1.sor"), Sor("2.sor"), Sor("3.sor")};
    Run([&](CDialog& d) {
        Import(d, files);
        messages.Clear();
        d.Click(Dlg::IDC_MOVE_RIGHT);  // nothing selected
        EXPECT_EQ(d.GetCount(Dlg::IDC_PRINT_LIST), 0);
        // The third file is added before the first, so the check below can tell the order of
        // adding from the order of the import list.
        d.SetSel(Dlg::IDC_IMPORT_LIST, 2, true);
        d.Click(Dlg::IDC_ADD_FILE);
        d.SetSel(Dlg::IDC_IMPORT_LIST, 0, true);
        // Files 2 and 0 are both selected by now, but 2 is already in the print list, so only 0 is
        // added.
        d.Click(Dlg::IDC_MOVE_RIGHT);
        EXPECT_EQ(Entries(d, Dlg::IDC_PRINT_LIST), (Strings{files[2], files[0]}));
        EXPECT_EQ(d.GetSelItems(Dlg::IDC_IMPORT_LIST), (std::vector<int>{0, 2}));
        d.Click(Dlg::IDC_MOVE_ALL_RIGHT);
        EXPECT_EQ(Entries(d, Dlg::IDC_PRINT_LIST), (Strings{files[2], files[0], files[1]}));

        d.SetSel(Dlg::IDC_PRINT_LIST, 0, true);
        d.SetSel(Dlg::IDC_PRINT_LIST, 2, true);
        // Positions 0 and 2 hold files 2 and 1 at this point, which leaves file 0.
        d.Click(Dlg::IDC_MOVE_LEFT);
        EXPECT_EQ(Entries(d, Dlg::IDC_PRINT_LIST), (Strings{files[0]}));
        EXPECT_EQ(Entries(d, Dlg::IDC_IMPORT_LIST), files);
        d.Click(Dlg::IDC_MOVE_ALL_LEFT);
        EXPECT_EQ(d.GetCount(Dlg::IDC_PRINT_LIST), 0);
        EXPECT_EQ(Entries(d, Dlg::IDC_IMPORT_LIST), files);

        // Ctrl+A in the focused print list selects the import list only.
        d.Click(Dlg::IDC_MOVE_ALL_RIGHT);
        // Index -1 addresses all entries. The import list starts with nothing selected, so the
        // selection found later must come from the key.
        d.SetSel(Dlg::IDC_IMPORT_LIST, -1, false);
        QWidget* w = platform::WidgetOf(d);
        w->show();
        QApplication::setActiveWindow(w);
        // The key press goes to the real widget, and the focus needs an active window; the long
        // wait allows for a slow machine.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, 30000));
        QWidget* list = platform::ItemWidget(d, Dlg::IDC_PRINT_LIST);
        list->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(d.GetSelItems(Dlg::IDC_IMPORT_LIST), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(d.GetSelCount(Dlg::IDC_PRINT_LIST), 0);
        QTest::keyClick(list, Qt::Key_A);  // A alone selects nothing
        EXPECT_EQ(d.GetSelCount(Dlg::IDC_PRINT_LIST), 0);

        d.Click(Dlg::IDC_CLEAR);
        EXPECT_EQ(d.GetCount(Dlg::IDC_IMPORT_LIST), 0);
        EXPECT_EQ(d.GetCount(Dlg::IDC_PRINT_LIST), 0);
        // The log was cleared after the import, so this covers all the moves, including the one
        // with nothing selected.
        EXPECT_TRUE(messages.Texts().empty());
    });
}

// Each button is tried just below its minimum: none for one graph, one for two, and three for
// four, as the second import adds two files to the first.
TEST_F(BatchDialog, PrintButtonsRefuseShortListsWithTheirMessages) {
    const Strings files = {Sor("1.sor"), Sor("2.sor"), Sor("3.sor")};
    Run([&](CDialog& d) {
        d.Click(Dlg::IDC_PRINT_ONE);
        Import(d, {files[0]});
        d.Click(Dlg::IDC_MOVE_ALL_RIGHT);
        d.Click(Dlg::IDC_PRINT_TWO);
        Import(d, {files[1], files[2]});
        d.Click(Dlg::IDC_MOVE_ALL_RIGHT);
        d.Click(Dlg::IDC_PRINT_FOUR);
    });
    EXPECT_EQ(messages.Texts(),
              (Strings{"No file!", "Select  1  file\n", "At least select  two files!",
                       "Select  2  file\n", "At least select four files!"}));
    // Nothing but the batch dialog opened: no header dialog, no printing.
    EXPECT_EQ(driver.SeenIds(), std::vector<int>{Dlg::IDD});
}

TEST_F(BatchDialog, TakesItsTextsFromTheDialogKitLikeEveryDialog) {
    // The language file's texts; the folder shown is the remembered one.
    const std::string start = folder.Path("a b");
    platform::WritePrivateProfileString("BATCHPRINT", "PATH", start.c_str(), folder.IniPath());
    Run([&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Batch Printing");
        EXPECT_EQ(d.ItemText(Dlg::IDC_PRINT_FOUR), "A paper print four graphs");
        EXPECT_EQ(d.ItemText(Dlg::IDC_PATH), start);
    });
    // Only the texts the kit gives, once.
    std::vector<int> applied;
    // The source writes into the local vector, so the standard one has to be installed again
    // before the test ends.
    platform::SetDialogTextSource([&applied](platform::CWnd& dialog, int id) {
        applied.push_back(id);
        dialog.SetWindowText("kit");
    });
    Run([](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), "kit");
        // The replacement source sets just the title, so the button shows the text built into the
        // dialog.
        EXPECT_EQ(d.ItemText(Dlg::IDC_PRINT_FOUR), "一页打印四个图");
    });
    InstallDialogTexts();
    // A single entry shows that the source was asked once for this dialog, with the dialog's own
    // id.
    EXPECT_EQ(applied, std::vector<int>{Dlg::IDD});
}

// The slot is 0 on opening and changed to 6 while the dialog is up. Exit, the close box and Enter
// put 0 back and return OK; Escape leaves 6 and returns Cancel.
TEST_F(BatchDialog, ExitCloseBoxAndEnterPutTheStartSlotBackEscapeDoesNot) {
    struct Case {
        const char* name;
        std::function<void(CDialog&)> leave;
        int slotAfter;
    };
    const std::vector<Case> cases = {
        {"exit", [](CDialog& d) { d.Click(Dlg::IDC_EXIT); }, 0},
        {"close box", [](CDialog& d) { d.PressCloseBox(); }, 0},
        {"enter", [](CDialog& d) { d.PressEnter(); }, 0},
        {"escape", [](CDialog& d) { d.PressEscape(); }, 6},
    };
    for (const Case& c : cases) {
        theApp.m_byCurSlot = 0;
        // Neither OK nor Cancel, so a script that did not run cannot pass for a result.
        int result = -2;
        // Queued without Run, whose extra Exit click would hide a way out that failed to close the
        // dialog.
        driver.Then([&](CDialog& d) {
            theApp.m_byCurSlot = 6;
            c.leave(d);
            EXPECT_TRUE(d.IsEnded()) << c.name;
            result = d.ModalResult();
        });
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_BATCH_PRINT));
        EXPECT_EQ(theApp.m_byCurSlot, c.slotAfter) << c.name;
        EXPECT_EQ(result, c.slotAfter == 0 ? platform::IDOK : platform::IDCANCEL) << c.name;
    }
    theApp.m_byCurSlot = 0;
    // Enter on a focused button presses that button.
    driver.Then([&](CDialog& d) {
        QWidget* w = platform::WidgetOf(d);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, 30000));
        d.FocusItem(Dlg::IDC_PRINT_ONE);
        // With no button focused, Enter closed the dialog above. Here it goes to the print button,
        // which refuses the empty list and leaves the dialog open, so Exit has to follow.
        d.PressEnter();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(messages.Last(), "No file!");
        d.Click(Dlg::IDC_EXIT);
    });
    ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_BATCH_PRINT));
}

}  // namespace
