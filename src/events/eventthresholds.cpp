#include "events/eventthresholds.h"

#include <algorithm>
#include <cmath>

#include "appstate/langtext.h"
#include "core/models.h"
#include "core/numbertext.h"
#include "core/recorddata.h"
#include "platform/window/msgbox.h"

namespace eventpass {
namespace {

int EventCount(const TraceSlot& slot) {
    return std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
}

// The state a mode gives a value: "NONE" 2, "ALL" 0, "VALUE" 1 beyond the
// threshold and 2 within it; another text keeps the state.
void ByMode(int16_t& state, const std::string& mode, bool beyond) {
    if (mode == "NONE")
        state = 2;
    else if (mode == "ALL")
        state = 0;
    else if (mode == "VALUE")
        state = beyond ? 1 : 2;
}

bool SpliceBeyond(const TraceEvent& ev, const LimitParamRecord& limit) {
    return std::fabs(ev.fSpliceLoss) > limit.dSpliceLimit;
}
bool ReflectanceBeyond(const TraceEvent& ev, const LimitParamRecord& limit) {
    return std::fabs(ev.fReflectance) >= std::abs(limit.nReflecLimit);
}

void MakeFiberEnd(TraceEvent& ev, int16_t endState) {
    ev.nEndState = endState;
    ev.byType = 3;
    ev.bShown = 1;
}

}  // namespace

float AsSaved(double v) {
    const double units = std::round(v * 1000.0);
    return std::fabs(units) < 2e9 ? static_cast<float>(units / 1000.0) : static_cast<float>(v);
}

Variant VariantFor(const std::string& strModel) {
    return IsSkModel(strModel) ? Variant::SK7710 : Variant::General;
}

std::string NoTraceText(int nLanguage) {
    return LangText(kNoTraceText, nLanguage);
}

void ResetEvents(TraceSlot& slot, int slotIndex) {
    const int count = EventCount(slot);
    for (int i = 0; i < count; ++i) {
        TraceEvent& ev = slot.Events[i];
        ev.bShown = 1;
        if (ev.byType != 3) continue;
        if (ev.fReflectance < -10.0f)
            ev.byType = 1;
        else if (slotIndex == 0)
            ev.byType = ev.fSpliceLoss > 0.0f ? 0 : 2;
        else
            ev.byType = 2;
    }
}

void DefaultChecks(LimitParamRecord& limit) {
    for (std::string* check :
         {&limit.strCheckSpliceExcurs, &limit.strCheckReflecExcurs, &limit.strCheckSlopeExcurs})
        if (check->empty()) *check = std::string("Y");
}

void HideBeforeOffset(TraceSlot& slot) {
    if (slot.bDistanceOffsetOn != 1 || slot.bLossOffsetOn != 0) return;
    const int count = EventCount(slot);
    for (int i = 0; i < count; ++i) {
        TraceEvent& ev = slot.Events[i];
        // An event the user added is listed wherever it stands.
        if (ev.bUserAdded) continue;
        if (ev.dDistance - slot.FileValues.dZeroDistance - slot.fDistanceOffset < 0) ev.bShown = 0;
    }
}

void JudgeEvent(TraceEvent& ev, const LimitParamRecord& limit, Variant v) {
    const bool splice = limit.strCheckSpliceExcurs == "Y";
    const bool reflec = limit.strCheckReflecExcurs == "Y";
    const bool slope = limit.strCheckSlopeExcurs == "Y";
    bool hide = false;
    if (v == Variant::General) {
        if (!splice)
            ev.nLossState = 0;
        else
            ByMode(ev.nLossState, limit.strSpliceLimit, SpliceBeyond(ev, limit));
        if (!reflec)
            ev.nReflectanceState = 0;
        else
            ByMode(ev.nReflectanceState, limit.strReflecLimit, ReflectanceBeyond(ev, limit));
        // The slope is compared with its sign: a rising stretch never
        // exceeds an attenuation threshold.
        if (!slope)
            ev.nSlopeState = 0;
        else
            ByMode(ev.nSlopeState, limit.strSlopeLimit, ev.fSlope > limit.dSlopeLimit);
        const bool lossOff = ev.nLossState == 2, slopeOff = ev.nSlopeState == 2;
        if (ev.byType == 1)
            hide = lossOff && slopeOff && ev.nReflectanceState == 2;
        else if (ev.byType == 0 || ev.byType == 2)
            hide = lossOff && slopeOff;
    } else {
        ev.nLossState = !splice ? 0 : (SpliceBeyond(ev, limit) ? 1 : 2);
        ev.nReflectanceState = !reflec ? 0 : (ReflectanceBeyond(ev, limit) ? 1 : 2);
        const bool lossOff = ev.nLossState == 2;
        if (ev.byType == 1)
            hide = lossOff && ev.nReflectanceState == 2;
        else if (ev.byType == 0 || ev.byType == 2)
            hide = lossOff;
    }
    // An event the user added stays listed whatever its values: the user put
    // it there, and a delete at its marker finds it.
    if (hide && !ev.bUserAdded) ev.bShown = 0;
}

void JudgeEvents(TraceSlot& slot, const LimitParamRecord& limit, Variant v) {
    const int count = EventCount(slot);
    for (int i = 0; i < count; ++i) JudgeEvent(slot.Events[i], limit, v);
}

void ChooseFiberEnd(TraceSlot& slot, const LimitParamRecord& limit, Variant v,
                    const double* samples) {
    const int count = EventCount(slot);
    if (count == 0) return;
    const std::string& mode = v == Variant::General ? limit.strFiberEndLimit : limit.strMode;
    const bool automatic = mode == "AUTO";
    // An SK7710 setting without a mode is Manual, as its threshold dialog
    // shows it and stores it on OK.
    const bool byValue =
        v == Variant::General ? mode == "VALUE" : (mode == "MANUAL" || mode.empty());
    if (automatic) {
        // The event the file marks as the end of fibre, where it marks one;
        // else the last event.
        MakeFiberEnd(slot.Events[FiberEndIndex(slot)], 2);
        return;
    }
    if (!byValue) return;
    for (int i = count - 1; i >= 0; --i) {
        TraceEvent& ev = slot.Events[i];
        double level;
        if (i == count - 1) {
            // The level at the last event's start sample, read only inside
            // the trace.
            level = samples && ev.wPoint < slot.nPointCount && ev.wPoint < TRACE_MAX_SAMPLES
                        ? samples[ev.wPoint]
                        : 0.0;
        } else {
            level = ev.fSpliceLoss;
        }
        if (level > limit.nFiberEndLimit) {
            MakeFiberEnd(ev, 0);
            for (int j = i + 1; j < count; ++j)
                if (!slot.Events[j].bUserAdded) slot.Events[j].bShown = 0;
            return;
        }
    }
}

void RebuildShownEvents(TraceSlot& slot) {
    const int count = EventCount(slot);
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        if (slot.Events[i].bShown != 1) continue;
        slot.ShownEvents[shown] = slot.Events[i];
        slot.ShownEvents[shown].nIndex = i;
        ++shown;
    }
    slot.nShownEventCount = shown;
}

void JudgeSteps(TraceSlot& slot, LimitParamRecord& limit, Variant v, const double* samples,
                bool bDefaultChecks) {
    if (bDefaultChecks) DefaultChecks(limit);
    HideBeforeOffset(slot);
    JudgeEvents(slot, limit, v);
    ChooseFiberEnd(slot, limit, v, samples);
    RebuildShownEvents(slot);
}

void ApplyOffsets(TraceSlot& slot, const LimitParamRecord& limit,
                  const std::function<double()>& offsetLoss) {
    if (limit.strCheckDistanceExcurs == "Y") {
        slot.bDistanceOffsetOn = 1;
        // Read as the settings store reads numbers: a text that is no number
        // ("nan", "inf") gives 0, never an offset that no comparison limits.
        slot.fDistanceOffset = static_cast<float>(numtext::Decimal(limit.strEditDistanceExcurs));
        // Held as a save holds it: the summary shown and printed subtracts
        // the offset the reopened save reads.
        slot.fLossOffset = AsSaved(offsetLoss ? offsetLoss() : 0.0);
        slot.bLossOffsetOn = limit.strCheckDistanceMin == "Y" ? 1 : 0;
    } else {
        slot.bDistanceOffsetOn = 0;
        slot.fDistanceOffset = 0.0f;
        slot.bLossOffsetOn = 0;
    }
}

bool RunTraceViewPass(TraceSlot& slot, int slotIndex, const double* samples,
                      LimitParamRecord& limit, CRecordData& rd, Variant v, int nLanguage) {
    if (slot.nPointCount == 0) {
        const std::string text = NoTraceText(nLanguage);
        if (!text.empty()) platform::MessageBox(text, {}, platform::MB_OK);
        return false;
    }
    ResetEvents(slot, slotIndex);
    rd.ReadLimit(&limit);
    JudgeSteps(slot, limit, v, samples);
    return true;
}

bool JudgeAddedEvent(TraceSlot& slot, int k, LimitParamRecord& limit, CRecordData& rd, Variant v) {
    if (k < 0 || k >= EventCount(slot) || !slot.Events[k].bUserAdded) return false;
    rd.ReadLimit(&limit);
    DefaultChecks(limit);
    TraceEvent& ev = slot.Events[k];
    JudgeEvent(ev, limit, v);
    ev.bShown = 1;
    RebuildShownEvents(slot);
    return true;
}

bool JudgeRestoredEvent(TraceSlot& slot, int k, LimitParamRecord& limit, CRecordData& rd,
                        Variant v) {
    if (k < 0 || k >= EventCount(slot) || slot.Events[k].bUserAdded) return false;
    rd.ReadLimit(&limit);
    DefaultChecks(limit);
    TraceEvent& ev = slot.Events[k];
    // Judged as the pass judges it, from listed; what else the pass hides
    // by stays hidden.
    TraceEvent judged = ev;
    judged.bShown = 1;
    JudgeEvent(judged, limit, v);
    bool hiddenOtherwise = slot.bDistanceOffsetOn == 1 && slot.bLossOffsetOn == 0 &&
                           ev.dDistance - slot.FileValues.dZeroDistance - slot.fDistanceOffset < 0;
    for (int j = 0; j < k; ++j)
        if (slot.Events[j].byType == 3 && slot.Events[j].nEndState == 0) hiddenOtherwise = true;
    ev.nLossState = judged.nLossState;
    ev.nSlopeState = judged.nSlopeState;
    ev.nReflectanceState = judged.nReflectanceState;
    if (!hiddenOtherwise) ev.bShown = judged.bShown;
    RebuildShownEvents(slot);
    return true;
}

void RunDialogPass(TraceSlot& slot, int slotIndex, const double* samples, LimitParamRecord& limit,
                   Variant v, const std::function<double()>& offsetLoss) {
    ResetEvents(slot, slotIndex);
    ApplyOffsets(slot, limit, offsetLoss);
    JudgeSteps(slot, limit, v, samples, false);
}

}  // namespace eventpass
