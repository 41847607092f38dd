// The trace text export: the current trace's levels in dB as read, one per
// line, whatever the view's zoom, into the file the save chooser gives;
// "No trace" without a trace; a file that cannot be written is named.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/verdanex.h"
#include "startedwindow.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"

namespace {

// dB of sample i: a saw tooth from 5 to 35 dB in steps of 1/8 dB, which a
// trace file holds exactly, with 17 levels above 50 dB (the top of the
// plot's full view).
double Level(int i) {
    if (i >= 1000 && i < 1017) return 52.5 + 0.125 * (i - 1000);
    return 5.0 + 0.125 * (i % 241);
}

class TextExport : public StartedTraceWindow {
protected:
    void OpenTrace() {
        TestTrace t;
        t.points = 3000;
        t.shape = Level;
        t.eventPoints = {700, 2900};
        ASSERT_TRUE(WriteTestSor(folder.Path("t.sor"), t));
        view->OpenSorFile(folder.Path("t.sor"));
        ASSERT_EQ(theApp.CurrentSlot().nPointCount, 3000);
        messages.Clear();
    }
    void Export(const std::string& path) {
        chooser.Answer(path);
        ASSERT_TRUE(theApp.m_pMainWnd->RouteCommand(ID_SAVE_TXT));
    }
    // The levels of the file's samples, each checked against the slot's
    // sample block, as the export should write them.
    static std::string Expected(int points) {
        std::string text;
        const double* samples = g_TraceSamples[theApp.CurrentSlotIndex()];
        for (int i = 0; i < points; ++i) {
            EXPECT_NEAR(samples[i], Level(i), 0.0005) << i;
            char line[32];
            std::snprintf(line, sizeof line, "%.3f\r\n", Level(i));
            text += line;
        }
        return text;
    }
    // The number of values of the trace outside the view's Y window.
    static int OutsideView() {
        const TraceParams& p = theApp.CurrentSlot().Params;
        int n = 0;
        for (int i = 0; i < 3000; ++i) n += Level(i) < p.dViewYStart || Level(i) > p.dViewYEnd;
        return n;
    }
};

TEST_F(TextExport, NoTraceIsSaidBeforeAnyChooser) {
    theApp.m_pMainWnd->RouteCommand(ID_SAVE_TXT);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"No trace"});
    EXPECT_TRUE(chooser.Calls().empty());
}

TEST_F(TextExport, LevelsAsReadOnePerLineWhateverTheZoom) {
    OpenTrace();
    const std::string expected = Expected(3000);
    // The full view ends at 50 dB: the 17 levels above it are outside.
    EXPECT_EQ(OutsideView(), 17);
    Export(folder.Path("whole.txt"));
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.Path("whole.txt")), expected);
    const auto& call = chooser.Calls().back();
    EXPECT_FALSE(call.open);
    EXPECT_EQ(call.filter, "*.txt|*.txt||");
    EXPECT_EQ(call.defExt, "txt");

    // Zoomed in, the plot clips the trace to its window; the export keeps
    // every level.
    for (int times : {2, 3}) {
        for (int k = 0; k < times; ++k) view->OnZoomInY();
        EXPECT_GT(OutsideView(), 17);
        const std::string path = folder.Path("zoomed" + std::to_string(OutsideView()) + ".txt");
        Export(path);
        EXPECT_EQ(TempProgramFolder::ReadFile(path), expected);
    }
    EXPECT_TRUE(messages.Texts().empty());

    // A cancelled chooser writes nothing.
    const auto textFiles = [this] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
            count += entry.path().extension() == ".txt";
        return count;
    };
    const int before = textFiles();
    chooser.Cancel();
    theApp.m_pMainWnd->RouteCommand(ID_SAVE_TXT);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(textFiles(), before);
}

TEST_F(TextExport, FileThatCannotBeWrittenIsNamed) {
    OpenTrace();
    const std::string path = folder.Path("no such folder/trace.txt");
    Export(path);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to save the file: " + path});
}

// A full disk (the file-size limit) costs the old export nothing.
TEST_F(TextExport, FailedWriteKeepsTheOldFile) {
    OpenTrace();
    const std::string path = folder.Path("old.txt");
    ASSERT_TRUE(TempProgramFolder::WriteFile(path, "old text\r\n"));
    // The disk takes no more than 1 KiB of any file: the export (about
    // 20 KiB) cannot be written whole.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Export(path);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to save the file: " + path});
    EXPECT_EQ(TempProgramFolder::ReadFile(path), "old text\r\n");
}

}  // namespace
