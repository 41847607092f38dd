// The automatic calibration's readiness query answered with status digits
// that come after the answer character, in pieces of their own: the
// calibration starts, its start command taking its own reply.
#include <gtest/gtest.h>

#include "calibration/autoamendfixture.h"

using namespace aat;

TEST_F(AutoAmendTest, ReadinessStatusDigitsInLaterPiecesLeaveTheStartClean) {
    // Every readiness reply "Y00" or "T00" comes as its answer, then each
    // digit 20 ms later: far inside the 200 ms after which the answer alone
    // would be taken for the whole reply, even on a loaded machine.
    otdrsim::FaultPlan split;
    split.code = "1110";
    split.times = -1;
    split.splitAtOf = [](const std::string& reply) { return reply.size() - 2; };
    split.pieces = 2;
    split.splitDelayMs = 20;
    sim.AddFault(split);
    // Ready at once, and a measurement under way that the dialog stops first.
    for (bool measuring : {false, true}) {
        SCOPED_TRACE(measuring);
        sim.Update([measuring](otdrsim::InstrumentState& s) {
            s.answerStatus = "00";
            s.measuring = measuring;
        });
        sim.ClearRequests();
        messages.Clear();
        theApp.m_Socket.m_nDiscardedBytes = 0;
        Run([&](CAutoAmend& d) {
            d.Click(IDC_AMEND_START);
            EXPECT_EQ(d.IsAmending(), 1);
            d.Click(IDC_AMEND_STOP);
        });
        EXPECT_EQ(Sent("1110").size(), measuring ? 2u : 1u);
        EXPECT_EQ(Sent("1060").size(), measuring ? 1u : 0u);
        EXPECT_EQ(Sent("3080").size(), 1u);
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_EQ(theApp.m_Socket.m_nDiscardedBytes, 0u);
    }
}
