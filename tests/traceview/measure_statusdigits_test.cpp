// The remote measurement's done query answered with status digits that come
// after the answer character, in pieces of their own: the finished trace is
// read, each of its reads taking its own reply.
#include "measurefixture.h"
#include "platform/core/text.h"

using namespace mt;

TEST_F(MeasureTest, DoneQueryStatusDigitsInLaterPiecesLeaveTheTraceReadClean) {
    sim.Update([](otdrsim::InstrumentState& s) {
        s.MakeTrace(2000);
        s.samplingRate10 = 1600;
    });
    Slot().Params.byWavelength = 0;
    Slot().Params.dRefractiveIndex[0] = 1.5;
    // Every "Y01" comes as its answer, then each digit 20 ms later: far
    // inside the 200 ms after which the answer alone would be taken for the
    // whole reply, even on a loaded machine.
    otdrsim::FaultPlan split;
    split.code = "1120";
    split.times = -1;
    split.splitAtOf = [](const std::string& reply) { return reply.size() - 2; };
    split.pieces = 2;
    split.splitDelayMs = 20;
    sim.AddFault(split);
    // Both forms of the query: the answer alone, and with its status.
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        theApp.m_byProtocolVariant = static_cast<uint8_t>(variant);
        theApp.m_Socket.m_nDiscardedBytes = 0;
        sim.ClearRequests();
        Slot().nPointCount = 0;
        std::string points;
        EXPECT_EQ(view->ReadSamplingData(&points), 1);
        EXPECT_EQ(points, "07d0");
        EXPECT_EQ(Slot().nPointCount, 2000);
        EXPECT_EQ(SentTo("1090").size(), 2u);
        EXPECT_EQ(theApp.m_Socket.m_nDiscardedBytes, 0u);
    }
    theApp.m_byProtocolVariant = 0;
    EXPECT_TRUE(messages.Calls().empty());
}
