// otdr-sim: the simulated instrument on its own, so the program can be tried
// without an instrument. It listens on 127.0.0.1 only.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "instrumentsim.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

int Usage(const char* program) {
    std::fprintf(
        stderr,
        "Usage: %s [--port N] [--model NAME] [--generation older|newer]\n"
        "  --port N        TCP and UDP port on 127.0.0.1 (default 5888; 0 picks a free one)\n"
        "  --model NAME    model name the instrument reports (default SK7710)\n"
        "  --generation G  instrument generation: older (zero-drift and distance packet\n"
        "                  count 1, no standby) or newer (count 4); RM5100 is older,\n"
        "                  RM6100 newer, any other model newer unless this says\n",
        program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long port = 5888;
    std::string model = "SK7710";
    std::optional<otdrsim::Generation> generation;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (!end || *end || port < 0 || port > 65535) return Usage(argv[0]);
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
    if (!sim.Start(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "otdr-sim: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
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
    std::printf("Press Ctrl+C to stop it.\n");
    std::fflush(stdout);
    while (!g_stop) ::pause();
    sim.Stop();
    std::printf("Stopped.\n");
    return 0;
}
