// The report reader with no trace view: a SOR file read into the scratch slot,
// drawn once into its report picture, its header texts and event rows handed
// to the batch page.
#include "traceview/reportpictures.h"

#include <gtest/gtest.h>

#include "appstate/verdanex.h"
#include "support/messagelog.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"

namespace {

class ReportLoader : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApp();
        InitTraceSlotsForView();
        theApp.m_byCurSlot = 6;
        theApp.m_bTwoPerPage = theApp.m_bFourPerPage = 0;
        for (auto& h : theApp.m_batchHeader) h = BatchHeaderRecord();
        for (auto& r : theApp.m_batchEventRows) r.clear();
    }
    void TearDown() override {
        theApp.m_bTwoPerPage = theApp.m_bFourPerPage = 0;
        ResetApp();
    }
    std::string Sor(const std::string& name, const TestTrace& t) {
        const std::string path = folder.Path(name);
        EXPECT_TRUE(WriteTestSor(path, t));
        return path;
    }
    // Black pixels of the picture's column x within a pixel of level dB.
    int BlackAt(const platform::CDC& dc, int x, double level) {
        const int y = pictures.m_gdiReport.ValueToY(level);
        int black = 0;
        for (int dy = -1; dy <= 1; ++dy) black += dc.GetPixel(x, y + dy) == platform::RGB(0, 0, 0);
        return black;
    }

    TempProgramFolder folder;
    MessageLog messages;
    CSorFile reader;
    CReportPictures pictures{reader};
};

TEST_F(ReportLoader, TwoPerPageFillsItsPictureHeaderAndRows) {
    ASSERT_EQ(theApp.m_pWaveView, nullptr);
    TestTrace t;
    t.level = 25.0;
    t.eventPoints = {400, 1200, 1900};
    const std::string path = Sor("r.sor", t);
    theApp.m_bTwoPerPage = 1;
    theApp.m_batchEventRows[1] = {"earlier"};
    ASSERT_EQ(pictures.LoadSorForReport(path, 1, 2, 1), 1);
    EXPECT_EQ(messages.Count(), 0u);

    const TraceSlot& slot = theApp.m_TraceSlot[6];
    const BatchHeaderRecord& h = theApp.m_batchHeader[1];
    EXPECT_EQ(h.strWavelength, "1550nm");
    EXPECT_EQ(h.strPulseWidth, "1us");
    EXPECT_EQ(h.strRange, "10 km");  // as the picture's redraw names it
    EXPECT_EQ(h.strRefractiveIndex, "1.46800");
    EXPECT_EQ(h.strFileName, "r.sor");
    EXPECT_EQ(h.strDate, slot.strDateTime);
    EXPECT_EQ(h.strTotalLength.rfind("Total Length: ", 0), 0u);
    EXPECT_EQ(theApp.m_batchHeader[0].strFileName, "");

    ASSERT_EQ(pictures.m_listEvent.size(), 3u);
    const auto& rows = theApp.m_batchEventRows[1];
    ASSERT_EQ(rows.size(), 1u + 3 * 8);  // grows by eight texts per event
    EXPECT_EQ(rows[0], "earlier");
    EXPECT_EQ(rows[1], "1");
    EXPECT_EQ(rows[1 + 2 * 8 + 1], "Fiber End");
    EXPECT_EQ(slot.Params.nSlotState, 1);

    // One picture, drawn once: the black trace crosses its middle at 25 dB.
    EXPECT_EQ(pictures.m_gdiReport.GetDrawCount(), 1);
    ASSERT_NE(pictures.m_dcReportHalf[1], nullptr);
    EXPECT_EQ(pictures.m_dcReportHalf[0], nullptr);
    EXPECT_EQ(pictures.m_sizeReportHalf[1].cx, 500);
    EXPECT_GT(BlackAt(*pictures.m_dcReportHalf[1], 250, 25.0), 0);
}

TEST_F(ReportLoader, LayoutsOneAndThreeAndAFileItCannotRead) {
    TestTrace t;
    t.level = 15.0;
    const std::string path = Sor("plain.sor", t);  // no events
    pictures.CreateReportBitmaps(nullptr, 0);
    ASSERT_NE(pictures.m_dcReport, nullptr);

    // Layout 3 reads and computes but draws nothing and fills no page.
    pictures.m_listEvent.push_back({});
    ASSERT_EQ(pictures.LoadSorForReport(path, 1, 3, 0), 1);
    EXPECT_TRUE(pictures.m_listEvent.empty());
    EXPECT_EQ(pictures.m_gdiReport.GetDrawCount(), 0);
    EXPECT_EQ(theApp.m_batchHeader[0].strFileName, "");

    // Layout 1 draws the one full-page picture, once.
    ASSERT_EQ(pictures.LoadSorForReport(path, 1, 1, 0), 1);
    EXPECT_EQ(pictures.m_gdiReport.GetDrawCount(), 1);
    EXPECT_GT(BlackAt(*pictures.m_dcReport, 500, 15.0), 0);
    for (const auto& r : theApp.m_batchEventRows) EXPECT_TRUE(r.empty());
    EXPECT_EQ(messages.Count(), 0u);

    EXPECT_EQ(pictures.LoadSorForReport(folder.Path("none.sor"), 1, 1, 0), 0);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The file cannot be opened. " + folder.Path("none.sor")});
    EXPECT_EQ(pictures.m_gdiReport.GetDrawCount(), 1);
}

}  // namespace
