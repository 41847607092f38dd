// The terminal's two downloads, packet by packet: the instrument's event
// table into the dialog's list, its trace into slot 0. Each gives up without
// a message at the first packet that fails or does not hold what it says
// (another packet's reply among them); announcements beyond the tables, and
// a curve announced without packets, points or a distance, are refused with
// the transfer-error text.
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "appstate/langtext.h"
#include "appstate/tracewindow.h"
#include "appstate/verdanex.h"
#include "link/commandsupport.h"
#include "link/transport.h"
#include "remote/terminal.h"
#include "tracefile/sorfile.h"

using namespace terminal;

namespace {

constexpr LangTexts kTransferError{"Transfers error", "传送错误", "Переводы ошибке"};

void ShowTransferError(CTerminal& dlg) {
    if (HasLangText(theApp.m_nLanguage))
        dlg.SetItemText(CTerminal::IDC_RESULT, LangText(kTransferError));
}

// Whether raw begins with the echo of a packet request, its packet number
// included: the request with '.' in place of its '?'. A late reply to an
// earlier packet, or another packet's reply, does not.
bool EchoesPacket(std::string request, std::span<const uint8_t> raw) {
    const size_t mark = request.find('?');
    if (mark == std::string::npos) return false;
    request[mark] = '.';
    return raw.size() >= request.size() &&
           std::memcmp(raw.data(), request.data(), request.size()) == 0;
}

int HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The record count of an event packet: its two hexadecimal digits after the
// echo; -1 where they are not both there and both digits.
int PacketRecordCount(std::span<const uint8_t> raw) {
    if (raw.size() < kEventEchoLength + 2) return -1;
    const int high = HexDigit(raw[kEventEchoLength]);
    const int low = HexDigit(raw[kEventEchoLength + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Metres of fibre a microsecond of round trip covers at group index 1.
constexpr double kMetresPerMicrosecond = 149.896229229;

double SlotIndex(const TraceSlot& slot) {
    const int w = slot.Params.byWavelength;
    return slot.Params.dRefractiveIndex[w < TRACE_WAVELENGTH_COUNT ? w : 0];
}

// The sampling rate (MHz) at group index n that puts samples dMetres apart;
// 0 where there is no such rate.
float SamplingRateOfSpacing(double dMetres, double n) {
    if (!(dMetres > 0) || !(n > 0)) return 0.0f;
    const double rate = kMetresPerMicrosecond / (n * dMetres);
    return std::isfinite(rate) ? static_cast<float>(rate) : 0.0f;
}

}  // namespace

void CTerminal::ReadEvents(int nPackets, int nEvents) {
    if (nPackets > kMaxEventPackets || nEvents > kMaxEvents) {
        ShowTransferError(*this);
        return;
    }
    std::vector<TerminalEventRecord> events;
    for (int p = 1; p <= nPackets; ++p) {
        const std::string request = EventPacketRequest(p);
        std::vector<uint8_t> raw;
        std::string text;
        if (!SendCommandData(request, COMMAND_TIMEOUT_MS, &raw, &text, EventPacketLength)) return;
        // Another packet's reply, or a count that is no number, fails the
        // packet: nothing of it is shown or taken.
        if (!EchoesPacket(request, raw)) return;
        const int n = PacketRecordCount(raw);
        if (n < 0) return;
        if (n > kMaxEventsPerPacket || events.size() + static_cast<size_t>(n) > kMaxEvents) {
            ShowTransferError(*this);
            return;
        }
        // Records that did not all arrive end the download as a failed packet.
        const size_t first = kEventEchoLength + 2;
        if (raw.size() < first + kEventRecordBytes * static_cast<size_t>(n)) return;
        SetItemText(IDC_REPLY, EventPacketDump(text, raw, n));
        for (int i = 0; i < n; ++i)
            events.push_back(
                EventRecordAt(raw, first + kEventRecordBytes * static_cast<size_t>(i)));
    }
    if (static_cast<int>(events.size()) != nEvents) ShowTransferError(*this);

    platform::CListCtrl list = ListCtrl(IDC_EVENT_LIST);
    list.DeleteAllItems();
    for (int i = 0; i < nEvents; ++i) {
        // Rows beyond the records received stay empty.
        if (i >= static_cast<int>(events.size())) {
            list.InsertItem(i, "");
            continue;
        }
        const auto cells = EventRow(events[static_cast<size_t>(i)], i, nEvents, theApp.m_nLanguage);
        list.InsertItem(i, cells[0]);
        for (int col = 1; col < 8; ++col) list.SetItemText(i, col, cells[static_cast<size_t>(col)]);
    }
}

void CTerminal::ReadCurve(int nPackets, int nPoints, double dDistanceKm) {
    // An instrument that holds no trace announces no packets or no points:
    // there is no curve to show, and the one shown stays with its edits.
    // Points past the packets announced would be shown from what slot 0
    // held before (an earlier download's samples). A distance of 0 gives
    // the samples no spacing: every distance and slope would read 0, and a
    // save would write a spacing that no open takes; so does a spacing whose
    // sampling rate no SOR file carries.
    const bool spaced = dDistanceKm > 0.0 && nPoints > 0 &&
                        SorCarriesRate(SamplingRateOfSpacing(dDistanceKm * 1000.0 / nPoints,
                                                             SlotIndex(theApp.m_TraceSlot[0])));
    if (nPackets <= 0 || nPackets > kMaxCurvePackets || nPoints > TRACE_MAX_SAMPLES ||
        static_cast<size_t>(nPoints) > static_cast<size_t>(nPackets) * kCurveSamplesPerPacket ||
        !spaced) {
        ShowTransferError(*this);
        return;
    }
    // The packets are gathered aside: slot 0 and the current slot change only
    // once the last one has arrived.
    std::vector<double> samples(static_cast<size_t>(nPackets) * kCurveSamplesPerPacket);
    // Edit 1122 shows the latest packet's answer. Nothing repaints while the
    // packets come, so it is written once, when the download ends.
    std::string shown;
    bool arrived = false;
    int p = 1;
    for (; p <= nPackets; ++p) {
        const std::string request = CurvePacketRequest(p);
        wire::Reply reply;
        if (!wire::Data(request, COMMAND_TIMEOUT_MS, reply, wire::FixedLength(kCurvePacketBytes)))
            break;
        // A packet short of its samples, or another packet's reply, fails:
        // nothing of it is shown or taken.
        if (reply.raw.size() < kCurvePacketBytes || !EchoesPacket(request, reply.raw)) break;
        shown = std::move(reply.text);
        arrived = true;
        const size_t base = static_cast<size_t>(p - 1) * kCurveSamplesPerPacket;
        for (size_t k = 0; k < kCurveSamplesPerPacket; ++k)
            samples[base + k] = wire::RawFloat(reply.raw, kCurveEchoLength + 4 * k);
    }
    if (arrived) SetItemText(IDC_REPLY, shown);
    if (p <= nPackets) return;  // a packet failed

    // The file trace shown so far comes back as the user left it when chosen
    // again, not read again from its file.
    if (TraceWindow* view = theApp.m_pTraceWindow) view->LeaveShownTrace();
    theApp.m_byCurSlot = 0;
    std::memcpy(g_TraceSamples[0], samples.data(), samples.size() * sizeof(double));
    TraceSlot& slot = theApp.m_TraceSlot[0];
    slot.nPointCount = nPoints;
    // The instrument's trace keeps nothing of a file the slot held before.
    slot.FileValues = TraceFileValues{};
    // Nor any event table: the instrument sends the curve without one, and
    // events added to the curve before belong to that curve.
    slot.bHasEvents = 0;
    ClearTraceEvents(slot);
    // The length is kept in metres, as for every trace (a new index rescales
    // it and chooses the axis unit from it); the X range is in km.
    slot.dTraceLength = dDistanceKm * 1000.0;
    slot.Params.dFullXEnd = dDistanceKm;
    slot.Params.dFullXStart = 0.0;
    // Its X is in km, whatever unit the slot's earlier trace had.
    slot.bKmUnit = 1;
    // The spacing the download gives (its distance over its points) as the
    // sampling rate the slope fits and sample distances go by.
    slot.Params.nSampleStep = 1;
    slot.fSamplingRate = SamplingRateOfSpacing(dDistanceKm * 1000.0 / nPoints, SlotIndex(slot));
    // The curve comes with no range: the one a sampling read (a measurement's
    // start) left in slot 0 belongs to that measurement. The form, the
    // printed header and a save all take the range from here.
    slot.Params.nRange = 0;

    if (TraceWindow* view = theApp.m_pTraceWindow) view->ShowDownloadedTrace();
    slot.Params.nSlotState = 1;
}
