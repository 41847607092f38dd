// Add Event and Delete Event as the user does them in the trace window,
// checked row by row in the event-table window and in the report's event
// list: an add changes the row it adds and the slope and section of the row
// behind it, nothing else (no row leaves, none appears, no state cell blanks
// or fills); Delete at the same marker gives back the table as loaded; with
// a distance offset the event added in front of it is listed, and Delete at
// its marker takes that event and never one of the file's.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "events/eventthresholds.h"
#include "events/limitfixture.h"
#include "events/madetrace.h"
#include "events/pagelimit.h"
#include "events/pagelimitsk7710.h"

namespace {

using Cells = std::vector<std::vector<std::string>>;

Cells Texts(const platform::CListCtrl& list) {
    Cells rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < list.GetColumnCount(); ++c)
            rows.back().push_back(list.GetItemText(r, c));
    }
    return rows;
}

// What the pass decided for an event, and the values it decided it on.
struct Judged {
    uint16_t point;
    uint8_t type;
    float reflectance, loss, total;
    int shown;
    int16_t lossState, slopeState, reflectanceState;
    bool operator==(const Judged&) const = default;
};
std::vector<Judged> Judgements(const TraceSlot& slot) {
    std::vector<Judged> v;
    for (int k = 0; k < slot.nEventCount; ++k) {
        const TraceEvent& e = slot.Events[k];
        v.push_back({e.wPoint, e.byType, e.fReflectance, e.fSpliceLoss, e.fTotalLoss, e.bShown,
                     e.nLossState, e.nSlopeState, e.nReflectanceState});
    }
    return v;
}

// 1550 nm at 1.02 m a sample, noise of 0.012-0.03 dB rms correlated over
// eight samples, a fibre of 0.30 dB/km whose backscatter bends by 0.15 dB
// over the trace: the fibre falls 0.15 dB/km near the start and the end and
// 0.45 dB/km in the middle. Events: the launch cable's reflective end (the
// file's zero, 150 m into the trace), a splice of 0.40 dB at 666 m from it,
// splices of 0.05 dB at 3.22 km and 5.56 km, and the reflective fibre end at
// 5.87 km.
const madetrace::MadeTrace kBent{
    "bent fibre",
    500000,
    6200,
    15500,
    0.30,
    0.012,
    0.03,
    97,
    1.5,
    20.0,
    147,
    {{147, 0.5, 4.0, 3, 1.0, 18.0}, {800, 0.40}, {3300, 0.05}, {5600, 0.05}, {5900, 0.0, 5.0, 5}},
    8,
    0.15,
    6000.0};
constexpr int kEvents = 5, kSplice = 1, kUnderSlope = 2, kOverSlope = 3, kEnd = 4;

// The file with each event's own slope (0.001 dB/km) as its maker gave it:
// the splice at 5.71 km over a 0.30 dB/km threshold, the one at 3.37 km
// under it, though the fibre in front of each falls the other way.
std::vector<uint8_t> BentFile() {
    const madetrace::MadeFile made{kBent};
    std::vector<uint8_t> f = made.Bytes();
    const size_t key = makerfile::BlockStart(f, "KeyEvents");
    const uint16_t slopes[] = {210, 210, 250, 400, 300};
    for (size_t k = 0; k < 5; ++k) makerfile::Put16(f, key + 12 + 43 * k + 6, slopes[k]);
    makerfile::Reseal(f);
    return f;
}

class EditKeepsRows : public LimitDialogTest {
protected:
    // Splices up to 0.2 dB, slopes up to 0.30 dB/km and reflectances weaker
    // than -60 dB are not reported.
    void Thresholds() {
        SetLimit("CHECKSPLICEEXCURS", "Y");
        SetLimit("CHECKREFLECEXCURS", "Y");
        SetLimit("CHECKSLOPEEXCURS", "Y");
        SetLimit("SPLICELIMIT", "VALUE");
        SetLimit("SPLICELIMITVALUE", "0.20");
        SetLimit("SLOPELIMIT", "VALUE");
        SetLimit("SLOPELIMITVALUE", "0.30");
        SetLimit("REFLECLIMIT", "VALUE");
        SetLimit("REFLECLIMITVALUE", "-60");
        SetLimit("FIBERENDLIMIT", "AUTO");
        SetLimit("MODE", "AUTO");
    }
    // A program just started with the thresholds, the bent file opened and
    // judged for the model's family.
    void OpenBent(const std::string& model) {
        TearDown();
        SetUp();
        Thresholds();
        OpenFileBytes(BentFile(), "bent.sor");
        TraceSlot& slot = theApp.CurrentSlot();
        ASSERT_EQ(slot.nEventCount, kEvents);
        if (model.empty()) return;
        slot.strModel = model;
        view->ApplyEventThresholdsSK7710();
    }
};

// The state a value-mode check gives: 1 reported over the threshold, 2 not.
int16_t ByValue(bool over) {
    return over ? 1 : 2;
}

TEST_F(EditKeepsRows, AddKeepsEveryOtherRowAndDeleteAtTheMarkerGivesTheTableAsLoaded) {
    struct Case {
        const char* where;
        int at;    // sample the marker is clicked on
        int next;  // the file's event behind it
    };
    // Fibre in front of the first splice, the steep fibre in front of the
    // hidden splice (its section refitted goes over the slope threshold),
    // and the gentle fibre in front of the splice listed only by its slope
    // (refitted, it falls under the threshold).
    const Case cases[] = {{"in front of the first splice", 400, kSplice},
                          {"in front of the splice hidden by its slope", 2700, kUnderSlope},
                          {"in front of the splice listed by its slope", 5000, kOverSlope},
                          {"in front of the fibre end", 5750, kEnd}};
    for (const char* model : {"", "SK7710"}) {
        const bool general = !*model;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(general ? "general" : model) + ", " + c.where);
            OpenBent(model);
            const std::vector<Judged> loaded = Judgements(Slot());
            if (general) {
                // What the fixture is for: the splice behind the 0.40 dB one
                // is hidden, the next listed only by its slope.
                ASSERT_EQ(loaded[kUnderSlope].shown, 0);
                ASSERT_EQ(loaded[kOverSlope].shown, 1);
                ASSERT_EQ(loaded[kOverSlope].lossState, 2);
                ASSERT_EQ(loaded[kOverSlope].slopeState, 1);
            }
            const Cells listed = Texts(EventList()), printed = Texts(ReportList());
            ASSERT_FALSE(listed.empty());
            ASSERT_EQ(printed, listed);

            const int at = PlaceMarker1(c.at);
            ASSERT_NEAR(at, c.at, 20);
            view->Click(IDC_WAVE_ADD_EVENT);
            ASSERT_EQ(Slot().nEventCount, kEvents + 1)
                << "L0 " << g_TraceSamples[theApp.CurrentSlotIndex()][at] << " max "
                << Slot().Params.dMaxLevel << " pw " << int(Slot().Params.byPulseWidth) << " N "
                << Slot().nPointCount << " ev " << Slot().Events[0].wPoint << " at " << at << " on "
                << view->m_gdiScreen.IsMarkerShown(0) << view->m_gdiScreen.GetActiveMarker();
            const int ins = c.next;
            const TraceEvent& added = Slot().Events[ins];
            ASSERT_EQ(added.wPoint, at);
            EXPECT_EQ(added.bUserAdded, 1);
            EXPECT_EQ(added.bShown, 1) << "the added event is listed";
            // The added event judged as the pass judges every event.
            EXPECT_EQ(added.nLossState, ByValue(std::fabs(added.fSpliceLoss) > 0.20f));
            EXPECT_EQ(added.nReflectanceState, ByValue(std::fabs(added.fReflectance) >= 60.0f));
            EXPECT_EQ(added.nSlopeState, general ? ByValue(added.fSlope > 0.30f) : 0);

            // Every other event as the pass left it at load.
            std::vector<Judged> others = Judgements(Slot());
            others.erase(others.begin() + ins);
            EXPECT_EQ(others, loaded);

            // Both lists: one row more, the added one; every other row as
            // it was, but for the number and, in the row behind, the
            // section and the slope (blank where it was blank).
            const Cells now = Texts(EventList());
            EXPECT_EQ(Texts(ReportList()), now);
            ASSERT_EQ(now.size(), listed.size() + 1);
            size_t row = 0;
            for (int k = 0; k < ins; ++k) row += Slot().Events[k].bShown == 1;
            const double km = (added.dDistance - Slot().FileValues.dZeroDistance) / 1000.0;
            EXPECT_NEAR(std::strtod(now[row][2].c_str(), nullptr), km, 0.002) << now[row][2];
            const bool nextListed = Slot().Events[ins + 1].bShown == 1;
            for (size_t r = 0; r < listed.size(); ++r) {
                const size_t n = r < row ? r : r + 1;
                for (size_t col = 0; col < listed[r].size(); ++col) {
                    SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(col));
                    if (col == 0)
                        EXPECT_EQ(now[n][0], std::to_string(n + 1));
                    else if (n == row + 1 && col == 3)
                        continue;  // the section from the added row
                    else if (n == row + 1 && nextListed && col == 6)
                        EXPECT_EQ(now[n][col].empty(), listed[r][col].empty());
                    else
                        EXPECT_EQ(now[n][col], listed[r][col]);
                }
            }

            // Delete Event with the marker where it was: the table as loaded.
            view->Click(IDC_WAVE_DELETE_EVENT);
            EXPECT_EQ(Judgements(Slot()), loaded);
            EXPECT_EQ(Texts(EventList()), listed);
            EXPECT_EQ(Texts(ReportList()), printed);
        }
    }
}

// The bent file with a break of 4 dB in place of the splice at 3.22 km and
// an event the file lists 30 samples behind the fibre's end, on the noise
// floor: a fibre end chosen by value (at levels over 3 dB) falls on the
// break, and every event behind it is not listed. The floor lies at 2 dB,
// under those 3 dB (a real end's decay and floor lie higher).
std::vector<uint8_t> BrokenFile() {
    madetrace::MadeTrace c = kBent;
    c.events[kUnderSlope].loss = 4.0;
    c.endShape.flat = true;
    const madetrace::MadeFile made{c};
    LaunchCableSor f = made.Sor();
    f.events.back().code = "1F9999";
    f.events.push_back({"1E9999", made.Time(made.End().at + 30), 0, -20000});
    return made.Bytes(f);
}

// A distance offset of 2 km with its loss not counted: the launch cable's end
// and the first splice are not listed. An event added at 1.69 km is listed, Delete
// at its marker takes it, and the file saved and opened again has every
// event it had.
TEST_F(EditKeepsRows, InFrontOfTheOffsetTheAddedEventIsListedAndDeleteTakesIt) {
    for (const char* model : {"", "SK7710"}) {
        SCOPED_TRACE(std::string("model '") + model + "'");
        OpenBent(model);
        Run([](platform::CDialog& d) {
            using namespace pagelimit;
            if (d.GetCheck(IDC_OFFSET_CHECK) == 0) d.Click(IDC_OFFSET_CHECK);
            d.SetItemText(IDC_OFFSET_EDIT, "2000");
            d.SetCheck(IDC_NEGATIVE_CHECK, platform::BST_UNCHECKED);
            d.Click(IDC_LIMIT_OK);
        });
        EXPECT_EQ(messages.Count(), 0u) << messages.Last();
        ASSERT_EQ(Slot().bDistanceOffsetOn, 1);
        ASSERT_EQ(Slot().bLossOffsetOn, 0);
        ASSERT_EQ(Slot().Events[kSplice].bShown, 0);
        const std::vector<Judged> loaded = Judgements(Slot());
        const Cells listed = Texts(EventList());
        const std::string asLoaded = SaveAs("loaded.sor");
        ASSERT_FALSE(asLoaded.empty());

        const int at = PlaceMarker1(1800);
        view->Click(IDC_WAVE_ADD_EVENT);
        ASSERT_EQ(Slot().nEventCount, kEvents + 1);
        ASSERT_EQ(Slot().Events[kSplice + 1].wPoint, at);
        EXPECT_EQ(Slot().Events[kSplice + 1].bShown, 1);
        EXPECT_EQ(EventList().GetItemCount(), static_cast<int>(listed.size()) + 1);
        EXPECT_EQ(ReportList().GetItemCount(), static_cast<int>(listed.size()) + 1);

        view->Click(IDC_WAVE_DELETE_EVENT);
        EXPECT_EQ(Judgements(Slot()), loaded);
        EXPECT_EQ(Texts(EventList()), listed);
        const std::string saved = SaveAs("saved.sor");
        EXPECT_TRUE(saved == asLoaded) << "Save writes the file as loaded";

        // Opened again, the file has its events where they were.
        chooser.Answer(folder.Path("saved.sor"));
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
        ASSERT_EQ(Slot().nEventCount, kEvents);
        for (int k = 0; k < kEvents; ++k) EXPECT_EQ(Slot().Events[k].wPoint, loaded[k].point) << k;
    }
}

// The file's event between two others deleted first, then an event added
// where it stood and deleted again: the section from the first to the third
// event was never one of the file's, so the third keeps the slope fitted
// over it and never takes back the file's slope of the shorter section.
TEST_F(EditKeepsRows, UndoingAnAddWhereAFilesEventWasDeletedKeepsTheFittedSlope) {
    SetLimit("SPLICELIMIT", "ALL");
    SetLimit("SLOPELIMIT", "ALL");
    OpenFileBytes(BentFile(), "bent.sor");
    ASSERT_EQ(Slot().nEventCount, kEvents);
    const float fileSlope = Slot().Events[kOverSlope].fSlope;
    ASSERT_NEAR(fileSlope, 0.400f, 1e-6);
    const int third = Slot().Events[kOverSlope].wPoint;
    const int splice = Slot().Events[kUnderSlope].wPoint;
    ASSERT_NEAR(PlaceMarker1(splice), splice, 20);
    view->Click(IDC_WAVE_DELETE_EVENT);
    ASSERT_EQ(Slot().nEventCount, kEvents - 1);
    ASSERT_EQ(Slot().Events[kUnderSlope].wPoint, third);
    const float fitted = Slot().Events[kUnderSlope].fSlope;
    ASSERT_GT(std::fabs(fitted - fileSlope), 0.05f) << "the fitted slope is not the file's";

    // Added where the deleted event stood and 200 m in front of it.
    for (const int at : {splice, splice - 200}) {
        SCOPED_TRACE("added at " + std::to_string(at));
        ASSERT_NEAR(PlaceMarker1(at), at, 20);
        view->Click(IDC_WAVE_ADD_EVENT);
        ASSERT_EQ(Slot().nEventCount, kEvents);
        view->Click(IDC_WAVE_DELETE_EVENT);
        ASSERT_EQ(Slot().nEventCount, kEvents - 1);
        ASSERT_EQ(Slot().Events[kUnderSlope].wPoint, third);
        EXPECT_NEAR(Slot().Events[kUnderSlope].fSlope, fitted, 0.03);
    }
}

// OK in Threshold Setup between an add and its delete judges every event
// again, the row behind the added one on the slope refitted from the added
// event. Delete at the added event's marker gives that row the file's slope
// back, and with it the listing and states that slope has under the
// thresholds: the table is the one the file shows after the same OK.
TEST_F(EditKeepsRows, DeleteAfterThresholdSetupListsTheRowBehindByTheSlopeItGetsBack) {
    const auto ok = [](const std::string& model) {
        return [model](platform::CDialog& d) {
            d.Click(model.empty() ? static_cast<int>(pagelimit::IDC_LIMIT_OK)
                                  : static_cast<int>(pagelimitsk7710::IDC_LIMIT_OK));
        };
    };
    for (const std::string model : {"", "SK7710"}) {
        for (const int at : {400, 2700, 5000, 5750}) {
            SCOPED_TRACE("model '" + model + "' at " + std::to_string(at));
            OpenBent(model);
            Run(ok(model));
            const std::vector<Judged> judged = Judgements(Slot());
            const Cells listed = Texts(EventList());

            OpenBent(model);
            const int m = PlaceMarker1(at);
            view->Click(IDC_WAVE_ADD_EVENT);
            ASSERT_EQ(Slot().nEventCount, kEvents + 1);
            Run(ok(model));
            ASSERT_EQ(view->m_markers.nMarkIndex[0], m);
            view->Click(IDC_WAVE_DELETE_EVENT);
            EXPECT_EQ(Judgements(Slot()), judged);
            EXPECT_EQ(Texts(EventList()), listed);
            EXPECT_EQ(Texts(ReportList()), listed);
        }
    }
}

// Add Event and Delete Event again where the event behind the added one is
// not listed for a reason of its own: a distance offset of 4 km with its
// loss not counted (the splice at 3.22 km lies in front of it), or a fibre
// end chosen by value in front of it. The thresholds list every other
// event. After the delete that event stays unlisted, and every row lists
// the distance, section and values it listed before the add, on both
// families.
TEST_F(EditKeepsRows, DeleteOfAnAddedEventKeepsTheEventBehindItUnlisted) {
    struct Case {
        const char* what;
        bool offset;  // else a fibre end chosen by value
        int at;       // the sample the event is added at
        int behind;   // the event behind it
    };
    const Case cases[] = {
        {"in front of a distance offset", true, 1800, kUnderSlope},
        {"behind a fibre end chosen by value", false, 4500, kOverSlope},
    };
    for (const char* model : {"", "SK7710"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(*model ? model : "general") + ", " + c.what);
            TearDown();
            SetUp();
            // No value hides an event.
            SetLimit("CHECKSPLICEEXCURS", "N");
            SetLimit("CHECKREFLECEXCURS", "N");
            SetLimit("CHECKSLOPEEXCURS", "N");
            SetLimit("FIBERENDLIMIT", c.offset ? "AUTO" : "VALUE");
            SetLimit("MODE", c.offset ? "AUTO" : "MANUAL");
            SetLimit("FIBERENDLIMITVALUE", "3");
            OpenFileBytes(c.offset ? BentFile() : BrokenFile(), "hidden.sor");
            ASSERT_GE(Slot().nEventCount, kEvents);
            if (*model) {
                Slot().strModel = model;
                view->ApplyEventThresholdsSK7710();
            }
            if (c.offset) {
                ASSERT_EQ(Slot().Events[c.behind].bShown, 1);
                // Both dialogs give their boxes the same ids.
                static_assert(
                    int(pagelimit::IDC_OFFSET_CHECK) == int(pagelimitsk7710::IDC_OFFSET_CHECK) &&
                    int(pagelimit::IDC_OFFSET_EDIT) == int(pagelimitsk7710::IDC_OFFSET_EDIT) &&
                    int(pagelimit::IDC_NEGATIVE_CHECK) ==
                        int(pagelimitsk7710::IDC_NEGATIVE_CHECK) &&
                    int(pagelimit::IDC_LIMIT_OK) == int(pagelimitsk7710::IDC_LIMIT_OK));
                Run([](platform::CDialog& d) {
                    using namespace pagelimit;
                    if (d.GetCheck(IDC_OFFSET_CHECK) == 0) d.Click(IDC_OFFSET_CHECK);
                    d.SetItemText(IDC_OFFSET_EDIT, "4000");
                    d.SetCheck(IDC_NEGATIVE_CHECK, platform::BST_UNCHECKED);
                    d.Click(IDC_LIMIT_OK);
                });
                EXPECT_EQ(messages.Count(), 0u) << messages.Last();
                ASSERT_EQ(Slot().bDistanceOffsetOn, 1);
                ASSERT_EQ(Slot().bLossOffsetOn, 0);
            } else {
                ASSERT_EQ(Slot().Events[kUnderSlope].byType, 3) << "the break is the fibre end";
            }
            ASSERT_EQ(Slot().Events[c.behind].bShown, 0);
            const std::vector<Judged> loaded = Judgements(Slot());
            const Cells listed = Texts(EventList()), printed = Texts(ReportList());

            const int at = PlaceMarker1(c.at);
            ASSERT_NEAR(at, c.at, 60);  // a pixel of the plot spans some samples
            view->Click(IDC_WAVE_ADD_EVENT);
            ASSERT_EQ(Slot().nEventCount, static_cast<int>(loaded.size()) + 1);
            ASSERT_EQ(Slot().Events[c.behind].wPoint, at);
            EXPECT_EQ(Slot().Events[c.behind + 1].bShown, 0);

            view->Click(IDC_WAVE_DELETE_EVENT);
            ASSERT_EQ(Slot().nEventCount, static_cast<int>(loaded.size()));
            EXPECT_EQ(Slot().Events[c.behind].bShown, 0) << "the event behind is listed again";
            EXPECT_EQ(Judgements(Slot()), loaded);
            EXPECT_EQ(Texts(EventList()), listed);
            EXPECT_EQ(Texts(ReportList()), printed);
        }
}

}  // namespace
