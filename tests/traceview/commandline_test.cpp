// The program started with SOR files on its command line: a plain start,
// then each file opens into the trace window as the File menu's open would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "app/appresources.h"
#include "app/mainfrm.h"
#include "appstate/verdanex.h"
#include "events/eventframe.h"
#include "platform/core/profile.h"
#include "platform/shell/winapp.h"
#include "platform/window/wnd_p.h"
#include "support/messagelog.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveframe.h"
#include "traceview/waveview.h"
#include "traceview/wavewindow.h"

namespace {

// Both in-process tests and the whole-program test build on this trace. Its 6000 points are the
// count the drawing test expects back in slot 1, so a change here must be made there too.
TestTrace ScreenshotTrace() {
    TestTrace t;
    t.points = 6000;
    t.level = 2.0;
    t.slope = 0.004;
    t.eventPoints = {900, 2100, 3300, 4600, 5400};
    return t;
}

}  // namespace

TEST(CommandLine, FilesOpenIntoTheTraceWindowAfterThePlainStart) {
    // theApp is shared by the tests in this process, so each in-process test resets it at both
    // ends. A failed ASSERT returns early and skips the closing reset, which is why the opening
    // one is needed as well.
    ResetApp();
    TempProgramFolder folder;
    MessageLog messages;
    ASSERT_TRUE(WriteTestSor(folder.Path("route-a.sor"), ScreenshotTrace()));
    TestTrace second = ScreenshotTrace();
    // A different level and point count tell the two files apart once loaded: 5000 points in a
    // slot means route-b, 6000 means route-a.
    second.level = 6.0;
    second.points = 5000;
    ASSERT_TRUE(WriteTestSor(folder.Path("route-b.sor"), second));
    {
        // The inner block destroys gui before the closing ResetApp runs. The references and
        // pointers to windows taken inside it end with it.
        platform::CWinApp gui;
        ASSERT_TRUE(theApp.InitInstance());
        // Only the variable's presence counts, so even an empty value turns the picture on.
        const bool picture = std::getenv("BRENVALE_WRITE_PICTURES") != nullptr;
        QWidget* main = platform::WidgetOf(*theApp.m_pMainWnd);
        if (picture) {
            // A screen of 1280 x 800, the two windows laid out again in it.
            main->resize(1280, 800);
            theApp.m_hEventFrame->SendMessage(WM_LAYOUT_FRAME);
            theApp.m_hWaveFrame->SendMessage(WM_LAYOUT_FRAME);
        }
        const std::string a = folder.Path("route-a.sor");
        const std::string b = folder.Path("route-b.sor");
        // Passing b before a shows that slots follow argument order, not name order: b lands in
        // slot 1, a in slot 2, and the last one opened becomes current.
        OpenSorFilesFromCommandLine({b, a});
        CWaveView& view = *theApp.m_pWaveView;
        EXPECT_EQ(view.m_strSlotPath[1], b);
        EXPECT_EQ(view.m_strSlotPath[2], a);
        EXPECT_EQ(theApp.m_byCurSlot, 2);
        EXPECT_EQ(theApp.m_TraceSlot[1].nPointCount, 5000);
        EXPECT_EQ(messages.Count(), 0u);
        if (picture) {
            QImage shot = main->grab().toImage();
            EXPECT_TRUE(shot.save(QStringLiteral(BRENVALE_SOURCE_DIR "/docs/traceview.png")));
        }
        // A file that is no SOR file is refused and leaves the trace shown
        // as it was, the length of its file included.
        const auto lengthA = static_cast<int64_t>(std::filesystem::file_size(a));
        // Checked before the bad file is opened, so that the same comparison afterwards proves the
        // length was kept.
        ASSERT_EQ(theApp.m_TraceSlot[2].nFileLength, lengthA);
        const std::string notes = folder.Path("notes.sor");
        // The name ends in .sor but the content is plain text, so the refusal has to come from
        // reading the file.
        ASSERT_TRUE(TempProgramFolder::WriteFile(notes, "route notes"));
        OpenSorFilesFromCommandLine({notes});
        EXPECT_EQ(messages.Count(), 1u);
        EXPECT_EQ(theApp.m_byCurSlot, 2);
        EXPECT_EQ(view.m_strSlotPath[3], "");
        EXPECT_EQ(theApp.m_TraceSlot[2].nFileLength, lengthA);
    }
    ResetApp();
}

TEST(CommandLine, AnOpenedFileDrawsTheScreenAndTheReportPictureOnce) {
    ResetApp();
    TempProgramFolder folder;
    MessageLog messages;
    ASSERT_TRUE(WriteTestSor(folder.Path("route.sor"), ScreenshotTrace()));
    {
        platform::CWinApp gui;
        ASSERT_TRUE(theApp.InitInstance());
        CWaveView& view = *theApp.m_pWaveView;
        // The plain start may already have drawn, so the counts are taken after it and subtracted.
        // A difference of 0 would be a missed draw, 2 a repeated one.
        const int screen = view.m_gdiScreen.GetDrawCount();
        const int report = view.m_gdiReport.GetDrawCount();
        const std::string path = folder.Path("route.sor");
        OpenSorFilesFromCommandLine({path});
        EXPECT_EQ(theApp.m_TraceSlot[1].nPointCount, 6000);
        EXPECT_EQ(view.m_gdiScreen.GetDrawCount() - screen, 1);
        EXPECT_EQ(view.m_gdiReport.GetDrawCount() - report, 1);
        EXPECT_EQ(messages.Count(), 0u);
    }
    ResetApp();
}

TEST(CommandLine, WholeProgramStartsWithAFileArgumentAndExits) {
    const std::string program = std::string(BRENVALE_BINARY_DIR) + "/Brenvale";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "the program is not built";
    TempProgramFolder folder;
    // The copy runs inside the temporary folder, where the start's files are looked for below.
    std::filesystem::copy_file(program, folder.Path("Brenvale"));
    ASSERT_TRUE(WriteTestSor(folder.Path("route.sor"), ScreenshotTrace()));
    const std::string run = "cd '" + folder.Dir() +
                            "' && env QT_QPA_PLATFORM=offscreen BRENVALE_TEST_EXIT_AFTER_START=1 "
                            "XDG_CONFIG_HOME='" +
                            folder.Dir() + "cfg' ./Brenvale route.sor >/dev/null 2>&1";
    const int status = std::system(run.c_str());
    // std::system returns a wait status, not an exit code, so WEXITSTATUS means something only
    // once WIFEXITED holds. A failed cd also ends non-zero, because && then skips the program.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The plain start ran: its files are there.
    EXPECT_TRUE(std::filesystem::exists(folder.Path("Language/Multi_eng.ini")));
    EXPECT_FALSE(TempProgramFolder::ReadFile(folder.IniPath()).empty());
}
