// The instrument link against the in-process simulated instrument on
// loopback: handshake round trips, and fetching a whole 65,535-sample trace
// with its 1090 packets.
#include <benchmark/benchmark.h>

#include <string>

#include "appstate/verdanex.h"
#include "instrumentsim.h"
#include "link/otdrcommand.h"
#include "link/socketinterface.h"
#include "plainpingpong.h"

namespace {

// Holds one simulator and the program's global socket for one benchmark run. ok is true only when
// both steps succeed: the && starts the simulator first, so its port is read only after a
// successful start.
struct Connected {
    explicit Connected(int points) : sim(otdrsim::InstrumentState::ForModel("SK7710", points)) {
        ok = sim.Start(0) && theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                                       SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM);
    }
    ~Connected() {
        // The client end closes before the simulator stops. The socket belongs to theApp and
        // outlives this object, so it has to be closed here.
        theApp.m_Socket.StopComm();
        sim.Stop();
    }
    otdrsim::InstrumentSim sim;
    bool ok = false;
};

void BM_HandshakeRoundTrip(benchmark::State& state) {
    Connected link(16000);
    if (!link.ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    for (auto _ : state) {
        if (theApp.m_Command.Handshake() != 1) {
            state.SkipWithError("handshake failed");
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
    }
    // kIsRate divides the count by the measured time: 1,000 iterations in 0.5 s show as 2,000 per
    // second.
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time counts here, since waiting for a reply uses hardly any CPU time.
BENCHMARK(BM_HandshakeRoundTrip)->UseRealTime();

// The anchor: the same bytes as a handshake (a 17-byte request, a 14-byte
// echo) exchanged by two plain blocking sockets, nothing else in the way.
void BM_PlainPingPong(benchmark::State& state) {
    benchpp::PlainPingPong peer(17, 14);
    if (!peer.ok()) {
        state.SkipWithError("loopback not reachable");
        return;
    }
    for (auto _ : state) {
        if (!peer.RoundTrip()) {
            state.SkipWithError("round trip failed");
            break;
        }
    }
    state.counters["round_trips_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainPingPong)->UseRealTime();

// One iteration asks for the packet count and then fetches each packet in turn; the payloads are
// dropped, so decoding them into a trace is not timed.
void BM_FetchTrace65535(benchmark::State& state) {
    Connected link(65535);
    if (!link.ok) {
        state.SkipWithError("simulator not reachable");
        return;
    }
    COTDRCommand& command = theApp.m_Command;
    theApp.m_byCurSlot = 0;
    int packets = 0;
    for (auto _ : state) {
        std::string packSum, rate, points, resolution;
        float slope = 0;
        if (command.ReadSamplingPacksumEx(&packSum, &rate, &points, &resolution, &slope) != 1) {
            state.SkipWithError("packet count failed");
            break;
        }
        // The count arrives as hexadecimal text: 442 stands for 1,090 packets.
        packets = theApp.m_Util.HexToInt(packSum);
        for (int p = 0; p < packets; ++p) {
            std::string payload;
            if (command.ReadSamplingData(theApp.m_Util.IntToStr(p, 16, 4), &payload) != 1) {
                state.SkipWithError("packet failed");
                // A break would leave only the packet loop and start the next iteration; returning
                // ends the run, and link still disconnects.
                return;
            }
        }
    }
    state.counters["packets"] = packets;
    state.counters["samples"] = 65535;
}
BENCHMARK(BM_FetchTrace65535)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
