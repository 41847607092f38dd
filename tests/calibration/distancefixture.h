#pragma once
// The distance-error editors opened as the trace view opens them, against
// the simulated instrument on 127.0.0.1, with table files in a temporary
// program folder and every message box and file chooser scripted.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "controls/listctrlex.h"
#include "platform/core/profile.h"
#include "simstorage.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"

class DistanceEditorTest : public SimulatorTest {
protected:
    // The simulated instrument is of model: a plain one unless a test of
    // the SK7710 family's editor says otherwise.
    explicit DistanceEditorTest(const std::string& model = "RM6100") : SimulatorTest(model) {}

    void SetUp() override {
        SimulatorTest::SetUp();
        ResetApp();
        theApp.m_nLanguage = 0;
    }
    void TearDown() override {
        SimulatorTest::TearDown();
        ResetApp();
    }

    // Connects and names the instrument's model as the connect does: the
    // editors refuse an instrument of the other family.
    void Connect() {
        ASSERT_TRUE(
            theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
        theApp.m_strModel = sim.State().model;
    }

    // Every request whose keyword begins with code.
    std::vector<std::string> RequestsOf(const std::string& code) const {
        std::vector<std::string> found;
        for (const std::string& r : sim.Requests())
            if (r.compare(0, code.size(), code) == 0) found.push_back(r);
        return found;
    }

    static std::string Cell(const CListCtrlEx& list, int row, int col) {
        return list.GetItemText(row, col);
    }
    // Every cell of the list, row by row.
    static std::vector<std::string> AllCells(const CListCtrlEx& list) {
        std::vector<std::string> all;
        for (int r = 0; r < list.GetItemCount(); ++r)
            for (int c = 0; c < list.GetColumnCount(); ++c) all.push_back(Cell(list, r, c));
        return all;
    }
    // A cell drawn red on white, as a comparison marks it.
    static bool Marked(const CListCtrlEx& list, int row, int col) {
        controls::Colour text = 0, back = 0;
        list.OnCustomDraw(row, col, &text, &back);
        return text == controls::MakeColour(255, 0, 0) &&
               back == controls::MakeColour(255, 255, 255);
    }
    static int MarkedCells(const CListCtrlEx& list, int rows, int cols) {
        int marked = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) marked += Marked(list, r, c) ? 1 : 0;
        return marked;
    }

    // A key of section "Distance" + index (four lower-case hex digits).
    static std::string Section(const std::string& file, int index, const char* key) {
        char name[16];
        std::snprintf(name, sizeof name, "Distance%04x", static_cast<unsigned>(index));
        return platform::GetPrivateProfileString(name, key, "<none>", file);
    }

    TempProgramFolder folder;
    MessageLog messages;
};
