// The test files read back as the traces they were written from.
#include "support/sortestfile.h"

#include <gtest/gtest.h>

#include "appstate/verdanex.h"
#include "support/messagelog.h"
#include "support/tempfolder.h"
#include "tracefile/sorfile.h"

// Writes a small trace to disk, loads its bytes into slot 1 and checks that the counts, a level,
// the end event and the file name without its folder come back.
TEST(SorTestFiles, WrittenTraceReadsBack) {
    TempProgramFolder folder;
    MessageLog messages;
    const std::string path = folder.Path("a.sor");
    ASSERT_TRUE(WriteTestSor(path, {3000, 20.0, 0.001, {500, 1000, 2000}}));
    theApp.m_byCurSlot = 1;
    CSorFile reader;
    const SorRead read =
        reader.ReadSor(LoadSorFileBytes(path), path, theApp.m_TraceSlot[1], SorReadMode::View);
    ASSERT_TRUE(read.Ok());
    const TraceSlot& s = theApp.m_TraceSlot[1];
    EXPECT_EQ(s.nPointCount, 3000);
    EXPECT_EQ(s.nEventCount, 3);
    // 20.0 dB at the first sample plus 1000 steps of 0.001 dB makes 21.0.
    EXPECT_NEAR(g_TraceSamples[1][1000], 21.0, 0.001);
    EXPECT_EQ(s.Events[2].byType, 3);
    EXPECT_EQ(s.strFileName, "a.sor");
    EXPECT_TRUE(read.messages.empty());
    theApp.m_byCurSlot = 0;
}
