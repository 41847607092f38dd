// otdr-sim: the simulated instrument on its own, so the program can be tried
// without an instrument. It listens on 127.0.0.1 only.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "instrumentsim.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

int Usage(const char* program) {
    std::fprintf(
        stderr,
        "Usage: %s [--port N] [--model NAME]\n"
        "  --port N      TCP and UDP port on 127.0.0.1 (default 5888; 0 picks a free one)\n"
        "  --model NAME  model name the instrument reports (default SK7710)\n",
        program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long port = 5888;
    std::string model = "SK7710";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (!end || *end || port < 0 || port > 65535) return Usage(argv[0]);
        } else if (arg == "--model" && i + 1 < argc) {
            model = argv[++i];
        } else {
            return Usage(argv[0]);
        }
    }

    otdrsim::InstrumentSim sim(otdrsim::InstrumentState::ForModel(model));
    if (!sim.Start(static_cast<uint16_t>(port))) {
        std::fprintf(stderr, "otdr-sim: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("Simulated instrument %s listening on 127.0.0.1:%u (TCP and UDP).\n", model.c_str(),
                static_cast<unsigned>(sim.Port()));
    std::printf("Press Ctrl+C to stop it.\n");
    std::fflush(stdout);
    while (!g_stop) ::pause();
    sim.Stop();
    std::printf("Stopped.\n");
    return 0;
}
