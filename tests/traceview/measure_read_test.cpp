// The remote measurement's reads from the simulated instrument: the status
// with the finished trace into the current slot, and the instrument's event
// table.
#include <cmath>

#include "measurefixture.h"
#include "platform/core/text.h"

using namespace mt;

namespace {

// Metres per sample times the tenth-MHz rate and the refractive index: half the speed of light in
// those units. A point lies at kScale * point / (rate10 * index) metres, so 20000 samples at 1600
// and 1.4668 give about 12774 m.
constexpr double kScale = 2.99792458458 * 500.0;

// One 25-byte event record as the instrument sends it.
std::string Record(uint8_t type, uint16_t point, float loss, float reflectance, float slope,
                   float section, float total, uint16_t end) {
    // Type 1 byte, point 2, five floats 20, end point 2. The 16-bit values go low byte first, and
    // the floats keep the machine's own byte order.
    std::string r(1, static_cast<char>(type));
    r += static_cast<char>(point & 0xFF);
    r += static_cast<char>(point >> 8);
    for (float f : {loss, reflectance, slope, section, total}) r += FloatBytes(f);
    r += static_cast<char>(end & 0xFF);
    r += static_cast<char>(end >> 8);
    return r;
}

class MeasureRead : public MeasureTest {
protected:
    // A finished trace of points samples at rate10 (0.1 MHz) in the
    // instrument; the slot's index at its wavelength set to index.
    void Trace(int points, int rate10, double index) {
        // The simulator's state and the slot must both be set: the rate comes from the instrument,
        // but the index comes from the slot. Without either one, no distance can be worked out.
        sim.Update([&](otdrsim::InstrumentState& s) {
            s.MakeTrace(points);
            s.samplingRate10 = rate10;
            s.slopeParameter = 1.0f;
        });
        Slot().Params.byWavelength = 0;
        Slot().Params.dRefractiveIndex[0] = index;
    }
    // A finished trace read as a tick reads it (variant 0, answer "Y").
    void ReadTrace() {
        std::string points;
        // A failed ASSERT leaves just this helper, so the calling test would go on after it.
        ASSERT_EQ(view->ReadSamplingData(&points), 1);
    }
    // An event count answer and packets of records.
    void Events(int count, const std::vector<std::vector<std::string>>& packets) {
        // Three hex digits of event count, then one of packet count: 5 events in 2 packets give
        // "0052". The count is passed apart from the packets, so a test can make the two disagree.
        Reply(k1100, platform::Format("%03x%x", count, static_cast<int>(packets.size())));
        for (size_t p = 0; p < packets.size(); ++p) {
            std::string records;
            for (const std::string& r : packets[p]) records += r;
            // A packet body has a fixed size of 1500 bytes, room for 60 records of 25. Short
            // packets are padded with zeros, and a 61st record is cut off.
            records.resize(1500, '\0');
            Reply(k1101, platform::Format("%x%02x", static_cast<int>(p),
                                          static_cast<int>(packets[p].size())) +
                             records);
        }
    }
    // The slot's events marked so that a read that stores nothing shows.
    void MarkEvents() {
        // Neither the count 2 nor the point 4321 occurs in the replies of the tests that use these
        // marks, so a stored event could not pass for them.
        Slot().nEventCount = Slot().nShownEventCount = Slot().nOrigEventCount = 2;
        Slot().Events[0].wPoint = 4321;
        Slot().OrigEvents[0].wPoint = 4321;
        Slot().bHasEvents = 0;
    }
    // Goes with MarkEvents: both the working events and the original ones must still hold the
    // marks, so a read that fails halfway may not have touched either list.
    void ExpectEventsMarked() {
        EXPECT_EQ(Slot().nEventCount, 2);
        EXPECT_EQ(Slot().nOrigEventCount, 2);
        EXPECT_EQ(Slot().Events[0].wPoint, 4321);
        EXPECT_EQ(Slot().OrigEvents[0].wPoint, 4321);
        EXPECT_EQ(Slot().bHasEvents, 0);
    }
};

// One trace comes out above 10 km and one just below it, so both the kilometre and the metre form
// of length, axis end and unit text are run.
TEST_F(MeasureRead, FinishedTraceIntoTheCurrentSlot) {
    struct Case {
        int points;
        double index;
        double length;
        const char* unit;
        int km;
    };
    // The instrument's range agrees with the trace: 20 km and 10 km.
    for (const Case& c :
         {Case{20000, 1.4668, 12774.0, "km", 1}, Case{16000, 1.5, 9993.0, "m", 0}}) {
        Trace(c.points, 1600, c.index);
        // The slot held another maker's file: the trace is the instrument's now.
        Slot().FileValues.bForeign = true;
        // 7 is a marker: the read has to put -1 here, along with clearing bForeign.
        Slot().FileValues.nFileEndPoint = 7;
        sim.Update(
            [&](otdrsim::InstrumentState& s) { s.sampling.distanceRange = c.km ? "3" : "2"; });
        sim.ClearRequests();
        // The draw counts are taken before the read, so the later comparisons prove that this read
        // redrew both the screen and the report.
        const int screenDraws = view->m_gdiScreen.GetDrawCount();
        const int reportDraws = view->m_gdiReport.GetDrawCount();
        std::string points;
        ASSERT_EQ(view->ReadSamplingData(&points), 1);
        // The point count comes back as the instrument's four hex digits: 20000 is "4e20".
        EXPECT_EQ(points, platform::Format("%04x", c.points));
        EXPECT_EQ(Slot().nPointCount, c.points);
        EXPECT_FALSE(Slot().FileValues.bForeign);
        EXPECT_EQ(Slot().FileValues.nFileEndPoint, -1);
        EXPECT_NEAR(Slot().dTraceLength, c.length, 1.0);
        EXPECT_EQ(Slot().bKmUnit, c.km);
        EXPECT_NEAR(Slot().Params.dFullXEnd, c.km ? c.length / 1000 : c.length, c.km ? 0.001 : 1.0);
        EXPECT_EQ(view->m_gdiScreen.GetXUnit(), std::string(" ") + c.unit);
        EXPECT_EQ(view->m_gdiReport.GetXUnit(), std::string(" ") + c.unit);
        EXPECT_EQ(view->m_gdiScreen.GetYUnit(), " dB");
        EXPECT_FLOAT_EQ(Slot().fSamplingRate, 160.0f);
        EXPECT_EQ(view->m_nSampleRate10, 1600);
        // The instrument's samples are whole thousandths of a dB and the program's are dB, hence
        // the division by 1000 below.
        const std::vector<int32_t> samples = sim.State().samples;
        for (int k : {0, 1, c.points / 2, c.points - 1})
            EXPECT_DOUBLE_EQ(g_TraceSamples[0][k], samples[static_cast<size_t>(k)] / 1000.0) << k;
        // A 1090 request brings 1000 samples, so 20 requests are expected for 20000 points and 16
        // for 16000.
        EXPECT_EQ(SentTo("1090").size(), static_cast<size_t>(c.points / 1000));
        EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_MK1));
        EXPECT_EQ(view->m_bTraceShown, 1);
        EXPECT_GT(view->m_gdiScreen.GetDrawCount(), screenDraws);
        EXPECT_GT(view->m_gdiReport.GetDrawCount(), reportDraws);
        EXPECT_EQ(theApp.m_TraceSlot[0].Params.nSlotState, 1);
        // The parameters were read after the trace.
        EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), c.km ? "20 km" : "10 km");
    }
    EXPECT_TRUE(messages.Calls().empty());
}

TEST_F(MeasureRead, StatusOfEachAnswer) {
    Trace(2000, 1600, 1.5);
    struct Case {
        int variant;
        const char* payload;  // null: the request fails
        int status;
        bool traceRead;
    };
    // Variant 0 answers with a letter alone, variant 1 with a letter and two status digits. The
    // digits become the status after "Y" and "N", but "Y00", an unknown letter or a failed request
    // gives 10. "E00" gives 9 and still has the trace read.
    const Case cases[] = {
        {0, "Y", 1, true},     {0, "N", 0, false},   {0, nullptr, 10, false}, {1, "Y02", 2, true},
        {1, "E00", 9, true},   {1, "N00", 0, false}, {1, "N05", 5, false},    {1, "Y00", 10, false},
        {1, "Q01", 10, false}, {1, "N06", 6, false}, {1, nullptr, 10, false},
    };
    for (const Case& c : cases) {
        theApp.m_byProtocolVariant = static_cast<uint8_t>(c.variant);
        if (c.payload)
            Reply(k1120, c.payload);
        else
            Fail("1120");
        // Requests are cleared for each row, so the 1080 count below tells whether this row's
        // answer started a trace read.
        sim.ClearRequests();
        std::string points;
        EXPECT_EQ(view->ReadSamplingData(&points), c.status) << c.variant << c.payload;
        EXPECT_EQ(SentTo("1080").size(), c.traceRead ? 1u : 0u) << c.variant << c.payload;
    }
    // A failed trace read after a ready answer.
    theApp.m_byProtocolVariant = 0;
    // No 1120 reply is planned here, so the simulator itself reports its finished trace and the
    // read goes on to 1080. The failure there gives 0 in variant 0, but 10 in variant 1 below.
    Fail("1080");
    std::string points;
    EXPECT_EQ(view->ReadSamplingData(&points), 0);
    theApp.m_byProtocolVariant = 1;
    Reply(k1120, "Y01");
    Fail("1080");
    EXPECT_EQ(view->ReadSamplingData(&points), 10);
}

TEST_F(MeasureRead, ZeroDivisorsAndFailedPacketsLeaveTheSlotAsItWas) {
    struct Case {
        const char* what;
        int rate10;
        double index;
        int failingPacket;  // -1: none
    };
    // Rate and index are both divisors in the distance formula, so zero in either must stop the
    // read. The third row has good divisors and fails in the middle of the transfer instead.
    const Case cases[] = {
        {"rate 0", 0, 1.5, -1}, {"index 0", 1600, 0.0, -1}, {"packet", 1600, 1.5, 2}};
    for (const Case& c : cases) {
        Trace(5000, c.rate10, c.index);
        // The whole sample buffer gets a known value, so that samples written by a read that then
        // fails would show.
        for (int k = 0; k < TRACE_MAX_SAMPLES; ++k) g_TraceSamples[0][k] = 7.0;
        Slot().nPointCount = 123;
        Slot().dTraceLength = 4.5;
        MarkEvents();
        if (c.failingPacket >= 0) {
            otdrsim::FaultPlan plan;
            plan.code = "1090";
            // Two packets pass and the third gets a wrong echo, so three of the five requests for
            // 5000 points are sent. With a zero divisor none is sent.
            plan.skip = c.failingPacket;
            plan.wrongEcho = true;
            sim.AddFault(plan);
        }
        sim.ClearRequests();
        messages.Clear();
        std::string points;
        EXPECT_EQ(view->ReadSamplingData(&points), 0) << c.what;
        EXPECT_EQ(SentTo("1090").size(), c.failingPacket < 0 ? 0u : 3u) << c.what;
        // The view takes over the rate even when the read fails, unlike the slot's values checked
        // below.
        EXPECT_EQ(view->m_nSampleRate10, c.rate10) << c.what;
        EXPECT_EQ(Slot().nPointCount, 123) << c.what;
        EXPECT_EQ(Slot().dTraceLength, 4.5) << c.what;
        // In the packet case the first 1000 samples had already arrived, yet sample 0 is
        // unchanged: samples reach the slot only once the whole trace is in.
        EXPECT_EQ(g_TraceSamples[0][0], 7.0) << c.what;
        EXPECT_EQ(g_TraceSamples[0][4999], 7.0) << c.what;
        // The event read below is refused because of a zero rate or index, which the packet case
        // does not have.
        if (c.failingPacket >= 0) continue;
        view->ReadInstrumentEvents(0);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to read data!"}) << c.what;
        // The refusal comes before the count is even asked for.
        EXPECT_TRUE(SentTo("1100").empty()) << c.what;
        ExpectEventsMarked();
    }
    sim.ClearFaults();
}

TEST_F(MeasureRead, EventPacketsFillTheSlotFromEachPacketsStart) {
    struct Case {
        int points;
        double index;
        const char* unit;
    };
    for (const Case& c : {Case{16000, 1.5, "m"}, Case{20000, 1.4668, "km"}}) {
        Trace(c.points, 1600, c.index);
        // The trace has to be read first: it gives the view the sampling rate from which the event
        // distances are worked out.
        ReadTrace();
        const double n = Slot().Params.dRefractiveIndex[Slot().Params.byWavelength];
        const std::vector<uint16_t> at = {100, 2000, 5000, 9000, 15000};
        // The split of three and two records makes event 3 come from the first byte of the second
        // packet. An offset carried on from the first packet would read padding instead.
        Events(5, {{Record(1, at[0], 0.5f, -40.0f, 0.2f, 1.0f, 0.5f, 110),
                    Record(0, at[1], 0.25f, 0.0f, 0.3f, 2.0f, 0.75f, 2010),
                    Record(1, at[2], 0.125f, -45.0f, 0.4f, 3.0f, 0.875f, 5010)},
                   {Record(2, at[3], -0.1f, 0.0f, 0.5f, 4.0f, 0.775f, 9010),
                    Record(3, at[4], 0.0f, -20.0f, 0.6f, 5.0f, 0.775f, 15010)}});
        messages.Clear();
        view->ReadInstrumentEvents(0);
        EXPECT_TRUE(messages.Calls().empty()) << messages.Last();
        EXPECT_EQ(Slot().bHasEvents, 1);
        EXPECT_EQ(Slot().nEventCount, 5);
        // The threshold pass ran on them: the 0.25 dB splice is below the
        // 0.43 dB limit of [LIMIT].
        EXPECT_EQ(Slot().nShownEventCount, 4);
        // A hidden event stays in Events and is left out of ShownEvents. The second shown entry
        // therefore has nIndex 2, its place in the full list.
        EXPECT_EQ(Slot().Events[1].bShown, 0);
        EXPECT_EQ(Slot().ShownEvents[1].nIndex, 2);
        EXPECT_EQ(Slot().nOrigEventCount, 5);
        const uint8_t types[] = {1, 0, 1, 2, 3};
        for (int i = 0; i < 5; ++i) {
            const TraceEvent& e = Slot().OrigEvents[static_cast<size_t>(i)];
            EXPECT_EQ(e.nIndex, i);
            EXPECT_EQ(e.byType, types[i]);
            EXPECT_EQ(e.byOrigType, types[i]);
            EXPECT_EQ(e.wPoint, at[static_cast<size_t>(i)]);
            EXPECT_EQ(e.wEndPoint, at[static_cast<size_t>(i)] + 10);
            // Distances are in metres whatever unit is shown: point 2000 at index 1.5 gives about
            // 1249.135 m.
            EXPECT_NEAR(e.dDistance, kScale * at[static_cast<size_t>(i)] / (1600 * n), 1e-6);
        }
        EXPECT_FLOAT_EQ(Slot().OrigEvents[2].fReflectance, -45.0f);
        EXPECT_FLOAT_EQ(Slot().OrigEvents[3].fSpliceLoss, -0.1f);
        EXPECT_FLOAT_EQ(Slot().OrigEvents[4].fSection, 5.0f);
        const double last = kScale * at[4] / (1600 * n);
        // The unit follows the trace's length, not the last event's distance. The longer trace
        // shows 9.581km, though that event lies below 10 km; the shorter one shows 9368.514m.
        EXPECT_EQ(view->ItemText(IDC_WAVE_TOTAL_LENGTH),
                  std::string(c.unit) == "m" ? platform::Format("%.3fm", last)
                                             : platform::Format("%.3fkm", last / 1000));
    }
}

TEST_F(MeasureRead, EventCountsThatDoNotHoldLeaveTheEventsAsTheyWere) {
    Trace(16000, 1600, 1.5);
    ReadTrace();
    const std::string r = Record(0, 10, 0, 0, 0, 0, 0, 20);
    struct Case {
        const char* what;
        int count;
        std::vector<std::vector<std::string>> packets;
        const char* message;
    };
    // The packets are well formed, so it is the count that fails: 5 announced but 4 sent, 201 for
    // the slot, or 61 records where 1500 bytes hold 60. A count of zero is no read failure and has
    // a message of its own.
    const Case cases[] = {
        {"none", 0, {}, "No event!"},
        {"fewer arrived", 5, {{r, r, r}, {r}}, "Failed to read data!"},
        {"more than the slot holds", 201, {{r}}, "Failed to read data!"},
        {"more than a packet holds", 61, {std::vector<std::string>(61, r)}, "Failed to read data!"},
    };
    for (const Case& c : cases) {
        MarkEvents();
        Events(c.count, c.packets);
        messages.Clear();
        view->ReadInstrumentEvents(0);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message}) << c.what;
        ExpectEventsMarked();
        // A read that stops early can leave planned 1101 replies unused, and they would answer the
        // next row's requests.
        sim.ClearFaults();
    }
    // A failed packet.
    MarkEvents();
    // "0031" announces three events in one packet, a count that holds, so the failure comes from
    // the packet request alone.
    Reply(k1100, "0031");
    Fail("1101");
    messages.Clear();
    view->ReadInstrumentEvents(0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to read data!"});
    ExpectEventsMarked();
}

TEST_F(MeasureRead, EventCountWaitsWhileTheInstrumentIsBusy) {
    Trace(16000, 1600, 1.5);
    ReadTrace();
    sim.Update([](otdrsim::InstrumentState& s) {
        s.events = {otdrsim::EventRecord{1, 3000, 0.5f, -40, 0.2f, 1, 0.5f, 3010}};
        // Two busy answers and then the count make the three requests expected below.
        s.eventBusyLeft = 2;
    });
    sim.ClearRequests();
    const unsigned long ms = Elapsed([&] { view->ReadInstrumentEvents(0); });
    EXPECT_EQ(SentTo("1100").size(), 3u);
    // 1000 ms after each request.
    EXPECT_GE(ms, 3u * 1000u);
    EXPECT_EQ(Slot().nEventCount, 1);
    EXPECT_TRUE(messages.Calls().empty());

    // "WAIT" for 40 s ends the read as a time-out.
    MarkEvents();
    // Far more busy answers than the read can use up, so only the time limit can end it.
    sim.Update([](otdrsim::InstrumentState& s) { s.eventBusyLeft = 1000; });
    sim.ClearRequests();
    // Each look at the clock moves it on 15 s, so three steps make 45 s and pass the limit after
    // three requests, without a real wait of 40 s.
    platform::SetClockForTests([this] { return now += 15; });
    view->ReadInstrumentEvents(0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Timeout"});
    EXPECT_EQ(SentTo("1100").size(), 3u);
    ExpectEventsMarked();
}

}  // namespace
