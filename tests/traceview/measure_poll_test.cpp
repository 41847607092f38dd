// The remote measurement's poll against the simulated instrument: ticks of
// timer 2002 fired by id from the state a running measurement starts from,
// the clock moved through the platform's hook, and the menu lock.
#include "measurefixture.h"
#include "support/sortestfile.h"

using namespace mt;

namespace {

using MeasurePoll = MeasureTest;

// The adjacent literals join into one string, which must match the program's message exactly,
// including the missing space after "fiber!".
constexpr const char* kExternalLight =
    "Signal detected on fiber!Please avoid any external light injection and check the "
    "connection of the equipment and the tested fiber !";

TEST_F(MeasurePoll, MeasureButtonAndTheOtherTimersStartNothing) {
    // The order matters: StopComm in the second pass ends the connection that the first pass
    // needs.
    for (bool connected : {true, false}) {
        if (!connected) theApp.m_Socket.StopComm();
        sim.ClearRequests();
        view->Click(IDC_WAVE_MEASURE);
        EXPECT_TRUE(view->FireTimer(CWaveView::kPollTimer));
        EXPECT_EQ(sim.RequestCount(), 0u);
        for (int id : {2002, 2003, 2004}) EXPECT_FALSE(view->HasTimer(id)) << id;
    }
    EXPECT_TRUE(messages.Calls().empty());

    view->EnableItem(IDC_WAVE_MEASURE, false);
    // The button is disabled and its timer started by hand, so that firing the timer shows both
    // effects: the button comes back and the timer removes itself.
    ASSERT_TRUE(view->SetTimer(CWaveView::kMeasureButtonTimer, 5000));
    EXPECT_TRUE(view->FireTimer(CWaveView::kMeasureButtonTimer));
    EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_MEASURE));
    EXPECT_FALSE(view->HasTimer(CWaveView::kMeasureButtonTimer));
}

TEST_F(MeasurePoll, AnswerOtherThanReadyChangesNothing) {
    StartMeasurement();
    const std::string caption = Caption();
    const int points = Slot().nPointCount;
    // Both requests get an "N", so the tick meets a not-ready answer whichever of the two it
    // sends.
    Reply(k1130, "N");
    Reply(k1120, "N");
    EXPECT_TRUE(Tick());
    EXPECT_EQ(Caption(), caption);
    EXPECT_EQ(Slot().nPointCount, points);
    // Without a ready answer the tick must not go on to 1080. Together with the unchanged point
    // count this shows that the old trace stays in place.
    EXPECT_TRUE(SentTo("1080").empty());
    EXPECT_TRUE(messages.Calls().empty());
    EXPECT_TRUE(view->HasTimer(CWaveView::kMeasureTickTimer));
    EXPECT_EQ(view->m_bMeasuring, 1);
}

TEST_F(MeasurePoll, PreSamplingWaitingLongerThanThirtySecondsTimesOut) {
    StartMeasurement();
    Reply(k1130, "N");
    // The "N" keeps pre-sampling going and the failed request turns the caption to "Wait". This
    // first failure is not reported, because no time has passed yet.
    Fail("1120");
    Tick();
    EXPECT_EQ(Caption(), "Wait");
    EXPECT_TRUE(messages.Calls().empty());
    // The flag is taken before the tick that closes the measurement, since ExpectClosed is given
    // the value from before the close.
    const int ready = theApp.m_bMeasureReady;
    // One second past the limit of 30. The replies are set again because each is meant for one
    // tick.
    now += 31;
    Reply(k1130, "N");
    Fail("1120");
    Tick();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Timeout"});
    EXPECT_EQ(Caption(), "Stop");
    EXPECT_EQ(theApp.m_bSamplingPhase, 0);
    EXPECT_EQ(theApp.m_nPreSamplingSeconds, 31);  // a time-out stop keeps it
    ExpectClosed(ready);
}

TEST_F(MeasurePoll, FailedRequestsDuringAcquisitionArmTheTimeoutOnce) {
    for (bool recovers : {false, true}) {
        StartMeasurement();
        // Two failures, one for each of the two ticks that follow.
        Fail("1120", 2);
        Tick();  // pre-sampling completes ("Y"), then the data request fails
        EXPECT_EQ(theApp.m_bSamplingPhase, 1);
        ASSERT_TRUE(view->HasTimer(CWaveView::kMeasureTimeoutTimer));
        EXPECT_EQ(view->TimerPeriod(CWaveView::kMeasureTimeoutTimer), 40000);
        // The flag remembers that the time-out timer is running; it stays 1 through the second
        // failure, and the user sees no message until the timer fires.
        EXPECT_EQ(view->m_bTimeoutArmed, 1);
        Tick();
        EXPECT_EQ(view->m_bTimeoutArmed, 1);
        EXPECT_TRUE(messages.Calls().empty());
        if (recovers) {
            // Even a not-ready answer counts as recovery: it proves that the instrument responds,
            // so the timer and its flag are cleared while the measurement goes on.
            Reply(k1120, "N");
            Tick();
            EXPECT_FALSE(view->HasTimer(CWaveView::kMeasureTimeoutTimer));
            EXPECT_EQ(view->m_bTimeoutArmed, 0);
            EXPECT_TRUE(view->HasTimer(CWaveView::kMeasureTickTimer));
            EXPECT_TRUE(messages.Calls().empty());
            // The recovered measurement is left running, which is why this pass comes last.
            continue;
        }
        const int ready = theApp.m_bMeasureReady;
        // The timer is fired by hand, so the 40 seconds need not pass. It closes the measurement
        // just as a time-out in pre-sampling does.
        EXPECT_TRUE(view->FireTimer(CWaveView::kMeasureTimeoutTimer));
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Timeout"});
        EXPECT_EQ(Caption(), "Stop");
        EXPECT_EQ(theApp.m_bSamplingPhase, 0);
        ExpectClosed(ready);
    }
}

TEST_F(MeasurePoll, StrongReflectionAsksOncePerMeasurement) {
    // With this variant the answers carry a two-digit code after the letter: the tests here use 06
    // for the strong reflection and 04 for external light.
    theApp.m_byProtocolVariant = 1;
    StartMeasurement();
    {
        // The block ends the driver before the second reflection, for which no dialog may open and
        // so no answer is prepared.
        ModalDriver driver;
        driver.Then([](platform::CDialog&) {}, platform::IDOK);  // Continue
        Reply(k1130, "N01");
        Reply(k1120, "N06");
        EXPECT_TRUE(Tick());
        // The list of dialogs seen must hold the question once and nothing else.
        EXPECT_EQ(driver.SeenIds(), std::vector<int>{203});
    }
    EXPECT_EQ(g_bAttentionShown, 1);
    EXPECT_EQ(Caption(), "Good");
    EXPECT_TRUE(view->HasTimer(CWaveView::kMeasureTickTimer));
    EXPECT_EQ(g_tPreSamplingStart, now);
    // A second strong reflection ends the tick: no question, no message.
    Reply(k1130, "N02");
    Reply(k1120, "N06");
    Tick();
    EXPECT_EQ(Caption(), "Good");
    EXPECT_TRUE(messages.Calls().empty());
    EXPECT_TRUE(view->HasTimer(CWaveView::kMeasureTickTimer));

    // Stop: the instrument is stopped, and in Russian the warning follows.
    theApp.m_nLanguage = 2;
    // A new measurement may ask again, although the question was already answered in the one
    // before.
    StartMeasurement();
    const int ready = theApp.m_bMeasureReady;
    ModalDriver driver;
    driver.Then([](platform::CDialog&) {}, platform::IDCANCEL);
    Reply(k1130, "N01");
    Reply(k1120, "N06");
    EXPECT_TRUE(Tick());
    EXPECT_EQ(g_nReflectAlarmCount, 1);
    // Cancelling sends the stop request to the instrument, unlike the external light case below,
    // where no 1060 goes out.
    EXPECT_EQ(SentTo("1060").size(), 1u);
    EXPECT_EQ(Caption(), "Конец образца!");
    ExpectClosed(ready);
    ASSERT_EQ(messages.Count(), 1u);
    // rfind with position 0 can match at the very start alone, so this checks how the message
    // begins and leaves the rest open.
    EXPECT_EQ(messages.Last().rfind("Остановить измерения!", 0), 0u);
}

TEST_F(MeasurePoll, ExternalLightStopsPreSampling) {
    theApp.m_byProtocolVariant = 1;
    StartMeasurement();
    const int ready = theApp.m_bMeasureReady;
    Reply(k1130, "N01");
    Reply(k1120, "N04");
    EXPECT_TRUE(Tick());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kExternalLight});
    EXPECT_EQ(Caption(), "Stop");
    EXPECT_TRUE(SentTo("1060").empty());
    // This stop resets the pre-sampling seconds, whereas a time-out keeps them.
    EXPECT_EQ(theApp.m_nPreSamplingSeconds, 0);
    ExpectClosed(ready);
}

TEST_F(MeasurePoll, CountdownOfAnOlderFamilyTrace) {
    // One package makes the trace an older-family one, whose caption counts down by the clock. A
    // newer-family trace would stand still at "30 s.".
    SetPackages(1);
    StartMeasurement();
    ASSERT_EQ(Slot().Params.bNewFormat, 0);
    ASSERT_EQ(theApp.m_nAcqSeconds, 30);
    theApp.m_nPreSamplingSeconds = 0;
    Reply(k1120, "Y");
    Tick();  // pre-sampling completes now; the first data read
    EXPECT_EQ(theApp.m_bSamplingPhase, 1);
    EXPECT_EQ(Caption(), "30 s.");
    // 12 seconds after sampling began the caption must show 30 - 12 = 18.
    now += 12;
    Reply(k1120, "Y");
    Tick();
    EXPECT_EQ(g_nElapsedSeconds, 12);
    EXPECT_EQ(Caption(), "18 s.");
    EXPECT_EQ(Slot().nPointCount, 16000);
    EXPECT_TRUE(messages.Calls().empty());
}

TEST_F(MeasurePoll, FinishedMeasurementReadsTraceAndEvents) {
    // Two events replace the simulator's own, so that the event count of 2 below can be traced to
    // this list.
    sim.Update([](otdrsim::InstrumentState& s) {
        s.events = {otdrsim::EventRecord{1, 3000, 0.5f, -40, 0.2f, 1, 0.5f, 3010},
                    otdrsim::EventRecord{3, 9000, 0, -20, 0.2f, 1, 2.5f, 9010}};
    });
    // At the end of the countdown, and on the instrument's "E" in pre-sampling.
    for (bool countdown : {true, false}) {
        theApp.m_byProtocolVariant = countdown ? 0 : 1;
        StartMeasurement();
        // The offsets are set after the start, so a 42 in the trace can come from a read made
        // after the measurement began.
        sim.Update([](otdrsim::InstrumentState& s) {
            s.excursValue = 42.0f;
            s.displayExcurs = '1';
        });
        const int ready = theApp.m_bMeasureReady;
        if (countdown) {
            // Puts the measurement straight into sampling with 0 seconds to run, so its time is
            // already up at the next tick.
            theApp.m_bSamplingPhase = 1;
            g_tSamplingStart = now;
            theApp.m_nAcqSeconds = 0;
            theApp.m_nPreSamplingSeconds = 1;
            // A time-out armed earlier goes with the measurement.
            view->SetTimer(CWaveView::kMeasureTimeoutTimer, 40000);
            view->m_bTimeoutArmed = 1;
        } else {
            // Here the instrument itself reports the end while pre-sampling is still on, and the
            // countdown plays no part.
            Reply(k1130, "N01");
            Reply(k1120, "E00");
        }
        // Cleared so that the 16000 points below prove a new read and are not left from the pass
        // before.
        Slot().nPointCount = 0;
        Tick();
        // At the end of the countdown the program has to stop the instrument. After "E" the
        // instrument has already ended, so no stop request is sent.
        EXPECT_EQ(SentTo("1060").size(), countdown ? 1u : 0u);
        EXPECT_EQ(Slot().nPointCount, 16000);
        EXPECT_EQ(Slot().nEventCount, 2);
        EXPECT_EQ(Slot().bHasEvents, 1);
        EXPECT_EQ(Slot().fDistanceOffset, 42.0f);  // newer family: offsets read
        EXPECT_EQ(Caption(), "Stop");
        EXPECT_EQ(theApp.m_nPreSamplingSeconds, 0);
        EXPECT_TRUE(messages.Calls().empty()) << messages.Last();
        ExpectClosed(ready);
    }
}

TEST_F(MeasurePoll, WaitsForTheInstrumentGiveUpAfterFortySeconds) {
    struct Case {
        const char* what;
        int variant;
        bool failOnce;
    };
    const Case cases[] = {{"1070 never Yes", 0, false},
                          {"1070 fails", 0, true},
                          {"1140 never Y", 1, false},
                          {"1140 fails", 1, true}};
    for (const Case& c : cases) {
        theApp.m_byProtocolVariant = static_cast<uint8_t>(c.variant);
        // The case before leaves a clock that moves at each reading. It is set back to a still one
        // first, so that the start times below are exact.
        platform::SetClockForTests([this] { return now; });
        SetPackages(1);
        StartMeasurement();
        theApp.m_bSamplingPhase = 1;
        // One second past the 30 of acquisition, both by the start time and by the elapsed count,
        // so the next tick goes directly to the waits.
        g_tSamplingStart = now - 31;
        g_nElapsedSeconds = 31;  // past the 30 s of acquisition
        const std::string& keyword = c.variant == 0 ? k1070 : k1140;
        if (c.failOnce)
            Fail(keyword.substr(0, 4));
        else
            Reply(keyword, c.variant == 0 ? "No" : "N", -1);
        // The wait for 1140 comes after the one for 1070, so 1070 has to succeed for the case to
        // reach it.
        if (c.variant == 1) Reply(k1070, "Yes");
        // Each reading of the clock moves it on by 10 seconds, so the 40-second wait runs out
        // within this single tick.
        platform::SetClockForTests([this] { return now += 10; });
        const int ready = theApp.m_bMeasureReady;
        Tick();
        sim.ClearFaults();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Timeout"}) << c.what;
        EXPECT_EQ(Caption(), "Stop") << c.what;
        EXPECT_EQ(theApp.m_bSamplingPhase, 0) << c.what;
        EXPECT_TRUE(SentTo("1080").empty()) << c.what;
        EXPECT_TRUE(SentTo("1100").empty()) << c.what;
        // At 10 seconds a reading, the limit leaves room for a handful of requests; a larger count
        // would mean that the wait runs past its limit.
        EXPECT_LE(SentTo(keyword.substr(0, 4)).size(), 6u) << c.what;
        ExpectClosed(ready);
    }
}

// A measurement the instrument never ends gives up 40 s after its time has
// run out by the clock, as a time-out: a newer-family trace, whose countdown
// stands still while the instrument reports no end, and an older-family one
// whose stop keeps failing.
TEST_F(MeasurePoll, MeasurementGivesUpFortySecondsAfterItsTimeRanOut) {
    for (bool newer : {true, false}) {
        SCOPED_TRACE(newer ? "newer family" : "older family, stop fails");
        SetPackages(newer ? 4 : 1);
        StartMeasurement();
        ASSERT_EQ(Slot().Params.bNewFormat, newer ? 1 : 0);
        ASSERT_EQ(theApp.m_nAcqSeconds, 30);
        if (!newer) Fail("1060", -1);
        const long long start = now;
        // The limit is 30 seconds of acquisition plus 40, so 69 is the last whole second at which
        // the measurement must still be running.
        for (int second : {0, 15, 30, 50, 69}) {
            now = start + second;
            Tick();
            ASSERT_EQ(theApp.m_bSamplingPhase, 1) << second;
            ASSERT_TRUE(view->HasTimer(CWaveView::kMeasureTickTimer)) << second;
        }
        if (newer) {
            EXPECT_EQ(Caption(), "30 s.");  // the countdown stands still
        }
        EXPECT_TRUE(messages.Calls().empty()) << messages.Last();
        const int ready = theApp.m_bMeasureReady;
        now = start + 70;
        // Cleared just before the last tick, so that the request count of 0 speaks for that tick
        // alone.
        sim.ClearRequests();
        Tick();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Timeout"});
        EXPECT_EQ(Caption(), "Stop");
        EXPECT_EQ(theApp.m_bSamplingPhase, 0);
        EXPECT_EQ(sim.RequestCount(), 0u);  // given up without asking again
        ExpectClosed(ready);
        // The stop request is set to keep failing, so the fault has to be removed explicitly.
        sim.ClearFaults();
    }
}

// An SK7710 measurement runs to its end against the simulator: the
// instrument's ready reads as ready, the countdown runs out, the instrument
// is stopped and the trace and its events are read.
TEST_F(MeasureSkTest, Sk7710MeasurementRunsToItsEnd) {
    SetTest("PULSEWIDTH", "100ns");
    SetTest("DISTANCERANGE", "1 km");
    SetTest("ACQTIME", "00:00:30");
    // One package selects the older family, whose countdown ends the measurement by the clock
    // without an end report from the instrument.
    SetPackages(1);
    StartMeasurement();
    ASSERT_EQ(theApp.m_nAcqSeconds, 30);
    const int ready = theApp.m_bMeasureReady;
    Slot().nPointCount = 0;
    // The tick after the one that finds the time run out stops the instrument.
    for (int second = 0; second <= 40; second += 10) {
        // The ticks at 0, 10, 20, 30 and 40 seconds all leave the sampling phase on; the one after
        // the loop, at 50 seconds, stops the instrument.
        Tick();
        ASSERT_EQ(theApp.m_bSamplingPhase, 1) << second;
        ASSERT_TRUE(messages.Calls().empty()) << second << ": " << messages.Last();
        now += 10;
    }
    Tick();
    EXPECT_EQ(SentTo("1060").size(), 1u);
    EXPECT_EQ(Slot().nPointCount, 16000);
    EXPECT_EQ(Slot().bHasEvents, 1);
    EXPECT_EQ(Slot().nEventCount, 4);
    EXPECT_EQ(Caption(), "Stop");
    EXPECT_TRUE(messages.Calls().empty()) << messages.Last();
    ExpectClosed(ready);
}

TEST_F(MeasurePoll, MenuLockGreysTheCommandsAndGivesTheMarkersBack) {
    const std::string path = folder.Path("t.sor");
    ASSERT_TRUE(WriteTestSor(path, EventTestTrace()));
    view->OpenSorFile(path);
    ASSERT_EQ(view->m_bTraceShown, 1);
    auto* frame = theApp.m_pMainWnd;
    const int locked[] = {32787, 57607, 57609, 57606, 32818, 57665,
                          32823, 32840, 32861, 32844, 32774, 32869};
    for (bool bothMarkers : {true, false}) {
        view->OnMk1();
        if (bothMarkers) view->OnMk2();
        view->DisableMenusForMeasurement(frame->GetMenu());
        EXPECT_EQ(view->m_bMeasuring, 1);
        for (int id : locked) EXPECT_FALSE(frame->IsCommandEnabled(id)) << id;
        // The lock must also hold in the handlers that update the commands, or the next update
        // would enable the items again. has_value shows that a handler really set the state.
        for (int id : {32787, 32812, 32823, 57607}) {
            const platform::CCmdUI ui = frame->QueryCommandState(id);
            ASSERT_TRUE(ui.m_enabled.has_value()) << id;
            EXPECT_FALSE(*ui.m_enabled) << id;
        }
        // The markers are cleared while the lock is on, so those found afterwards must come from
        // what the lock saved.
        view->OnClearMarkers();
        view->EnableMenusAfterMeasurement(frame->GetMenu());
        EXPECT_EQ(view->m_bMeasuring, 0);
        for (int id : locked) EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
        for (int id : {32787, 32812, 32823, 57607})
            EXPECT_TRUE(*frame->QueryCommandState(id).m_enabled);
        EXPECT_EQ(view->m_markers.bMk1On, 1);
        EXPECT_EQ(view->m_markers.bMk2On, bothMarkers ? 1 : 0);
        // Mk2 runs after Mk1: its button is the pressed one.
        EXPECT_EQ(view->m_markers.nChecked, bothMarkers ? 1 : 0);
        EXPECT_TRUE(view->m_gdiScreen.IsMarkerShown(0));
        EXPECT_EQ(view->m_gdiScreen.IsMarkerShown(1), bothMarkers);
        // Clears the restored markers, so that the second pass, with Mk1 alone, does not inherit
        // Mk2.
        view->OnClearMarkers();
    }
}

}  // namespace
