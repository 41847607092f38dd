// The port-reflection calibration: the worker thread that follows it reports
// in the dialog through the GUI thread while the dialog stays responsive.
// Every window and message-box call is checked to run on the GUI thread.
#include <gtest/gtest.h>

#include "calibration/autoamendfixture.h"
#include "platform/core/timing.h"
#include "support/eventpump.h"

using namespace aat;

namespace {

bool Ended(const CAutoAmend&) {
    return theApp.m_bAutoAmendBusy == 0;
}

// Limits scaled apart from the time-outs for one test.
class LimitScale {
public:
    explicit LimitScale(double factor) { platform::SetLimitScaleForTests(factor); }
    ~LimitScale() { platform::SetLimitScaleForTests(-1.0); }
    LimitScale(const LimitScale&) = delete;
    LimitScale& operator=(const LimitScale&) = delete;
};

}  // namespace

class PortReflectTest : public AutoAmendTest {
protected:
    // The instrument reports the end after polls answers "N".
    void RunTakes(int polls, int da, int ad, bool fails = false) {
        sim.Update([=](otdrsim::InstrumentState& s) {
            s.storage.portReflect.polls = polls;
            s.storage.reflectDA = da;
            s.storage.reflectAD = ad;
            s.storage.portReflectFails = fails;
        });
    }
    // Waits (handling events) until the worker has cleared the flag.
    static void WaitForTheWorker(CAutoAmend& d) {
        ASSERT_TRUE(PumpEventsUntil([&] { return Ended(d); }, 45000));
    }
};

TEST_F(PortReflectTest, TheResultAndStatusArriveWhileTheDialogStaysResponsive) {
    RunTakes(6, 0x01F4, 0x04D2);
    unsigned long took = 0;
    Run([&](CAutoAmend& d) {
        const unsigned long start = platform::GetTickCount();
        d.Click(IDC_REFLECT_START);
        // Set by the start handler itself, before the worker runs.
        EXPECT_EQ(theApp.m_bAutoAmendBusy, 1);
        EXPECT_EQ(Enabled(d), AllDisabled());
        // A second start while busy asks nothing.
        d.OnStartPortReflect();
        // The close request does nothing; the setup edits still work.
        d.PressCloseBox();
        EXPECT_FALSE(d.IsEnded());
        d.SetItemText(IDC_SETUP_PARAM, "1400");
        EXPECT_EQ(d.ItemText(IDC_SETUP_PARAM), "1400");
        d.Click(IDC_DEFAULT);
        EXPECT_EQ(d.ItemText(IDC_SETUP_PARAM), "1050");

        WaitForTheWorker(d);
        took = platform::GetTickCount() - start;
        EXPECT_EQ(d.ItemText(IDC_REFLECT_RESULT), "0x1f4 , 1234");
        EXPECT_EQ(d.ItemText(IDC_REFLECT_STATUS), "Callibration complete!Please start testing.");
        EXPECT_EQ(Enabled(d), Idle());
        d.PressCloseBox();
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(Sent("1110").size(), 1u);
    EXPECT_EQ(Sent("3060").size(), 1u);
    const size_t polls = Sent("3061").size();
    EXPECT_EQ(polls, 7u);
    // Successive queries are a pause apart.
    EXPECT_GE(took, (polls - 1) *
                        static_cast<unsigned long>(platform::ScaledMs(PORT_REFLECT_POLL_PAUSE_MS)));
}

TEST_F(PortReflectTest, OutcomesOfTheInstrument) {
    struct Case {
        const char* name;
        std::vector<std::string> states;  // scripted 3061 payloads
        const char* result;
        const char* status;
    };
    const std::vector<Case> cases = {
        {"zero DA",
         {"N00000000", "Y00000007"},
         "0x0 , 7",
         "Callibration complete!Please start testing."},
        {"failed", {"E01F404D2"}, "", "Callibration failure."},
        // (A status outside Y, N and E fails its read: see the link tests.)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        messages.Clear();
        for (const std::string& s : c.states) Script("3061", kStateEcho + s);
        Run([&](CAutoAmend& d) {
            d.Click(IDC_REFLECT_START);
            WaitForTheWorker(d);
            EXPECT_EQ(d.ItemText(IDC_REFLECT_RESULT), c.result);
            EXPECT_EQ(d.ItemText(IDC_REFLECT_STATUS), c.status);
            EXPECT_EQ(Enabled(d), Idle());
        });
        EXPECT_TRUE(messages.Texts().empty());
    }
}

TEST_F(PortReflectTest, EveryReadinessRoadToTheStartStartsTheWorker) {
    const std::vector<std::vector<std::string>> roads = {
        {"Y"}, {"T", "Y"}, {"N", "N", "N", "N", "N", "Y"}, {"N", "N", "N", "N", "N", "T", "Y"}};
    for (const auto& answers : roads) {
        sim.ClearFaults();
        sim.ClearRequests();
        ReadyAnswers(answers);
        RunTakes(0, 0x12, 34);
        Run([&](CAutoAmend& d) {
            d.Click(IDC_REFLECT_START);
            WaitForTheWorker(d);
            EXPECT_EQ(d.ItemText(IDC_REFLECT_RESULT), "0x12 , 34");
        });
        EXPECT_EQ(Sent("3060").size(), 1u) << answers.size() << " answers";
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(PortReflectTest, FailedExchangesShowTheMessageBeforeTheButtonsComeBack) {
    // While the box is open the run is not over yet.
    std::vector<bool> buttonsAtBox;
    int busyAtBox = -1;
    CAutoAmend* shown = nullptr;
    WhenShown atBox([&] {
        if (!shown) return;
        buttonsAtBox = Enabled(*shown);
        busyAtBox = theApp.m_bAutoAmendBusy;
    });

    Script("3060", "3060junk");
    Run([&](CAutoAmend& d) {
        shown = &d;
        d.Click(IDC_REFLECT_START);
        WaitForTheWorker(d);
        EXPECT_EQ(d.ItemText(IDC_REFLECT_STATUS), "Auto Calibration Processing...");
        EXPECT_EQ(d.ItemText(IDC_REFLECT_RESULT), "");
        EXPECT_EQ(Enabled(d), Idle());
    });
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
    EXPECT_EQ(buttonsAtBox, AllDisabled());
    EXPECT_EQ(busyAtBox, 1);

    messages.Clear();
    busyAtBox = -1;
    Script("3061", kStateEcho + "N00000000");
    Script("3061", "3061junk");
    Run([&](CAutoAmend& d) {
        shown = &d;
        d.SetItemText(IDC_REFLECT_RESULT, "old");
        d.Click(IDC_REFLECT_START);
        WaitForTheWorker(d);
        EXPECT_EQ(d.ItemText(IDC_REFLECT_STATUS), "");
        EXPECT_EQ(d.ItemText(IDC_REFLECT_RESULT), "");
        EXPECT_EQ(Enabled(d), Idle());
    });
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
    EXPECT_EQ(buttonsAtBox, AllDisabled());
    EXPECT_EQ(busyAtBox, 1);
    shown = nullptr;
}

TEST_F(PortReflectTest, AnInstrumentThatNeverEndsIsGivenUpAtTheLimit) {
    // Ten minutes become six seconds, a dozen polls 500 ms apart; each poll
    // keeps its real time-out, so that a late reply cannot end the run
    // before the limit with the same message.
    LimitScale sixSeconds(0.01);
    RunTakes(1000000, 1, 1);
    unsigned long took = 0;
    Run([&](CAutoAmend& d) {
        took = ConnectedTest::Elapsed([&] {
            d.Click(IDC_REFLECT_START);
            WaitForTheWorker(d);
        });
        EXPECT_EQ(d.ItemText(IDC_REFLECT_STATUS), "");
        EXPECT_EQ(d.ItemText(IDC_REFLECT_RESULT), "");
        EXPECT_EQ(Enabled(d), Idle());
    });
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
    EXPECT_GE(took,
              static_cast<unsigned long>(platform::ScaledLimitMs(PORT_REFLECT_TIME_LIMIT_MS)));
    // Polled on to the limit, however late a loaded machine runs each poll.
    EXPECT_GT(Sent("3061").size(), 5u);
}
