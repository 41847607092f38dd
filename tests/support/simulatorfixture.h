#pragma once
// The simulated instrument on 127.0.0.1 and the application's connection to
// it. Every exchange runs at the program's real time-outs: on a machine
// loaded five times over its cores, or on two cores, a reply can be held up
// for a second and more, and a time-out shortened for speed would then fail
// an exchange the test expects to pass. A test that waits out a time-out on
// purpose shortens it (ShortTimeOuts) for that stretch alone, where no reply
// is to be taken. Test programs that use it link instrument_sim.
#include <gtest/gtest.h>
#include <poll.h>

#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "instrumentsim.h"
#include "link/socketinterface.h"
#include "platform/core/timing.h"

// The time scale of a stretch in which every wait is to run out: 5000 ms
// time-outs become 1000 ms, 2000 ms become 400 ms.
constexpr double LINK_TEST_TIME_SCALE = 0.2;

// A real time in milliseconds that stands where `ms` of the instrument's time
// stands at LINK_TEST_TIME_SCALE: for fault delays and elapsed-time bounds,
// which are not scaled.
constexpr int ScaledForTests(int ms) {
    return static_cast<int>(ms * LINK_TEST_TIME_SCALE);
}

// While it lives, waits are shortened to LINK_TEST_TIME_SCALE: only for a
// stretch of a test in which no exchange is to succeed (a silent or cut
// reply), never one in which a reply is to be taken; the real times come
// back after it.
class ShortTimeOuts {
public:
    ShortTimeOuts() { platform::SetTimeScaleForTests(LINK_TEST_TIME_SCALE); }
    ~ShortTimeOuts() { platform::SetTimeScaleForTests(1.0); }
    ShortTimeOuts(const ShortTimeOuts&) = delete;
    ShortTimeOuts& operator=(const ShortTimeOuts&) = delete;
};

inline std::string Bytes(const char* text, size_t length) {
    return std::string(text, length);
}

// The requests the simulator received so far, each up to its NUL (keyword
// and values).
inline std::vector<std::string> SentTexts(const otdrsim::InstrumentSim& sim) {
    std::vector<std::string> texts;
    for (const std::string& r : sim.Requests()) texts.push_back(r.substr(0, r.find('\0')));
    return texts;
}

// The same requests by their four-digit codes.
inline std::vector<std::string> SentCodes(const otdrsim::InstrumentSim& sim) {
    std::vector<std::string> codes;
    for (const std::string& r : sim.Requests()) codes.push_back(r.substr(0, 4));
    return codes;
}

// The time scale in force now, as SetTimeScaleForTests took it.
inline double TimeScaleNow() {
    constexpr int probe = 1000000;
    return static_cast<double>(platform::ScaledMs(probe)) / probe;
}

// Waits until bytes that no exchange has taken wait on the application's
// connection: a reply, or a reply's rest, that came after its exchange gave
// up. A condition, not a time: limitMs only bounds a wait for bytes that
// never come. True when they came.
inline bool LateBytesCame(int limitMs = 30000) {
    pollfd p{static_cast<int>(theApp.m_Socket.m_hSocket), POLLIN, 0};
    return ::poll(&p, 1, limitMs) > 0;
}

// Connects the application to sim over TCP and names the instrument's model
// as the program's connect does, by the model query; false when either
// fails. The query is left out of the simulator's record. The connect is
// not what the tests that call this test: it runs at its real time-outs
// whatever scale the test has set, and the test's scale is put back after
// it.
inline bool ConnectAsTheProgramDoes(otdrsim::InstrumentSim& sim) {
    const double scale = TimeScaleNow();
    platform::SetTimeScaleForTests(1.0);
    bool named = false;
    if (theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()), SOCKET_FAMILY_INET,
                                  SOCKET_TYPE_STREAM))
        named = theApp.m_Command.ReadModelName(&theApp.m_strModel) != 0;
    platform::SetTimeScaleForTests(scale);
    sim.ClearRequests();
    return named;
}

class SimulatorTest : public ::testing::Test {
protected:
    explicit SimulatorTest(const std::string& model = "SK7710")
        : sim(otdrsim::InstrumentState::ForModel(model)) {}

    void SetUp() override {
        platform::SetTimeScaleForTests(1.0);
        ASSERT_TRUE(sim.Start(0));
    }
    void TearDown() override {
        theApp.m_Socket.StopComm();
        sim.Stop();
        platform::SetTimeScaleForTests(1.0);
    }

    std::string Port() const { return std::to_string(sim.Port()); }

    // From now on every reply comes in pieces of bytesPerPiece bytes,
    // pauseMs (real milliseconds) apart: a slow link.
    void PlaySlowLink(size_t bytesPerPiece, int pauseMs) {
        sim.SetSlowLink({bytesPerPiece, pauseMs});
    }

    std::vector<std::string> Sent() const { return SentTexts(sim); }
    std::vector<std::string> Codes() const { return SentCodes(sim); }

    otdrsim::InstrumentSim sim;
};

// The same, with theApp.m_Socket connected over TCP.
class ConnectedTest : public SimulatorTest {
protected:
    using SimulatorTest::SimulatorTest;

    void SetUp() override {
        SimulatorTest::SetUp();
        ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
        theApp.m_byCurSlot = 0;
    }
    void TearDown() override {
        SimulatorTest::TearDown();
        theApp.m_strModel.clear();
    }

    // The next reply to requests whose keyword starts with code is exactly
    // bytes.
    void Script(const std::string& code, const std::string& bytes) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        plan.reply = bytes;
        sim.AddFault(plan);
    }

    // Milliseconds that f takes.
    template <class F>
    static unsigned long Elapsed(F f) {
        unsigned long start = platform::GetTickCount();
        f();
        return platform::GetTickCount() - start;
    }

    COTDRCommand& command = theApp.m_Command;
};
