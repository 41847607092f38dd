// The simulated instrument's record of the requests it was sent: bounded, so
// a long demonstration does not grow it without end, and still what the
// tests read.
#include <gtest/gtest.h>

#include <string>

#include "instrumentsim.h"
#include "platform/core/text.h"

namespace {

std::string Request(int n) {
    return platform::Format("9999NOSUch?%05d", n) + std::string("\0\r\n", 3);
}

TEST(SimulatorLog, KeepsTheLastThousandRequestsAndCountsThemAll) {
    otdrsim::InstrumentSim sim(otdrsim::InstrumentState::ForModel("SK7710"));
    struct Case {
        int sent;
        size_t kept;
    };
    for (const Case c :
         {Case{1, 1}, Case{999, 999}, Case{1000, 1000}, Case{1001, 1000}, Case{2500, 1000}}) {
        SCOPED_TRACE(c.sent);
        sim.ClearRequests();
        std::string stream;
        for (int n = 0; n < c.sent; ++n) stream += Request(n);
        sim.AnswerStream(stream);
        const std::vector<std::string> kept = sim.Requests();
        ASSERT_EQ(kept.size(), c.kept);
        EXPECT_EQ(sim.RequestCount(), static_cast<size_t>(c.sent));
        // The newest last, the oldest dropped first.
        EXPECT_EQ(kept.back(), Request(c.sent - 1));
        EXPECT_EQ(kept.front(), Request(c.sent - static_cast<int>(c.kept)));
    }
    sim.ClearRequests();
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(sim.RequestCount(), 0u);
}

}  // namespace
