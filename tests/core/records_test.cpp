/*
 * Checks that a trace slot copies in full, that a new or reset application object holds fixed
 * start values, that preparing slots for the view resets only certain fields, and that OLE dates
 * convert to calendar time and back. FillSlot gives a slot recognisable values, with its events
 * coming from MakeEvent, and ExpectSameSlot compares two slots field by field. Both helpers walk
 * the same two lists of text members. Most tests build their own objects on the heap, but the view
 * test works on the global theApp and g_TraceSamples, so AppSlotsGuard puts the slots and the
 * current slot number back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "core/tracerecords.h"

namespace {

using SlotText = std::string TraceSlot::*;
using InfoText = std::string TraceInfo::*;

// Pointers to members let filling, comparing and the emptiness check loop over one list instead of
// naming each string three times. A string member missing from the list is skipped by all three
// loops, so a new one has to be added here. strModel stands last, but FillSlot gives it a fixed
// value after its loop.
const std::vector<SlotText> kSlotTexts = {
    &TraceSlot::strTotalLength,     &TraceSlot::strTotalLoss,     &TraceSlot::strDateTime,
    &TraceSlot::strAverageLoss,     &TraceSlot::strInstallPerson, &TraceSlot::strInstallCompany,
    &TraceSlot::strFiberNumber,     &TraceSlot::strDirection,     &TraceSlot::strFiberType,
    &TraceSlot::strWavelength,      &TraceSlot::strPulseWidth,    &TraceSlot::strRange,
    &TraceSlot::strRefractiveIndex, &TraceSlot::strFileName,      &TraceSlot::strModel};
// Same idea for the strings inside TraceSlot::Info, reached as s.Info.*t.
const std::vector<InfoText> kInfoTexts = {
    &TraceInfo::strComment,        &TraceInfo::strBlockText12,      &TraceInfo::strFileTitle,
    &TraceInfo::strCorporation,    &TraceInfo::strOperator,         &TraceInfo::strCableId,
    &TraceInfo::strOriginLocation, &TraceInfo::strTerminalLocation, &TraceInfo::strBlockText7,
    &TraceInfo::strBuildCondition, &TraceInfo::strBlockText1,       &TraceInfo::strLanguage};

// Builds an event whose values depend on both the table number and the row, so that a row copied
// from the wrong table or the wrong index shows up. MakeEvent(1, 3) gives byType (3 + 1) % 5 = 4,
// fReflectance -40 - 3 - 1000 = -1043, wPoint 301, wEndPoint 308 and dDistance 3703.5 + 1 =
// 3704.5.
TraceEvent MakeEvent(int table, int i) {
    TraceEvent e;
    e.nIndex = i;
    e.byType = static_cast<uint8_t>((i + table) % 5);
    e.byOrigType = static_cast<uint8_t>(table);
    // The step of 1000 per table keeps the tables apart: with rows 0 to 199, table 0 spans -40 to
    // -239 and table 1 spans -1040 to -1239.
    e.fReflectance = -40.0f - static_cast<float>(i) - 1000.0f * static_cast<float>(table);
    e.fSlope = 0.01f * static_cast<float>(i + 1);
    e.fSection = static_cast<float>(table);
    e.fTotalLoss = 0.5f * static_cast<float>(i);
    e.fSpliceLoss = 0.25f * static_cast<float>(table + 1);
    // Row 199 of table 2 gives 19902, and 19909 for the end point, so the casts to 16 bits lose
    // nothing for the rows used here.
    e.wPoint = static_cast<uint16_t>(100 * i + table);
    e.wEndPoint = static_cast<uint16_t>(100 * i + table + 7);
    e.bShown = 1;
    e.bUserAdded = table == 2;
    e.nLossState = 1;
    e.nSlopeState = 2;
    e.nReflectanceState = static_cast<int16_t>(table);
    e.nEndState = 2;
    e.dDistance = 1234.5 * i + table;
    return e;
}

// Floats are compared exactly, with no tolerance, because a copy must reproduce the same value. A
// NaN would fail even against itself, so test events must not contain one.
void ExpectSameEvent(const TraceEvent& a, const TraceEvent& b) {
    EXPECT_EQ(a.nIndex, b.nIndex);
    EXPECT_EQ(a.byType, b.byType);
    EXPECT_EQ(a.byOrigType, b.byOrigType);
    EXPECT_EQ(a.fReflectance, b.fReflectance);
    EXPECT_EQ(a.fSlope, b.fSlope);
    EXPECT_EQ(a.fSection, b.fSection);
    EXPECT_EQ(a.fTotalLoss, b.fTotalLoss);
    EXPECT_EQ(a.fSpliceLoss, b.fSpliceLoss);
    EXPECT_EQ(a.wPoint, b.wPoint);
    EXPECT_EQ(a.wEndPoint, b.wEndPoint);
    EXPECT_EQ(a.bShown, b.bShown);
    EXPECT_EQ(a.bUserAdded, b.bUserAdded);
    EXPECT_EQ(a.nLossState, b.nLossState);
    EXPECT_EQ(a.nSlopeState, b.nSlopeState);
    EXPECT_EQ(a.nReflectanceState, b.nReflectanceState);
    EXPECT_EQ(a.nEndState, b.nEndState);
    EXPECT_EQ(a.dDistance, b.dDistance);
}

// A slot with every table full and every text set to something of its own.
void FillSlot(TraceSlot& s) {
    // 65535 is the largest value an unsigned 16-bit field can hold. The three event counts that
    // follow differ from one another, so mixing them up in a copy is noticed.
    s.nPointCount = 65535;
    s.nEventCount = 200;
    s.nShownEventCount = 150;
    s.nOrigEventCount = 199;
    s.bKmUnit = 1;
    s.fSamplingRate = 25.0f;
    for (int i = 0; i < TRACE_MAX_EVENTS; ++i) {
        s.Events[i] = MakeEvent(0, i);
        s.OrigEvents[i] = MakeEvent(1, i);
        s.ShownEvents[i] = MakeEvent(2, i);
    }
    // The counter runs on from the first loop into the second: the 15 slot texts get numbers 0 to
    // 14 and the 12 info texts 15 to 26, so no two texts match. The non-ASCII ending also sends
    // multi-byte characters through the copy.
    int n = 0;
    for (SlotText t : kSlotTexts) s.*t = "slot text " + std::to_string(n++) + " 光纤";
    for (InfoText t : kInfoTexts) s.Info.*t = "info text " + std::to_string(n++);
    // Has to follow the loop above, which also writes strModel. The view test later expects
    // exactly this value.
    s.strModel = "SK7710";
    // tm counts years from 1900 and months from 0, so 124, 1, 29 is 29 February 2024, the same day
    // as the 45351.5 stored in dtTest below.
    s.tmTest.tm_year = 124;
    s.tmTest.tm_mon = 1;
    s.tmTest.tm_mday = 29;
    s.dTraceLength = 80000.5;
    s.bHasEvents = 1;
    s.bDistanceOffsetOn = 1;
    s.fDistanceOffset = -1.5f;
    s.bLossOffsetOn = 1;
    s.fLossOffset = 0.125f;
    // Above 4,294,967,295, so the length would not survive a trip through a 32-bit integer.
    s.nFileLength = 5'000'000'000LL;
    s.fRefractiveIndex = 1.4685f;
    s.Info.nFiberNumber = -12;
    s.Info.nDirection = 1;
    s.Info.nFiberType = 655;
    s.Info.dtTest = 45351.5;
    TraceParams& p = s.Params;
    p.byWavelength = 2;
    p.byPulseWidth = 11;
    p.byRange = 9;
    p.nRange = -1;
    p.dRefractiveIndex = {1.4, 1.5, 1.6};
    p.nZoomLevelX = 4;
    p.nZoomLevelY = 8;
    p.nFiberStart = 17;
    p.nSampleStep = 4;
    p.dBaseLevel = 12.5;
    p.dMaxLevel = 30.25;
    // The range, view and drawing fields from here to nDrawFirstPoint get 1 to 11 in turn, so two
    // swapped neighbours cannot compare equal.
    p.dFullXStart = 1;
    p.dFullYStart = 2;
    p.dFullXEnd = 3;
    p.dFullYEnd = 4;
    p.dViewXStart = 5;
    p.dViewXEnd = 6;
    p.dViewYStart = 7;
    p.dViewYEnd = 8;
    p.nViewFirstPoint = 9;
    p.nViewOffsetY = 10;
    p.nDrawFirstPoint = 11;
    p.dScaleY = 0.5;
    p.fDistanceFactor = 1.25f;
    p.bNewFormat = 1;
    p.nSlotState = 2;
    p.dZoomX = 2.0;
    p.dViewYStartBase = 3.5;
}

// Non-fatal checks are used throughout, so one run reports every differing field. A new slot field
// needs a line here and a non-default value in FillSlot; if it is left at its default on both
// sides, a copy that skips it still compares equal.
void ExpectSameSlot(const TraceSlot& a, const TraceSlot& b) {
    EXPECT_EQ(a.nPointCount, b.nPointCount);
    EXPECT_EQ(a.nEventCount, b.nEventCount);
    EXPECT_EQ(a.nShownEventCount, b.nShownEventCount);
    EXPECT_EQ(a.nOrigEventCount, b.nOrigEventCount);
    EXPECT_EQ(a.bKmUnit, b.bKmUnit);
    EXPECT_EQ(a.fSamplingRate, b.fSamplingRate);
    for (int i = 0; i < TRACE_MAX_EVENTS; ++i) {
        // Adds the row number to failure messages, which would otherwise point only at the shared
        // lines in ExpectSameEvent.
        SCOPED_TRACE("event " + std::to_string(i));
        ExpectSameEvent(a.Events[i], b.Events[i]);
        ExpectSameEvent(a.OrigEvents[i], b.OrigEvents[i]);
        ExpectSameEvent(a.ShownEvents[i], b.ShownEvents[i]);
    }
    for (SlotText t : kSlotTexts) EXPECT_EQ(a.*t, b.*t);
    for (InfoText t : kInfoTexts) EXPECT_EQ(a.Info.*t, b.Info.*t);
    EXPECT_EQ(a.tmTest.tm_year, b.tmTest.tm_year);
    EXPECT_EQ(a.tmTest.tm_mon, b.tmTest.tm_mon);
    EXPECT_EQ(a.tmTest.tm_mday, b.tmTest.tm_mday);
    EXPECT_EQ(a.dTraceLength, b.dTraceLength);
    EXPECT_EQ(a.bHasEvents, b.bHasEvents);
    EXPECT_EQ(a.bDistanceOffsetOn, b.bDistanceOffsetOn);
    EXPECT_EQ(a.fDistanceOffset, b.fDistanceOffset);
    EXPECT_EQ(a.bLossOffsetOn, b.bLossOffsetOn);
    EXPECT_EQ(a.fLossOffset, b.fLossOffset);
    EXPECT_EQ(a.nFileLength, b.nFileLength);
    EXPECT_EQ(a.fRefractiveIndex, b.fRefractiveIndex);
    EXPECT_EQ(a.Info.nFiberNumber, b.Info.nFiberNumber);
    EXPECT_EQ(a.Info.nDirection, b.Info.nDirection);
    EXPECT_EQ(a.Info.nFiberType, b.Info.nFiberType);
    EXPECT_EQ(a.Info.dtTest, b.Info.dtTest);
    const TraceParams& p = a.Params;
    const TraceParams& q = b.Params;
    EXPECT_EQ(p.byWavelength, q.byWavelength);
    EXPECT_EQ(p.byPulseWidth, q.byPulseWidth);
    EXPECT_EQ(p.byRange, q.byRange);
    EXPECT_EQ(p.nRange, q.nRange);
    EXPECT_EQ(p.dRefractiveIndex, q.dRefractiveIndex);
    EXPECT_EQ(p.nZoomLevelX, q.nZoomLevelX);
    EXPECT_EQ(p.nZoomLevelY, q.nZoomLevelY);
    EXPECT_EQ(p.nFiberStart, q.nFiberStart);
    EXPECT_EQ(p.nSampleStep, q.nSampleStep);
    EXPECT_EQ(p.dBaseLevel, q.dBaseLevel);
    EXPECT_EQ(p.dMaxLevel, q.dMaxLevel);
    EXPECT_EQ(p.dFullXStart, q.dFullXStart);
    EXPECT_EQ(p.dFullYStart, q.dFullYStart);
    EXPECT_EQ(p.dFullXEnd, q.dFullXEnd);
    EXPECT_EQ(p.dFullYEnd, q.dFullYEnd);
    EXPECT_EQ(p.dViewXStart, q.dViewXStart);
    EXPECT_EQ(p.dViewXEnd, q.dViewXEnd);
    EXPECT_EQ(p.dViewYStart, q.dViewYStart);
    EXPECT_EQ(p.dViewYEnd, q.dViewYEnd);
    EXPECT_EQ(p.nViewFirstPoint, q.nViewFirstPoint);
    EXPECT_EQ(p.nViewOffsetY, q.nViewOffsetY);
    EXPECT_EQ(p.nDrawFirstPoint, q.nDrawFirstPoint);
    EXPECT_EQ(p.dScaleY, q.dScaleY);
    EXPECT_EQ(p.fDistanceFactor, q.fDistanceFactor);
    EXPECT_EQ(p.bNewFormat, q.bNewFormat);
    EXPECT_EQ(p.nSlotState, q.nSlotState);
    EXPECT_EQ(p.dZoomX, q.dZoomX);
    EXPECT_EQ(p.dViewYStartBase, q.dViewYStartBase);
}

}  // namespace

TEST(TraceSlot, CopyAssignmentCarriesAllThreeTablesTextsAndModel) {
    auto source = std::make_unique<TraceSlot>();
    FillSlot(*source);
    // The target holds another trace first, as a slot does when the slots move
    // down; nothing of it may survive the copy.
    auto target = std::make_unique<TraceSlot>();
    target->nEventCount = 3;
    // Table number 7 is not used by FillSlot, so a leftover row is unmistakable: its fReflectance
    // is -7041, while the source has -239 in row 199. The last row is chosen because a copy that
    // stops early would miss it.
    target->Events[199] = MakeEvent(7, 1);
    target->strModel = "RM5100";
    target->Info.strLanguage = "old";

    *target = *source;
    ExpectSameSlot(*target, *source);

    // An empty slot copied over a full one empties it (closing the gap after
    // a delete moves the scratch slot down).
    const auto empty = std::make_unique<TraceSlot>();
    *target = *empty;
    ExpectSameSlot(*target, *empty);
    // ExpectSameSlot only shows that the two slots agree; this also pins the value itself to
    // empty.
    EXPECT_TRUE(target->strModel.empty());
}

TEST(TraceSlot, NewSlotIsEmpty) {
    const auto s = std::make_unique<TraceSlot>();
    EXPECT_EQ(s->nPointCount, 0);
    // Adding the counts folds three checks into one, so a failure prints the sum and not which
    // count is wrong. The same shorthand is used in the tests below.
    EXPECT_EQ(s->nEventCount + s->nShownEventCount + s->nOrigEventCount, 0);
    EXPECT_EQ(s->Params.nSlotState, 0);
    EXPECT_EQ(s->Params.dRefractiveIndex[0], 0.0);
    EXPECT_EQ(s->Events[TRACE_MAX_EVENTS - 1].dDistance, 0.0);
    // unique_ptr has no ->* operator, so the raw pointer is needed to apply a pointer to member.
    for (SlotText t : kSlotTexts) EXPECT_TRUE((s.get()->*t).empty());
    // The literal 200 pins the table size that FillSlot's nEventCount and the index 199 in the
    // copy test rely on.
    EXPECT_EQ(s->Events.size(), 200u);
    EXPECT_EQ(s->OrigEvents.size(), 200u);
    EXPECT_EQ(s->ShownEvents.size(), 200u);
}

TEST(Application, StartValues) {
    // A separate object, not theApp, so the values seen are those of construction, whatever other
    // tests did to the global.
    const auto app = std::make_unique<CVerdanex10App>();
    for (int s = 0; s < TRACE_SLOT_COUNT; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        const TraceSlot& slot = app->m_TraceSlot[s];
        const auto& ri = slot.Params.dRefractiveIndex;
        // Slots 0-5 carry the 1310 nm and 1550 nm indexes; 1490 nm and the
        // batch scratch slot 6 stay 0.0.
        EXPECT_EQ(ri[0], s < 6 ? 1.466 : 0.0);
        EXPECT_EQ(ri[1], s < 6 ? 1.467 : 0.0);
        EXPECT_EQ(ri[2], 0.0);
        EXPECT_EQ(slot.nPointCount, 0);
        EXPECT_EQ(slot.nEventCount, 0);
        EXPECT_EQ(slot.Params.nSlotState, 0);
        EXPECT_EQ(slot.Params.dFullXEnd, 0.0);
        EXPECT_TRUE(slot.strModel.empty());
    }
    EXPECT_EQ(app->m_nLanguage, 0);
    EXPECT_EQ(app->m_byCurSlot, 0);
    EXPECT_EQ(app->m_bySavedSlot, 0);
    EXPECT_EQ(app->m_byComboIndex, 0);
    EXPECT_EQ(app->m_bAutoAmendBusy, 0);
    EXPECT_EQ(app->m_pWaveView, nullptr);
    EXPECT_EQ(app->m_pEventView, nullptr);
    EXPECT_EQ(app->m_bTwoPerPage + app->m_bFourPerPage + app->m_bSecondEmpty, 0);
    EXPECT_EQ(app->m_bLastPagePartial + app->m_nLastPageCount, 0);
    EXPECT_TRUE(app->m_strIniFile.empty());
    EXPECT_TRUE(app->m_strLangFile.empty());
    EXPECT_TRUE(app->m_strExeDir.empty());
    EXPECT_TRUE(app->m_strModel.empty());
    EXPECT_TRUE(app->m_batchHeader[3].strTotalLength.empty());
    EXPECT_TRUE(app->m_batchEventRows[0].empty());
    // The threshold settings hold nothing until [LIMIT] is first read.
    const LimitParamRecord& lim = app->m_LimitParam;
    EXPECT_TRUE(lim.strMode.empty());
    EXPECT_TRUE(lim.strCheckSlopeExcurs.empty());
    EXPECT_EQ(lim.dSpliceLimit + lim.dSlopeLimit + lim.dScatterCoeff, 0.0);
    EXPECT_EQ(lim.nReflecLimit + lim.nFiberEndLimit, 0);
    // Test-page and measurement state.
    EXPECT_EQ(app->m_strProduceClient, "0");
    EXPECT_EQ(app->m_bMeasureReady, 1);
    EXPECT_EQ(app->m_nAcqSeconds + app->m_nSamplingFields + app->m_bRealTimeMode, 0);
    EXPECT_EQ(app->m_nPreSamplingSeconds + app->m_nPollValue + app->m_bSamplingPhase, 0);
    EXPECT_EQ(app->m_byProtocolVariant, 0);
    EXPECT_EQ(app->m_bLimitSaved, 0);
}

TEST(Application, ResetStatePutsBackWhatATestChanged) {
    const auto app = std::make_unique<CVerdanex10App>();
    // Each value set here differs from its start value; otherwise the checks would pass even if
    // ResetState did nothing. That is why m_bMeasureReady goes to 0 while the other flags and
    // numbers go to something non-zero.
    app->m_LimitParam.strMode = "1";
    app->m_LimitParam.dSpliceLimit = 0.5;
    app->m_TraceSlot[2].Params.dRefractiveIndex[0] = 1.5;
    app->m_TraceSlot[6].nPointCount = 10;
    app->m_TraceSlot[4].Info.strOperator = "op";
    app->m_batchEventRows[1].push_back("row");
    app->m_strModel = "SK7710";
    app->m_strProduceClient = "1";
    app->m_bMeasureReady = 0;
    app->m_byCurSlot = 3;
    app->m_nLanguage = 2;
    app->m_bLimitSaved = 1;
    app->ResetState();
    EXPECT_TRUE(app->m_LimitParam.strMode.empty());
    EXPECT_EQ(app->m_LimitParam.dSpliceLimit, 0.0);
    // Reset means back to the start value, not to zero: 1.5 has to become 1.466 again.
    EXPECT_EQ(app->m_TraceSlot[2].Params.dRefractiveIndex[0], 1.466);
    EXPECT_EQ(app->m_TraceSlot[6].nPointCount, 0);
    EXPECT_TRUE(app->m_TraceSlot[4].Info.strOperator.empty());
    EXPECT_TRUE(app->m_batchEventRows[1].empty());
    EXPECT_TRUE(app->m_strModel.empty());
    EXPECT_EQ(app->m_strProduceClient, "0");
    EXPECT_EQ(app->m_bMeasureReady, 1);
    EXPECT_EQ(app->m_byCurSlot, 0);
    EXPECT_EQ(app->m_nLanguage, 0);
    EXPECT_EQ(app->m_bLimitSaved, 0);
    // The test opens no socket, so this checks that ResetState does not open one.
    EXPECT_FALSE(app->m_Socket.IsOpen());
}

namespace {

// Keeps theApp's slots and current slot as they were around a test that
// changes them.
class AppSlotsGuard {
public:
    // Relies on TraceSlot's copy assignment carrying the whole slot, as the copy test checks. The
    // unique_ptr member makes the guard non-copyable, so the state is restored once per guard.
    // g_TraceSamples and theApp's other members are not saved.
    AppSlotsGuard() : saved_(std::make_unique<TraceSlot[]>(TRACE_SLOT_COUNT)) {
        for (int s = 0; s < TRACE_SLOT_COUNT; ++s) saved_[s] = theApp.m_TraceSlot[s];
        cur_ = theApp.m_byCurSlot;
    }
    // Running in the destructor, the restore also happens when a fatal assertion returns from the
    // test early.
    ~AppSlotsGuard() {
        for (int s = 0; s < TRACE_SLOT_COUNT; ++s) theApp.m_TraceSlot[s] = saved_[s];
        theApp.m_byCurSlot = cur_;
    }

private:
    std::unique_ptr<TraceSlot[]> saved_;
    uint8_t cur_ = 0;
};

}  // namespace

TEST(TraceViewStartValues, EverySlotGetsTheViewDefaults) {
    // Must come before the first change to theApp, because the constructor takes the copy.
    AppSlotsGuard guard;
    for (int s = 0; s < TRACE_SLOT_COUNT; ++s) {
        FillSlot(theApp.m_TraceSlot[s]);
        // Non-zero marks at both ends of each sample row show that clearing reaches from the first
        // sample to the last.
        g_TraceSamples[s][0] = 1.0;
        g_TraceSamples[s][TRACE_MAX_SAMPLES - 1] = 2.0;
    }
    // Slot 3 is the odd one out for dViewYStartBase. FillSlot leaves every slot with dFullYStart 2
    // and base 3.5; afterwards slot 3 must have base 0.0, which is the reset dFullYStart and not
    // the old 2, while the others keep 3.5.
    theApp.m_byCurSlot = 3;

    InitTraceSlotsForView();

    for (int s = 0; s < TRACE_SLOT_COUNT; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        const TraceSlot& slot = theApp.m_TraceSlot[s];
        const TraceParams& p = slot.Params;
        EXPECT_EQ(g_TraceSamples[s][0], 0.0);
        EXPECT_EQ(g_TraceSamples[s][TRACE_MAX_SAMPLES - 1], 0.0);
        EXPECT_EQ(slot.bHasEvents, 0);
        EXPECT_EQ(p.nZoomLevelX, 0);
        EXPECT_EQ(p.nZoomLevelY, 0);
        EXPECT_EQ(p.dFullXStart, 0.0);
        EXPECT_EQ(p.dFullXEnd, 100.0);
        EXPECT_EQ(p.dFullYStart, 0.0);
        EXPECT_EQ(p.dFullYEnd, 50.0);
        EXPECT_EQ(p.dViewXStart, 0.0);
        EXPECT_EQ(p.dViewXEnd, 100.0);
        EXPECT_EQ(p.dViewYStart, 0.0);
        EXPECT_EQ(p.dViewYEnd, 50.0);
        EXPECT_EQ(p.nViewFirstPoint, 0);
        EXPECT_EQ(p.nViewOffsetY, 0);
        EXPECT_EQ(p.dZoomX, 1.0);
        EXPECT_EQ(p.dScaleY, 1.0);
        EXPECT_EQ(p.fDistanceFactor, 1.0f);
        EXPECT_EQ(p.bNewFormat, 0);
        EXPECT_EQ(p.nSampleStep, 1);
        EXPECT_EQ(p.nFiberStart, 0);
        EXPECT_EQ(p.dBaseLevel, 0.0);
        EXPECT_EQ(p.nRange, 0);
        EXPECT_TRUE(slot.strTotalLength.empty());
        EXPECT_TRUE(slot.strTotalLoss.empty());
        EXPECT_TRUE(slot.strAverageLoss.empty());
        EXPECT_EQ(slot.bDistanceOffsetOn + slot.bLossOffsetOn, 0);
        EXPECT_EQ(slot.fDistanceOffset, 0.0f);
        EXPECT_EQ(slot.fLossOffset, 0.0f);
        // Only the current slot's base Y start follows its full range.
        EXPECT_EQ(p.dViewYStartBase, s == 3 ? 0.0 : 3.5);
        // What the view does not reset stays as it was.
        EXPECT_EQ(slot.nPointCount, 65535);
        EXPECT_EQ(slot.nEventCount, 200);
        EXPECT_EQ(slot.strModel, "SK7710");
        EXPECT_EQ(p.dRefractiveIndex[1], 1.5);
        EXPECT_EQ(p.nSlotState, 2);
    }
}

TEST(OleDate, CalendarRoundTrip) {
    // Each row is used in both directions. For -1.25 the whole part goes one day back from 30
    // December 1899 and the 0.25 is added as 6 hours, giving the 29th at 06:00; plain subtraction
    // would give the 28th at 18:00. The 2038 row is 2,147,483,648 seconds after 1970 began, one
    // more than a signed 32-bit count can hold.
    struct {
        int y, mo, d, h, mi, s;
        double ole;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},      // never set
        {1900, 1, 1, 0, 0, 0, 2.0},        //
        {1970, 1, 1, 0, 0, 0, 25569.0},    //
        {2024, 2, 29, 12, 0, 0, 45351.5},  // leap day
        {1899, 12, 29, 6, 0, 0, -1.25},    // before day 0 the fraction runs forward
        {2000, 13, 1, 0, 0, 0, 36892.0},   // month 13 is January of the next year
        {2038, 1, 19, 3, 14, 8, 50424.134814814817},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d));
        // The tolerance of 1e-9 days is about 0.09 milliseconds, far below one second (about
        // 1.16e-5 days), so an error of a single second still fails.
        EXPECT_NEAR(OleDateFromCalendar(c.y, c.mo, c.d, c.h, c.mi, c.s), c.ole, 1e-9);
        std::tm t{};
        // Fatal, because the field checks below mean nothing if the conversion refused the value.
        ASSERT_TRUE(OleDateToCalendar(c.ole, t));
        // The way back yields a normalised date, so the row given as month 13 of 2000 is expected
        // as month 1 of 2001.
        const int year = c.mo == 13 ? c.y + 1 : c.y;
        const int month = c.mo == 13 ? 1 : c.mo;
        EXPECT_EQ(t.tm_year + 1900, year);
        EXPECT_EQ(t.tm_mon + 1, month);
        EXPECT_EQ(t.tm_mday, c.d);
        EXPECT_EQ(t.tm_hour, c.h);
        EXPECT_EQ(t.tm_min, c.mi);
        EXPECT_EQ(t.tm_sec, c.s);
    }
}

TEST(OleDate, CalendarFieldsAndLimits) {
    std::tm t{};
    ASSERT_TRUE(OleDateToCalendar(25569.0, t));
    EXPECT_EQ(t.tm_wday, 4);  // 1970-01-01 was a Thursday
    EXPECT_EQ(t.tm_yday, 0);
    ASSERT_TRUE(OleDateToCalendar(45351.5, t));
    // tm_yday counts from 0: 31 days of January plus 28 earlier days of February make 59 for the
    // 29th.
    EXPECT_EQ(t.tm_yday, 59);
    EXPECT_EQ(t.tm_wday, 4);

    // A hair before midnight rounds to the next day, not to 24:00:00.
    ASSERT_TRUE(OleDateToCalendar(45351.0 - 1e-9, t));
    // The value lies about 0.09 milliseconds before 29 February, so cutting off the fraction would
    // give the 28th at 23:59:59. Rounding to the whole second has to carry into the day as well.
    EXPECT_EQ(t.tm_mday, 29);
    EXPECT_EQ(t.tm_hour, 0);
    EXPECT_EQ(t.tm_sec, 0);

    // Values that are no date leave the fields alone.
    std::tm keep{};
    // A marker that is set once and not renewed in the loop, so none of the five rejected values
    // may overwrite it.
    keep.tm_mday = 17;
    // NaN needs its own case because it compares false with any limit, so a test for "too small or
    // too large" does not catch it. The values of 1e12 days are finite but far beyond any usable
    // calendar year.
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY), 1e12, -1e12}) {
        EXPECT_FALSE(OleDateToCalendar(bad, keep));
        EXPECT_EQ(keep.tm_mday, 17);
    }
}
