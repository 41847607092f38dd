#pragma once
// A made file read into a trace slot as the trace window reads one, for the
// tests that edit it again and again: each edit starts from the file as it
// was opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "events/eventedit.h"
#include "events/makerfile.h"

class OpenedTraceTest : public ::testing::Test {
protected:
    static constexpr int kSlot = 3;

    static TraceSlot& Slot() { return theApp.m_TraceSlot[kSlot]; }

    // Reads the file's bytes (written to the folder under name) into the
    // slot, every other slot empty; Reopen gives it back as read.
    void OpenBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        for (TraceSlot& slot : theApp.m_TraceSlot) slot = TraceSlot();
        InitTraceSlotsForView();
        ASSERT_TRUE(makerfile::ReadInto(reader, kSlot, folder, name, bytes));
        loaded = Slot();
        samples.assign(g_TraceSamples[kSlot], g_TraceSamples[kSlot] + TRACE_MAX_SAMPLES);
    }
    // The file as it was opened, again.
    void Reopen() {
        Slot() = loaded;
        std::copy(samples.begin(), samples.end(), g_TraceSamples[kSlot]);
        theApp.m_byCurSlot = kSlot;
    }
    void TearDown() override { theApp.m_byCurSlot = 0; }

    // Add Event (add) or Delete Event with marker 1 alone on sample at, as
    // the trace window's buttons call them.
    static eventedit::EditResult Edit(bool add, int at) {
        CTraceAnalysis an(Slot(), g_TraceSamples[kSlot], kSlot);
        eventedit::MarkerInput mk;
        mk.nActive = 0;
        mk.bShown[0] = true;
        mk.nIndex[0] = at;
        int m1 = at, m2 = -1;
        return add ? eventedit::AddEventAtMarker(an, m1, m2, mk)
                   : eventedit::DeleteEventAtMarker(an, m1, m2, mk);
    }
    // The table's index of the event at sample at; -1 none.
    static int IndexAt(int at) {
        for (int k = 0; k < Slot().nEventCount; ++k)
            if (Slot().Events[k].wPoint == at) return k;
        return -1;
    }

    TempProgramFolder folder;
    CSorFile reader;
    TraceSlot loaded;
    std::vector<double> samples;
};
