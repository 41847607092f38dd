// The remote measurement's reads: the measurement's status with the finished
// trace (1120, 1080, 1090) and the instrument's event table (1100, 1101),
// both into the current trace slot.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "appstate/verdanex.h"
#include "core/models.h"
#include "core/numbertext.h"
#include "platform/core/text.h"
#include "platform/core/timing.h"
#include "remote/measurement.h"
#include "remote/measurestate.h"

namespace {

// Fetches the finished trace and the event table from the instrument and stores both in the
// current trace slot. ReadSamplingData asks whether the measurement is done and, if so, has
// ReadMeasuredTrace load the samples, set the slot's length and axis, and redraw.
// ReadMeasuredTrace also hands the sampling rate to the window; ReadInstrumentEvents takes it from
// there to turn event points into distances, so the rate must be there before the events are read.
// Announced counts are checked against the slot's limits, and a transfer that breaks off leaves
// the earlier samples or events in place.
constexpr size_t kEventRecordBytes = 25;
constexpr int kEventsPerPacket =
    static_cast<int>(COTDRCommand::EVENT_PACKET_BYTES / kEventRecordBytes);
// Light speed in 10^8 m/s times the 500 of the distance formula.
constexpr double kDistanceScale = 2.99792458458 * 500.0;

// The refractive index of the slot's own wavelength; 0 when it has none.
double SlotIndex(const TraceSlot& slot) {
    // The wavelength number is checked against the table size before it is used as a position in
    // the table.
    const uint8_t w = slot.Params.byWavelength;
    return w < TRACE_WAVELENGTH_COUNT ? slot.Params.dRefractiveIndex[w] : 0.0;
}

// Metres of sample index k at rate (0.1 MHz) and the slot's factor and index.
double DistanceOf(double k, const TraceSlot& slot, int rate10) {
    // Divides by the rate and the index, so the caller must have ruled out zero for both. With
    // factor 1, rate10 1000 (100 MHz) and index 1.5, sample 1000 lies at 1498.962 * 1000 / 1500,
    // about 999.3 m.
    return kDistanceScale * k * slot.Params.fDistanceFactor / (rate10 * SlotIndex(slot));
}

// The record is packed: the type at 0, the point at 1, five floats from 3 to 22 and the end point
// at 23. The wider fields start at odd offsets, hence memcpy; bytes are not swapped, so record and
// host must share one byte order.
TraceEvent EventFromRecord(const uint8_t* r) {
    TraceEvent e;
    e.byType = r[0];
    std::memcpy(&e.wPoint, r + 1, 2);
    std::memcpy(&e.fSpliceLoss, r + 3, 4);
    std::memcpy(&e.fReflectance, r + 7, 4);
    std::memcpy(&e.fSlope, r + 11, 4);
    std::memcpy(&e.fSection, r + 15, 4);
    std::memcpy(&e.fTotalLoss, r + 19, 4);
    std::memcpy(&e.wEndPoint, r + 23, 2);
    return e;
}

}  // namespace

int CRemoteMeasurement::ReadSamplingData(std::string* pointCount) {
    COTDRCommand& cmd = theApp.m_Command;
    std::string answer;
    // Without status digits the result is 10 for a failed query, 1 when the trace was read and 0
    // otherwise.
    if (theApp.m_byProtocolVariant != measure::kVariantWithStatus) {
        if (!cmd.SamplingReadOk(&answer)) return 10;
        if (answer != "Y") return 0;
        return ReadMeasuredTrace(pointCount) ? 1 : 0;
    }
    std::string digit;
    if (!cmd.SamplingReadOkEx(&answer, &digit)) return 10;
    const int status = numtext::Integer(digit);
    // A status above 3 goes back to the caller as it is, before the answer letter is looked at and
    // without reading a trace.
    if (status > 3) return status;
    // "Y" with status 2 reads the trace and returns 2; "E" reads it too but returns 9. "Y" with
    // status 0 falls through to the 10 at the end.
    if ((answer == "Y" && status >= 1) || answer == "E") {
        if (!ReadMeasuredTrace(pointCount)) return 10;
        return answer == "E" ? 9 : status;
    }
    if (answer == "N" && status == 0) return 0;
    return 10;
}

int CRemoteMeasurement::ReadMeasuredTrace(std::string* pointCount) {
    COTDRCommand& cmd = theApp.m_Command;
    std::string packSum;
    std::string rate;
    std::string points;
    std::string unused;
    float factor = 1.0f;
    if (!cmd.ReadSamplingPacksumEx(&packSum, &rate, &points, &unused, &factor)) return 0;
    const int rate10 = theApp.m_Util.HexToInt(rate);
    m_window.SetReadSamplingRate(rate10);
    if (pointCount) *pointCount = points;
    TraceSlot& slot = theApp.CurrentSlot();
    const int packets = theApp.m_Util.HexToInt(packSum);
    const int count = theApp.m_Util.HexToInt(points);
    const double index = SlotIndex(slot);
    // Nothing is asked for a trace whose length cannot be computed or whose
    // points would not fit the slot.
    if (rate10 == 0 || index == 0.0 || count > TRACE_MAX_SAMPLES) return 0;

    // A read that fails on the way leaves the slot's samples as they were.
    double* block = theApp.CurrentSamples();
    auto kept = std::make_unique<std::array<double, TRACE_MAX_SAMPLES>>();
    std::copy(block, block + TRACE_MAX_SAMPLES, kept->begin());
    for (int i = 0; i < packets; ++i) {
        std::string payload;
        if (!cmd.ReadSamplingData(theApp.m_Util.IntToStr(i, 16, 4), &payload)) {
            std::copy(kept->begin(), kept->end(), block);
            return 0;
        }
    }

    // The slot's own values change only from here on, after the last packet, so that they match
    // the new samples.
    slot.Params.fDistanceFactor = factor;
    slot.nPointCount = count;
    // The instrument's trace keeps nothing of a file the slot held before.
    slot.FileValues = TraceFileValues{};
    // 20000 samples at rate10 500, factor 1 and index 1.5 give about 39972 m. That is above 10000,
    // so the axis ends at about 39.97 and the unit is km.
    slot.dTraceLength = kDistanceScale * count * factor / (rate10 * index);
    slot.fSamplingRate = static_cast<float>(rate10 / 10.0);
    std::string unit;
    if (slot.dTraceLength <= 10000.0) {
        slot.Params.dFullXEnd = slot.dTraceLength;
        slot.bKmUnit = 0;
        unit = "m";
    } else {
        slot.Params.dFullXEnd = slot.dTraceLength / 1000.0;
        slot.bKmUnit = 1;
        unit = "km";
    }
    slot.Params.dFullXStart = 0.0;
    m_window.PrepareMeasuredTrace(unit);
    ReadSamplingParameters();
    m_window.DrawScreenWave();
    m_window.DrawReportWave(1, 0);
    m_window.ScrollToTraceStart();
    theApp.m_TraceSlot[0].Params.nSlotState = 1;
    return 1;
}

void CRemoteMeasurement::ReadInstrumentEvents(int /*unused*/) {
    COTDRCommand& cmd = theApp.m_Command;
    TraceSlot& slot = theApp.CurrentSlot();
    const bool sk = IsSkModel(theApp.ExchangeModel());
    const int rate10 = m_window.ReadSamplingRate();
    // Without a rate and an index no event has a distance.
    if (rate10 == 0 || SlotIndex(slot) == 0.0) {
        LangMessageBox(measure::kEventCountFailed);
        return;
    }

    std::string eventsSum;
    std::string packSum;
    std::string backscatter;
    const long long firstAsked = platform::NowSeconds();
    for (;;) {
        const int result = sk ? cmd.ReadEventPacksumEx(&eventsSum, &packSum, &backscatter)
                              : cmd.ReadEventPacksum(&eventsSum, &packSum);
        // The pause follows each answer, which keeps repeated queries at least a second apart
        // while the instrument is busy.
        platform::Sleep(1000);
        if (result == 0) {
            LangMessageBox(measure::kEventCountFailed);
            return;
        }
        if (result != COMMAND_BUSY) break;
        if (platform::NowSeconds() - firstAsked >= measure::kAnswerWaitSeconds) {
            LangMessageBox(measure::kTimeoutText);
            return;
        }
    }
    if (sk) {
        const int start = theApp.m_Util.HexToInt(backscatter);
        if (start > 0) slot.Params.nFiberStart = start;
    }
    const int count = theApp.m_Util.HexToInt(eventsSum);
    const int packets = theApp.m_Util.HexToInt(packSum);
    if (count == 0) {
        LangMessageBox(measure::kNoEvent);
        return;
    }
    if (count > TRACE_MAX_EVENTS) {
        LangMessageBox(measure::kEventCountFailed);
        return;
    }

    // The records go into a working table that replaces the slot's events
    // only once every packet has arrived.
    std::array<TraceEvent, TRACE_MAX_EVENTS> events{};
    int received = 0;
    for (int p = 0; p < packets; ++p) {
        std::string payload;
        int inPacket = 0;
        if (!cmd.ReadEventData(theApp.m_Util.IntToStr(p, 16, 1), g_EventRawBuffer, &payload,
                               &inPacket)) {
            LangMessageBox(measure::kEventCountFailed);
            return;
        }
        // The packet limit keeps the reads inside g_EventRawBuffer, the running sum keeps the
        // writes inside the table.
        if (inPacket < 0 || inPacket > kEventsPerPacket || received + inPacket > TRACE_MAX_EVENTS) {
            LangMessageBox(measure::kEventTransferFailed);
            return;
        }
        // The records must be decoded before the next request, because each packet goes into the
        // same raw buffer.
        for (int i = 0; i < inPacket; ++i)
            events[static_cast<size_t>(received + i)] =
                EventFromRecord(g_EventRawBuffer + static_cast<size_t>(i) * kEventRecordBytes);
        received += inPacket;
    }
    // An exact match is required. It also ensures at least one event below, since a count of 0 has
    // already returned.
    if (received != count) {
        LangMessageBox(measure::kEventTransferFailed);
        return;
    }

    for (int i = 0; i < count; ++i) {
        TraceEvent& e = events[static_cast<size_t>(i)];
        e.nIndex = i;
        e.byOrigType = e.byType;
        e.dDistance = DistanceOf(e.wPoint, slot, rate10);
        e.bShown = 1;
        e.bUserAdded = 0;
        e.nLossState = 0;
        e.nSlopeState = 0;
        e.nReflectanceState = 0;
        e.nEndState = 0;
    }
    slot.bHasEvents = 1;
    // The whole table is copied, so entries past the count are cleared ones and nothing of a
    // longer earlier table stays.
    slot.Events = events;
    slot.OrigEvents = events;
    slot.ShownEvents = events;
    slot.nEventCount = slot.nShownEventCount = slot.nOrigEventCount = count;

    // The unit follows the trace length, not the event's distance: a last event at 9500 m in a
    // 12000 m trace is shown as 9.500km.
    const double last = events[static_cast<size_t>(count - 1)].dDistance;
    m_window.SetFormText(TraceWindow::FormItem::TotalLength,
                         slot.dTraceLength < 10000.0
                             ? platform::Format("%.3f", last) + "m"
                             : platform::Format("%.3f", last / 1000.0) + "km");
    m_window.RunEventThresholds(sk);
    m_window.DrawScreenWave();
    m_window.DrawReportWave(1, 0);
}
