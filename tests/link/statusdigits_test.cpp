// The two status digits an instrument may send after an answer character:
// part of the reply however they are split from it, waited for whole once
// the first has come, and never taken from the next exchange's reply.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "link/otdrcommand.h"
#include "support/simulatorfixture.h"

namespace {

const std::string kEcho = "1120CURRent:SAMPling:RDATas:OK.";

class StatusDigitsTest : public ConnectedTest {
protected:
    // The next read-ready reply is bytes: the first splitAt of them (all
    // where 0), the rest after pauseMs.
    void NextReply(const std::string& bytes, size_t splitAt, int pauseMs) {
        otdrsim::FaultPlan plan;
        plan.code = "1120";
        plan.reply = bytes;
        plan.splitAt = splitAt;
        plan.splitDelayMs = pauseMs;
        sim.AddFault(plan);
    }
};

TEST_F(StatusDigitsTest, AreReadWithTheirAnswerOrFailItAndLeaveTheNextExchangeClean) {
    struct Case {
        const char* name;
        std::string reply;
        size_t splitAt;
        int pauseMs;
        bool shortWaits;  // the read is to fail: its wait shortened
        int rc;
        const char* answer;
        uint64_t unasked;  // bytes counted as sent unasked
    };
    const size_t answerAt = kEcho.size();
    const Case cases[] = {
        // A pause far inside the 200 ms after which the answer alone is
        // taken for the whole reply, even on a loaded machine.
        {"digits 20 ms after the answer", kEcho + "Y01", answerAt + 1, 20, false, 1, "Y", 0},
        // Once a digit has come the other is waited for past that pause.
        {"second digit 600 ms after the first", kEcho + "N00", answerAt + 2, 600, false, 1, "N", 0},
        {"no digits", kEcho + "Y", 0, 0, false, 1, "Y", 0},
        // One digit of two: a reply cut short, which takes nothing.
        {"second digit never comes", kEcho + "Y0", 0, 0, true, 0, "kept", 0},
        // Bytes after the answer that are no status are no part of it.
        {"a letter after the answer", kEcho + "Yx", 0, 0, false, 1, "Y", 1},
        {"a letter after one digit", kEcho + "Y0x", 0, 0, false, 1, "Y", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextReply(c.reply, c.splitAt, c.pauseMs);
        theApp.m_Socket.m_nDiscardedBytes = 0;
        std::string answer = "kept";
        std::optional<ShortTimeOuts> shortWaits;
        if (c.shortWaits) shortWaits.emplace();
        EXPECT_EQ(command.SamplingReadOk(&answer), c.rc);
        shortWaits.reset();
        EXPECT_EQ(answer, c.answer);
        // The exchange after gets its own reply.
        EXPECT_EQ(command.Handshake(), 1);
        std::string serial;
        EXPECT_EQ(command.ReadSerial(&serial), 1);
        EXPECT_EQ(serial, sim.State().serial);
        EXPECT_EQ(theApp.m_Socket.m_nDiscardedBytes, c.unasked);
    }
}

}  // namespace
