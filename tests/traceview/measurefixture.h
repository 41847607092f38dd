#pragma once
// The trace view's remote measurement against the simulated instrument: a
// started program in a temporary program folder, connected over loopback,
// every message box recorded, the wall clock set by the test, and the state
// a running measurement starts its poll from.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/verdanex.h"
#include "link/commandsupport.h"
#include "platform/core/profile.h"
#include "platform/core/timing.h"
#include "platform/shell/winapp.h"
#include "remote/measurestate.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

namespace mt {

inline const std::string kWriteKeyword = "1030CURRent:SAMPling:SPARameter?";
inline const std::string kRefused =
    "The value of %s cannot be sent to the device. Please check it.";

inline std::string FloatBytes(float f) {
    char b[4];
    std::memcpy(b, &f, 4);  // the test machine is little-endian, as the wire
    return std::string(b, 4);
}
inline float FloatAt(const std::string& bytes, size_t at) {
    float f = 0;
    std::memcpy(&f, bytes.data() + at, 4);
    return f;
}
// The reply of keyword with payload.
inline std::string Answer(const std::string& keyword, const std::string& payload) {
    return wire::EchoOf(keyword) + payload;
}
inline const std::string k1120 = "1120CURRent:SAMPling:RDATas:OK?";
inline const std::string k1130 = "1130CURRent:SAMPling:CPREsampling:OK?";
inline const std::string k1070 = "1070CURRent:SAMPling:SCOMplete?";
inline const std::string k1140 = "1140CURRent:SAMPling:REVEnts:OK?";
inline const std::string k1100 = "1100CURRent:SAMPling:EVENts:PACKsum?";
inline const std::string k1101 = "1101CURRent:SAMPling:EVENts?";

class MeasureTest : public ConnectedTest {
protected:
    explicit MeasureTest(const std::string& model = "RM6100") : ConnectedTest(model) {}

    void SetUp() override {
        ResetApp();
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        theApp.m_nLanguage = 0;
        ConnectedTest::SetUp();
        platform::SetClockForTests([this] { return now; });
        g_tSamplingStart = g_tPreSamplingStart = 0;
        g_nElapsedSeconds = g_nReflectAlarmCount = g_bAttentionShown = 0;
        theApp.m_TraceSlot[0].strModel = ModelOfTrace();
        messages.Clear();
    }
    void TearDown() override {
        platform::SetClockForTests({});
        for (int id : {2002, 2003, 2004}) view->KillTimer(id);
        ConnectedTest::TearDown();
        gui.reset();
        ResetApp();
    }

    // The model of the trace in slot 0 (the form of the codes).
    virtual std::string ModelOfTrace() const { return ""; }

    TraceSlot& Slot() const { return theApp.m_TraceSlot[0]; }
    void SetTest(const char* key, const char* value) {
        ASSERT_TRUE(folder.SetIniValue("TEST", key, value));
    }
    void SetPackages(int count) {
        sim.Update([count](otdrsim::InstrumentState& s) { s.storage.zeroPackets = count; });
    }
    // The requests (whole, bytes included) whose keyword starts with code.
    std::vector<std::string> SentTo(const std::string& code) const {
        std::vector<std::string> out;
        for (const std::string& r : sim.Requests())
            if (r.compare(0, code.size(), code) == 0) out.push_back(r);
        return out;
    }
    // The next reply to code fails at once: its echo is wrong.
    void Fail(const std::string& code, int times = 1) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        plan.times = times;
        plan.wrongEcho = true;
        sim.AddFault(plan);
    }
    void Reply(const std::string& keyword, const std::string& payload, int times = 1) {
        otdrsim::FaultPlan plan;
        plan.code = keyword.substr(0, 4);
        plan.times = times;
        plan.reply = Answer(keyword, payload);
        sim.AddFault(plan);
    }
    std::string Caption() const { return view->ItemText(IDC_WAVE_MEASURE); }
    bool Tick() { return view->FireTimer(CWaveView::kMeasureTickTimer); }

    // What a running measurement's first tick finds: the parameters written,
    // the acquisition started, the tick and button timers set, slot 0 current
    // with the parameters read and no events, no seconds elapsed, no
    // question asked, the menus locked.
    void StartMeasurement() {
        const int written = ModelOfTrace().empty() ? view->WriteSamplingParameters()
                                                   : view->WriteSamplingParametersSK7710();
        ASSERT_EQ(written, 1);
        ASSERT_EQ(theApp.m_Command.StartSamplingEx("0"), 1);
        ASSERT_TRUE(view->SetTimer(CWaveView::kMeasureTickTimer, 500));
        ASSERT_TRUE(view->SetTimer(CWaveView::kMeasureButtonTimer, 5000));
        theApp.m_byCurSlot = 0;
        // The simulator takes the two-character write, whose text is 27
        // characters (no resolution), for a text request and cuts it in the
        // plain layout; the instrument holds its own parameters again.
        if (!ModelOfTrace().empty())
            sim.Update([](otdrsim::InstrumentState& s) {
                s.sampling = otdrsim::InstrumentState::ForModel("SK7710").sampling;
            });
        ASSERT_EQ(view->ReadSamplingParameters(), 1);
        Slot().bHasEvents = 0;
        Slot().nEventCount = 0;
        g_nElapsedSeconds = 0;
        g_bAttentionShown = 0;
        view->DisableMenusForMeasurement(theApp.m_pMainWnd->GetMenu());
        sim.ClearRequests();
        messages.Clear();
    }
    // A stop's closing steps have run (bTimeout: those of a time-out stop).
    void ExpectClosed(int readyBefore) {
        EXPECT_EQ(view->m_bMeasuring, 0);
        EXPECT_EQ(theApp.m_nPollValue, -1);
        EXPECT_NE(theApp.m_bMeasureReady, readyBefore);
        EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_TRACE_LIST));
        EXPECT_FALSE(view->HasTimer(CWaveView::kMeasureTickTimer));
        EXPECT_FALSE(view->HasTimer(CWaveView::kMeasureTimeoutTimer));
    }

    long long now = 1'000'000;
    TempProgramFolder folder;
    MessageLog messages;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

// The same for traces of the SK7710 family, which speak the two-character
// codes.
class MeasureSkTest : public MeasureTest {
protected:
    MeasureSkTest() : MeasureTest("SK7710") {}
    std::string ModelOfTrace() const override { return "SK7710"; }
};

}  // namespace mt
