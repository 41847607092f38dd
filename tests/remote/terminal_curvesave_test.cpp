// A curve downloaded in the Terminal with events added, saved, opened again
// and saved again: the second file is the first, byte for byte, whichever
// model the program is connected to and however many events were added. The
// download's sampling rate is one no spacing gives exactly; the event times
// are written from the spacing the save writes, so the reopened file, whose
// rate is read back from that spacing, writes them again as they are.
#include <string>
#include <string_view>
#include <vector>

#include "app/mainfrm.h"
#include "core/models.h"
#include "platform/core/text.h"
#include "support/plotmouse.h"
#include "support/tempfolder.h"
#include "terminalfixture.h"
#include "traceview/waveview.h"

namespace {

constexpr int kCurveSumEntry = 10;

class CurveSavedAgain : public TerminalTest,
                        public ::testing::WithParamInterface<std::string_view> {
protected:
    CurveSavedAgain() : TerminalTest(std::string(GetParam())) {}

    void SetUp() override {
        ResetApp();
        folder = std::make_unique<LanguageFolder>("English");
        ASSERT_TRUE(StartProgram(gui));
        ConnectedTest::SetUp();
        ASSERT_EQ(theApp.m_strModel, GetParam());
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        ConnectedTest::TearDown();
        gui.reset();
        ResetApp();
    }

    // Save SOR of the current trace as name; the file's bytes.
    std::string SaveAs(const std::string& name) {
        FileChooser chooser;
        chooser.Answer(folder->Path(name));
        EXPECT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR));
        return TempProgramFolder::ReadFile(folder->Path(name));
    }
    void Open(const std::string& name) {
        FileChooser chooser;
        chooser.Answer(folder->Path(name));
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
    }
    static std::vector<int> EventPoints(const TraceSlot& slot) {
        std::vector<int> points;
        for (int i = 0; i < slot.nEventCount; ++i) points.push_back(slot.Events[i].wPoint);
        return points;
    }

    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

// The instrument's own measured trace (16,000 samples: a splice at 30 %, a
// connector at 55 %, the fibre's end at 78 %), announced with the distance
// its sampling gives; one event added behind the connector, two on either
// side of it, two in front of the splice and of the end.
TEST_P(CurveSavedAgain, TheReopenedSaveOfADownloadedCurveSavesTheSameBytes) {
    const std::vector<std::vector<int>> adds = {{10700}, {6400, 10700}, {3100, 11900}};
    for (size_t c = 0; c < adds.size(); ++c) {
        SCOPED_TRACE(platform::Format("%zu event(s) added, case %zu", adds[c].size(), c));
        Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
        ASSERT_EQ(theApp.m_byCurSlot, 0);
        const TraceSlot& curve = theApp.m_TraceSlot[0];
        ASSERT_EQ(curve.nPointCount, 16000);
        ASSERT_EQ(curve.nEventCount, 0);
        for (const int k : adds[c]) {
            const int count = curve.nEventCount;
            // A pixel of the plot spans many of its samples: near is enough.
            ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, k), k, 400);
            view->Click(IDC_WAVE_ADD_EVENT);
            ASSERT_EQ(curve.nEventCount, count + 1) << "added at " << k;
        }
        const std::vector<int> points = EventPoints(curve);

        const std::string first = platform::Format("curve%zu.sor", c);
        const std::string saved = SaveAs(first);
        ASSERT_FALSE(saved.empty());
        Open(first);
        ASSERT_NE(theApp.m_byCurSlot, 0);
        EXPECT_EQ(EventPoints(theApp.CurrentSlot()), points);
        EXPECT_TRUE(SaveAs(platform::Format("again%zu.sor", c)) == saved)
            << "the reopened file saved again differs";
    }
    EXPECT_EQ(messages.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, CurveSavedAgain, ::testing::ValuesIn(kKnownModels),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                             return std::string(info.param);
                         });

}  // namespace
