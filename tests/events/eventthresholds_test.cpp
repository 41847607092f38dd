// The threshold pass: check states by mode, hiding, fibre end, the shown
// table, the [LIMIT] read and "No trace".
#include "events/eventthresholds.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/recorddata.h"
#include "eventfixtures.h"
#include "support/messagelog.h"
#include "support/tempfolder.h"

using namespace eventfix;
using eventpass::Variant;

namespace {

LimitParamRecord Limits(const std::string& splice, const std::string& slope,
                        const std::string& reflec) {
    LimitParamRecord l;
    l.strSpliceLimit = splice;
    l.strSlopeLimit = slope;
    l.strReflecLimit = reflec;
    l.dSpliceLimit = 0.5;
    l.dSlopeLimit = 0.3;
    l.nReflecLimit = -40;
    l.strCheckSpliceExcurs = l.strCheckReflecExcurs = l.strCheckSlopeExcurs = "Y";
    return l;
}

TraceEvent Judged(float loss, float slope, float reflectance, uint8_t type = 1) {
    TraceEvent ev = Event(100, 110, 100, type, loss);
    ev.fSlope = slope;
    ev.fReflectance = reflectance;
    ev.nLossState = ev.nSlopeState = ev.nReflectanceState = 7;  // "as before"
    return ev;
}

}  // namespace

TEST(ThresholdPass, StatesByModeWithTheirComparisons) {
    struct Case {
        const char* what;
        std::string splice, slope, reflec;
        float loss, slopeValue, reflectance;
        int lossState, slopeState, reflecState;
    } cases[] = {
        {"NONE hides every value", "NONE", "NONE", "NONE", 3.0f, 1.0f, -20.0f, 2, 2, 2},
        {"ALL reports every value", "ALL", "ALL", "ALL", 0.0f, 0.0f, 0.0f, 0, 0, 0},
        {"VALUE beyond", "VALUE", "VALUE", "VALUE", 0.6f, 0.31f, -41.0f, 1, 1, 1},
        {"VALUE within", "VALUE", "VALUE", "VALUE", 0.4f, 0.29f, -39.0f, 2, 2, 2},
        {"loss equal to the threshold is within", "VALUE", "ALL", "ALL", 0.5f, 0, 0, 2, 0, 0},
        {"negative loss judged by magnitude", "VALUE", "ALL", "ALL", -0.6f, 0, 0, 1, 0, 0},
        {"reflectance equal in magnitude is beyond", "ALL", "ALL", "VALUE", 0, 0, -40.0f, 0, 0, 1},
        {"positive reflectance judged by magnitude", "ALL", "ALL", "VALUE", 0, 0, 45.0f, 0, 0, 1},
        {"a negative slope never exceeds", "ALL", "VALUE", "ALL", 0, -5.0f, 0, 0, 2, 0},
        {"unknown mode keeps the states", "SOME", "value", "", 3.0f, 1.0f, -50.0f, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraceSlot slot = MakeSlot(1000);
        SetEvents(slot, {Judged(c.loss, c.slopeValue, c.reflectance)});
        eventpass::JudgeEvents(slot, Limits(c.splice, c.slope, c.reflec), Variant::General);
        EXPECT_EQ(slot.Events[0].nLossState, c.lossState);
        EXPECT_EQ(slot.Events[0].nSlopeState, c.slopeState);
        EXPECT_EQ(slot.Events[0].nReflectanceState, c.reflecState);
    }

    // Checks off: every state 0 whatever the mode, nothing hidden.
    TraceSlot slot = MakeSlot(1000);
    SetEvents(slot, {Judged(3.0f, 1.0f, -20.0f, 0), Judged(0.1f, 0.1f, -20.0f, 1)});
    LimitParamRecord off = Limits("NONE", "NONE", "NONE");
    off.strCheckSpliceExcurs = off.strCheckReflecExcurs = off.strCheckSlopeExcurs = "N";
    eventpass::JudgeEvents(slot, off, Variant::General);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(slot.Events[i].nLossState, 0);
        EXPECT_EQ(slot.Events[i].nSlopeState, 0);
        EXPECT_EQ(slot.Events[i].nReflectanceState, 0);
        EXPECT_EQ(slot.Events[i].bShown, 1);
    }
}

TEST(ThresholdPass, HidingByTypeAndTheSk7710Variant) {
    TraceSlot slot = MakeSlot(1000);
    // Types 1, 0, 2, 3 and a user-added type 1 with a reportable reflectance.
    std::vector<TraceEvent> evs = {Judged(0.1f, 0.1f, -30.0f, 1), Judged(0.1f, 0.1f, -30.0f, 0),
                                   Judged(0.1f, 0.1f, -30.0f, 2), Judged(0.1f, 0.1f, -30.0f, 3),
                                   Judged(0.1f, 0.1f, -45.0f, 1)};
    SetEvents(slot, evs);
    LimitParamRecord l = Limits("VALUE", "VALUE", "VALUE");
    eventpass::JudgeEvents(slot, l, Variant::General);
    EXPECT_EQ(slot.Events[0].bShown, 0);  // reflective, all three within
    EXPECT_EQ(slot.Events[1].bShown, 0);  // non-reflective, loss and slope within
    EXPECT_EQ(slot.Events[2].bShown, 0);  // gain, likewise
    EXPECT_EQ(slot.Events[3].bShown, 1);  // a fibre end is never hidden here
    EXPECT_EQ(slot.Events[4].bShown, 1);  // its reflectance is reported

    // SK7710: by value regardless of the mode texts, slope states kept, a
    // reflective event hides with loss and reflectance within.
    TraceSlot sk = MakeSlot(1000);
    SetEvents(sk, evs);
    LimitParamRecord skl = Limits("NONE", "NONE", "ALL");
    eventpass::JudgeEvents(sk, skl, Variant::SK7710);
    EXPECT_EQ(sk.Events[0].nLossState, 2);
    EXPECT_EQ(sk.Events[0].nReflectanceState, 2);
    EXPECT_EQ(sk.Events[0].nSlopeState, 7);
    EXPECT_EQ(sk.Events[0].bShown, 0);
    EXPECT_EQ(sk.Events[1].bShown, 0);
    EXPECT_EQ(sk.Events[4].nReflectanceState, 1);
    EXPECT_EQ(sk.Events[4].bShown, 1);
}

TEST(ThresholdPass, FiberEndAutoByValueAndNone) {
    std::vector<double> s(TRACE_MAX_SAMPLES, 0.0);
    auto make = [&] {
        TraceSlot slot = MakeSlot(1000);
        SetEvents(slot, {Event(100, 110, 100, 0, 1.0f), Event(300, 310, 300, 0, 6.0f),
                         Event(500, 510, 500, 0, 0.2f), Event(700, 710, 700, 0, 0.1f)});
        return slot;
    };
    LimitParamRecord l = Limits("ALL", "ALL", "ALL");

    TraceSlot a = make();
    l.strFiberEndLimit = "AUTO";
    eventpass::ChooseFiberEnd(a, l, Variant::General, s.data());
    EXPECT_EQ(a.Events[3].byType, 3);
    EXPECT_EQ(a.Events[3].nEndState, 2);

    // By value: the last event's level is the sample at its start (2 dB, not
    // above 5); event 1's loss 6 is: it ends the fibre, the rest disappear.
    s[700] = 2.0;
    TraceSlot v = make();
    l.strFiberEndLimit = "VALUE";
    l.nFiberEndLimit = 5;
    eventpass::ChooseFiberEnd(v, l, Variant::General, s.data());
    eventpass::RebuildShownEvents(v);
    EXPECT_EQ(v.Events[1].byType, 3);
    EXPECT_EQ(v.Events[1].nEndState, 0);
    EXPECT_EQ(v.Events[2].bShown, 0);
    EXPECT_EQ(v.Events[3].bShown, 0);
    ASSERT_EQ(v.nShownEventCount, 2);
    EXPECT_EQ(v.ShownEvents[1].wPoint, 300);
    EXPECT_EQ(v.ShownEvents[1].nIndex, 1);
    // An event the user added behind the end stays listed.
    TraceSlot va = make();
    va.Events[2].bUserAdded = 1;
    eventpass::ChooseFiberEnd(va, l, Variant::General, s.data());
    EXPECT_EQ(va.Events[1].byType, 3);
    EXPECT_EQ(va.Events[2].bShown, 1);
    EXPECT_EQ(va.Events[3].bShown, 0);

    // The last event's own sample above the threshold makes it the end.
    s[700] = 9.0;
    TraceSlot last = make();
    eventpass::ChooseFiberEnd(last, l, Variant::General, s.data());
    EXPECT_EQ(last.Events[3].byType, 3);
    EXPECT_EQ(last.Events[1].byType, 0);

    // Nothing qualifies, or another mode text: no fibre end.
    for (const char* mode : {"VALUE", "MANUAL", ""}) {
        s[700] = 0.0;
        TraceSlot none = make();
        l.strFiberEndLimit = mode;
        l.nFiberEndLimit = 50;
        eventpass::ChooseFiberEnd(none, l, Variant::General, s.data());
        for (int i = 0; i < 4; ++i) EXPECT_NE(none.Events[i].byType, 3) << mode;
    }

    // The SK7710 variant goes by MODE: MANUAL is the choice by value.
    TraceSlot sk = make();
    l.strFiberEndLimit = "AUTO";
    l.strMode = "MANUAL";
    l.nFiberEndLimit = 5;
    eventpass::ChooseFiberEnd(sk, l, Variant::SK7710, s.data());
    EXPECT_EQ(sk.Events[1].byType, 3);
    EXPECT_EQ(sk.Events[3].byType, 0);
}

TEST(ThresholdPass, ResetAndOffsetHiding) {
    TraceSlot slot = MakeSlot(1000);
    TraceEvent reflective = Event(100, 110, 100, 3, 0.5f);
    reflective.fReflectance = -10.5f;
    TraceEvent edge = Event(200, 210, 200, 3, 0.5f);
    edge.fReflectance = -10.0f;  // not below -10: not reflective
    TraceEvent lossless = Event(300, 310, 300, 3, 0.0f);
    SetEvents(slot, {reflective, edge, lossless});
    slot.Events[0].bShown = 0;
    TraceSlot slot0 = slot;
    eventpass::ResetEvents(slot, 1);
    EXPECT_EQ(slot.Events[0].byType, 1);
    EXPECT_EQ(slot.Events[0].bShown, 1);
    EXPECT_EQ(slot.Events[1].byType, 2);
    EXPECT_EQ(slot.Events[2].byType, 2);
    eventpass::ResetEvents(slot0, 0);  // the instrument's slot: by the loss
    EXPECT_EQ(slot0.Events[1].byType, 0);
    EXPECT_EQ(slot0.Events[2].byType, 2);

    // Distance offset on, loss offset off: events in front of it are hidden;
    // with both on they stay.
    // An event the user added stays listed wherever it stands.
    slot.bDistanceOffsetOn = 1;
    slot.fDistanceOffset = 250.0f;
    TraceSlot added = slot;
    added.Events[1].bUserAdded = 1;
    eventpass::HideBeforeOffset(slot);
    EXPECT_EQ(slot.Events[0].bShown, 0);
    EXPECT_EQ(slot.Events[1].bShown, 0);
    EXPECT_EQ(slot.Events[2].bShown, 1);
    eventpass::HideBeforeOffset(added);
    EXPECT_EQ(added.Events[0].bShown, 0);
    EXPECT_EQ(added.Events[1].bShown, 1);
    eventpass::ResetEvents(slot, 1);
    slot.bLossOffsetOn = 1;
    eventpass::HideBeforeOffset(slot);
    EXPECT_EQ(slot.Events[0].bShown, 1);
}

TEST(ThresholdPass, OffsetsReadTheDistanceAsTheSettingsStoreDoes) {
    struct Case {
        const char* text;
        float offset;
    } cases[] = {
        {"12.5", 12.5f}, {" -3", -3.0f}, {"1e2", 100.0f}, {"7m", 7.0f},     {"", 0.0f},
        {"nan", 0.0f},   {"inf", 0.0f},  {"0x10", 0.0f},  {"1e-400", 0.0f},
    };
    LimitParamRecord limit;
    limit.strCheckDistanceExcurs = "Y";
    limit.strCheckDistanceMin = "Y";
    for (const auto& c : cases) {
        TraceSlot slot;
        limit.strEditDistanceExcurs = c.text;
        eventpass::ApplyOffsets(slot, limit, [&] { return slot.fDistanceOffset / 10.0; });
        EXPECT_EQ(slot.bDistanceOffsetOn, 1) << c.text;
        EXPECT_EQ(slot.fDistanceOffset, c.offset) << c.text;
        EXPECT_FLOAT_EQ(slot.fLossOffset, c.offset / 10.0f) << c.text;
        EXPECT_EQ(slot.bLossOffsetOn, 1) << c.text;
    }

    // The loss offset as a save holds it: to the nearest 0.001 dB.
    const struct {
        double taken;
        float held;
    } losses[] = {{0.0011, 0.001f},    {0.0018811, 0.002f}, {0.0004, 0.0f},
                  {0.0015001, 0.002f}, {1.23449, 1.234f},   {0.5725001, 0.573f}};
    limit.strEditDistanceExcurs = "5.5";
    for (const auto& l : losses) {
        TraceSlot held;
        eventpass::ApplyOffsets(held, limit, [&] { return l.taken; });
        EXPECT_EQ(held.fLossOffset, l.held) << l.taken;
    }

    // Off: both offsets go, whatever the text.
    TraceSlot slot;
    slot.fDistanceOffset = 5.0f;
    slot.bLossOffsetOn = 1;
    limit.strCheckDistanceExcurs = "N";
    eventpass::ApplyOffsets(slot, limit, {});
    EXPECT_EQ(slot.bDistanceOffsetOn, 0);
    EXPECT_EQ(slot.fDistanceOffset, 0.0f);
    EXPECT_EQ(slot.bLossOffsetOn, 0);
}

TEST(ThresholdPass, TraceViewPassReadsLimitAndRefusesAnEmptySlot) {
    TempProgramFolder folder;
    MessageLog messages;
    CRecordData rd;
    LimitParamRecord stored = Limits("VALUE", "ALL", "NONE");
    stored.strSpliceLimitValue = "0.50";
    stored.strReflecLimitValue = "-40";
    stored.strFiberEndLimit = "AUTO";
    stored.strCheckSpliceExcurs = "";  // empty checks count as "Y"
    stored.strCheckReflecExcurs = "N";
    stored.strCheckSlopeExcurs = "";
    ASSERT_EQ(rd.WriteLimit(stored), 1);

    std::vector<double> s(TRACE_MAX_SAMPLES, 0.0);
    TraceSlot slot = MakeSlot(1000);
    SetEvents(slot, {Judged(0.2f, 0.1f, -20.0f, 0), Judged(0.9f, 0.1f, -20.0f, 0),
                     Judged(0.1f, 0.1f, -20.0f, 3)});
    LimitParamRecord limit;
    ASSERT_TRUE(eventpass::RunTraceViewPass(slot, 1, s.data(), limit, rd, Variant::General, 0));
    EXPECT_EQ(limit.strCheckSpliceExcurs, "Y");
    EXPECT_EQ(limit.dSpliceLimit, 0.5);
    EXPECT_EQ(slot.Events[0].nLossState, 2);
    EXPECT_EQ(slot.Events[1].nLossState, 1);
    EXPECT_EQ(slot.Events[0].nReflectanceState, 0);  // check off
    // Event 0 stays listed: its slope is reported ("ALL").
    EXPECT_EQ(slot.nShownEventCount, 3);
    EXPECT_EQ(slot.Events[2].byType, 3);  // the former end, made the end again
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()).find("CHECKSPLICEEXCURS=Y"),
              std::string::npos);  // the default stays in memory
    EXPECT_EQ(messages.Count(), 0u);

    // An empty slot: the message by language, nothing touched.
    for (int lang : {0, 1, 2, 3}) {
        TraceSlot empty;
        empty.nEventCount = 1;
        empty.Events[0].bShown = 0;
        messages.Clear();
        EXPECT_FALSE(
            eventpass::RunTraceViewPass(empty, 2, s.data(), limit, rd, Variant::General, lang));
        EXPECT_EQ(empty.Events[0].bShown, 0);
        EXPECT_EQ(empty.nShownEventCount, 0);
        if (lang == 3) {
            EXPECT_EQ(messages.Count(), 0u);
        } else {
            ASSERT_EQ(messages.Count(), 1u);
            EXPECT_EQ(messages.Last(), eventpass::NoTraceText(lang));
        }
    }
    EXPECT_EQ(eventpass::NoTraceText(2), "Никаких следов текущее");
    EXPECT_EQ(eventpass::NoTraceText(1), "当前无迹线");
    EXPECT_EQ(eventpass::VariantFor("RM5400"), Variant::SK7710);
    EXPECT_EQ(eventpass::VariantFor("SK7710"), Variant::SK7710);
    EXPECT_EQ(eventpass::VariantFor("sk7710"), Variant::General);
}
