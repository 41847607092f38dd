#pragma once
// The zero-drift editors against the simulated instrument on 127.0.0.1, with
// table files in a temporary program folder and every message box and file
// chooser scripted. The instrument's entry e holds ZeroAPDMax 0a00 + e,
// ZeroAPDMin 0100 + e and noise line 900 + e unless a test sets others.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "calibration/zerotable.h"
#include "controls/listctrlex.h"
#include "simstorage.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"

class ZeroEditorTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        ResetApp();
        theApp.m_nLanguage = 0;
    }
    void TearDown() override {
        SimulatorTest::TearDown();
        ResetApp();
    }

    void Connect() {
        ASSERT_TRUE(
            theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
    }
    // The instrument reports `packets` packages (1: 64 entries, 4: 256).
    void HoldPackets(int packets) {
        sim.Update([packets](otdrsim::InstrumentState& s) { s.storage.zeroPackets = packets; });
    }
    // The 14 wire characters of an entry.
    static std::string WireEntry(int listNum, int max, int min, int line) {
        char text[32];
        std::snprintf(text, sizeof text, "%02x%04x%04x%04x", listNum & 0xff, max, min, line);
        return text;
    }
    void SetEntry(int e, int max, int min, int line) {
        sim.Update([=](otdrsim::InstrumentState& s) {
            s.storage.zeroEntries[static_cast<size_t>(e)] = WireEntry(e, max, min, line);
        });
    }
    std::vector<std::string> SimEntries() {
        std::vector<std::string> entries;
        sim.Update([&](otdrsim::InstrumentState& s) { entries = s.storage.zeroEntries; });
        return entries;
    }

    // Every request whose keyword begins with prefix.
    std::vector<std::string> RequestsOf(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& r : sim.Requests())
            if (r.compare(0, prefix.size(), prefix) == 0) found.push_back(r);
        return found;
    }
    // The requests without their line ends, in order.
    std::vector<std::string> Keywords() const {
        std::vector<std::string> found;
        for (std::string r : sim.Requests()) {
            while (!r.empty() && (r.back() == '\n' || r.back() == '\r' || r.back() == '\0'))
                r.pop_back();
            found.push_back(r);
        }
        return found;
    }

    static std::string Cell(const CListCtrlEx& list, int row, int col) {
        return list.GetItemText(row, col);
    }
    static controls::Colour TextColour(const CListCtrlEx& list, int row, int col) {
        controls::Colour text = 0, back = 0;
        list.OnCustomDraw(row, col, &text, &back);
        return text;
    }
    // A cell drawn red on white.
    static bool Marked(const CListCtrlEx& list, int row, int col) {
        controls::Colour text = 0, back = 0;
        list.OnCustomDraw(row, col, &text, &back);
        return text == controls::MakeColour(255, 0, 0) &&
               back == controls::MakeColour(255, 255, 255);
    }
    static int MarkedCells(const CListCtrlEx& list) {
        int marked = 0;
        for (int r = 0; r < list.GetItemCount(); ++r)
            for (int c = 0; c < zerotable::kColumnCount; ++c) marked += Marked(list, r, c) ? 1 : 0;
        return marked;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Writes a table file of `entries` entries (64 or 256) whose entry e holds
    // min e, max 2e, noise line 1000 + e and the limits "16383" and "0"; edit
    // may change an entry's section text before it is written.
    std::string WriteTable(const std::string& name, int entries,
                           void (*edit)(int, std::string&) = nullptr) {
        const std::string path = folder.Path(name);
        std::ofstream out(path, std::ios::binary);
        for (int e = 0; e < entries; ++e) {
            char text[256];
            std::snprintf(text, sizeof text,
                          "[ZeroRespond%03x]\r\nListNum=%03d\r\nZeroAPDMin=%04x\r\n"
                          "ZeroAPDMax=%04x\r\nNoiseLine=%04d\r\nNoiseLineUP=16383\r\n"
                          "NoiseLineDOWN=0\r\n",
                          e, e, e, 2 * e, 1000 + e);
            std::string section = text;
            if (edit) edit(e, section);
            out << section;
        }
        return path;
    }

    TempProgramFolder folder;
    MessageLog messages;
};
