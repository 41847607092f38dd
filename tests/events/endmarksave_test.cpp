// The fibre end a file marks through a save: the Total Length, Total Loss
// and Ave. Loss listed on screen and printed are those of the event that
// carries the end mark (the file's own, or where an edit of the end moved
// it), and File > Open of the saved file shows and prints them again, with
// the same rows and range, with the fibre end chosen automatically or by
// value, without an edit, after an add in front of the last event and after
// each edit of the end (an event added behind the last event, the fibre end
// or the last event deleted); saving the reopened file gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "events/editreport.h"
#include "events/fibreendfixture.h"
#include "events/longhaul.h"
#include "events/madetrace.h"
#include "events/makerfile.h"

using namespace editreport;

namespace {

// The family's trace of eight events: 4.08 m a sample, noise of 0.01-0.03
// dB, fibre of 0.32 dB/km from 10 dB, a step of 0.5 dB at each event, the
// last (a connector the instrument took for the fibre's end) at 11.2 km
// under 3 dB with the fibre going on behind it.
constexpr int kPoints = 3600;
constexpr int kEightAt[] = {300, 650, 1000, 1350, 1700, 2050, 2400, 2750};

std::vector<uint16_t> EightLevels(double metres) {
    madetrace::Noise noise(87);
    return makerfile::Stored(kPoints, [&noise, metres](int i) {
        const double rms = 0.01 + 0.02 * i / kPoints;
        double v = 10.0 - 0.32 * metres / 1000.0 * i + rms * noise.Next();
        for (int at : kEightAt)
            if (i >= at) v -= 0.5;
        const int last = kEightAt[7];
        if (i >= last && i < last + 2) v += 3.0;
        if (i >= last + 2) v += 3.0 * std::exp(-(i - last - 1) / 1.5);
        return v;
    });
}

// Its standard blocks: every event but the last gives a loss of 4 dB, the
// last is coded as the fibre end and reflects. At a spacing of no whole
// number of 100 ps a sample the instrument gives each time to the nearest.
SorSpec EightSpec(uint32_t spacing = 2000000) {
    SorSpec s;
    s.spacing = spacing;
    s.points = EightLevels(4.0849 * spacing / 2000000.0);
    // A fine spacing is measured with a short pulse.
    s.pulseNs = spacing < 2000000 ? 10 : 100;
    for (int k = 0; k < 8; ++k)
        s.events.push_back({k == 7 ? "1E9999" : "0F9999",
                            static_cast<uint32_t>(std::lround(kEightAt[k] * (spacing / 10000.0))),
                            320, static_cast<int16_t>(k == 7 ? 0 : 4000), k == 7 ? -45000 : 0,
                            static_cast<uint16_t>(k + 1)});
    return s;
}

// The newer family's file of a model: its own block places the events and
// gives their total losses (0.5 dB more at each).
std::vector<uint8_t> EightNewer(const std::string& model, int32_t range = 20000, uint16_t step = 1,
                                uint32_t spacing = 2000000) {
    UsrSpec u;
    u.model = model;
    u.range = range;
    u.step = step;
    u.fiberStart = 8;
    for (int k = 0; k < 8; ++k) {
        const uint8_t type = k == 7 ? 3 : 2;
        u.events.push_back({type, type, static_cast<uint32_t>(kEightAt[k]),
                            static_cast<uint32_t>(kEightAt[k] + 4), 500 * (k + 1)});
    }
    auto blocks = StandardBlocks(EightSpec(spacing));
    blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
    return BuildSor(blocks);
}

// The older family's file: its data block places the events.
std::vector<uint8_t> EightOlder() {
    Rm5Spec r;
    r.pulse = '4';
    r.step = 1;
    r.fiberStart = 8;
    for (int k = 0; k < 8; ++k) {
        Rm5EventSpec e;
        e.fields[0] = std::to_string(k + 1);
        e.start = static_cast<uint32_t>(kEightAt[k]);
        e.end = static_cast<uint32_t>(kEightAt[k] + 4);
        e.type = e.loaded = static_cast<uint8_t>(k == 7 ? 3 : 2);
        e.splice = k == 7 ? 0.0f : 4.0f;
        r.events.push_back(e);
    }
    return FileWithRM5KDT(EightSpec(), r);
}

// The newest family's file: its own data block places the events and gives
// a distance factor.
std::vector<uint8_t> EightWithFactor(float factor) {
    Rm6Spec r;
    r.wavelength = 0;
    r.pulse = 4;
    r.range = 3;
    r.points = kPoints;
    r.step = 1;
    r.groupIndex = 146750;
    r.factor = factor;
    r.fiberStart = 8;
    for (int k = 0; k < 8; ++k) {
        Rm6EventSpec e;
        e.type = static_cast<uint8_t>(k == 7 ? 3 : 2);
        e.start = static_cast<uint16_t>(kEightAt[k]);
        e.end = static_cast<uint16_t>(kEightAt[k] + 4);
        e.values[0] = k == 7 ? 0.0f : 4.0f;
        e.values[1] = k == 7 ? -45.0f : 0.0f;
        e.values[2] = 0.32f;
        e.values[4] = 0.5f * static_cast<float>(k + 1);
        r.events.push_back(e);
    }
    auto blocks = StandardBlocks(EightSpec());
    blocks.push_back({"RM6KDT", RM6KDTBlock(r)});
    return BuildSor(blocks);
}

// Another maker's trace at 5.1 m a sample, 1310 nm, fibre of 0.34 dB/km from
// 30 dB with noise of 0.007-0.020 dB: a connector at 0.5 km, a splice at
// 2.02 km whose event the file codes as non-reflective yet gives a
// reflectance of -40.57 dB, and a connector at 17.065 km that the file marks
// as the end with fibre going on to its open end at 19.9 km.
constexpr int kCoupleAt = 98, kSpliceAt = 396, kMarkedAt = 3343, kOpenEndAt = 3900;
constexpr int kLongPoints = 4200;
std::vector<uint8_t> MixedCodeFile() {
    const double metres = 5.1055;
    madetrace::Noise noise(4057);
    LaunchCableSor f;
    f.points = kLongPoints;
    f.userOffset = 0;
    f.storedLevels = makerfile::Stored(kLongPoints, [&](int i) {
        if (i >= kOpenEndAt + 6) return 2.0 + 0.05 * std::abs(noise.Next());
        const double rms = 0.007 + 0.013 * i / kLongPoints;
        double v = 30.0 - 0.34 * metres / 1000.0 * i + rms * noise.Next();
        v += 14.0 * std::exp(-i / 2.0);
        if (i >= kSpliceAt) v -= 0.15;
        for (const int at : {kCoupleAt, kMarkedAt}) {
            if (i >= at) v -= 0.45;
            if (i >= at && i < at + 3) v += 4.0;
            if (i >= at + 3) v += 4.0 * std::exp(-(i - at - 2) / 1.5);
        }
        if (i >= kOpenEndAt && i < kOpenEndAt + 6) v += 12.0;
        return v;
    });
    f.events = {{"1F9999", static_cast<uint32_t>(kCoupleAt * 250), 450, -45000},
                {"0F9999", static_cast<uint32_t>(kSpliceAt * 250), 150, -40570},
                {"1E9999", static_cast<uint32_t>(kMarkedAt * 250), 450, -46000}};
    f.endToEndLoss = 6730;
    return makerfile::WithWavelength(f.Bytes(), 13100);
}

// Another maker's trace at 0.32 m a sample behind a patch cord, its levels
// under 10 dB but on the cord's connector: the file marks its end on that
// connector 15 m out and lists a connector at 537 m behind it (whose
// reflection rises two samples behind the event's start); the fibre's open
// end at 960 m is not listed.
constexpr int kCordAt = 47, kBehindAt = 1683, kCordPoints = 3400;
std::vector<uint8_t> EarlyMarkFile() {
    const double metres = 0.3191;
    madetrace::Noise noise(537);
    LaunchCableSor f;
    f.spacing = 156250;
    f.points = kCordPoints;
    f.userOffset = 0;
    double smooth = 0.0;
    f.storedLevels = makerfile::Stored(kCordPoints, [&](int i) {
        smooth = 0.8 * smooth + 0.6 * noise.Next();
        if (i >= 3008) return 0.8 + 0.02 * std::abs(noise.Next());
        double v = 9.6 - 0.35 * metres / 1000.0 * i + 0.045 * smooth;
        v += 12.0 * std::exp(-i / 3.0);
        for (const auto& [event, rise, loss, peak] :
             {std::tuple{kCordAt, 0, 0.3, 4.0}, std::tuple{kBehindAt, 2, 0.4, 3.0},
              std::tuple{3000, 0, 0.0, 9.0}}) {
            if (i >= event) v -= loss;
            const int at = event + rise;
            if (i >= at && i < at + 4) v += peak;
            if (i >= at + 4) v += peak * std::exp(-(i - at - 3) / 4.0);
        }
        return v;
    });
    f.events = {{"1E9999", static_cast<uint32_t>(std::lround(kCordAt * 15.625)), 300, -42000},
                {"1F9999", static_cast<uint32_t>(std::lround(kBehindAt * 15.625)), 400, -44000}};
    f.endToEndLoss = 700;
    return makerfile::WithWavelength(f.Bytes(), 13100);
}

// Text as the printed page's words give it: single blanks.
std::string Words(const std::string& text) {
    std::istringstream in(text);
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

struct File {
    const char* what;
    std::vector<uint8_t> bytes;
    bool sk7710;
    int markAt;  // the sample of the event the file marks as its end
};

// The family's files in each of its blocks, other makers' files that mark
// their end on their last event, on an earlier one and on their first, and
// files that give what a save must keep: a distance factor, a range of 0, an
// event coded otherwise than its reflectance says.
std::vector<File> Files() {
    const madetrace::MadeTrace launch = longhaul::LaunchCable(1000, {{4000, 0.1}});
    std::vector<File> files;
    files.push_back({"the family's file of eight events", EightNewer("RM6100"), false, 2750});
    files.push_back({"the SK7710 family's file of eight events", EightNewer("SK7710"), true, 2750});
    files.push_back({"the older family's file of eight events", EightOlder(), false, 2750});
    files.push_back({"the family's file marking its end in front of its last event",
                     longhaul::FamilyFile("RM6100", true), false, longhaul::kLongHaulEnd});
    files.push_back({"another maker's launch-cable file listing an event behind its end mark",
                     longhaul::ListingFile(launch, {1000, 2300, 3600, 4000}, 3600), false, 3600});
    files.push_back({"another maker's file marking its end on its first event",
                     longhaul::ListingFile(launch, {1000, 2300, 3600}, 1000), false, 1000});
    files.push_back({"the newest family's file with a distance factor of 1.05",
                     EightWithFactor(1.05f), false, 2750});
    files.push_back(
        {"the family's file giving a range of 0", EightNewer("RM6100", 0), false, 2750});
    files.push_back(
        {"the SK7710 family's file giving a range of 0", EightNewer("SK7710", 0), true, 2750});
    files.push_back(
        {"the family's file at a sample step of 3", EightNewer("RM6100", 20000, 3), false, 2750});
    files.push_back({"the family's file at 0.08 m a sample, its times to the nearest 100 ps",
                     EightNewer("RM6100", 20000, 1, 39062), false, 2750});
    files.push_back({"another maker's file coding a reflective splice as non-reflective",
                     MixedCodeFile(), false, kMarkedAt});
    files.push_back({"another maker's file marking its end 15 m out with an event behind it",
                     EarlyMarkFile(), false, kCordAt});
    return files;
}

struct Setting {
    const char* what;
    const char* fiberEnd;  // the general family's setting
    const char* mode;      // the SK7710 family's
    const char* value;     // dB
    bool sk7710Only;
};
const Setting kSettings[] = {
    {"the end AUTO", "AUTO", "AUTO", "3", false},
    {"the end by value at 3 dB", "VALUE", "MANUAL", "3", false},
    {"the end by value at 10 dB", "VALUE", "MANUAL", "10", false},
    {"the SK7710 family's shipped settings", "AUTO", "", "3", true},
};

enum Edit { NoEdit, AddBehindLast, AddInFront, DeleteEnd, DeleteLast, DeleteEndThenAdd };
const char* EditName(Edit e) {
    switch (e) {
        case NoEdit:
            return "no edit";
        case AddBehindLast:
            return "an event added behind the last";
        case AddInFront:
            return "an event added in front of the last";
        case DeleteEnd:
            return "the fibre end deleted";
        case DeleteLast:
            return "the last event deleted";
        default:
            return "the fibre end deleted, then an event added behind the new last";
    }
}

class EndMarkSave : public FibreEndEditTest {
protected:
    // The page printed holds the Total Length and the range among its
    // header's texts (the loss and the average are drawn in its picture).
    void ExpectPrinted(const std::vector<std::string>& summary, const std::string& range,
                       const std::string& pdf) {
        const std::vector<std::string> lines = PrintReport(*view, folder.Path(pdf));
        for (const std::string& text : {Words(summary[0]), Words(range)})
            EXPECT_TRUE(std::any_of(
                lines.begin(), lines.end(),
                [&](const std::string& l) { return l.find(text) != std::string::npos; }))
                << "not printed: " << text;
    }
    void OpenSaved(const std::string& name) {
        chooser.Answer(folder.Path(name));
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
        ASSERT_EQ(view->m_bTraceShown, 1);
        ASSERT_EQ(Slot().strFileName, name);
    }
    int LastPoint() { return Slot().Events[Slot().nEventCount - 1].wPoint; }
    void Add(int at) {
        const int events = Slot().nEventCount;
        MarkerAt(at);
        view->Click(IDC_WAVE_ADD_EVENT);
        ASSERT_EQ(Slot().nEventCount, events + 1);
    }
    // Deletes the event listed at sample at; false where none is listed
    // there (a user cannot pick it).
    bool Delete(int at) {
        if (at < 0 || Slot().Events[TableIndexOf(at)].bShown != 1) return false;
        const int events = Slot().nEventCount;
        MarkerAt(at);
        view->Click(IDC_WAVE_DELETE_EVENT);
        EXPECT_EQ(Slot().nEventCount, events - 1);
        EXPECT_EQ(TableIndexOf(at), -1);
        return true;
    }
    // The edit as a user makes it; false where it cannot be made on this
    // file with this setting.
    bool MakeEdit(Edit edit) {
        const int events = Slot().nEventCount;
        const int last = LastPoint();
        switch (edit) {
            case NoEdit:
                return true;
            case AddBehindLast:
                Add(last + (Slot().nPointCount - last) / 10);
                return true;
            case AddInFront:
                Add((Slot().Events[events - 2].wPoint + last) / 2);
                return true;
            case DeleteEnd:
                return Delete(ListedEnd());
            case DeleteLast:
                return Delete(last);
            case DeleteEndThenAdd:
                if (!Delete(ListedEnd()) || LastPoint() + 200 >= Slot().nPointCount) return false;
                Add(LastPoint() + 200);
                return true;
        }
        return false;
    }
    // Each row listed by its sample and type, but those of the samples in
    // `added`; the sample listed as the fibre end.
    std::vector<std::pair<int, std::string>> FileRows(const std::vector<int>& added, int& end) {
        const std::vector<int> listed = Listed(end);
        const std::vector<std::string> types = editreport::Types(EventList());
        std::vector<std::pair<int, std::string>> rows;
        for (size_t r = 0; r < listed.size() && r < types.size(); ++r)
            if (std::find(added.begin(), added.end(), listed[r]) == added.end())
                rows.emplace_back(listed[r], types[r]);
        return rows;
    }
    // The Total Length of the event at sample k as the summary gives it.
    std::string LengthOf(int k) {
        const TraceEvent& ev = Slot().Events[TableIndexOf(k)];
        const double km = (ev.dDistance - Slot().FileValues.dZeroDistance) / 1000.0;
        // An end at the file's zero has no length to give.
        return km > 0 ? platform::Format("%.5f", km) : std::string("-.--");
    }
    // One case: the file opened with the setting, the edit made; the end
    // mark on the event it must be on, the summary that event's, printed,
    // saved with the end coded there alone, and the same again once the
    // save is opened. False where the edit cannot be made.
    void RunCase(const File& f, const Setting& s, Edit edit, const std::string& ini, bool& made) {
        made = false;
        TearDown();
        ASSERT_TRUE(TempProgramFolder::WriteFile(folder.IniPath(), ini));
        SetUp();
        SetLimit("FIBERENDLIMIT", s.fiberEnd);
        SetLimit("MODE", s.mode);
        SetLimit("FIBERENDLIMITVALUE", s.value);
        OpenFileBytes(f.bytes, "file.sor");
        ASSERT_NE(TableIndexOf(f.markAt), -1);
        if (!MakeEdit(edit) || HasFatalFailure()) return;
        made = true;
        // The mark stays where the file put it but for an edit of the end,
        // which moves it to the end the table then lists (the last event
        // where it lists none).
        int mark = f.markAt;
        if (edit != NoEdit && edit != AddInFront)
            mark = ListedEnd() != -1 ? ListedEnd() : LastPoint();
        // The rows listed: the same once the save is opened, but for an
        // event the user added, which the thresholds may hide once it is
        // the file's.
        std::vector<int> added;
        for (int k = 0; k < Slot().nEventCount; ++k)
            if (Slot().Events[k].bUserAdded) added.push_back(Slot().Events[k].wPoint);
        int end = -1;
        const std::vector<std::pair<int, std::string>> rows = FileRows(added, end);
        const std::vector<std::string> shown = Summary();
        const std::string range = Slot().strRange;
        ASSERT_NE(shown[0], "") << "no summary";
        EXPECT_NE(shown[0].find(LengthOf(mark)), std::string::npos)
            << shown[0] << " is not the Total Length of the event at " << mark;
        ExpectPrinted(shown, range, "shown.pdf");
        const std::string saved = SaveAs("saved.sor");
        const std::vector<std::string> codes = editreport::SavedCodes(saved);
        ASSERT_EQ(codes.size(), static_cast<size_t>(Slot().nEventCount));
        for (size_t k = 0; k < codes.size(); ++k)
            EXPECT_EQ(codes[k][1] == 'E', static_cast<int>(k) == TableIndexOf(mark))
                << "event " << k << " coded " << codes[k];
        OpenSaved("saved.sor");
        EXPECT_EQ(Summary(), shown) << "the reopened save's summary";
        EXPECT_EQ(Slot().strRange, range) << "the reopened save's range";
        int reopenedEnd = -1;
        EXPECT_EQ(FileRows(added, reopenedEnd), rows) << "the reopened save's rows";
        EXPECT_EQ(reopenedEnd, end);
        ExpectPrinted(shown, range, "reopened.pdf");
        EXPECT_TRUE(SaveAs("again.sor") == saved) << "a second save changes the file";
        EXPECT_EQ(messages.Count(), 0u) << messages.Last();
    }
    // Every file with every setting of its family and each edit; the
    // number of cases the edits could be made in.
    int RunTable(std::initializer_list<Edit> edits) {
        const std::vector<File> files = Files();
        // Every case starts from the same settings.
        const std::string ini = Ini();
        int made = 0;
        for (const File& f : files)
            for (const Setting& s : kSettings)
                for (const Edit edit : edits) {
                    if (s.sk7710Only && !f.sk7710) continue;
                    SCOPED_TRACE(std::string(f.what) + ", " + s.what + ", " + EditName(edit));
                    bool ran = false;
                    RunCase(f, s, edit, ini, ran);
                    made += ran ? 1 : 0;
                }
        return made;
    }
};

}  // namespace

TEST_F(EndMarkSave, SummaryShownAndPrintedIsTheReopenedSavesWithEveryEndSetting) {
    EXPECT_EQ(RunTable({NoEdit, AddBehindLast, DeleteEnd}), 114);
}

TEST_F(EndMarkSave, EditsOfTheEndMoveTheMarkWhereTheTableListsTheEnd) {
    EXPECT_EQ(RunTable({AddInFront, DeleteLast, DeleteEndThenAdd}), 111);
}
