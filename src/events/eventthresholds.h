#pragma once
// Judging a trace's events against the event-threshold settings: which loss,
// slope and reflectance values are reported (check states 0, 1, 2), which
// events are listed at all, which event is the fibre end, and the table of
// shown events that the lists, the plot and the report read.
//
// The general variant judges by the three mode texts "NONE", "ALL" and
// "VALUE" and picks the fibre end by FIBERENDLIMIT ("AUTO" or "VALUE"); the
// variant of the SK7710 family judges by value alone, keeps the slope states
// and picks the fibre end by MODE ("AUTO" or "MANUAL").
#include <functional>
#include <string>

#include "core/limitparam.h"
#include "core/tracerecords.h"

class CRecordData;

namespace eventpass {

enum class Variant { General, SK7710 };

// The variant for a trace's model: SK7710 and RM5400 take their own.
Variant VariantFor(const std::string& strModel);

// "No trace" by language index (0, 1, 2); empty for another index.
std::string NoTraceText(int nLanguage);

// Former fibre ends become ordinary events again and every event is shown.
void ResetEvents(TraceSlot& slot, int slotIndex);
// Empty check texts count as "Y" (in memory only).
void DefaultChecks(LimitParamRecord& limit);
// With the distance offset on and the loss offset off, events in front of
// the offset are not listed; an event the user added stays listed.
void HideBeforeOffset(TraceSlot& slot);
// Check states of one event, and whether the thresholds hide it (an event
// the user added is never hidden).
void JudgeEvent(TraceEvent& ev, const LimitParamRecord& limit, Variant v);
// Check states and hiding of every event.
void JudgeEvents(TraceSlot& slot, const LimitParamRecord& limit, Variant v);
// Fibre end by the variant's mode (an empty SK7710 MODE is "MANUAL");
// samples are the slot's dB block.
void ChooseFiberEnd(TraceSlot& slot, const LimitParamRecord& limit, Variant v,
                    const double* samples);
// ShownEvents := the events with bShown 1, in table order.
void RebuildShownEvents(TraceSlot& slot);

// The judging steps after the reset and the [LIMIT] read: check defaults
// (when asked), offset hiding, judging, fibre end and the shown table.
void JudgeSteps(TraceSlot& slot, LimitParamRecord& limit, Variant v, const double* samples,
                bool bDefaultChecks = true);

// A value in dB (or dB/km) as a save stores it, in whole 0.001: a value
// between two of them would be listed and printed rounded one way and read
// back from the saved file the other way. One beyond what the file's fields
// hold, or no number, stays as it is.
float AsSaved(double v);

// Offsets of the threshold dialogs: the distance offset from the settings,
// the loss offset from offsetLoss (called once the distance offset is set),
// held in the whole 0.001 dB a save writes.
void ApplyOffsets(TraceSlot& slot, const LimitParamRecord& limit,
                  const std::function<double()>& offsetLoss);

// The trace window's pass without its redraw: "No trace" (message, returns
// false, slot untouched) for an empty slot; else the reset, [LIMIT] read
// into limit through rd, and the judging steps. True when the pass ran.
bool RunTraceViewPass(TraceSlot& slot, int slotIndex, const double* samples,
                      LimitParamRecord& limit, CRecordData& rd, Variant v, int nLanguage);

// After Add Event: the event the user added at entry k judged as the pass
// judges (with [LIMIT] read into limit through rd) and listed; every other
// event keeps its type, states and listing, so no row the user did not touch
// changes, appears or goes. False (nothing done) when entry k is none the
// user added.
bool JudgeAddedEvent(TraceSlot& slot, int k, LimitParamRecord& limit, CRecordData& rd, Variant v);

// After Delete Event of an event the user added: entry k took its loaded
// slope back, and is judged on it as the pass judges (with [LIMIT] read into
// limit through rd); the thresholds list or hide it, unless the offset or a
// fibre end chosen by value in front of it hides it. Every other event keeps
// its type, states and listing. False (nothing done) for no such entry.
bool JudgeRestoredEvent(TraceSlot& slot, int k, LimitParamRecord& limit, CRecordData& rd,
                        Variant v);

// The threshold dialogs' pass after their OK: the reset, the offsets from the
// settings just stored (offsetLoss gives the loss at the new distance offset)
// and the judging steps, on the settings as they are in memory.
void RunDialogPass(TraceSlot& slot, int slotIndex, const double* samples, LimitParamRecord& limit,
                   Variant v, const std::function<double()>& offsetLoss);

}  // namespace eventpass
