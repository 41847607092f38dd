// Feeds arbitrary bytes to the SOR reader as if they were a file just read:
// the whole parse and the derivation into the slot run on them, and the
// writer then builds a file from the slot. Crashes, reads outside the bytes and undefined behaviour
// are findings; so is a slot whose counts leave their tables.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/verdanex.h"
#include "platform/msgbox.h"
#include "tracefile/sorfile.h"

namespace {

CSorFile& Reader() {
    static CSorFile sor;
    return sor;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetMessageBoxHandler([](const platform::MessageBoxCall&) { return platform::IDOK; });
    InitTraceSlotsForView();
    theApp.m_byCurSlot = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSorFile& sor = Reader();
    g_SorReadBuffer.assign(data, data + size);
    // Odd lengths go to the batch scratch slot, whose refractive indexes start
    // at 0.
    if (size % 2 == 0) {
        sor.ReadSorImage("fuzz.sor", SorReadMode::View);
    } else {
        theApp.m_byCurSlot = 6;
        sor.ReadSorImage("fuzz.sor", SorReadMode::View);
        theApp.m_byCurSlot = 1;
    }
    const TraceSlot& slot = theApp.m_TraceSlot[theApp.m_byCurSlot];
    if (slot.nPointCount < 0 || slot.nPointCount > TRACE_MAX_SAMPLES || slot.nEventCount < 0 ||
        slot.nEventCount > TRACE_MAX_EVENTS)
        std::abort();
    // Whatever was read must be writable again.
    sor.BuildSorFile();
    return 0;
}
