// Add Event and Delete Event on a file whose events the threshold pass
// hides, as the user does it: the file opened, marker 1 placed by a click,
// the buttons pressed. Every event the user did not touch keeps the type,
// reflectance and visibility it was listed with; the event the user added is
// listed whatever its values, and Delete Event at its marker takes it away
// again, never a neighbour.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "events/limitfixture.h"
#include "events/makerfile.h"
#include "support/launchcablesor.h"

namespace {

struct Row {
    uint16_t point;
    uint8_t type;
    float reflectance;
    int shown;
};

std::vector<Row> Rows(const TraceSlot& slot) {
    std::vector<Row> rows;
    for (int k = 0; k < slot.nEventCount; ++k) {
        const TraceEvent& e = slot.Events[k];
        rows.push_back({e.wPoint, e.byType, e.fReflectance, e.bShown});
    }
    return rows;
}

// Another maker's file (5.1 m a sample, the zero at the first sample):
// fibre of 0.2 dB/km from 30 dB with a connector coded non-reflective that
// gives a reflectance, a splice, a reflection coded reflective without a
// reflectance, a reflective connector, and the fibre's end.
std::vector<uint8_t> HiddenEventsFile() {
    LaunchCableSor f;
    f.userOffset = 0;
    f.events = {{"0F9999", 100 * 250, 250, -45000},
                {"0F9999", 400 * 250, 200, 0},
                {"1F9999", 740 * 250, 300, 0},
                {"1F9999", 1000 * 250, 350, -52000},
                {"1E9999", 1600 * 250, 0, -20000}};
    f.storedLevels = makerfile::Stored(2000, [](int i) {
        if (i >= 1605) return 2.0 + 0.05 * (i % 3);
        double db = 30.0 - 0.0002 * 5.1055 * i + 0.004 * ((i * 7) % 5 - 2);
        db += 14.0 * std::exp(-i / 2.0);
        if (i >= 100) db -= 0.25;
        if (i >= 400) db -= 0.2;
        if (i >= 740) db -= 0.3;
        if (i >= 1000) db -= 0.35;
        for (int at : {740, 1000, 1600})
            if (i >= at && i < at + 4) db += 4.0;
        return db;
    });
    return f.Bytes();
}

class AddedEventListed : public LimitDialogTest {
protected:
    // Splices up to 1 dB, slopes up to 2 dB/km and reflectances weaker than
    // -60 dB are not reported: the pass hides every event but the fibre end.
    void HideSmallEvents() {
        SetLimit("CHECKSPLICEEXCURS", "Y");
        SetLimit("CHECKREFLECEXCURS", "Y");
        SetLimit("CHECKSLOPEEXCURS", "Y");
        SetLimit("SPLICELIMIT", "VALUE");
        SetLimit("SPLICELIMITVALUE", "1.00");
        SetLimit("SLOPELIMIT", "VALUE");
        SetLimit("SLOPELIMITVALUE", "2.00");
        SetLimit("REFLECLIMIT", "VALUE");
        SetLimit("REFLECLIMITVALUE", "60");
        SetLimit("FIBERENDLIMIT", "AUTO");
    }
    const TraceSlot& Slot() const { return theApp.CurrentSlot(); }
};

TEST_F(AddedEventListed, AddKeepsEveryOtherEventAndDeleteAtTheMarkerRemovesTheAddedOne) {
    for (const char* model : {"", "SK7710"}) {
        SCOPED_TRACE(std::string("model '") + model + "'");
        TearDown();
        SetUp();
        HideSmallEvents();
        OpenFileBytes(HiddenEventsFile(), "hidden.sor");
        if (*model) theApp.CurrentSlot().strModel = model;
        view->ApplyEventThresholds();
        const std::vector<Row> before = Rows(Slot());
        ASSERT_EQ(before.size(), 5u);
        int shownBefore = 0;
        for (const Row& r : before) shownBefore += r.shown;
        ASSERT_LT(shownBefore, 5) << "the pass hides some of the file's events";
        const std::string loaded = folder.Path("loaded.sor");
        ASSERT_EQ(view->WriteSorFile(loaded), 1);

        // A refused add (within five samples of an event) and an add on
        // clean fibre far from every event.
        for (const int target : {400, 1300}) {
            SCOPED_TRACE("Add Event at sample " + std::to_string(target));
            const int at = PlaceMarker1(target);
            ASSERT_LE(std::abs(at - target), target == 400 ? 5 : 20);
            view->Click(IDC_WAVE_ADD_EVENT);
            const bool added = Slot().nEventCount == 6;
            EXPECT_EQ(added, target == 1300);
            int other = 0;
            for (int k = 0; k < Slot().nEventCount; ++k) {
                const TraceEvent& e = Slot().Events[k];
                if (added && e.wPoint == at) {
                    EXPECT_EQ(e.bUserAdded, 1);
                    EXPECT_EQ(e.bShown, 1) << "the added event is listed";
                    continue;
                }
                ASSERT_LT(other, 5);
                const Row& was = before[static_cast<size_t>(other++)];
                EXPECT_EQ(e.wPoint, was.point);
                EXPECT_EQ(e.byType, was.type) << "event at " << was.point;
                EXPECT_EQ(e.fReflectance, was.reflectance) << "event at " << was.point;
                EXPECT_EQ(e.bShown, was.shown) << "event at " << was.point;
            }
            EXPECT_EQ(other, 5);
            EXPECT_EQ(EventList().GetItemCount(), shownBefore + (added ? 1 : 0));
        }

        // Delete Event with the marker still on the added event.
        view->Click(IDC_WAVE_DELETE_EVENT);
        const std::vector<Row> after = Rows(Slot());
        ASSERT_EQ(after.size(), 5u);
        for (size_t k = 0; k < after.size(); ++k) {
            EXPECT_EQ(after[k].point, before[k].point);
            EXPECT_EQ(after[k].type, before[k].type);
        }
        // The add undone, Save writes the file as it was loaded: the event
        // behind keeps the slope of its loaded section.
        const std::string undone = folder.Path("undone.sor");
        ASSERT_EQ(view->WriteSorFile(undone), 1);
        EXPECT_TRUE(TempProgramFolder::ReadFile(undone) == TempProgramFolder::ReadFile(loaded));
    }
}

}  // namespace
