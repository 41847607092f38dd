// Add Event behind every event of a trace, as the user does it: marker 1
// clicked on the plot, the button pressed, the report printed, Save SOR and
// the saved file opened again. An event added behind the fibre end of a file
// with events, or on a trace that came without an event table (a file
// without its KeyEvents block, a curve downloaded in the Terminal), is the
// trace's last event, which a save writes as the fibre end: it is listed as
// the fibre end, the former end as its reflectance gives, the report prints
// those rows, the saved file marks one end, opened again it lists the same
// types, and saving it again gives the same bytes. An add with the marker in
// front of a file's zero (its user offset) adds nothing and says so, and a
// save writes the file's own events.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "events/editreport.h"
#include "events/limitfixture.h"
#include "events/longhaul.h"
#include "events/madetrace.h"
#include "events/makerfile.h"
#include "events/shortpulse.h"
#include "platform/core/timing.h"
#include "remote/terminalfixture.h"
#include "report/reporthead.h"
#include "support/pdfwords.h"
#include "support/plotmouse.h"
#include "tracefile/sorfixtures.h"

using namespace editreport;
using namespace longhaul;

namespace {

// The KeyEvents block of a file, whole.
std::vector<uint8_t> KeyEventsBlock(const std::string& file) {
    const std::vector<uint8_t> f(file.begin(), file.end());
    const size_t key = makerfile::BlockStart(f, "KeyEvents");
    const int count = f[key + 10] | f[key + 11] << 8;
    size_t at = key + 12;
    for (int k = 0; k < count; ++k) {
        at += 42;
        while (f[at] != 0) ++at;
        ++at;
    }
    return std::vector<uint8_t>(f.begin() + static_cast<long>(key),
                                f.begin() + static_cast<long>(at + 22));
}

// The type a former fibre end is listed with: reflective where its
// reflectance lies below -10 dB, else non-reflective (in the Terminal's
// slot: an attenuation where it has a loss, else a gain).
std::string TypeByReflectance(const TraceEvent& e, bool instrumentSlot) {
    if (e.fReflectance < -10.0f) return "Reflective";
    if (!instrumentSlot) return "Non-reflective";
    return e.fSpliceLoss > 0.0f ? "Attenuation" : "Gain";
}

// The launch-cable trace, its zero 510 m in.
const madetrace::MadeTrace kLaunch = LaunchCable();
// The plot shows some ten samples a pixel: the event is added on the fibre
// behind the end the instrument took.
constexpr int kLaunchBehindEnd = 4400, kLaunchSplice = 4000, kLaunchBehindSplice = 4600;

// Another maker's file of kLaunch: its events up to the connector coded as
// the end.
std::vector<uint8_t> MakerFile() {
    LaunchCableSor f = madetrace::MadeFile{kLaunch}.Sor();
    f.events.pop_back();
    f.events.back().code = "1E9999";
    return makerfile::WithWavelength(f.Bytes(), kLaunch.tenthsNm);
}

// Another maker's file of kLaunch with a splice 2 km in, which it lists
// behind the connector it marks as the fibre's end.
std::vector<uint8_t> MakerFileListingPastItsEnd() {
    madetrace::MadeTrace trace = kLaunch;
    trace.events.insert(trace.events.begin() + 3, madetrace::MadeEvent{kLaunchSplice, 0.1});
    LaunchCableSor f = madetrace::MadeFile{trace}.Sor();
    f.events.pop_back();
    f.events[2].code = "1E9999";
    return makerfile::WithWavelength(f.Bytes(), kLaunch.tenthsNm);
}

// kLaunch at a 20 ns pulse with 4 km of noise floor behind its open end, on
// which another maker's instrument lists three events in the noise (0.2,
// 1.5 and 3.8 km behind the end); its file gives the end the loss such
// files give it (13.684 dB), and a second one of it an end that hardly
// reflects and dies away into the floor.
madetrace::MadeTrace GhostTrace(bool dies) {
    madetrace::MadeTrace t = LaunchCable();
    t.points = 13200;
    t.endShape.ghosts = {{200.0, 0.3}, {1500.0, 0.2}, {3800.0, 0.5}};
    if (dies) {
        t.endShape.peak = 0.2;
        t.endShape.length = 2.0;
        t.endShape.cross = 2.0;
    }
    return t;
}
const madetrace::MadeTrace kGhosts = GhostTrace(false), kDies = GhostTrace(true);
constexpr int kGhostsEnd = 5100;

std::vector<uint8_t> GhostFile(const madetrace::MadeTrace& t) {
    LaunchCableSor f = madetrace::MadeFile{t}.Sor();
    f.pulseNs = 20;
    f.events[f.events.size() - t.endShape.ghosts.size() - 1].loss = 13684;
    return makerfile::WithWavelength(f.Bytes(), t.tenthsNm);
}

// 1310 nm at 5 m a sample behind a 100 ns pulse, noise of 0.01-0.0125 dB:
// a 0.4 dB connector with a slow tail 150 m in, a splice at 600 m, a 0.4 dB
// connector at 1.3 km and the fibre's open end at 2 km, 1 km of floor behind
// it. Its file lists each event, the open end as the end.
const madetrace::MadeTrace kCoarse = [] {
    madetrace::MadeTrace t{
        "1310 nm, 5 m a sample",
        2448370,
        600,
        13100,
        0.33,
        0.01,
        0.0125,
        15,
        1.0,
        2.0,
        0,
        {{30, 0.40, 6.0, 3, 0.4, 1.0, false, 0, {}, madetrace::MeasuredLaunchTail(5.0)},
         {120, 0.10},
         {260, 0.40, 6.0, 3, 0.4, 0.6},
         {400, 0.0, 22.0, 3}}};
    t.lag1 = 0.3;
    t.lag3 = 0.15;
    t.endShape.length = 20.0;
    return t;
}();
constexpr int kCoarseEnd = 400;

std::vector<uint8_t> CoarseFile() {
    LaunchCableSor f = madetrace::MadeFile{kCoarse}.Sor();
    f.pulseNs = 100;
    return makerfile::WithWavelength(f.Bytes(), kCoarse.tenthsNm);
}

// A file of kLongHaul with the standard blocks and no KeyEvents block.
std::vector<uint8_t> FileWithoutEvents() {
    SorSpec s;
    s.points = StoredLevels(kLongHaul);
    s.pulseNs = 100;
    s.withKeyEvents = false;
    return BuildSor(StandardBlocks(s));
}

// The checks after the adds: one event listed as the fibre end, the added
// last one where the file marks its end on no earlier event (then the former
// end listed as its reflectance gives), the same rows printed, and one end
// code saved, on the event listed as the end.
void ExpectOneEndListedPrintedAndSaved(const platform::CListCtrl& list, const TraceSlot& slot,
                                       bool instrumentSlot, int formerEnd, bool addedEnds,
                                       const std::vector<std::string>& lines,
                                       const std::string& saved) {
    const std::vector<std::string> types = Types(list);
    ASSERT_FALSE(types.empty());
    ASSERT_EQ(std::count(types.begin(), types.end(), "Fiber End"), 1) << "one fibre end listed";
    const TraceEvent& last = slot.Events[slot.nEventCount - 1];
    EXPECT_EQ(last.bUserAdded, 1);
    EXPECT_EQ(types.back() == "Fiber End", addedEnds);
    std::vector<int> shown;  // the event of each row
    for (int k = 0; k < slot.nEventCount; ++k)
        if (slot.Events[k].bShown == 1) shown.push_back(k);
    ASSERT_EQ(shown.size(), types.size());
    const int end = shown[static_cast<size_t>(std::find(types.begin(), types.end(), "Fiber End") -
                                              types.begin())];
    if (formerEnd >= 0) {
        const TraceEvent& was = slot.Events[formerEnd];
        ASSERT_EQ(was.bShown, 1);
        const auto row = std::find(shown.begin(), shown.end(), formerEnd) - shown.begin();
        EXPECT_EQ(types[static_cast<size_t>(row)], TypeByReflectance(was, instrumentSlot));
    }
    for (const std::string& row : Rows(list))
        EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end()) << "printed " << row;
    const std::vector<std::string> codes = SavedCodes(saved);
    ASSERT_EQ(codes.size(), static_cast<size_t>(slot.nEventCount));
    for (size_t k = 0; k < codes.size(); ++k)
        EXPECT_EQ(codes[k][1] == 'E', static_cast<int>(k) == end)
            << "event " << k << " " << codes[k];
}

class AddedLastEvent : public LimitDialogTest {
protected:
    // Marker 1 clicked over sample k and Add Event pressed; the sample the
    // marker landed on.
    int AddAt(int k) {
        const int at = PlaceMarker1(k);
        view->Click(IDC_WAVE_ADD_EVENT);
        return at;
    }
    // Marker 1 clicked near sample k, then moved onto it exactly (as the
    // arrow keys do).
    void MarkerAt(int k) {
        PlaceMarker1(k);
        view->m_gdiScreen.SetMarkerIndex(0, k);
        view->Click(IDC_WAVE_MK1);
        ASSERT_EQ(view->m_markers.nMarkIndex[0], k);
    }
};

TEST_F(AddedLastEvent,
       BehindTheFibreEndOrOnATraceWithoutEventsItIsTheOneFibreEndShownPrintedAndSaved) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int fileEvents;         // events the file lists
        std::vector<int> adds;  // samples, in the order added
        bool addedEnds = true;  // false: the file marks its end on an earlier event
    };
    const Case cases[] = {
        {"the family's own file, behind its end", FamilyFile(), 3, {kLongHaulFibreEnd}},
        {"another maker's file, behind its end", MakerFile(), 3, {kLaunchBehindEnd}},
        {"a file without a KeyEvents block",
         FileWithoutEvents(),
         0,
         {kLongHaulEnd, kLongHaulFibreEnd}},
        {"another maker's file that lists an event behind its end, behind that",
         MakerFileListingPastItsEnd(),
         4,
         {kLaunchBehindSplice},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        OpenFileBytes(c.bytes, "file.sor");
        const TraceSlot& slot = theApp.CurrentSlot();
        ASSERT_EQ(slot.nEventCount, c.fileEvents);
        const std::vector<std::string> before = Rows(EventList());

        int formerEnd = -1;
        for (size_t n = 0; n < c.adds.size(); ++n) {
            const int count = slot.nEventCount;
            const int at = AddAt(c.adds[n]);
            ASSERT_EQ(slot.nEventCount, count + 1) << "added at " << at;
            ASSERT_EQ(slot.Events[count].wPoint, at);
            if (count > 0 && c.addedEnds) formerEnd = count - 1;
        }
        // Every row in front of the former end as it was listed.
        const std::vector<std::string> listed = Rows(EventList());
        ASSERT_EQ(listed.size(), before.size() + c.adds.size());
        for (size_t r = 0; r + 1 < before.size(); ++r) EXPECT_EQ(listed[r], before[r]);

        const std::vector<std::string> printed = PrintReport(*view, folder.Path("added.pdf"));
        const std::string saved = SaveAs("saved.sor");
        ExpectOneEndListedPrintedAndSaved(EventList(), slot, false, formerEnd, c.addedEnds, printed,
                                          saved);

        // Opened again, the same types; saved again, the same bytes.
        const std::vector<std::string> types = Types(EventList());
        view->OpenSorFile(folder.Path("saved.sor"));
        ASSERT_EQ(view->m_bTraceShown, 1);
        ASSERT_EQ(theApp.CurrentSlot().strFileName, "saved.sor");
        EXPECT_EQ(Types(EventList()), types);
        EXPECT_TRUE(SaveAs("again.sor") == saved) << "a second save changes the file";
        EXPECT_EQ(messages.Count(), 0u);
    }
}

// An event added at or behind the fibre end reads its Total Loss off the
// fibre in front of it: behind the connector the family's file marks as its
// end (the fibre going on to its open end), where a Delete took the end away
// (added back on its sample or a few samples behind it, reading the fibre in
// front of the deleted reflection, or behind that reflection's tail, reading
// the fibre behind it; with a save and a reopen between or not), on the open
// end's own rise, and on another maker's file alike. The trace behind
// the added event (the open end's fall, its reflection and the noise floor)
// never sets it. Where the fibre has ended (on the end's long reflection, its
// decay or the floor behind it, the end listed or deleted, events listed on
// the floor or not), it is the fibre in front of the end: neither the end's
// fall nor the loss a file gives the end counts. The row lists and prints
// the trace's own loss in front of the event, and the family's file reopens
// listing it; one added in front of the marked end keeps the loss it had.
TEST_F(AddedLastEvent, AtOrBehindTheFibreEndItsTotalLossIsTheFibresInFrontOfIt) {
    const madetrace::MadeFile longHaul{kLongHaul}, launch{kLaunch};
    const madetrace::MadeFile twenty{shortpulse::kTwentyNs}, fine{shortpulse::kFineSplice};
    const madetrace::MadeFile ghosts{kGhosts}, dies{kDies}, coarse{kCoarse};
    const int twentyEnd = twenty.End().at, fineEnd = fine.End().at;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const madetrace::MadeFile& made;
        int deleteAt;  // the end deleted first, or -1
        bool reopen;   // a save and File > Open after the delete
        int add;       // the sample added
        int lossAt;    // the sample whose loss in front the event reads (-1: its own)
    };
    const Case cases[] = {
        {"family's file, in front of its marked end", FamilyFile(), longHaul, -1, false, 1650, -1},
        {"family's file, 7.76 km behind its marked end", FamilyFile(), longHaul, -1, false, 1902,
         -1},
        {"family's file, just in front of the open end", FamilyFile(), longHaul, -1, false, 2496,
         -1},
        {"family's file, on the open end's rise", FamilyFile(), longHaul, -1, false,
         kLongHaulFibreEnd + 3, -1},
        {"family's file, its end deleted, added back there", FamilyFile(), longHaul, kLongHaulEnd,
         false, kLongHaulEnd, -1},
        {"family's file, its end deleted, added three samples behind", FamilyFile(), longHaul,
         kLongHaulEnd, false, kLongHaulEnd + 3, kLongHaulEnd},
        {"family's file, its end deleted, added behind its tail", FamilyFile(), longHaul,
         kLongHaulEnd, false, 2000, -1},
        {"family's file, its end deleted, saved, reopened, added back there", FamilyFile(),
         longHaul, kLongHaulEnd, true, kLongHaulEnd, -1},
        {"another maker's file, behind its marked end", MakerFile(), launch, -1, false, 4400, -1},
        {"another maker's file, just in front of the open end", MakerFile(), launch, -1, false,
         5095, -1},
        {"another maker's file, on the open end's rise", MakerFile(), launch, -1, false, 5103, -1},
        {"another maker's file, its end deleted, added back there", MakerFile(), launch, 3600,
         false, 3600, -1},
        {"another maker's file, its end deleted, added three samples behind", MakerFile(), launch,
         3600, false, 3603, 3600},
        {"another maker's file, its end deleted, added behind its tail", MakerFile(), launch, 3600,
         false, 3700, -1},
        {"another maker's file, its end deleted, saved, reopened, added back there", MakerFile(),
         launch, 3600, true, 3600, -1},
        {"20 ns family file, 50 m behind its end", shortpulse::TwentyNsFile(), twenty, -1, false,
         twentyEnd + 98, twentyEnd},
        {"20 ns family file, 200 samples behind its end", shortpulse::TwentyNsFile(), twenty, -1,
         false, twentyEnd + 200, twentyEnd},
        {"20 ns family file, on the floor behind its end", shortpulse::TwentyNsFile(), twenty, -1,
         false, twentyEnd + 1500, twentyEnd},
        {"20 ns family file, its end deleted, added 200 samples behind", shortpulse::TwentyNsFile(),
         twenty, twentyEnd, false, twentyEnd + 200, twentyEnd},
        {"20 ns family file, its end deleted, added on the floor", shortpulse::TwentyNsFile(),
         twenty, twentyEnd, false, twentyEnd + 1500, twentyEnd},
        {"0.05 m a sample, on the end's long reflection", shortpulse::FineSpliceFile(), fine, -1,
         false, fineEnd + 10, fineEnd},
        {"0.05 m a sample, its end deleted, added on the floor", shortpulse::FineSpliceFile(), fine,
         fineEnd, false, fineEnd + 7000, fineEnd},
        {"events listed on the floor, between the end and the first", GhostFile(kGhosts), ghosts,
         -1, false, kGhostsEnd + 200, kGhostsEnd},
        {"events listed on the floor, between two of them", GhostFile(kGhosts), ghosts, -1, false,
         kGhostsEnd + 1000, kGhostsEnd},
        {"events listed on the floor, behind the last", GhostFile(kGhosts), ghosts, -1, false,
         12800, kGhostsEnd},
        {"events listed on the floor, the end deleted, added back there", GhostFile(kGhosts),
         ghosts, kGhostsEnd, false, kGhostsEnd, kGhostsEnd},
        {"events listed on the floor, the end deleted, added 300 samples behind",
         GhostFile(kGhosts), ghosts, kGhostsEnd, false, kGhostsEnd + 300, kGhostsEnd},
        {"an end that dies away into the floor, 300 samples behind it", GhostFile(kDies), dies, -1,
         false, kGhostsEnd + 300, kGhostsEnd},
        {"an end that dies away into the floor, deleted, added 300 samples behind",
         GhostFile(kDies), dies, kGhostsEnd, false, kGhostsEnd + 300, kGhostsEnd},
        {"5 m a sample, its end deleted, added on the fibre in front of the last connector",
         CoarseFile(), coarse, kCoarseEnd, false, 100, -1},
        {"5 m a sample, its end deleted, added on the fibre behind the last connector",
         CoarseFile(), coarse, kCoarseEnd, false, 375, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        OpenFileBytes(c.bytes, "file.sor");
        if (c.deleteAt >= 0) {
            MarkerAt(c.deleteAt);
            const int count = Slot().nEventCount;
            view->Click(IDC_WAVE_DELETE_EVENT);
            ASSERT_EQ(Slot().nEventCount, count - 1);
            if (c.reopen) {
                SaveAs("deleted.sor");
                view->OpenSorFile(folder.Path("deleted.sor"));
                ASSERT_EQ(view->m_bTraceShown, 1);
            }
        }
        MarkerAt(c.add);
        const int count = Slot().nEventCount;
        view->Click(IDC_WAVE_ADD_EVENT);
        ASSERT_EQ(Slot().nEventCount, count + 1);
        int k = 0;
        while (k < Slot().nEventCount && !Slot().Events[k].bUserAdded) ++k;
        ASSERT_LT(k, Slot().nEventCount);
        const int at = Slot().Events[k].wPoint;
        ASSERT_EQ(at, c.add);
        const double listed = Slot().Events[k].fTotalLoss;
        printf("%s: at %d listed %.3f made %.3f\n", c.what, at, listed,
               c.made.LossTo(c.lossAt < 0 ? at : c.lossAt));
        EXPECT_NEAR(listed, c.made.LossTo(c.lossAt < 0 ? at : c.lossAt), 0.1) << "at sample " << at;

        // Printed as listed; the family's file reopens listing it (another
        // maker's file keeps no total loss of its events).
        const std::vector<std::string> rows = Rows(EventList());
        const std::vector<std::string> printed = PrintReport(*view, folder.Path("added.pdf"));
        for (const std::string& row : rows)
            EXPECT_NE(std::find(printed.begin(), printed.end(), row), printed.end())
                << "not printed: " << row;
        const bool foreign = Slot().FileValues.bForeign;
        SaveAs("added.sor");
        view->OpenSorFile(folder.Path("added.sor"));
        ASSERT_EQ(view->m_bTraceShown, 1);
        ASSERT_EQ(Slot().nEventCount, count + 1);
        if (!foreign) {
            EXPECT_EQ(Rows(EventList()), rows) << "reopened";
        }
    }
}

// Another maker's file whose zero lies 547 m into the trace, behind a launch
// cable: Add Event with the marker on the launch cable adds nothing and says
// so in the program's language (a language without texts of the program's
// own shows nothing); the save writes the file's own events. Behind the zero
// an add adds the event.
TEST_F(AddedLastEvent, AnAddInFrontOfTheFilesZeroAddsNothingAndSaysSo) {
    madetrace::MadeTrace trace = kLaunch;
    trace.zero = 1072;
    trace.events[0].at = 1072;
    const std::vector<uint8_t> bytes =
        makerfile::WithWavelength(madetrace::MadeFile{trace}.Sor().Bytes(), trace.tenthsNm);
    OpenFileBytes(bytes, "launch.sor");
    const TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_NEAR(slot.FileValues.dZeroDistance, 547.0, 1.0);
    ASSERT_EQ(slot.nEventCount, 4);
    const std::vector<std::string> listed = Rows(EventList());
    const std::vector<uint8_t> ownEvents = KeyEventsBlock(std::string(bytes.begin(), bytes.end()));

    struct Language {
        int index;
        const char* text;  // empty: none shown
    };
    const Language languages[] = {
        {0, "No event can be added in front of the file's zero point."},
        {1, "文件零点之前不能添加事件。"},
        {2, "Перед нулевой точкой файла нельзя добавить событие."},
        {3, ""},
    };
    // On the launch cable's fibre, and just in front of the zero (16 m).
    for (const int target : {600, 1040}) {
        for (const Language& l : languages) {
            SCOPED_TRACE("marker at " + std::to_string(target) + ", language " +
                         std::to_string(l.index));
            theApp.m_nLanguage = l.index;
            messages.Clear();
            const int at = AddAt(target);
            ASSERT_LT(at, 1072 - 5);
            EXPECT_EQ(slot.nEventCount, 4);
            if (*l.text) {
                ASSERT_EQ(messages.Count(), 1u);
                EXPECT_EQ(messages.Last(), l.text);
            } else {
                EXPECT_EQ(messages.Count(), 0u);
            }
            if (l.index == 0) EXPECT_EQ(Rows(EventList()), listed);
        }
    }
    theApp.m_nLanguage = 0;
    EXPECT_TRUE(KeyEventsBlock(SaveAs("refused.sor")) == ownEvents)
        << "the save writes the file's own events";

    // Behind the zero the add adds its event, without a word.
    messages.Clear();
    const int at = AddAt(3000);
    EXPECT_EQ(slot.nEventCount, 5) << "added at " << at;
    EXPECT_EQ(messages.Count(), 0u);
}

// The same through the Terminal: a curve downloaded from the instrument has
// no event table.
class AddedLastEventOnACurve : public TerminalTest {
protected:
    void SetUp() override {
        ResetApp();
        folder = std::make_unique<LanguageFolder>("English");
        ASSERT_TRUE(StartProgram(gui));
        ConnectedTest::SetUp();
        sim.ClearRequests();
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        ConnectedTest::TearDown();
        gui.reset();
        ResetApp();
    }
    platform::CListCtrl EventList() const { return theApp.m_pEventView->GetListCtrl(); }

    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

// 1024 samples of 5 m (5.12 km): 1310 nm fibre of 0.34 dB/km with noise of
// 0.007-0.02 dB correlated over three samples, a connector at 2 km and the
// fibre's open end at 4 km.
const madetrace::MadeTrace kCurve{"downloaded curve",
                                  2448000,
                                  1024,
                                  13100,
                                  0.34,
                                  0.007,
                                  0.02,
                                  5,
                                  1.0,
                                  2.0,
                                  0,
                                  {{400, 0.5, 4.0, 2, 0.3, 2.0}, {800, 0.0, 12.0, 2}},
                                  3};

// On a curve every event is the user's, the fibre end too: an event added
// behind the end the user marked, on the end's decay or its noise floor,
// lists the Total Loss the end lists (no fibre, and no loss, lies behind the
// end as the curve was made).
TEST_F(AddedLastEventOnACurve, BehindTheEndTheUserMarkedTheTotalLossIsTheEnds) {
    std::vector<float> curve;
    for (const double db : madetrace::MadeFile{kCurve}.Stored())
        curve.push_back(static_cast<float>(db));
    sim.Update([&](otdrsim::InstrumentState& s) { s.terminal.curve = curve; });
    Script("1250", "1250RCURvepackagesum.00040400007D000");
    Run([&](CTerminal& dlg) { SendEntry(dlg, 10); });
    const TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_EQ(slot.nPointCount, 1024);
    const int end = kCurve.events.back().at;
    const auto addAt = [&](int k) {
        plotmouse::PlaceMarker(*view, 0, k);
        view->m_gdiScreen.SetMarkerIndex(0, k);
        view->Click(IDC_WAVE_MK1);
        const int count = slot.nEventCount;
        view->Click(IDC_WAVE_ADD_EVENT);
        EXPECT_EQ(slot.nEventCount, count + 1) << "added at " << k;
        for (int j = 0; j < slot.nEventCount; ++j)
            if (slot.Events[j].wPoint == k) return static_cast<double>(slot.Events[j].fTotalLoss);
        return static_cast<double>(NAN);
    };
    addAt(kCurve.events.front().at);
    const double atEnd = addAt(end);
    ASSERT_FALSE(std::isnan(atEnd));
    // 172 m and 500 m behind the end: on its decay and on the floor.
    for (const int behind : {34, 100}) {
        const double listed = addAt(end + behind);
        printf("curve, %d samples behind the end: listed %.3f, the end %.3f\n", behind, listed,
               atEnd);
        EXPECT_NEAR(listed, atEnd, 0.1) << behind << " samples behind the end";
    }
}

TEST_F(AddedLastEventOnACurve, EventsAddedBehindEveryOtherEndAtTheLastShownPrintedAndSaved) {
    std::vector<float> curve;
    for (const double db : madetrace::MadeFile{kCurve}.Stored())
        curve.push_back(static_cast<float>(db));
    sim.Update([&](otdrsim::InstrumentState& s) { s.terminal.curve = curve; });
    // Four packets of 256 points, 5.12 km in 0.01 m.
    Script("1250", "1250RCURvepackagesum.00040400007D000");
    Run([&](CTerminal& dlg) { SendEntry(dlg, 10); });
    ASSERT_EQ(theApp.m_byCurSlot, 0);
    const TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_EQ(slot.nPointCount, 1024);
    ASSERT_EQ(slot.nEventCount, 0);

    for (const int k : {250, 600}) {
        const int count = slot.nEventCount;
        const int at = plotmouse::PlaceMarker(*view, 0, k);
        ASSERT_NEAR(at, k, 20);
        view->Click(IDC_WAVE_ADD_EVENT);
        ASSERT_EQ(slot.nEventCount, count + 1) << "added at " << at;
    }
    const std::vector<std::string> printed = PrintReport(*view, folder->Path("curve.pdf"));
    FileChooser chooser;
    chooser.Answer(folder->Path("curve.sor"));
    ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR));
    const std::string saved = TempProgramFolder::ReadFile(folder->Path("curve.sor"));
    ExpectOneEndListedPrintedAndSaved(EventList(), slot, true, 0, true, printed, saved);

    const std::vector<std::string> types = Types(EventList());
    view->OpenSorFile(folder->Path("curve.sor"));
    ASSERT_NE(theApp.m_byCurSlot, 0);
    EXPECT_EQ(Types(EventList()), types);
    chooser.Answer(folder->Path("again.sor"));
    ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR));
    EXPECT_TRUE(TempProgramFolder::ReadFile(folder->Path("again.sor")) == saved)
        << "a second save changes the file";
    EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace
