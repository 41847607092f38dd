// otdr-sim: the simulated instrument on its own, so the program can be tried
// without an instrument. It listens on 127.0.0.1 only.
#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "instrumentsim.h"

namespace {

// The signals that stop the simulator: Ctrl+C and a plain kill.
sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// Waits until a stop signal comes. The signals are blocked in every thread
// (the server threads inherit the mask), so one sent to the process stays
// pending until this wait takes it, whichever thread the system would have
// chosen and whatever stopped and continued the process meanwhile.
void WaitForStopSignal(const sigset_t& set) {
    int taken = 0;
    while (sigwait(&set, &taken) != 0) {
    }
}

// A decimal number from 0 to most, the whole of text.
bool Number(const char* text, long most, long* value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || errno != 0 || v < 0 || v > most) return false;
    *value = v;
    return true;
}

int Usage(const char* program) {
    std::fprintf(
        stderr,
        "Usage: %s [--port N] [--model NAME] [--generation older|newer]\n"
        "          [--piece-bytes N [--piece-pause MS]]\n"
        "  --port N        TCP and UDP port on 127.0.0.1 (default 5888; 0 picks a free one)\n"
        "  --model NAME    model name the instrument reports (default SK7710)\n"
        "  --generation G  instrument generation: older (zero-drift and distance packet\n"
        "                  count 1, no standby) or newer (count 4); RM5100 is older,\n"
        "                  RM6100 newer, any other model newer unless this says\n"
        "  --piece-bytes N  a slow link: every reply in pieces of N bytes (default 0:\n"
        "                  each reply whole)\n"
        "  --piece-pause MS the pause before each further piece (default 100)\n",
        program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread exists, so that every thread inherits the mask.
    const sigset_t stopSignals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    long port = 5888;
    std::string model = "SK7710";
    std::optional<otdrsim::Generation> generation;
    long pieceBytes = 0;
    long piecePause = 100;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (!end || *end || port < 0 || port > 65535) return Usage(argv[0]);
        } else if (arg == "--piece-bytes" && i + 1 < argc) {
            if (!Number(argv[++i], 10000, &pieceBytes)) return Usage(argv[0]);
        } else if (arg == "--piece-pause" && i + 1 < argc) {
            if (!Number(argv[++i], 600000, &piecePause)) return Usage(argv[0]);
        } else if (arg == "--model" && i + 1 < argc) {
            model = argv[++i];
        } else if (arg == "--generation" && i + 1 < argc) {
            std::string g = argv[++i];
            if (g == "older")
                generation = otdrsim::Generation::Older;
            else if (g == "newer")
                generation = otdrsim::Generation::Newer;
            else
                return Usage(argv[0]);
        } else {
            return Usage(argv[0]);
        }
    }

    otdrsim::InstrumentState state = otdrsim::InstrumentState::ForModel(model);
    if (generation) state.SetGeneration(*generation);
    const bool older = state.storage.zeroPackets == 1;
    otdrsim::InstrumentSim sim(std::move(state));
    sim.SetSlowLink({static_cast<size_t>(pieceBytes), static_cast<int>(piecePause)});
    if (!sim.Start(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "otdr-sim: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    const unsigned tcp = sim.Port();
    const unsigned udp = sim.UdpPort();
    std::printf("Simulated instrument %s (%s generation) ", model.c_str(),
                older ? "older" : "newer");
    if (udp == tcp)
        std::printf("listening on 127.0.0.1:%u (TCP and UDP).\n", tcp);
    else if (udp != 0)
        std::printf("listening on 127.0.0.1:%u (TCP); UDP port %u is taken, UDP on 127.0.0.1:%u.\n",
                    tcp, tcp, udp);
    else
        std::printf("listening on 127.0.0.1:%u (TCP only: no UDP port could be had).\n", tcp);
    if (pieceBytes > 0)
        std::printf("Every reply goes out in pieces of %ld bytes, %ld ms apart.\n", pieceBytes,
                    piecePause);
    std::printf("Press Ctrl+C to stop it.\n");
    std::fflush(stdout);
    WaitForStopSignal(stopSignals);
    sim.Stop();
    std::printf("Stopped.\n");
    return 0;
}
