// An event added behind the fibre end and deleted again, on the family's own
// file (either model) and on another maker's: the event table, the printed
// report and the saved file are the file's as loaded (one fibre end, every
// type as it was). Two events added behind the end one after the other, an
// add behind the end after the threshold dialog's OK, and adds at and just
// in front of a file's zero.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "events/editreport.h"
#include "events/limitfixture.h"
#include "events/longhaul.h"
#include "events/madetrace.h"
#include "events/makerfile.h"
#include "events/pagelimit.h"
#include "platform/core/timing.h"
#include "report/reporthead.h"
#include "support/pdfwords.h"
#include "tracefile/sorfixtures.h"

using namespace editreport;
using namespace longhaul;

namespace {

// The printed lines that hold event rows: those that are one of the list's
// rows as it now stands, or were one as loaded.
std::vector<std::string> EventLines(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& a,
                                    const std::vector<std::string>& b) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (std::find(a.begin(), a.end(), l) != a.end() ||
            std::find(b.begin(), b.end(), l) != b.end())
            out.push_back(l);
    return out;
}

int Ends(const std::vector<std::string>& codes) {
    return static_cast<int>(std::count_if(codes.begin(), codes.end(),
                                          [](const std::string& c) { return c[1] == 'E'; }));
}

constexpr int kLaunchBehindEnd = 4400;

std::vector<uint8_t> MakerFile(int zero = 1000) {
    const madetrace::MadeTrace t = LaunchCable(zero);
    LaunchCableSor f = madetrace::MadeFile{t}.Sor();
    f.events.pop_back();
    f.events.back().code = "1E9999";
    return makerfile::WithWavelength(f.Bytes(), t.tenthsNm);
}

class AddBehindEnd : public LimitDialogTest {
protected:
    // Marker 1 clicked near sample k, then moved onto it exactly (as the
    // arrow keys do); the sample it stands on.
    int MarkerAt(int k) {
        PlaceMarker1(k);
        view->m_gdiScreen.SetMarkerIndex(0, k);
        return view->m_gdiScreen.GetMarkerIndex(0);
    }
    void Fresh(const std::vector<uint8_t>& bytes, const std::string& model) {
        TearDown();
        SetUp();
        OpenFileBytes(bytes, "file.sor");
        if (model.empty()) return;
        Slot().strModel = model;
        view->ApplyEventThresholdsSK7710();
    }
    void ThresholdOk() {
        Run([](platform::CDialog& d) { d.Click(pagelimit::IDC_LIMIT_OK); });
    }
};

struct FileCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string model;
    int behindEnd, fibreEnd;
};

std::vector<FileCase> Files() {
    return {{"the family's own file, general model", FamilyFile(), "", 2100, kLongHaulFibreEnd},
            {"the family's own file, SK7710", FamilyFile(), "SK7710", 2100, kLongHaulFibreEnd},
            {"another maker's file, general model", MakerFile(), "", kLaunchBehindEnd, 5100},
            {"another maker's file, SK7710", MakerFile(), "SK7710", kLaunchBehindEnd, 5100}};
}

}  // namespace

// Added behind the end, then Delete Event at the same marker: listed,
// printed and saved as loaded. With and without a Threshold Setup OK in
// between.
TEST_F(AddBehindEnd, AddedBehindTheEndAndDeletedAgainGivesTheFileAsLoaded) {
    for (const bool okBetween : {false, true})
        for (const FileCase& c : Files()) {
            SCOPED_TRACE(std::string(c.what) + (okBetween ? ", threshold OK between" : ""));
            Fresh(c.bytes, c.model);
            const int events = Slot().nEventCount;
            const std::vector<std::string> listed = Rows(EventList());
            const std::vector<std::string> types = Types(EventList());
            const std::vector<std::string> printed0 = PrintReport(*view, folder.Path("a.pdf"));
            const std::string asLoaded = SaveAs("loaded.sor");
            ASSERT_EQ(Ends(SavedCodes(asLoaded)), 1);

            const int at = MarkerAt(c.behindEnd);
            view->Click(IDC_WAVE_ADD_EVENT);
            ASSERT_EQ(Slot().nEventCount, events + 1) << "added at " << at;
            if (okBetween) ThresholdOk();
            view->Click(IDC_WAVE_DELETE_EVENT);
            ASSERT_EQ(Slot().nEventCount, events);

            EXPECT_EQ(Types(EventList()), types);
            EXPECT_EQ(Rows(EventList()), listed);
            const std::vector<std::string> printed = PrintReport(*view, folder.Path("b.pdf"));
            EXPECT_EQ(EventLines(printed, listed, Rows(EventList())),
                      EventLines(printed0, listed, listed));
            const std::string saved = SaveAs("saved.sor");
            EXPECT_EQ(SavedCodes(saved), SavedCodes(asLoaded));
            EXPECT_TRUE(saved == asLoaded) << "the save is not the file as loaded";
        }
}

// Two events added behind the end one after the other (the far one first,
// or the near one first), and one added behind the end after a Threshold
// Setup OK: one fibre end listed, on the last event, the same one printed
// and saved; reopened the same types, saved again the same bytes.
TEST_F(AddBehindEnd, TwoAddsBehindTheEndOrOneAfterThresholdOkListOneEnd) {
    struct Seq {
        const char* what;
        bool okFirst;
        std::vector<int> offsets;  // from behindEnd: samples added, in order
    };
    const Seq seqs[] = {{"near then far", false, {0, 300}},
                        {"far then near", false, {300, 0}},
                        {"after a threshold OK", true, {0}}};
    for (const Seq& s : seqs)
        for (const FileCase& c : Files()) {
            SCOPED_TRACE(std::string(c.what) + ", " + s.what);
            Fresh(c.bytes, c.model);
            if (s.okFirst) ThresholdOk();
            const int events = Slot().nEventCount;
            for (size_t n = 0; n < s.offsets.size(); ++n) {
                const int at = MarkerAt(c.behindEnd + s.offsets[n]);
                view->Click(IDC_WAVE_ADD_EVENT);
                ASSERT_EQ(Slot().nEventCount, events + 1 + static_cast<int>(n))
                    << "added at " << at;
            }
            const std::vector<std::string> types = Types(EventList());
            EXPECT_EQ(std::count(types.begin(), types.end(), "Fiber End"), 1)
                << ::testing::PrintToString(types);
            EXPECT_EQ(types.back(), "Fiber End") << ::testing::PrintToString(types);
            const std::vector<std::string> rows = Rows(EventList());
            const std::vector<std::string> printed = PrintReport(*view, folder.Path("p.pdf"));
            for (const std::string& r : rows)
                EXPECT_NE(std::find(printed.begin(), printed.end(), r), printed.end())
                    << "not printed: " << r;
            const std::string saved = SaveAs("saved.sor");
            const std::vector<std::string> codes = SavedCodes(saved);
            EXPECT_EQ(Ends(codes), 1) << ::testing::PrintToString(codes);
            ASSERT_FALSE(codes.empty());
            EXPECT_EQ(codes.back()[1], 'E');
            view->OpenSorFile(folder.Path("saved.sor"));
            ASSERT_EQ(view->m_bTraceShown, 1);
            if (!c.model.empty()) {
                Slot().strModel = c.model;
                view->ApplyEventThresholdsSK7710();
            }
            // Reopened, the added events are the file's own: one the thresholds
            // hide (a loss under the splice threshold) is no longer listed,
            // as no event of a file is. Every row listed keeps its type, and
            // the end is the one listed before the save.
            const std::vector<std::string> reopened = Types(EventList());
            EXPECT_EQ(std::count(reopened.begin(), reopened.end(), "Fiber End"), 1)
                << ::testing::PrintToString(reopened);
            ASSERT_FALSE(reopened.empty());
            EXPECT_EQ(reopened.back(), "Fiber End");
            size_t k = 0;
            for (const std::string& t : reopened) {
                while (k < types.size() && types[k] != t) ++k;
                EXPECT_LT(k, types.size()) << "reopened " << ::testing::PrintToString(reopened)
                                           << " for " << ::testing::PrintToString(types);
                ++k;
            }
            EXPECT_TRUE(SaveAs("again.sor") == saved) << "a second save changes the file";
        }
}

// Another maker's file whose zero lies 1072 samples (547 m) in, its first
// event there: an add one sample in front of the zero adds nothing and says
// so; at the zero's own sample (on the file's event) nothing is added either
// or a single event is; the saved file never holds an event in front of the
// zero or two events on it.
TEST_F(AddBehindEnd, AddsAtAndJustInFrontOfTheFilesZero) {
    constexpr int zero = 1072;
    for (const int d : {-1, -2, 0, 1}) {
        SCOPED_TRACE("marker " + std::to_string(d) + " samples from the zero");
        Fresh(MakerFile(zero), "");
        ASSERT_NEAR(Slot().FileValues.dZeroDistance, 547.0, 1.0);
        const int events = Slot().nEventCount;
        const std::vector<std::string> listed = Rows(EventList());
        messages.Clear();
        const int at = MarkerAt(zero + d);
        ASSERT_EQ(at, zero + d);
        view->Click(IDC_WAVE_ADD_EVENT);
        if (d < 0) {
            EXPECT_EQ(Slot().nEventCount, events) << "added in front of the zero";
            EXPECT_EQ(messages.Count(), 1u);
            EXPECT_EQ(Rows(EventList()), listed);
        }
        for (const std::string& r : Rows(EventList()))
            EXPECT_EQ(r.find(" -0."), std::string::npos) << "listed in front of the zero: " << r;
        // Whatever was added, saved and reopened it lists the same.
        const std::vector<std::string> types = Types(EventList());
        const int count = Slot().nEventCount;
        const std::string saved = SaveAs("saved.sor");
        EXPECT_EQ(Ends(SavedCodes(saved)), 1);
        view->OpenSorFile(folder.Path("saved.sor"));
        ASSERT_EQ(view->m_bTraceShown, 1);
        EXPECT_EQ(Types(EventList()), types);
        EXPECT_EQ(Slot().nEventCount, count);
        EXPECT_TRUE(SaveAs("again.sor") == saved) << "a second save changes the file";
    }
}
