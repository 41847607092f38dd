// The command object's local file helpers: whole-file reads that record the
// length in the current slot, and writes that report a failure as one.
#include <gtest/gtest.h>

#include "appstate/verdanex.h"
#include "platform/core/paths.h"
#include "platform/core/timing.h"
#include "support/tempfolder.h"

namespace {

class LocalFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetTimeScaleForTests(0.0);
        theApp.m_byCurSlot = 2;
        theApp.m_TraceSlot[2].nFileLength = 77;
    }
    void TearDown() override {
        platform::SetTimeScaleForTests(1.0);
        theApp.m_byCurSlot = 0;
    }
    TempProgramFolder folder;
};

}  // namespace

TEST_F(LocalFilesTest, LoadWholeFile) {
    std::vector<uint8_t> data{9, 9};
    // Missing: 0, nothing changes.
    EXPECT_EQ(theApp.m_Command.LoadWholeFile(folder.Path("none"), data), 0);
    EXPECT_EQ(data, (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(theApp.m_TraceSlot[2].nFileLength, 77);
    // A folder is no file.
    EXPECT_EQ(theApp.m_Command.LoadWholeFile(folder.Dir(), data), 0);
    EXPECT_EQ(theApp.m_TraceSlot[2].nFileLength, 77);
    // Empty: 0, with the length recorded as 0.
    ASSERT_TRUE(TempProgramFolder::WriteFile(folder.Path("empty"), ""));
    EXPECT_EQ(theApp.m_Command.LoadWholeFile(folder.Path("empty"), data), 0);
    EXPECT_EQ(theApp.m_TraceSlot[2].nFileLength, 0);
    EXPECT_TRUE(data.empty());
    // A file of any length: the whole of it, however large the buffer was.
    std::string bytes(300000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(TempProgramFolder::WriteFile(folder.Path("big"), bytes));
    EXPECT_EQ(theApp.m_Command.LoadWholeFile(folder.Path("big"), data), 1);
    EXPECT_EQ(theApp.m_TraceSlot[2].nFileLength, 300000);
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
}

// A current-slot index beyond the slots stands for slot 0, the instrument's
// slot: it never wraps round onto the file open in slot 9 % 7 = 2.
TEST_F(LocalFilesTest, CurrentSlotBeyondTheSlotsIsSlotZero) {
    theApp.m_TraceSlot[0].nFileLength = 5;
    ASSERT_TRUE(TempProgramFolder::WriteFile(folder.Path("f"), "abc"));
    std::vector<uint8_t> data;
    theApp.m_byCurSlot = 9;
    EXPECT_EQ(theApp.CurrentSlotIndex(), 0);
    EXPECT_EQ(theApp.m_Command.LoadWholeFile(folder.Path("f"), data), 1);
    EXPECT_EQ(theApp.m_TraceSlot[0].nFileLength, 3);
    EXPECT_EQ(theApp.m_TraceSlot[2].nFileLength, 77);
    EXPECT_EQ(theApp.CurrentSamples(), g_TraceSamples[0]);
    theApp.m_byCurSlot = TRACE_SLOT_COUNT - 1;
    EXPECT_EQ(&theApp.CurrentSlot(), &theApp.m_TraceSlot[TRACE_SLOT_COUNT - 1]);
    theApp.m_TraceSlot[0].nFileLength = 0;
}

TEST_F(LocalFilesTest, SaveFile) {
    const std::string path = folder.Path("out.bin");
    ASSERT_TRUE(TempProgramFolder::WriteFile(path, std::string(1000, 'x')));
    const uint8_t data[] = {1, 2, 3, 0, 5};
    EXPECT_EQ(theApp.m_Command.SaveFile(path, data, 5), 1);
    EXPECT_EQ(TempProgramFolder::ReadFile(path), std::string("\1\2\3\0\5", 5));
    EXPECT_EQ(theApp.m_Command.SaveFile(path, data, 0), 1);
    EXPECT_EQ(TempProgramFolder::ReadFile(path), "");
    EXPECT_EQ(theApp.m_Command.SaveFile(folder.Path("no/such/folder"), data, 5), 0);
    // A device that refuses the bytes: the write fails, not the open.
    if (platform::FileExists("/dev/full")) {
        EXPECT_EQ(theApp.m_Command.SaveFile("/dev/full", data, 5), 0);
    }
}
