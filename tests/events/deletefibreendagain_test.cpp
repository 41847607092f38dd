// Delete Event at the fibre end followed by more edits, as the user goes on:
// the new end deleted too, an event added again where the end was, the
// threshold dialog's OK. After each sequence the table lists at most one
// end, the print lists the table's rows, Save SOR codes exactly one end (on
// the end listed, or the last event where none is listed), and the saved
// file opened again lists the same end, rows and summary; saving it again
// gives the same bytes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "events/editreport.h"
#include "events/fibreendfixture.h"
#include "events/longhaul.h"
#include "events/madetrace.h"
#include "events/makerfile.h"
#include "events/pagelimit.h"

using namespace editreport;
using namespace longhaul;

namespace {

// The launch-cable trace with a splice behind the connector the instrument
// took for the fibre's end.
const madetrace::MadeTrace kLaunch = LaunchCable(1000, {{4000, 0.1}});

// Another maker's file listing the events at `samples`, the one at `end`
// coded as the fibre end.
std::vector<uint8_t> MakerFile(const std::vector<int>& samples, int end) {
    return ListingFile(kLaunch, samples, end);
}

class DeleteFibreEndAgain : public FibreEndEditTest {
protected:
    void DeleteListedEnd() {
        const int end = ListedEnd();
        ASSERT_NE(end, -1) << "no end listed to delete";
        const int events = Slot().nEventCount;
        MarkerAt(end);
        view->Click(IDC_WAVE_DELETE_EVENT);
        ASSERT_EQ(Slot().nEventCount, events - 1);
    }
};

}  // namespace

TEST_F(DeleteFibreEndAgain, EditsAfterTheEndDeletedListSaveAndReopenAlike) {
    // Another maker's file holds no Total Loss of its events, so an event
    // added to it is tried on the family's files alone.
    struct File {
        const char* what;
        std::vector<uint8_t> bytes;
        bool maker;
    };
    const File files[] = {
        {"the family's own file", FamilyFile(), false},
        {"the family's own file listing an event past its end", FamilyFile("RM6100", true), false},
        {"the family's own SK7710 file", FamilyFile("SK7710"), false},
        {"another maker's file", MakerFile({1000, 2300, 3600}, 3600), true},
        {"another maker's file listing an event past its end",
         MakerFile({1000, 2300, 3600, 4000}, 3600), true},
    };
    enum Step { DeleteEnd, AddAtOldEnd, LimitOk };
    struct Sequence {
        const char* what;
        std::vector<Step> steps;
    };
    const Sequence sequences[] = {
        {"the end deleted twice", {DeleteEnd, DeleteEnd}},
        {"the end deleted, an event added where it was", {DeleteEnd, AddAtOldEnd}},
        {"the end deleted, the threshold dialog's OK", {DeleteEnd, LimitOk}},
        {"the end deleted twice, an event added where the first was",
         {DeleteEnd, DeleteEnd, AddAtOldEnd}},
    };
    // Every case starts from the same settings (a threshold dialog's OK
    // stores its own).
    const std::string ini = Ini();
    for (const File& f : files)
        for (const char* mode : {"AUTO", "VALUE"})
            for (const Sequence& s : sequences) {
                const bool adds =
                    std::find(s.steps.begin(), s.steps.end(), AddAtOldEnd) != s.steps.end();
                if (f.maker && adds) continue;
                SCOPED_TRACE(std::string(f.what) + ", end " + mode + ", " + s.what);
                TearDown();
                ASSERT_TRUE(TempProgramFolder::WriteFile(folder.IniPath(), ini));
                SetUp();
                SetLimit("FIBERENDLIMIT", mode);
                SetLimit("MODE", std::string(mode) == "AUTO" ? "AUTO" : "MANUAL");
                OpenFileBytes(f.bytes, "file.sor");
                const int oldEnd = ListedEnd();
                ASSERT_NE(oldEnd, -1);
                for (const Step step : s.steps) {
                    if (step == DeleteEnd) DeleteListedEnd();
                    if (step == LimitOk)
                        Run([](platform::CDialog& d) { d.Click(pagelimit::IDC_LIMIT_OK); });
                    if (step == AddAtOldEnd) {
                        MarkerAt(oldEnd);
                        view->Click(IDC_WAVE_ADD_EVENT);
                    }
                }
                if (HasFatalFailure()) continue;
                ExpectListedSavedAndReopenedAlike();
            }
}

// Another maker's file with one or two events, with events behind its end
// (the fibre's open end among them), or listing its end first: the end, its
// neighbour or an event behind it deleted.
TEST_F(DeleteFibreEndAgain, SmallAndOddMakerFilesListSaveAndReopenAlike) {
    struct Case {
        const char* what;
        std::vector<int> samples;
        int deleted;
    };
    const Case cases[] = {
        {"the end, the only event", {3600}, 3600},
        {"the end of two events", {1000, 3600}, 3600},
        {"the first of two events", {1000, 3600}, 1000},
        {"a splice behind the end", {1000, 2300, 3600, 4000}, 4000},
        {"the open end behind the end", {1000, 2300, 3600, 5100}, 5100},
        {"the end listed first", {3600, 1000, 2300}, 3600},
    };
    const std::string ini = Ini();
    int tried = 0;
    for (const Case& c : cases)
        for (const char* mode : {"AUTO", "VALUE"}) {
            SCOPED_TRACE(std::string(c.what) + ", end " + mode);
            TearDown();
            ASSERT_TRUE(TempProgramFolder::WriteFile(folder.IniPath(), ini));
            SetUp();
            SetLimit("FIBERENDLIMIT", mode);
            OpenFileBytes(MakerFile(c.samples, 3600), "file.sor");
            // An event the table does not list is not one to delete.
            int end = -1;
            const std::vector<int> listed = Listed(end);
            if (std::find(listed.begin(), listed.end(), c.deleted) == listed.end()) continue;
            ++tried;
            const int events = Slot().nEventCount;
            MarkerAt(c.deleted);
            view->Click(IDC_WAVE_DELETE_EVENT);
            ASSERT_EQ(Slot().nEventCount, events - 1);
            ASSERT_EQ(TableIndexOf(c.deleted), -1);
            ExpectListedSavedAndReopenedAlike();
        }
    // All but the splice behind the end, which the automatic end hides.
    EXPECT_EQ(tried, 11);
}
