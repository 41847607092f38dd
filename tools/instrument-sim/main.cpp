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
#include <vector>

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

// The requests a fault option names: a keyword's beginning ("3040"), or a
// whole keyword and the beginning of its argument ("1260RCURvedatas?0002").
void NameRequests(const std::string& request, otdrsim::FaultPlan* plan) {
    const size_t mark = request.find('?');
    plan->code = request.substr(0, mark == std::string::npos ? request.size() : mark + 1);
    plan->argument = mark == std::string::npos ? std::string() : request.substr(mark + 1);
}

// A fault option's value "REQUEST:VALUE" split at its last ':' (keywords and
// arguments hold colons of their own); false when either part is empty.
bool SplitFault(const std::string& text, std::string* request, std::string* value) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
    *request = text.substr(0, colon);
    *value = text.substr(colon + 1);
    return true;
}

// The plan of one fault option (--fault-nul, --fault-letters, --fault-number,
// --fault-pause, --fault-pad or --fault-close) with its value; none when the
// value is malformed. Each spoils every reply to the requests it names.
std::optional<otdrsim::FaultPlan> FaultOfOption(const std::string& option,
                                                const std::string& text) {
    constexpr long kMostOffset = 100000;
    std::string request, value;
    if (!SplitFault(text, &request, &value)) return std::nullopt;
    otdrsim::FaultPlan plan;
    plan.times = -1;
    NameRequests(request, &plan);
    long offset = 0;
    if (option == "--fault-number") {
        plan.answerAs = value;
    } else if (option == "--fault-pause") {
        // OFFSET,MS: the first OFFSET bytes, then the rest after MS.
        constexpr long kMostPauseMs = 600000;
        const size_t comma = value.find(',');
        long pauseMs = 0;
        if (comma == std::string::npos ||
            !Number(value.substr(0, comma).c_str(), kMostOffset, &offset) || offset < 1 ||
            !Number(value.c_str() + comma + 1, kMostPauseMs, &pauseMs))
            return std::nullopt;
        plan.splitAt = static_cast<size_t>(offset);
        plan.splitDelayMs = static_cast<int>(pauseMs);
    } else if (option == "--fault-pad") {
        // LENGTH[,MS]: padded with NULs to LENGTH bytes, the padding after MS.
        constexpr long kMostPauseMs = 600000;
        const size_t comma = value.find(',');
        long pauseMs = 0;
        if (!Number(value.substr(0, comma).c_str(), kMostOffset, &offset) ||
            (comma != std::string::npos &&
             !Number(value.c_str() + comma + 1, kMostPauseMs, &pauseMs)))
            return std::nullopt;
        plan.padTo = static_cast<size_t>(offset);
        plan.padPauseMs = static_cast<int>(pauseMs);
    } else if (option == "--fault-letters") {
        const size_t comma = value.find(',');
        long count = 1;
        if (comma != std::string::npos && !Number(value.c_str() + comma + 1, kMostOffset, &count))
            return std::nullopt;
        if (count < 1 || !Number(value.substr(0, comma).c_str(), kMostOffset, &offset))
            return std::nullopt;
        plan.lettersAt = static_cast<size_t>(offset);
        plan.lettersCount = static_cast<size_t>(count);
    } else if (!Number(value.c_str(), kMostOffset, &offset)) {
        return std::nullopt;
    } else if (option == "--fault-nul") {
        plan.nulAt = static_cast<size_t>(offset);
    } else {  // --fault-close
        plan.closeConnection = true;
        plan.splitAt = static_cast<size_t>(offset);
    }
    return plan;
}

bool IsFaultOption(const std::string& arg) {
    return arg == "--fault-nul" || arg == "--fault-letters" || arg == "--fault-number" ||
           arg == "--fault-close" || arg == "--fault-pause" || arg == "--fault-pad";
}

// What a fault plan does, for the start-up lines.
std::string Describe(const otdrsim::FaultPlan& plan) {
    const std::string who =
        "each reply to " + plan.code + (plan.argument.empty() ? "" : plan.argument);
    if (plan.nulAt) return "a NUL at byte " + std::to_string(*plan.nulAt) + " of " + who;
    if (plan.lettersAt)
        return std::to_string(plan.lettersCount) + " letter(s) from byte " +
               std::to_string(*plan.lettersAt) + " of " + who;
    if (plan.answerAs) return who + " answered as for argument " + *plan.answerAs;
    if (plan.padTo)
        return who + " padded with NULs to " + std::to_string(plan.padTo) + " bytes" +
               (plan.padPauseMs > 0
                    ? ", the padding after a pause of " + std::to_string(plan.padPauseMs) + " ms"
                    : std::string());
    if (!plan.closeConnection)
        return who + " paused for " + std::to_string(plan.splitDelayMs) + " ms after " +
               std::to_string(plan.splitAt) + " bytes";
    return who + " cut by a close after " + std::to_string(plan.splitAt) + " bytes";
}

// The bytes a reply ending's name stands for; false for an unknown name.
bool EndingBytes(const std::string& name, std::string* bytes) {
    struct Ending {
        const char* name;
        std::string bytes;
    };
    const Ending endings[] = {{"none", ""},
                              {"nul", std::string(1, '\0')},
                              {"nul-crlf", std::string("\0\r\n", 3)},
                              {"crlf", "\r\n"},
                              {"blanks", "  "}};
    for (const Ending& e : endings) {
        if (name != e.name) continue;
        *bytes = e.bytes;
        return true;
    }
    return false;
}

// The value of --reply-ending, "[REQUEST:]KIND": the ending's bytes and the
// keyword beginning of the requests whose replies end so ("" for all).
bool ReplyEndingOfOption(const std::string& text, std::string* bytes, std::string* code) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        code->clear();
        return EndingBytes(text, bytes);
    }
    if (colon == 0) return false;
    *code = text.substr(0, colon);
    return EndingBytes(text.substr(colon + 1), bytes);
}

int Usage(const char* program) {
    std::fprintf(
        stderr,
        "Usage: %s [--port N] [--model NAME] [--generation older|newer]\n"
        "          [--piece-bytes N [--piece-pause MS]] [--fault-... REQUEST:VALUE]...\n"
        "  --port N        TCP and UDP port on 127.0.0.1 (default 5888; 0 picks a free one)\n"
        "  --model NAME    model name the instrument reports (default SK7710)\n"
        "  --generation G  instrument generation: older (zero-drift and distance packet\n"
        "                  count 1, no standby) or newer (count 4); RM5100 is older,\n"
        "                  RM6100 newer, any other model newer unless this says\n"
        "  --piece-bytes N  a slow link: every reply in pieces of N bytes (default 0:\n"
        "                  each reply whole)\n"
        "  --piece-pause MS the pause before each further piece (default 100)\n"
        "  --reply-ending [REQUEST:]KIND\n"
        "                  every reply (or each reply to REQUEST) ends with KIND: none,\n"
        "                  nul, nul-crlf, crlf or blanks (default none)\n"
        "Replies with a fault (each option may repeat; the first that names a request\n"
        "spoils every reply to it). REQUEST is a keyword's beginning (3040) or a whole\n"
        "keyword and the beginning of its argument (1260RCURvedatas?0002):\n"
        "  --fault-nul REQUEST:OFFSET   a NUL in place of the reply's byte OFFSET\n"
        "  --fault-letters REQUEST:OFFSET[,COUNT]\n"
        "                  the letter z in place of COUNT bytes (default 1) from OFFSET\n"
        "  --fault-number REQUEST:ARGUMENT\n"
        "                  the reply as though the argument began with ARGUMENT\n"
        "                  (another packet's, row's or block's number)\n"
        "  --fault-pause REQUEST:OFFSET,MS\n"
        "                  the first OFFSET bytes of the reply, the rest after MS\n"
        "  --fault-pad REQUEST:LENGTH[,MS]\n"
        "                  the reply padded with NULs to LENGTH bytes; with MS the\n"
        "                  padding only after a pause of MS at the reply's own end\n"
        "  --fault-close REQUEST:OFFSET the first OFFSET bytes of the reply, then a close\n"
        "Offsets count from 0, the first byte of the echo.\n",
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
    std::vector<otdrsim::FaultPlan> faults;
    std::string ending, endingCode;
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
        } else if (arg == "--reply-ending" && i + 1 < argc) {
            if (!ReplyEndingOfOption(argv[++i], &ending, &endingCode)) return Usage(argv[0]);
        } else if (IsFaultOption(arg) && i + 1 < argc) {
            std::optional<otdrsim::FaultPlan> plan = FaultOfOption(arg, argv[++i]);
            if (!plan) return Usage(argv[0]);
            faults.push_back(std::move(*plan));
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
    sim.SetReplyEnding(ending, endingCode);
    for (const otdrsim::FaultPlan& plan : faults) sim.AddFault(plan);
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
    if (!ending.empty())
        std::printf("%s ends with %zu byte(s) of its own ending.\n",
                    endingCode.empty() ? "Every reply" : ("Each reply to " + endingCode).c_str(),
                    ending.size());
    for (const otdrsim::FaultPlan& plan : faults)
        std::printf("Fault: %s.\n", Describe(plan).c_str());
    std::printf("Press Ctrl+C to stop it.\n");
    std::fflush(stdout);
    WaitForStopSignal(stopSignals);
    sim.Stop();
    std::printf("Stopped.\n");
    return 0;
}
