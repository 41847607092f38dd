// An instrument that ends every reply as the program ends its requests, and
// one whose ending (or a model reply's ending) comes a moment after the
// reply: each read gives what it gives without the ending, and the ending,
// come late, spoils no later exchange. Against the simulated instrument on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "core/settingsrecords.h"
#include "link/otdrcommand.h"
#include "support/simulatorfixture.h"

namespace {

using C = COTDRCommand;

struct Read {
    const char* name;
    const char* code;
    // rc and what was read, as one text.
    std::function<std::string(C&)> run;
};

std::string Result(int rc, const std::string& what) {
    return std::to_string(rc) + "|" + what;
}

std::string Fields(const ZeroRespondRecord& r) {
    return r.ListNum + "," + r.ZeroAPDMin + "," + r.ZeroAPDMax + "," + r.NoiseLine + ";";
}

// Reads of each kind of reply: free text, fixed length, a count, a
// record and a zero-drift table. (A distance table takes no ending: only
// its layout's length, or the whole padded block, is a table.)
const std::vector<Read>& Reads() {
    static const std::vector<Read> reads = {
        {"ReadSoftwareVersion", "0120",
         [](C& c) {
             std::string v = "k";
             return Result(c.ReadSoftwareVersion(&v), v);
         }},
        {"ReadIPGatewayMask", "0250",
         [](C& c) {
             std::string v = "k";
             return Result(c.ReadIPGatewayMask(&v), v);
         }},
        {"ReadZeroRespondPacksum", "3030",
         [](C& c) {
             std::string v = "k";
             return Result(c.ReadZeroRespondPacksum(&v), v);
         }},
        {"ReadSystemParameter", "0230",
         [](C& c) {
             SystemParamRecord r{"k", "k", "k", "k", "k", "k", "k", "k", "k"};
             const int rc = c.ReadSystemParameter(&r);
             return Result(rc, r.strLanguage + r.strTime + r.strDate + r.strContrast +
                                   r.strInterfaceStyle + r.strDateFormat);
         }},
        {"ReadZeroRespondPackets", "3032",
         [](C& c) {
             std::vector<ZeroRespondRecord> table(256);
             for (ZeroRespondRecord& e : table) e.ListNum = "k";
             const int rc = c.ReadZeroRespondPackets(table, 4);
             return Result(rc, Fields(table[0]) + Fields(table[70]) + Fields(table[255]));
         }},
    };
    return reads;
}

// Each read, twice in a row, gives what it gives from an instrument whose
// replies end where their layout does, when every reply ends with a NUL or
// with NUL CR LF: the ending is no part of the reply, and nothing of it is
// left for the read after. (A CR LF with no NUL in front ends only the model
// reply, a name; the other replies' layouts end where they do.)
TEST_F(ConnectedTest, EveryReadIsTheSameWhateverEndsEveryReply) {
    std::vector<std::string> plain;
    for (const Read& read : Reads()) plain.push_back(read.run(theApp.m_Command));
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(plain[i].substr(0, 2), "1|") << Reads()[i].name;
    for (const std::string ending : {std::string(1, '\0'), std::string("\0\r\n", 3)}) {
        sim.SetReplyEnding(ending);
        for (size_t i = 0; i < plain.size(); ++i) {
            for (int again = 0; again < 2; ++again) {
                SCOPED_TRACE(std::string(Reads()[i].name) + ", ending " +
                             ::testing::PrintToString(ending) + ", read " +
                             std::to_string(again + 1));
                const std::string got = Reads()[i].run(theApp.m_Command);
                EXPECT_TRUE(got == plain[i])
                    << ::testing::PrintToString(got.substr(0, 60)) << " instead of "
                    << ::testing::PrintToString(plain[i].substr(0, 60));
            }
        }
    }
}

// The reply comes whole at once and its ending (or the part of the ending
// after its NUL) a second later, while the program already waits for the
// next reply: that reply (here the network read's, of fixed length, and
// the software version's, of free length) is read right, after a reply of
// free length and one of fixed length: the NUL, and the CR LF after it, are
// skipped in front of the next reply's echo.
TEST_F(ConnectedTest, AnEndingThatComesLateSpoilsNoNextRead) {
    struct Late {
        const char* name;
        std::string ending;
        size_t heldBack;  // how many bytes of the ending come late
    };
    const Late lates[] = {
        {"NUL late", std::string(1, '\0'), 1},
        {"NUL CR LF late", std::string("\0\r\n", 3), 3},
        {"CR LF late after the NUL", std::string("\0\r\n", 3), 2},
    };
    const auto next = [](C& c) {
        std::string network = "k", version = "k";
        const int rcNetwork = c.ReadIPGatewayMask(&network);
        const int rcVersion = c.ReadSoftwareVersion(&version);
        return Result(rcNetwork, network) + Result(rcVersion, version);
    };
    const std::string expected = next(theApp.m_Command);
    ASSERT_EQ(expected.substr(0, 2), "1|");
    for (const Read& first : {Reads()[0], Reads()[1]}) {
        for (const Late& late : lates) {
            SCOPED_TRACE(std::string(first.name) + ", " + late.name);
            sim.SetReplyEnding(late.ending, first.code);
            otdrsim::FaultPlan plan;
            plan.code = first.code;
            const size_t held = late.heldBack;
            const size_t endingSize = late.ending.size();
            plan.splitAtOf = [held, endingSize](const std::string& reply) {
                return reply.size() + endingSize - held;
            };
            // Far past the 200 ms pause that ends a reply of free length,
            // far inside the next read's 5 s.
            plan.splitDelayMs = 1500;
            sim.AddFault(plan);
            EXPECT_EQ(first.run(theApp.m_Command).substr(0, 2), "1|");
            EXPECT_EQ(next(theApp.m_Command), expected);
            sim.SetReplyEnding("");
        }
    }
}

// The model reply names its model and its ending (NUL CR LF, or the part
// after the NUL) comes a second later, in the wait of the next exchange:
// that exchange is read right, and the model stays named.
TEST_F(SimulatorTest, AModelReplyWhoseEndingComesLateSpoilsNoNextExchange) {
    ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    std::string network = "k";
    ASSERT_EQ(theApp.m_Command.ReadIPGatewayMask(&network), 1);
    const std::string expected = network;
    for (const char* model : {"SK7710", "RM6100", "RM5400", "RM5100"}) {
        for (const size_t held : {size_t{1}, size_t{2}, size_t{3}}) {
            SCOPED_TRACE(std::string(model) + ", " + std::to_string(held) + " bytes late");
            sim.Update([model](otdrsim::InstrumentState& s) { s.model = model; });
            sim.SetReplyEnding(std::string("\0\r\n", 3), "0290");
            otdrsim::FaultPlan plan;
            plan.code = "0290";
            plan.splitAtOf = [held](const std::string& reply) { return reply.size() + 3 - held; };
            plan.splitDelayMs = 1500;
            sim.AddFault(plan);
            std::string name = "kept";
            bool answered = false;
            EXPECT_EQ(theApp.m_Command.ReadModelName(&name, &answered), 1);
            EXPECT_EQ(name, model);
            network = "k";
            EXPECT_EQ(theApp.m_Command.ReadIPGatewayMask(&network), 1);
            EXPECT_EQ(network, expected);
            sim.SetReplyEnding("");
        }
    }
}

}  // namespace
