#pragma once
// The program started in a temporary folder beside the simulated instrument
// on 127.0.0.1 (at the real time-outs), the response editors
// opened by their commands, and the instrument's rows seeded with values that
// every option list holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "calibration/respond.h"
#include "calibration/respondnew.h"
#include "calibration/respondtable.h"
#include "core/recorddata.h"
#include "instrumentsim.h"
#include "platform/core/profile.h"
#include "platform/core/timing.h"
#include "platform/shell/winapp.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

// A 69-character row for key: choices 0 and 1 in turn, DA values 800 to 805
// (hex), junctures of 1000 samples (003e8) and clear pulse width a.
inline std::string SeedRow(const std::string& key) {
    std::string row = key;
    for (int i = 0; i < 32; ++i) row += static_cast<char>('0' + i % 2);
    for (int i = 0; i < 6; ++i) row += "80" + std::string(1, static_cast<char>('0' + i));
    for (int i = 0; i < 3; ++i) row += "003e8";
    return row + "a";
}

// A whole table file of the layout as Save writes it: every row's section
// with its codes, first options, DA values of 0256 and junctures of 1000
// samples.
inline void WriteTableFile(const std::string& path, respond::Layout layout) {
    platform::ProfileBatch batch(path);
    CRecordData store;
    int k = 0, l = 0, m = 0;
    double rate = 0;
    const std::vector<respond::RowLabels>& rows = respond::Rows(layout);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        RespondRecord rec;
        respond::RowTextToCodes(layout, rows[static_cast<size_t>(r)].waveLength,
                                rows[static_cast<size_t>(r)].range,
                                rows[static_cast<size_t>(r)].pulseWidth, &k, &l, &m, &rec, &rate);
        for (int f = 3; f < RespondRecord::FIELD_COUNT; ++f)
            rec.Field(f) = f <= 34 || f == 44 ? "0" : f <= 40 ? "0256" : "0001000";
        store.WriteRespond(rec, r, path);
    }
    batch.Commit();
}

// The three codes of every row of a layout, in row order.
inline std::vector<std::string> KeysOf(respond::Layout layout) {
    std::vector<std::string> keys;
    for (const respond::RowLabels& row : respond::Rows(layout)) {
        int k = 0, l = 0, m = 0;
        double rate = 0;
        RespondRecord rec;
        respond::RowTextToCodes(layout, row.waveLength, row.range, row.pulseWidth, &k, &l, &m, &rec,
                                &rate);
        keys.push_back(rec.WaveLength + rec.Range + rec.PulseWidth);
    }
    return keys;
}

class RespondEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApp();
        platform::SetTimeScaleForTests(1.0);
        ASSERT_TRUE(sim.Start(0));
        // Index 1.29 is refused with package count 4: every row takes the
        // default of its wavelength.
        SetInstrumentIndex("1f7e8", 4);
        sim.Update([](otdrsim::InstrumentState& s) {
            for (respond::Layout layout : {respond::Layout::Standard, respond::Layout::New})
                for (const std::string& key : KeysOf(layout))
                    s.storage.respondRows[key] = SeedRow(key);
        });
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        messages.Clear();
    }
    void TearDown() override {
        theApp.m_Socket.StopComm();
        gui.reset();
        ResetApp();
        sim.Stop();
        platform::SetTimeScaleForTests(1.0);
    }

    void Connect() {
        ASSERT_TRUE(theApp.m_Socket.ConnectTo("127.0.0.1", std::to_string(sim.Port()),
                                              SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
    }
    void SetInstrumentIndex(const std::string& hex, int packSum) {
        sim.Update([&](otdrsim::InstrumentState& s) {
            s.sampling.refractiveIndex = hex;
            s.storage.zeroPackets = packSum;
        });
    }
    void SetRow(const std::string& key, const std::string& row) {
        sim.Update([&](otdrsim::InstrumentState& s) { s.storage.respondRows[key] = row; });
    }
    std::string InstrumentRow(const std::string& key) const {
        const auto rows = sim.State().storage.respondRows;
        auto it = rows.find(key);
        return it == rows.end() ? std::string() : it->second;
    }
    // Plans that spoil one request: the one whose argument begins with
    // argument (every request of the keyword when empty).
    void Drop(const std::string& code, const std::string& argument) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        plan.argument = argument;
        plan.silent = true;
        sim.AddFault(plan);
    }
    void Refuse(const std::string& code, const std::string& argument) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        plan.argument = argument;
        plan.wrongEcho = true;
        sim.AddFault(plan);
    }

    CRespond& OpenStandard() {
        theApp.m_pMainWnd->RouteCommand(ID_RESPOND);
        return *view->m_pRespond;
    }
    CRespondNew& OpenNew() {
        theApp.m_pMainWnd->RouteCommand(ID_RESPOND_NEW);
        return *view->m_pRespondNew;
    }

    // The requests received so far, without their terminators.
    std::vector<std::string> Sent() const { return SentTexts(sim); }
    // The requests that begin with code.
    std::vector<std::string> SentOf(const std::string& code) const {
        std::vector<std::string> texts;
        for (const std::string& r : Sent())
            if (r.compare(0, code.size(), code) == 0) texts.push_back(r);
        return texts;
    }

    static constexpr const char* kHandshake = "0010HANDshake?";
    static constexpr const char* kSampling = "1040CURRent:SAMPling:RPARameter?";
    static constexpr const char* kPackSum = "3030MODIfy:RPARameter:ZERO:PACKsum?";
    static constexpr const char* kWrite = "3010MODIfy:WPARameter?";
    static constexpr const char* kRead = "3020MODIfy:RPARameter?";

    TempProgramFolder folder;
    MessageLog messages;
    otdrsim::InstrumentSim sim{otdrsim::InstrumentState::ForModel("RM6100")};
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

// The editors' table files: a chooser that answers with the path given, and
// Open and Save through it.
class RespondFileTest : public RespondEditorTest {
protected:
    void Open(CRespondEditor& editor, const std::string& path) {
        chooser.Answer(path);
        editor.Click(respondeditor::IDC_OPEN);
    }
    void Save(CRespondEditor& editor, const std::string& path) {
        chooser.Answer(path);
        editor.Click(respondeditor::IDC_SAVE);
    }

    FileChooser chooser;
};
