// Every writer of the program under a full disk: the save cannot complete,
// the user is told once, and the file that was there keeps its bytes. The
// process's file-size limit stands in for the full disk (no root needed).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "platform/core/profile.h"
#include "platform/core/timing.h"
#include "remote/screenfiles.h"
#include "support/filesizelimit.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "tracefile/sorfile.h"

namespace {

constexpr rlim_t kLimit = 4096;  // bytes any one file may grow to

struct Writer {
    const char* name;
    const char* file;
    // Writes more than kLimit bytes to the path; true when it says it did.
    std::function<bool(const std::string&)> write;
    // Whether the writer shows the failure's message itself (false where its
    // caller reports it).
    bool reportsItself;
};

class SaveFailure : public ::testing::Test {
protected:
    void SetUp() override {
        theApp.m_nLanguage = 0;
        platform::SetTimeScaleForTests(0.0);
    }
    void TearDown() override { platform::SetTimeScaleForTests(1.0); }

    TempProgramFolder folder;
    MessageLog messages;
};

std::vector<Writer> Writers() {
    return {
        {"trace file", "old.sor",
         [](const std::string& path) {
             TraceSlot& slot = theApp.m_TraceSlot[theApp.m_byCurSlot];
             slot.nPointCount = 3000;
             slot.fSamplingRate = 25.0f;
             slot.Params.dRefractiveIndex[0] = 1.4675;
             for (int i = 0; i < slot.nPointCount; ++i)
                 g_TraceSamples[theApp.m_byCurSlot][i] = i / 100.0;
             CSorFile sor;
             return sor.WriteSorFile(path) == 1;
         },
         true},
        {"received file", "received.dat",
         [](const std::string& path) {
             std::vector<uint8_t> bytes(3 * kLimit, 'r');
             return theApp.m_Command.SaveFile(path, bytes.data(),
                                              static_cast<uint32_t>(bytes.size())) == 1;
         },
         false},
        {"screen picture", "screen.bmp",
         [](const std::string& path) {
             std::vector<uint8_t> bits(320 * 240 * 2, 0x5a);
             return WriteBitmapBitsFile(bits, 320, 240, 16, path);
         },
         false},
        {"screen buffer", "screen.bin",
         [](const std::string& path) {
             std::vector<uint8_t> buffer(3 * kLimit, 0x33);
             return WriteScreenBufferToFile(path, buffer) == 1;
         },
         false},
        {"language file", "Multi_eng.ini",
         [](const std::string& path) { return theApp.ExtractResourceFile(150, path) == 1; }, false},
        {"settings file", "Brenvale.ini",
         [](const std::string& path) {
             return platform::WritePrivateProfileString("LIMIT", "LONG",
                                                        std::string(3 * kLimit, 'v').c_str(), path);
         },
         false},
    };
}

}  // namespace

TEST_F(SaveFailure, EveryWriterLeavesTheOldFileWholeAndSaysSoOnce) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        messages.Clear();
        const std::string path = folder.Path(w.file);
        const std::string old = "[OLD]\r\nKEY=the file that was there\r\n";
        ASSERT_TRUE(TempProgramFolder::WriteFile(path, old));
        platform::FlushProfileCache();
        const auto before = FilesIn(folder.Dir());
        bool wrote;
        {
            FileSizeLimit limit(kLimit);
            wrote = w.write(path);
        }
        EXPECT_FALSE(wrote);
        EXPECT_EQ(TempProgramFolder::ReadFile(path), old);
        // No half-written temporary is left beside it.
        EXPECT_EQ(FilesIn(folder.Dir()), before);
        if (w.reportsItself)
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{"Failed to save the file: " + path});
        else
            EXPECT_EQ(messages.Count(), 0u);
        // Without the limit the same writer succeeds and replaces the file.
        EXPECT_TRUE(w.write(path));
        EXPECT_GT(TempProgramFolder::ReadFile(path).size(), kLimit);
    }
}

TEST_F(SaveFailure, SettingsKeepTheirChangesAfterAFailedStoreAndTheNextWriteStoresThem) {
    const std::string ini = folder.IniPath();
    ASSERT_TRUE(platform::WritePrivateProfileString("LIMIT", "MODE", "1", ini));
    ASSERT_TRUE(platform::WritePrivateProfileString("TEST", "INDEX", "1.4675", ini));
    {
        FileSizeLimit limit(kLimit);
        EXPECT_FALSE(platform::WritePrivateProfileString(
            "LIMIT", "BIG", std::string(2 * kLimit, 'x').c_str(), ini));
    }
    // The disk still holds the file as it was.
    EXPECT_EQ(TempProgramFolder::ReadFile(ini), "[LIMIT]\r\nMODE=1\r\n[TEST]\r\nINDEX=1.4675\r\n");
    // The next write that succeeds stores every change, the failed one too,
    // and every section after the one written survives.
    ASSERT_TRUE(platform::WritePrivateProfileString("TEST", "UNIT", "0", ini));
    EXPECT_EQ(TempProgramFolder::ReadFile(ini),
              "[LIMIT]\r\nMODE=1\r\nBIG=" + std::string(2 * kLimit, 'x') +
                  "\r\n[TEST]\r\nINDEX=1.4675\r\nUNIT=0\r\n");
}

TEST_F(SaveFailure, AReplacedFileKeepsItsModeAndALinkKeepsPointingAtIt) {
    const std::string real = folder.Path("real.sor");
    const std::string link = folder.Path("link.sor");
    ASSERT_TRUE(TempProgramFolder::WriteFile(real, "old"));
    std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    std::filesystem::create_symlink(real, link);
    const uint8_t bytes[] = {'n', 'e', 'w'};
    ASSERT_EQ(theApp.m_Command.SaveFile(link, bytes, 3), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempProgramFolder::ReadFile(real), "new");
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

namespace {

// The program started as it starts itself, with the signal a file-size limit
// raises at its default (which ends the process) as every process begins,
// then a trace saved over an earlier file past the limit. Prints what went
// wrong; true when the save failed as a save must: told once, the earlier
// file whole, no temporary left.
bool SaveOverTheLimitInTheStartedProgram() {
    std::signal(SIGXFSZ, SIG_DFL);
    TempProgramFolder folder;
    MessageLog messages;
    std::unique_ptr<platform::CWinApp> gui;
    ResetApp();
    if (!StartProgram(gui)) {
        std::fputs("the program did not start\n", stderr);
        return false;
    }
    TestTrace t;
    t.points = 4 * static_cast<int>(kLimit);
    const std::string trace = folder.Path("trace.sor");
    const std::string old = folder.Path("old.sor");
    if (!WriteTestSor(trace, t) || !TempProgramFolder::WriteFile(old, "the earlier trace")) {
        std::fputs("no files to start from\n", stderr);
        return false;
    }
    FileChooser chooser;
    chooser.Answer(trace).Answer(old);
    theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR);
    messages.Clear();
    const auto before = FilesIn(folder.Dir());
    rlimit limited{};
    getrlimit(RLIMIT_FSIZE, &limited);
    limited.rlim_cur = kLimit;
    setrlimit(RLIMIT_FSIZE, &limited);
    theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR);
    bool ok = true;
    if (messages.Texts() != std::vector<std::string>{"Failed to save the file: " + old}) {
        std::fprintf(stderr, "%zu messages, the last \"%s\"\n", messages.Count(),
                     messages.Last().c_str());
        ok = false;
    }
    if (TempProgramFolder::ReadFile(old) != "the earlier trace") {
        std::fputs("the earlier file changed\n", stderr);
        ok = false;
    }
    if (FilesIn(folder.Dir()) != before) {
        std::fputs("files were added or removed\n", stderr);
        ok = false;
    }
    gui.reset();
    return ok;
}

}  // namespace

TEST(FileSizeLimit, ASaveOverTheLimitIsAFailedSaveAndTheProgramGoesOn) {
    // A child process of its own (the limit and the signal are the whole
    // process's), started afresh rather than forked from this threaded one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(SaveOverTheLimitInTheStartedProgram() ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}
