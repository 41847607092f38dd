// Feeds arbitrary bytes to the simulated instrument's request dispatch, as
// they would come over its TCP connection or as one UDP datagram: every
// handler of every command family runs on them. Crashes, reads outside the
// bytes and undefined behaviour are findings; so is an instrument whose
// tables grow past what it can hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "instrumentsim.h"

namespace {

// A fresh instrument of each kind the handlers tell apart: the SK7710 form
// and the plain form of the older generation.
const otdrsim::InstrumentState& Fresh(bool sk7710) {
    static const otdrsim::InstrumentState sk = otdrsim::InstrumentState::ForModel("SK7710", 4000);
    static const otdrsim::InstrumentState plain =
        otdrsim::InstrumentState::ForModel("RM5100", 4000);
    return sk7710 ? sk : plain;
}

otdrsim::InstrumentSim& Sim() {
    static otdrsim::InstrumentSim sim(Fresh(true));
    return sim;
}

// What the instrument holds stays within its tables.
void CheckBounds(otdrsim::InstrumentState& s) {
    const otdrsim::StorageState& st = s.storage;
    if (st.zeroEntries.size() > 256 || st.zeroPackets > 0xff || st.distancePackCount > 0xff ||
        st.distancePackets.size() > 256 * 600 || st.colors.size() > 0x10000 / 6 ||
        st.screen.uploaded.size() > 1)
        std::abort();
}

}  // namespace

// First byte: bit 0 datagram instead of stream, bit 1 the plain model. The
// rest is the bytes that arrive.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool datagram = data[0] & 1;
    const bool plain = data[0] & 2;
    otdrsim::InstrumentSim& sim = Sim();
    sim.Update([plain](otdrsim::InstrumentState& s) { s = Fresh(!plain); });
    sim.ClearRequests();
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (datagram)
        sim.AnswerDatagram(std::move(bytes));
    else
        sim.AnswerStream(std::move(bytes));
    sim.Update(CheckBounds);
    return 0;
}
