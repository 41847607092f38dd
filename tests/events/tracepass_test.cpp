// The trace window's threshold pass on traces of the SK7710 family when
// [LIMIT] holds no MODE (as the default settings file): the fibre end is
// chosen by value, as the family's threshold dialog shows that setting.
#include "events/limitfixture.h"

namespace {

using TracePass = LimitDialogTest;

TEST_F(TracePass, FamilyTraceWithoutAStoredModeGetsItsFiberEnd) {
    ASSERT_EQ(Limit("MODE"), "<none>");
    struct Case {
        const char* model;
        const char* mode;  // nullptr: no MODE key
        int fiberEnd;      // index of the fibre end, -1 for none
    } cases[] = {
        {"SK7710", nullptr, 3},  {"RM5400", nullptr, 3},  {"SK7710", "", 3},
        {"SK7710", "MANUAL", 3}, {"SK7710", "OTHER", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + (c.mode ? c.mode : "(none)"));
        ASSERT_TRUE(platform::WritePrivateProfileString("LIMIT", "MODE", c.mode, folder.IniPath()));
        Open(TwoKmTrace(c.model));
        const TraceSlot& slot = theApp.CurrentSlot();
        for (int i = 0; i < slot.nEventCount; ++i)
            EXPECT_EQ(slot.Events[i].byType == 3, i == c.fiberEnd) << i;
        // Without a fibre end the last event, which has no loss of its own,
        // drops out of both lists.
        const int listed = c.fiberEnd >= 0 ? 4 : 3;
        EXPECT_EQ(slot.nShownEventCount, listed);
        EXPECT_EQ(EventList().GetItemCount(), listed);
        EXPECT_EQ(ReportList().GetItemCount(), listed);
        if (c.fiberEnd >= 0) {
            EXPECT_EQ(slot.ShownEvents[c.fiberEnd].byType, 3);
        }
    }
}

}  // namespace
