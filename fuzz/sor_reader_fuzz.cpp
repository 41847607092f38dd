// Feeds arbitrary bytes to the SOR reader as if they were a file just read,
// for the trace window and for a report picture: the whole parse and the
// derivation into the slot run on them. The writer then saves the slot, and
// the saved file is read back. Crashes, reads outside the bytes and undefined
// behaviour are findings; so is a slot whose counts leave their tables, and a
// checksum whose fast forms disagree with the table form.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "appstate/verdanex.h"
#include "platform/window/msgbox.h"
#include "tracefile/sorcrc.h"
#include "tracefile/sorfile.h"

namespace {

// The batch loaders read report pictures into this slot.
constexpr uint8_t kReportSlot = 6;

CSorFile& Reader() {
    static CSorFile sor;
    return sor;
}

void CheckSlot() {
    const TraceSlot& slot = theApp.m_TraceSlot[theApp.m_byCurSlot];
    if (slot.nPointCount < 0 || slot.nPointCount > TRACE_MAX_SAMPLES || slot.nEventCount < 0 ||
        slot.nEventCount > TRACE_MAX_EVENTS)
        std::abort();
}

void CheckCrc(const uint8_t* data, size_t size) {
    const auto n = static_cast<uint32_t>(size);
    if (SorCrc16(data, n) != SorCrc16With(SorCrcForm::Table, data, n)) std::abort();
}

void Read(const uint8_t* data, size_t size, SorReadMode mode) {
    Reader().ReadSor({SorLoad::Loaded, std::vector<uint8_t>(data, data + size)}, "fuzz.sor",
                     theApp.CurrentSlot(), mode);
    CheckSlot();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetMessageBoxHandler([](const platform::MessageBoxCall&) { return platform::IDOK; });
    InitTraceSlotsForView();
    theApp.m_byCurSlot = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckCrc(data, size);
    // Odd lengths go to the batch scratch slot, whose refractive indexes
    // start at 0.
    theApp.m_byCurSlot = size % 2 == 0 ? 1 : kReportSlot;
    Read(data, size, SorReadMode::View);

    // Whatever was read must be writable again, and the saved file readable.
    CSorFile& sor = Reader();
    sor.BuildSorFile();
    const std::vector<uint8_t> saved = g_SorWriteBuffer;
    CheckCrc(saved.data(), saved.size() - 2);
    const uint16_t stored = static_cast<uint16_t>(saved[saved.size() - 2] | saved.back() << 8);
    if (stored !=
        SorCrc16With(SorCrcForm::Table, saved.data(), static_cast<uint32_t>(saved.size() - 2)))
        std::abort();
    Read(saved.data(), saved.size(), SorReadMode::View);

    // The same bytes as a report picture.
    theApp.m_byCurSlot = kReportSlot;
    Read(data, size, SorReadMode::Report);
    theApp.m_byCurSlot = 1;
    return 0;
}
