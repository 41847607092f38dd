// The fibre end a file marks through a save: the Total Length, Total Loss
// and Ave. Loss listed on screen and printed are the ones File > Open of the
// saved file shows and prints, with the fibre end chosen automatically or by
// value, without an edit and after each edit of the end (an event added
// behind the last event, the fibre end deleted); saving the reopened file
// gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "events/editreport.h"
#include "events/fibreendfixture.h"
#include "events/longhaul.h"
#include "events/madetrace.h"
#include "events/makerfile.h"

using namespace editreport;

namespace {

// The family's trace of eight events: 4.08 m a sample, noise of 0.01-0.03
// dB, fibre of 0.34 dB/km from 10 dB, a step of 0.5 dB at each event, the
// last (a splice the instrument took for the fibre's end) at 11.2 km under
// 3 dB with the fibre going on behind it.
constexpr int kPoints = 3600;
constexpr int kEightAt[] = {300, 650, 1000, 1350, 1700, 2050, 2400, 2750};

std::vector<uint16_t> EightLevels() {
    madetrace::Noise noise(87);
    return makerfile::Stored(kPoints, [&noise](int i) {
        const double rms = 0.01 + 0.02 * i / kPoints;
        double v = 10.0 - 0.34 * 4.0849e-3 * i + rms * noise.Next();
        for (int at : kEightAt)
            if (i >= at) v -= 0.5;
        return v;
    });
}

// Its standard blocks: every event but the last gives a loss of 4 dB, the
// last is coded as the fibre end.
SorSpec EightSpec() {
    SorSpec s;
    s.points = EightLevels();
    s.pulseNs = 100;
    for (int k = 0; k < 8; ++k)
        s.events.push_back({k == 7 ? "0E9999" : "0F9999", static_cast<uint32_t>(kEightAt[k] * 200),
                            340, static_cast<int16_t>(k == 7 ? 0 : 4000), 0,
                            static_cast<uint16_t>(k + 1)});
    return s;
}

// The newer family's file of a model: its own block places the events and
// gives their total losses (0.5 dB more at each).
std::vector<uint8_t> EightNewer(const std::string& model) {
    UsrSpec u;
    u.model = model;
    u.step = 1;
    u.fiberStart = 8;
    for (int k = 0; k < 8; ++k) {
        const uint8_t type = k == 7 ? 3 : 2;
        u.events.push_back({type, type, static_cast<uint32_t>(kEightAt[k]),
                            static_cast<uint32_t>(kEightAt[k] + 4), 500 * (k + 1)});
    }
    auto blocks = StandardBlocks(EightSpec());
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

// Text as the printed page's words give it: single blanks.
std::string Words(const std::string& text) {
    std::istringstream in(text);
    std::string word, out;
    while (in >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

class EndMarkSave : public FibreEndEditTest {
protected:
    // The page printed holds the Total Length among its header's texts (the
    // loss and the average are drawn in its picture).
    void ExpectPrinted(const std::vector<std::string>& summary, const std::string& pdf) {
        const std::vector<std::string> lines = PrintReport(*view, folder.Path(pdf));
        const std::string length = Words(summary[0]);
        EXPECT_TRUE(
            std::any_of(lines.begin(), lines.end(),
                        [&](const std::string& l) { return l.find(length) != std::string::npos; }))
            << "not printed: " << length;
    }
    void OpenSaved(const std::string& name) {
        chooser.Answer(folder.Path(name));
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
        ASSERT_EQ(view->m_bTraceShown, 1);
        ASSERT_EQ(Slot().strFileName, name);
    }
};

}  // namespace

TEST_F(EndMarkSave, SummaryShownAndPrintedIsTheReopenedSavesWithEveryEndSetting) {
    // The launch-cable trace with a splice behind the connector the
    // instrument took for the fibre's end, the fibre's open end behind it.
    const madetrace::MadeTrace launch = longhaul::LaunchCable(1000, {{4000, 0.1}});
    struct File {
        const char* what;
        std::vector<uint8_t> bytes;
        bool sk7710;
    };
    const File files[] = {
        {"the family's file of eight events", EightNewer("RM6100"), false},
        {"the SK7710 family's file of eight events", EightNewer("SK7710"), true},
        {"the older family's file of eight events", EightOlder(), false},
        {"the family's file marking its end in front of its last event",
         longhaul::FamilyFile("RM6100", true), false},
        {"another maker's launch-cable file listing an event behind its end mark",
         longhaul::ListingFile(launch, {1000, 2300, 3600, 4000}, 3600), false},
        {"another maker's file marking its end on its first event",
         longhaul::ListingFile(launch, {1000, 2300, 3600}, 1000), false},
    };
    struct Setting {
        const char* what;
        const char* fiberEnd;  // the general family's setting
        const char* mode;      // the SK7710 family's
        bool sk7710Only;
    };
    const Setting settings[] = {
        {"the end AUTO", "AUTO", "AUTO", false},
        {"the end by value at 3 dB", "VALUE", "MANUAL", false},
        {"the SK7710 family's shipped settings", "AUTO", "", true},
    };
    enum Edit { NoEdit, AddBehindLast, DeleteEnd };
    const std::pair<Edit, const char*> edits[] = {{NoEdit, "no edit"},
                                                  {AddBehindLast, "an event added behind the last"},
                                                  {DeleteEnd, "the fibre end deleted"}};
    // Every case starts from the same settings.
    const std::string ini = Ini();
    int tried = 0;
    for (const File& f : files)
        for (const Setting& s : settings)
            for (const auto& [edit, editWhat] : edits) {
                if (s.sk7710Only && !f.sk7710) continue;
                SCOPED_TRACE(std::string(f.what) + ", " + s.what + ", " + editWhat);
                TearDown();
                ASSERT_TRUE(TempProgramFolder::WriteFile(folder.IniPath(), ini));
                SetUp();
                SetLimit("FIBERENDLIMIT", s.fiberEnd);
                SetLimit("MODE", s.mode);
                SetLimit("FIBERENDLIMITVALUE", "3");
                OpenFileBytes(f.bytes, "file.sor");
                const int events = Slot().nEventCount;
                if (edit == AddBehindLast) {
                    const int last = Slot().Events[events - 1].wPoint;
                    MarkerAt(last + (Slot().nPointCount - last) / 10);
                    view->Click(IDC_WAVE_ADD_EVENT);
                    ASSERT_EQ(Slot().nEventCount, events + 1);
                }
                if (edit == DeleteEnd) {
                    const int end = ListedEnd();
                    ASSERT_NE(end, -1) << "no end listed to delete";
                    MarkerAt(end);
                    view->Click(IDC_WAVE_DELETE_EVENT);
                    ASSERT_EQ(Slot().nEventCount, events - 1);
                }
                if (HasFatalFailure()) continue;
                ++tried;
                const std::vector<std::string> shown = Summary();
                ASSERT_NE(shown[0], "") << "no summary";
                ExpectPrinted(shown, "shown.pdf");
                const std::string saved = SaveAs("saved.sor");
                OpenSaved("saved.sor");
                EXPECT_EQ(Summary(), shown) << "the reopened save's summary";
                ExpectPrinted(shown, "reopened.pdf");
                EXPECT_TRUE(SaveAs("again.sor") == saved) << "a second save changes the file";
                EXPECT_EQ(messages.Count(), 0u) << messages.Last();
            }
    EXPECT_EQ(tried, 6 * 2 * 3 + 3);
}
