// The fibre end a file marks through a save: the Total Length, Total Loss
// and Ave. Loss listed on screen and printed are those of the event that
// carries the end mark (the file's own, or where an edit of the end moved
// it), and File > Open of the saved file shows and prints them again, with
// the same rows and range, with the fibre end chosen automatically or by
// value, without an edit, after an add in front of the last event and after
// each edit of the end (an event added behind the last event, the fibre end
// or the last event deleted); saving the reopened file gives the same bytes.
// Every event is saved with the code the rules give it: another maker's
// codes kept (their reflection class and landmark number) but for the end
// mark and the class of an event an edit retyped (a saturated reflection
// listed as reflective keeps its class 2), the code of the type
// listed for the family's events and every event the user added (one added
// back on a deleted event's sample too). An event a delete made the last of
// the family's file has its loss back once an event is added behind it.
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
// as the end with fibre going on to its open end at 19.9 km. Its events give
// the fibre's slope.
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
    // Its events give the fibre's own slope, which lists the splice.
    return makerfile::WithAttenuation(makerfile::WithWavelength(f.Bytes(), 13100), 340);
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

// The family's long-haul file whose fibre end (the open end at 10.2 km,
// where the fibre ends) has a connector of 0.550 dB in front of it at 6.9 km.
constexpr int kConnectorAt = 1700, kOpenEndOfLongHaul = 2500;
std::vector<uint8_t> ConnectorInFrontFile() {
    return longhaul::FamilyFileOf({{300, 312, "1F9999", 1, 450, -45000},
                                   {900, 904, "0F9999", 2, 120, 0},
                                   {kConnectorAt, 1712, "1F9999", 1, 550, -38000},
                                   {kOpenEndOfLongHaul, 2512, "1E9999", 3, 0, -31000}});
}

// Each event's code by its sample, as another maker's file codes them.
using Codes = std::vector<std::pair<int, std::string>>;

// Another maker's file of trace t listing the events at the samples of
// `codes`, each with its code there.
std::vector<uint8_t> CodedFile(const madetrace::MadeTrace& t, const Codes& codes) {
    const LaunchCableSor all = madetrace::MadeFile{t}.Sor();
    LaunchCableSor f = all;
    f.events.clear();
    for (const auto& [at, code] : codes)
        for (size_t k = 0; k < t.events.size(); ++k)
            if (t.events[k].at == at) {
                f.events.push_back(all.events[k]);
                f.events.back().code = code;
            }
    return makerfile::WithWavelength(f.Bytes(), t.tenthsNm);
}

// The codes longhaul::ListingFile gives the events at `samples` of trace t.
Codes ListingCodes(const madetrace::MadeTrace& t, const std::vector<int>& samples, int end) {
    Codes codes;
    for (const int at : samples)
        for (const madetrace::MadeEvent& e : t.events)
            if (e.at == at)
                codes.emplace_back(at, at == end ? "1E9999" : e.Reflective() ? "1F9999" : "0F9999");
    return codes;
}

// The launch-cable trace with a connector 0.3 km behind the zero whose
// reflection saturates the receiver, and the file of another maker listing
// the cable's connector, that connector, the splice and the connector taken
// for the fibre's end: their codes carry landmark numbers, and the
// saturated reflection its own class.
const Codes kLandmarkCodes = {
    {1000, "1F0001"}, {1600, "2F9999"}, {2300, "0F0002"}, {3600, "1E0003"}};
madetrace::MadeTrace SaturatedLaunchCable() {
    return longhaul::LaunchCable(1000, {{1600, 0.35, 14.0, 6, 0.5, 4.0, true}});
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
    // Another maker's file: each event's code by its sample; none for the
    // family's files.
    Codes codes = {};
    // The family's file: the event in front of the event it codes as the
    // end, and that event's loss as listed (none: -1).
    int inFrontAt = -1;
    const char* inFrontLoss = nullptr;
    // Another maker's event that the file codes otherwise than its
    // reflectance says (none: -1), and that reflectance as listed.
    int miscodedAt = -1;
    const char* miscodedReflectance = nullptr;
};

// The family's files in each of its blocks, other makers' files that mark
// their end on their last event, on an earlier one and on their first, and
// files that give what a save must keep: a distance factor, a range of 0, an
// event coded otherwise than its reflectance says.
std::vector<File> Files() {
    const madetrace::MadeTrace launch = longhaul::LaunchCable(1000, {{4000, 0.1}});
    // The eight events' file: 4 dB in front of its end.
    const auto eight = [](const char* what, std::vector<uint8_t> bytes, bool sk7710 = false) {
        return File{what, std::move(bytes), sk7710, 2750, {}, kEightAt[6], "4.000"};
    };
    std::vector<File> files;
    files.push_back(eight("the family's file of eight events", EightNewer("RM6100")));
    files.push_back(eight("the SK7710 family's file of eight events", EightNewer("SK7710"), true));
    files.push_back(eight("the older family's file of eight events", EightOlder()));
    files.push_back({"the family's file marking its end in front of its last event",
                     longhaul::FamilyFile("RM6100", true), false, longhaul::kLongHaulEnd});
    files.push_back({"another maker's launch-cable file listing an event behind its end mark",
                     longhaul::ListingFile(launch, {1000, 2300, 3600, 4000}, 3600), false, 3600,
                     ListingCodes(launch, {1000, 2300, 3600, 4000}, 3600)});
    files.push_back({"another maker's file marking its end on its first event",
                     longhaul::ListingFile(launch, {1000, 2300, 3600}, 1000), false, 1000,
                     ListingCodes(launch, {1000, 2300, 3600}, 1000)});
    files.push_back(
        eight("the newest family's file with a distance factor of 1.05", EightWithFactor(1.05f)));
    files.push_back(eight("the family's file giving a range of 0", EightNewer("RM6100", 0)));
    files.push_back(
        eight("the SK7710 family's file giving a range of 0", EightNewer("SK7710", 0), true));
    files.push_back(
        eight("the family's file at a sample step of 3", EightNewer("RM6100", 20000, 3)));
    files.push_back(eight("the family's file at 0.08 m a sample, its times to the nearest 100 ps",
                          EightNewer("RM6100", 20000, 1, 39062)));
    files.push_back({"another maker's file coding a reflective splice as non-reflective",
                     MixedCodeFile(),
                     false,
                     kMarkedAt,
                     {{kCoupleAt, "1F9999"}, {kSpliceAt, "0F9999"}, {kMarkedAt, "1E9999"}},
                     -1,
                     nullptr,
                     kSpliceAt,
                     "-40.57"});
    files.push_back({"another maker's file marking its end 15 m out with an event behind it",
                     EarlyMarkFile(),
                     false,
                     kCordAt,
                     {{kCordAt, "1E9999"}, {kBehindAt, "1F9999"}}});
    files.push_back({"the family's file with a connector of 0.550 dB in front of its fibre end",
                     ConnectorInFrontFile(),
                     false,
                     kOpenEndOfLongHaul,
                     {},
                     kConnectorAt,
                     "0.550"});
    files.push_back({"another maker's file coding landmark numbers and a saturated reflection",
                     CodedFile(SaturatedLaunchCable(), kLandmarkCodes), false, 3600,
                     kLandmarkCodes});
    return files;
}

// The code a save gives an event with the type the table lists: the end's
// on the marked event, else that of its type (a row listed as the fibre end
// elsewhere, by value, that of its reflectance).
std::string CodeOfType(const TraceEvent& ev, bool marked) {
    if (marked) return "2E9999";
    const int type = ev.byType != 3 ? ev.byType : ev.fReflectance < -10.0f ? 1 : 2;
    return type == 1 ? "1F9999" : type == 4 ? "0A9999" : "0F9999";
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

enum Edit {
    NoEdit,
    AddBehindLast,
    AddInFront,
    DeleteEnd,
    DeleteLast,
    DeleteEndThenAdd,
    DeleteEndThenAddBack,
    DeleteMiscodedThenAddBack
};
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
        case DeleteEndThenAdd:
            return "the fibre end deleted, then an event added behind the new last";
        case DeleteEndThenAddBack:
            return "the fibre end deleted, then an event added back on its sample";
        default:
            return "the miscoded event deleted, then an event added back on its sample";
    }
}

class EndMarkSave : public FibreEndEditTest {
protected:
    // The page printed holds the Total Length and the range among its
    // header's texts (the loss and the average are drawn in its picture).
    void ExpectPrinted(const std::vector<std::string>& summary, const std::string& range,
                       const std::string& pdf, const std::string& row = {}) {
        const std::vector<std::string> lines = PrintReport(*view, folder.Path(pdf));
        if (!row.empty()) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end())
                << "row not printed: " << row;
        }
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
    // The samples of the events an edit took the fibre end's type from (a
    // former end given its reflectance's type).
    void NoteRetyped(const std::vector<int>& endsBefore) {
        for (const int at : endsBefore) {
            const int k = TableIndexOf(at);
            if (k >= 0 && Slot().Events[k].byType != 3) retyped.push_back(at);
        }
    }
    std::vector<int> Ends() {
        std::vector<int> ends;
        for (int k = 0; k < Slot().nEventCount; ++k)
            if (Slot().Events[k].byType == 3) ends.push_back(Slot().Events[k].wPoint);
        return ends;
    }
    // Deletes the event listed at sample at, then adds an event on that
    // sample itself; false where none is listed there.
    bool DeleteThenAddBack(int at) {
        if (!Delete(at)) return false;
        const int events = Slot().nEventCount;
        const std::vector<int> ends = Ends();
        EXPECT_TRUE(MarkerOn(at)) << "no click lands on sample " << at;
        view->Click(IDC_WAVE_ADD_EVENT);
        NoteRetyped(ends);
        EXPECT_EQ(Slot().nEventCount, events + 1);
        EXPECT_NE(TableIndexOf(at), -1) << "no event added on sample " << at;
        return true;
    }
    // Adds an event at sample at; false where none is added there (in the
    // noise behind a fibre's open end).
    bool TryAdd(int at) {
        const int events = Slot().nEventCount;
        const std::vector<int> ends = Ends();
        MarkerAt(at);
        view->Click(IDC_WAVE_ADD_EVENT);
        NoteRetyped(ends);
        return Slot().nEventCount == events + 1;
    }
    void Add(int at) { ASSERT_TRUE(TryAdd(at)); }
    // Deletes the event listed at sample at; false where none is listed
    // there (a user cannot pick it).
    bool Delete(int at) {
        if (at < 0 || Slot().Events[TableIndexOf(at)].bShown != 1) return false;
        const int events = Slot().nEventCount;
        const std::vector<int> ends = Ends();
        MarkerAt(at);
        view->Click(IDC_WAVE_DELETE_EVENT);
        EXPECT_EQ(Slot().nEventCount, events - 1);
        EXPECT_EQ(TableIndexOf(at), -1);
        NoteRetyped(ends);
        return true;
    }
    // The edit as a user makes it; false where it cannot be made on this
    // file with this setting.
    bool MakeEdit(Edit edit, const File& f) {
        const int events = Slot().nEventCount;
        const int last = LastPoint();
        const int end = ListedEnd();
        switch (edit) {
            case NoEdit:
                return true;
            case AddBehindLast:
                return TryAdd(last + (Slot().nPointCount - last) / 10);
            case AddInFront:
                Add((Slot().Events[events - 2].wPoint + last) / 2);
                return true;
            case DeleteEnd:
                return Delete(ListedEnd());
            case DeleteLast:
                return Delete(last);
            case DeleteEndThenAdd:
                deletedEnd = ListedEnd();
                if (!Delete(ListedEnd()) || LastPoint() + 200 >= Slot().nPointCount) return false;
                Add(LastPoint() + 200);
                return true;
            case DeleteEndThenAddBack:
                deletedEnd = end;
                return DeleteThenAddBack(end);
            case DeleteMiscodedThenAddBack:
                return DeleteThenAddBack(f.miscodedAt);
        }
        return false;
    }
    // The code each event of the table is saved with: another maker's event
    // keeps its file's code, its reflection class and landmark number, but
    // for the end mark (on the marked event alone) and for the class of an
    // event an edit of the end retyped (a former end among them), which is
    // that of the type listed (a saturated reflection listed as reflective
    // keeps its own); every event of the family's files, and every
    // event the user added, takes the code of its type.
    std::vector<std::string> ExpectedCodes(const File& f, int mark) {
        std::vector<std::string> codes;
        for (int k = 0; k < Slot().nEventCount; ++k) {
            const TraceEvent& ev = Slot().Events[k];
            const bool marked = ev.wPoint == mark;
            const auto read = std::find_if(f.codes.begin(), f.codes.end(),
                                           [&](const auto& c) { return c.first == ev.wPoint; });
            if (ev.bUserAdded || read == f.codes.end()) {
                codes.push_back(CodeOfType(ev, marked));
                continue;
            }
            const std::string& code = read->second;
            const bool wasRetyped =
                std::find(retyped.begin(), retyped.end(), ev.wPoint) != retyped.end();
            if (marked)
                codes.push_back(code.substr(0, 1) + "E" + code.substr(2));
            else if (code[1] == 'E' || wasRetyped) {
                std::string retypedCode = CodeOfType(ev, false).substr(0, 2) + code.substr(2);
                // A saturated reflection listed as reflective keeps its class.
                if (retypedCode[0] == '1' && code[0] == '2') retypedCode[0] = '2';
                codes.push_back(retypedCode);
            } else {
                codes.push_back(code);
            }
        }
        return codes;
    }
    // The list's cell of column col on the row of the event at sample at;
    // "not listed" where the event is not listed.
    std::string Cell(int at, int col) {
        int row = 0;
        for (int k = 0; k < Slot().nEventCount; ++k) {
            if (Slot().Events[k].bShown != 1) continue;
            if (Slot().Events[k].wPoint == at) return EventList().GetItemText(row, col);
            ++row;
        }
        return "not listed";
    }
    // An event a delete made the last of the family's file, once an event
    // is added behind it, is listed, printed, saved and reopened with the
    // loss it had; one the user added back on the sample of another maker's
    // miscoded event, with the type of its reflectance.
    struct Restored {
        int at = -1;
        std::string type, loss, reflectance, printed;
    };
    Restored RestoredRow(const File& f, Edit edit) {
        Restored r;
        // The file's end deleted made the event in front of it the last.
        const bool backBehind = (edit == DeleteEndThenAdd || edit == DeleteEndThenAddBack) &&
                                deletedEnd == f.markAt && TableIndexOf(f.inFrontAt) >= 0;
        if (backBehind && f.inFrontLoss) {
            r.at = f.inFrontAt;
            r.loss = f.inFrontLoss;
        } else if (edit == DeleteMiscodedThenAddBack) {
            r.at = f.miscodedAt;
            r.type = "Reflective";
            r.reflectance = f.miscodedReflectance;
        } else {
            return r;
        }
        ExpectCells(r, "listed");
        const std::vector<std::string> rows = Rows(EventList());
        int row = 0;
        for (int k = 0; k < Slot().nEventCount; ++k)
            if (Slot().Events[k].bShown == 1 && row < static_cast<int>(rows.size())) {
                if (Slot().Events[k].wPoint == r.at) r.printed = rows[static_cast<size_t>(row)];
                ++row;
            }
        return r;
    }
    // The row's type (column 1), loss (4) and reflectance (7) where r
    // expects them.
    void ExpectCells(const Restored& r, const char* when) {
        if (r.at < 0) return;
        for (const auto& [col, want] : {std::pair{4, &r.loss}, {1, &r.type}, {7, &r.reflectance}}) {
            if (!want->empty()) {
                EXPECT_EQ(Cell(r.at, col), *want) << "column " << col << " " << when;
            }
        }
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
        retyped.clear();
        deletedEnd = -1;
        TearDown();
        ASSERT_TRUE(TempProgramFolder::WriteFile(folder.IniPath(), ini));
        SetUp();
        SetLimit("FIBERENDLIMIT", s.fiberEnd);
        SetLimit("MODE", s.mode);
        SetLimit("FIBERENDLIMITVALUE", s.value);
        OpenFileBytes(f.bytes, "file.sor");
        ASSERT_NE(TableIndexOf(f.markAt), -1);
        if (!MakeEdit(edit, f) || HasFatalFailure()) return;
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
        const Restored restored = RestoredRow(f, edit);
        ExpectPrinted(shown, range, "shown.pdf", restored.printed);
        const std::vector<std::string> expectedCodes = ExpectedCodes(f, mark);
        const std::string saved = SaveAs("saved.sor");
        const std::vector<editreport::SavedEvent> written = editreport::SavedEvents(saved);
        ASSERT_EQ(written.size(), static_cast<size_t>(Slot().nEventCount));
        std::vector<std::string> codes;
        for (const editreport::SavedEvent& e : written) codes.push_back(e.code);
        EXPECT_EQ(codes, expectedCodes) << "the codes saved";
        if (!restored.loss.empty()) {
            EXPECT_EQ(written[static_cast<size_t>(TableIndexOf(restored.at))].loss,
                      std::lround(std::strtod(restored.loss.c_str(), nullptr) * 1000))
                << "the loss saved";
        }
        OpenSaved("saved.sor");
        EXPECT_EQ(Summary(), shown) << "the reopened save's summary";
        EXPECT_EQ(Slot().strRange, range) << "the reopened save's range";
        int reopenedEnd = -1;
        EXPECT_EQ(FileRows(added, reopenedEnd), rows) << "the reopened save's rows";
        EXPECT_EQ(reopenedEnd, end);
        ExpectCells(restored, "reopened");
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
                    // Only a file with a miscoded event has one to delete.
                    if (edit == DeleteMiscodedThenAddBack && f.miscodedAt < 0) continue;
                    SCOPED_TRACE(std::string(f.what) + ", " + s.what + ", " + EditName(edit));
                    bool ran = false;
                    RunCase(f, s, edit, ini, ran);
                    made += ran ? 1 : 0;
                }
        return made;
    }

    std::vector<int> retyped;
    int deletedEnd = -1;  // the sample of the fibre end the case deleted
};

}  // namespace

TEST_F(EndMarkSave, SummaryShownAndPrintedIsTheReopenedSavesWithEveryEndSetting) {
    EXPECT_EQ(RunTable({NoEdit, AddBehindLast, DeleteEnd}), 129);
}

TEST_F(EndMarkSave, EditsOfTheEndMoveTheMarkWhereTheTableListsTheEnd) {
    EXPECT_EQ(RunTable({AddInFront, DeleteLast, DeleteEndThenAdd}), 129);
}

TEST_F(EndMarkSave, AnEventAddedBackOnADeletedEventsSampleIsTheUsers) {
    EXPECT_EQ(RunTable({DeleteEndThenAddBack, DeleteMiscodedThenAddBack}), 41);
}

// A reflection that saturated the receiver is coded with class 2, a
// reflective class: another maker's file that marks its end on such an event
// (its last) and gets an event added behind it (Mk1 there, Add Event) saves
// that former end, listed as reflective, with its class and the rest of its
// code kept, and the added event as the end. The reopened save lists it as
// it was and saves the same bytes again.
TEST_F(EndMarkSave, ASaturatedFormerEndKeepsItsClass) {
    const struct Case {
        const char* what;
        Codes codes;
        int formerEnd;
        std::vector<std::string> saved;
    } cases[] = {
        {"the saturated connector marked as the end",
         {{1000, "1F0001"}, {1600, "2E9999"}},
         1600,
         {"1F0001", "2F9999", "2E9999"}},
        {"a connector marked as the end with the saturated class and a landmark number",
         {{1000, "1F0001"}, {1600, "2F9999"}, {2300, "0F0002"}, {3600, "2E0003"}},
         3600,
         {"1F0001", "2F9999", "0F0002", "2F0003", "2E9999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        OpenFileBytes(CodedFile(SaturatedLaunchCable(), c.codes), "file.sor");
        ASSERT_EQ(ListedEnd(), c.formerEnd);
        Add(c.formerEnd + (Slot().nPointCount - c.formerEnd) / 10);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Cell(c.formerEnd, 1), "Reflective");
        const std::string saved = SaveAs("saved.sor");
        EXPECT_EQ(editreport::SavedCodes(saved), c.saved);
        OpenSaved("saved.sor");
        EXPECT_EQ(Cell(c.formerEnd, 1), "Reflective") << "reopened";
        EXPECT_TRUE(SaveAs("again.sor") == saved) << "a second save changes the file";
        EXPECT_EQ(messages.Count(), 0u) << messages.Last();
    }
}
