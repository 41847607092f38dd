// Add Event next to an event of the table, as the user does it: the file
// opened, marker 1 clicked on a sample near an event and the form's Add
// Event pressed, on every event of the family's own files in each format and
// step and of other makers' files (their event times off the sample grid
// too, so that their distances lie either side of their samples). Up to five
// of the analysis' samples (five sample steps) either side of an event, its
// own sample included, the press adds nothing: the event table, the report's
// table and every byte a save writes stay as they were. Six either side it
// adds one event, on the marker's sample, in sample order, where the level
// there lets an event be added; in front of the file's zero it adds none
// and says so.
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "events/fixturefiles.h"
#include "events/limitfixture.h"
#include "events/makerfile.h"
#include "support/launchcablesor.h"

using namespace fixturefiles;

namespace {

// Another maker's file whose event times fall between samples: the file's
// zero 98.56 samples in, the events 0.3 and 0.4 samples before and after
// samples 300, 450, 560 and 1600, so that the distance of one lies behind
// its sample and of the next in front of it.
Fixture OffGridMakerFile() {
    LaunchCableSor f;
    f.points = 2000;
    const double zero = f.userOffset / 250.0;
    const double at[] = {300.3, 449.6, 560.45, 1599.7};
    const char* codes[] = {"1F9999", "0F9999", "0F9999", "1E9999"};
    const int16_t losses[] = {500, 200, 300, 0};
    f.events.clear();
    for (int k = 0; k < 4; ++k)
        f.events.push_back({codes[k], static_cast<uint32_t>(std::lround((at[k] - zero) * 250)),
                            losses[k], k % 3 == 0 ? -40000 : 0});
    f.storedLevels = Levels(2000, 5.1055);
    return {"maker-off-grid", f.Bytes(), 2000};
}

std::vector<Fixture> FilesWithEvents() {
    std::vector<Fixture> files;
    for (Fixture& f : Fixtures())
        if (f.name.find("no-events") == std::string::npos) files.push_back(std::move(f));
    files.push_back(OffGridMakerFile());
    return files;
}

class AddNearEvent : public LimitDialogTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        LimitDialogTest::SetUp();
        if (HasFatalFailure()) return;
        // Every event listed, whatever its values.
        SetLimit("SPLICELIMIT", "ALL");
        SetLimit("SLOPELIMIT", "ALL");
        platform::WidgetOf(*theApp.m_pMainWnd)->resize(1400, 900);
        QCoreApplication::processEvents();
    }

    void OpenFixture(const Fixture& f) {
        OpenFileBytes(f.bytes, f.name + "-" + std::to_string(opens++) + ".sor");
        view->Click(IDC_WAVE_MK1);
    }

    std::string SavedBytes() {
        const std::string path = folder.Path("saved.sor");
        EXPECT_EQ(view->WriteSorFile(path), 1);
        return TempProgramFolder::ReadFile(path);
    }
    static std::vector<std::string> Rows(platform::CListCtrl list) {
        std::vector<std::string> rows;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            std::string row;
            for (int c = 0; c < 8; ++c) row += list.GetItemText(r, c) + "|";
            rows.push_back(row);
        }
        return rows;
    }

    int opens = 0;
};

}  // namespace

TEST_P(AddNearEvent, WithinFiveSamplesOfAnEventNothingIsAddedAndSixAwayOneIs) {
    const Fixture f = FilesWithEvents()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(f.name);
    OpenFixture(f);
    // Each file opened takes a slot of its own: the slot is always the
    // current one.
    auto Slot = []() -> const TraceSlot& { return theApp.CurrentSlot(); };
    auto Samples = [] { return g_TraceSamples[theApp.m_byCurSlot]; };
    const TraceSlot& opened = Slot();
    const std::vector<TraceEvent> events(opened.Events.begin(),
                                         opened.Events.begin() + opened.nEventCount);
    ASSERT_GE(events.size(), 3u);
    const int n = opened.nPointCount;
    // A sample of the analysis is one step of the trace's samples.
    const int unit = std::max(1, opened.Params.nSampleStep);
    const std::string openedBytes = SavedBytes();
    const std::vector<std::string> openedRows = Rows(EventList());
    const std::vector<std::string> openedPrinted = Rows(ReportList());
    // The trace's floor, where a long pulse's trace has no event to add.
    const double floor = *std::max_element(Samples() + n - 150, Samples() + n);
    const bool longPulse = opened.Params.byPulseWidth >= 4;
    const double metresPerIndex =
        opened.Params.dFullXEnd / n * (opened.bKmUnit == 1 ? 1000.0 : 1.0);

    int added = 0;
    for (const TraceEvent& e : events) {
        for (int d = -6; d <= 6; ++d) {
            const int at = e.wPoint + d * unit;
            SCOPED_TRACE("event at " + std::to_string(e.wPoint) + ", marker at " +
                         std::to_string(at));
            if (at < 0 || at >= n) continue;
            ASSERT_TRUE(ClickMarker1On(at));
            // Every case starts from the file as opened.
            const int count = Slot().nEventCount;
            ASSERT_EQ(count, static_cast<int>(events.size()));
            view->Click(IDC_WAVE_ADD_EVENT);
            // In front of the file's zero (behind a launch cable) no event
            // may go either, and the user is told so.
            const bool inFront = at * metresPerIndex < Slot().FileValues.dZeroDistance - 0.01;
            if (inFront) {
                EXPECT_EQ(messages.Last(),
                          "No event can be added in front of the file's zero point.");
                messages.Clear();
            }
            if (d >= -5 && d <= 5) {
                // The marker on the event or next to it: nothing at all,
                // whatever window the plot shows.
                EXPECT_EQ(Slot().nEventCount, count);
                EXPECT_EQ(Rows(EventList()), openedRows);
                EXPECT_EQ(Rows(ReportList()), openedPrinted);
                EXPECT_TRUE(SavedBytes() == openedBytes);
                continue;
            }
            const TraceSlot& slot = Slot();
            if (inFront) {
                EXPECT_EQ(slot.nEventCount, count);
                EXPECT_TRUE(SavedBytes() == openedBytes);
                continue;
            }
            const double level = Samples()[at];
            if (level > floor + 1.0 || !longPulse) {
                ASSERT_EQ(slot.nEventCount, count + 1);
                ++added;
                for (int j = 1; j < slot.nEventCount; ++j)
                    EXPECT_LT(slot.Events[j - 1].wPoint, slot.Events[j].wPoint) << j;
                const auto end = slot.Events.begin() + slot.nEventCount;
                const auto made = std::find_if(slot.Events.begin(), end,
                                               [](const TraceEvent& ev) { return ev.bUserAdded; });
                ASSERT_NE(made, end);
                EXPECT_EQ(made->wPoint, at);
                EXPECT_NEAR(made->dDistance, at * metresPerIndex, 1e-6);
            }
            if (slot.nEventCount != count) OpenFixture(f);
        }
    }
    EXPECT_GE(added, static_cast<int>(events.size()));
    EXPECT_EQ(messages.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, AddNearEvent,
                         ::testing::Range(0, static_cast<int>(FilesWithEvents().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = FilesWithEvents()[info.param].name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Two events added either side of a deleted event of the file, each within
// five samples of where it stood: the first takes the deleted event's loss
// and reflectance as loaded, the second computes its own, so the file holds
// that loss once.
TEST_F(AddNearEvent, ALoadedEventLendsItsValuesOnce) {
    const Fixture f = OffGridMakerFile();
    OpenFixture(f);
    const TraceEvent splice = theApp.CurrentSlot().Events[1];
    ASSERT_EQ(splice.wPoint, 450);
    ASSERT_TRUE(ClickMarker1On(450));
    view->Click(IDC_WAVE_DELETE_EVENT);
    const TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_EQ(slot.nEventCount, 3);
    ASSERT_TRUE(ClickMarker1On(453));
    view->Click(IDC_WAVE_ADD_EVENT);
    ASSERT_EQ(slot.nEventCount, 4);
    EXPECT_EQ(slot.Events[1].wPoint, 453);
    EXPECT_EQ(slot.Events[1].fSpliceLoss, splice.fSpliceLoss);
    ASSERT_TRUE(ClickMarker1On(447));
    view->Click(IDC_WAVE_ADD_EVENT);
    ASSERT_EQ(slot.nEventCount, 5);
    EXPECT_EQ(slot.Events[1].wPoint, 447);
    EXPECT_EQ(slot.Events[2].wPoint, 453);
    EXPECT_NE(slot.Events[1].fSpliceLoss, splice.fSpliceLoss);
    int lent = 0;
    for (int j = 0; j < slot.nEventCount; ++j)
        lent += slot.Events[j].fSpliceLoss == splice.fSpliceLoss;
    EXPECT_EQ(lent, 1);
}
