// Delete Event at the fibre end, as the user does it: the marker moved onto
// the event listed as the end (or onto the one the file codes as its end),
// the button pressed, the report printed, Save SOR and the saved file opened
// again. The whole threshold pass judges the table again: it lists one end
// (the table's last event where the file's end went, with the fibre end
// chosen automatically), the save codes that event as the end and no other
// (the last event where the table lists none), and the table, the print,
// the saved file and the reopened file list the same end and the same rows;
// saving the reopened file gives the same bytes. Over the family's own files
// of either model family and over other makers' files, the end on the last
// event or in front of events listed behind it, hidden events close behind a
// file's zero, and the fibre end chosen automatically or by value.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "events/editreport.h"
#include "events/fibreendfixture.h"
#include "events/longhaul.h"
#include "events/madetrace.h"
#include "events/makerfile.h"

using namespace editreport;
using namespace longhaul;

namespace {

// The launch-cable trace with two splices of a few hundredths of a dB 11 m
// and 31 m behind the zero (under the thresholds: not listed) and a splice
// behind the connector the instrument took for the fibre's end.
const madetrace::MadeTrace kLaunch = LaunchCable(1000, {{1022, 0.02}, {1060, 0.03}, {4000, 0.1}});

// Which events of kLaunch another maker's file lists, in the order it lists
// them, and which one it codes as the end.
struct MakerLayout {
    std::vector<int> samples;
    int end;
};

std::vector<uint8_t> MakerFile(const MakerLayout& layout) {
    return ListingFile(kLaunch, layout.samples, layout.end);
}

enum class Target { ListedEnd, FileEnd };

struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    const char* endMode;  // FIBERENDLIMIT, or MODE of the SK7710 family
    Target target;
    int fileEnd;  // the sample of the event the file codes as its end
};

std::vector<Case> Cases() {
    const MakerLayout endLast{{1000, 1022, 1060, 2300, 3600}, 3600};
    const MakerLayout pastEnd{{1000, 1022, 2300, 3600, 4000}, 3600};
    // The splices behind the zero listed behind every other event.
    const MakerLayout zeroLast{{1000, 2300, 3600, 1022, 1060}, 3600};
    struct File {
        const char* what;
        std::vector<uint8_t> bytes;
        bool sk;
        int fileEnd;
    };
    const File files[] = {
        {"the family's own file", FamilyFile(), false, kLongHaulEnd},
        {"the family's own file listing an event past its end", FamilyFile("RM6100", true), false,
         kLongHaulEnd},
        {"the family's own SK7710 file", FamilyFile("SK7710"), true, kLongHaulEnd},
        {"the family's own SK7710 file listing an event past its end", FamilyFile("SK7710", true),
         true, kLongHaulEnd},
        {"another maker's file", MakerFile(endLast), false, 3600},
        {"another maker's file listing an event past its end", MakerFile(pastEnd), false, 3600},
        {"another maker's file listing the splices behind its zero last", MakerFile(zeroLast),
         false, 3600},
    };
    std::vector<Case> cases;
    for (const File& f : files)
        for (const char* mode : {"AUTO", f.sk ? "MANUAL" : "VALUE"})
            for (const Target t : {Target::ListedEnd, Target::FileEnd})
                cases.push_back({std::string(f.what) + ", end " + mode +
                                     (t == Target::ListedEnd ? ", the listed end deleted"
                                                             : ", the file's end deleted"),
                                 f.bytes, mode, t, f.fileEnd});
    return cases;
}

using DeleteFibreEnd = FibreEndEditTest;

}  // namespace

TEST_F(DeleteFibreEnd, TheEndListedAfterTheDeleteIsTheOneSavedAndReopened) {
    int deleted = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetLimit("FIBERENDLIMIT", c.endMode);
        SetLimit("MODE", c.endMode);
        OpenFileBytes(c.bytes, "file.sor");
        const bool automatic = std::string(c.endMode) == "AUTO";

        int end = -1;
        const std::vector<int> loaded = Listed(end);
        ASSERT_NE(end, -1) << "the file opens with a fibre end listed";
        if (automatic) {
            EXPECT_EQ(end, c.fileEnd);
        }
        const int target = c.target == Target::ListedEnd ? end : c.fileEnd;
        // The file's end is the listed one, or not listed to delete.
        if (c.target == Target::FileEnd && target == end) continue;
        if (std::find(loaded.begin(), loaded.end(), target) == loaded.end()) continue;
        const int events = Slot().nEventCount;
        ++deleted;
        MarkerAt(target);
        view->Click(IDC_WAVE_DELETE_EVENT);
        ASSERT_EQ(Slot().nEventCount, events - 1);
        ASSERT_EQ(TableIndexOf(target), -1);

        // Listed: one end, chosen again; automatically the table's last
        // event, the file's own end being gone.
        Listed(end);
        if (automatic) {
            EXPECT_EQ(end, Slot().Events[events - 2].wPoint);
        }
        // Printed as listed, saved with one end code, and reopened alike.
        ExpectListedSavedAndReopenedAlike();
    }
    // Every case but those whose file's end is the listed end, or hidden.
    EXPECT_EQ(deleted, 18);
}
