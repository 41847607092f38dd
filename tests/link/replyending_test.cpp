// How a reply may end and what may come around it: a model reply that ends
// as the program's requests do (NUL, CR, LF) or with blanks names its model;
// a model reply whose echo is spoilt but that carries a name is an answer;
// and the NUL padding of a table that paused at its end, come late, is no
// part of the next reply. Against the simulated instrument on 127.0.0.1.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "appstate/verdanex.h"
#include "core/models.h"
#include "link/otdrcommand.h"
#include "simstorage.h"
#include "support/simulatorfixture.h"

namespace {

const std::string kModelEcho = "0290RMODelname.";
const std::string kBlockReadEcho = "3050MODIfy:RPARameter:DISTance.";

struct Ending {
    const char* name;
    std::string bytes;
};

// The endings an instrument may give its replies.
const std::vector<Ending>& Endings() {
    static const std::vector<Ending> endings = {{"none", ""},
                                                {"NUL", std::string(1, '\0')},
                                                {"NUL CR LF", std::string("\0\r\n", 3)},
                                                {"CR LF", "\r\n"},
                                                {"blanks", "   "}};
    return endings;
}

// Every model the program knows, and the plain instrument's empty name.
std::vector<std::string> EveryModelAndTheBareEcho() {
    std::vector<std::string> names(kKnownModels.begin(), kKnownModels.end());
    names.emplace_back();
    return names;
}

// The instrument's model query read as the connect reads it: rc, the model
// and whether the instrument answered.
struct ModelRead {
    int rc;
    std::string model;
    bool answered;
};

ModelRead ReadModel() {
    ModelRead read{0, "kept", false};
    read.rc = theApp.m_Command.ReadModelName(&read.model, &read.answered);
    return read;
}

// Each model's name, and the bare echo, followed by each ending names that
// model: the ending is no part of the name. The bare echo is read to its
// time-out (a name may still follow it), so each takes the real 2 s.
TEST_F(SimulatorTest, AModelReplyEndingAsRequestsDoNamesItsModel) {
    ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    for (const std::string& name : EveryModelAndTheBareEcho()) {
        for (const Ending& ending : Endings()) {
            SCOPED_TRACE((name.empty() ? std::string("bare echo") : name) + ", " + ending.name);
            sim.Update([&name](otdrsim::InstrumentState& s) { s.model = name; });
            sim.SetReplyEnding(ending.bytes, "0290");
            const ModelRead read = ReadModel();
            EXPECT_EQ(read.rc, 1);
            EXPECT_EQ(read.model, name);
            EXPECT_TRUE(read.answered);
        }
    }
}

// Text after a NUL that is more than an ending names no model, whatever
// ends the reply: the instrument answered, and its model is unknown. Nor do
// a name cut short and a name with more than an ending after it, each of
// which the query reads to its time-out (2 s; one each).
TEST_F(SimulatorTest, ANameAfterANulOrACutNameNamesNoModelWhateverEndsIt) {
    const std::string nulCrLf("\0\r\n", 3);
    std::vector<std::string> replies;
    for (const std::string_view known : kKnownModels) {
        const std::string name(known);
        for (const Ending& ending : Endings()) {
            replies.push_back(kModelEcho + nulCrLf + name + ending.bytes);
            replies.push_back(kModelEcho + name + nulCrLf + name + ending.bytes);
        }
    }
    replies.push_back(kModelEcho + "\r\nSK7710" + nulCrLf);
    replies.push_back(kModelEcho + "SK77" + nulCrLf);
    replies.push_back(kModelEcho + "SK7710\r\nx\r\n");
    ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    for (const std::string& reply : replies) {
        SCOPED_TRACE(::testing::PrintToString(reply));
        otdrsim::FaultPlan plan;
        plan.code = "0290";
        plan.reply = reply;
        sim.AddFault(plan);
        const ModelRead read = ReadModel();
        EXPECT_EQ(read.rc, 0);
        EXPECT_EQ(read.model, "kept");
        EXPECT_TRUE(read.answered);
    }
}

// A whole, timely model reply whose echo is one byte off (a letter in the
// other case, a 'z' in the keyword) but that carries a known name answers
// the query: no model is named, and the package count is not to guess one.
// A reply with neither the echo nor a name is no answer.
TEST_F(SimulatorTest, ASpoiltEchoCarryingANameIsAnAnswerThatNamesNoModel) {
    ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    for (const std::string_view known : kKnownModels) {
        for (const int spoilt : {0, 5, 14}) {
            SCOPED_TRACE(std::string(known) + ", spoilt at " + std::to_string(spoilt));
            sim.Update([known](otdrsim::InstrumentState& s) { s.model = std::string(known); });
            otdrsim::FaultPlan plan;
            plan.code = "0290";
            if (spoilt == 0)
                plan.wrongEcho = true;
            else
                plan.lettersAt = static_cast<size_t>(spoilt);
            sim.AddFault(plan);
            const ModelRead read = ReadModel();
            EXPECT_EQ(read.rc, 0);
            EXPECT_EQ(read.model, "kept");
            EXPECT_TRUE(read.answered);
        }
    }
    for (const char* reply : {"0290rMODelname.", "ERROR"}) {
        SCOPED_TRACE(reply);
        otdrsim::FaultPlan plan;
        plan.code = "0290";
        plan.reply = reply;
        sim.AddFault(plan);
        const ModelRead read = ReadModel();
        EXPECT_EQ(read.rc, 0);
        EXPECT_FALSE(read.answered);
    }
}

// A table padded to the read's whole 1500 bytes whose reply pauses at the
// table's end is read at that end; the rest of its NULs then come in the
// next read's wait, in front of that reply's echo. They are skipped: the
// next read, sent at once, takes its own table, and the NULs count as
// nothing sent unasked (a plain instrument named by its bare echo keeps its
// model). Each of the three layouts.
TEST_F(ConnectedTest, NulPaddingThatComesLateSpoilsNoLaterRead) {
    for (const int rows : {22, 28, 63}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        const std::string block = otdrsim::DistanceLayoutBlock(rows);
        sim.Update([&block](otdrsim::InstrumentState& s) { s.storage.distanceBlock = block; });
        otdrsim::FaultPlan padded;
        padded.code = "3050";
        padded.times = 2;
        padded.padTo = kBlockReadEcho.size() + COTDRCommand::DISTANCE_BLOCK_BYTES;
        // Far past the 200 ms pause that ends a whole table, far inside the
        // next read's 5 s.
        padded.padPauseMs = 1000;
        sim.AddFault(padded);
        theApp.m_strModel.clear();
        theApp.m_bModelFromBareEcho = true;
        theApp.m_Socket.m_nDiscardedBytes = 0;
        for (int read = 1; read <= 3; ++read) {
            SCOPED_TRACE("read " + std::to_string(read));
            std::vector<uint8_t> table(COTDRCommand::DISTANCE_BLOCK_BYTES, 0xEE);
            std::string payload;
            ASSERT_EQ(theApp.m_Command.ReadDistance(&payload, table.data()), 1);
            EXPECT_EQ(DistanceRowsPerWavelength(table), rows);
            EXPECT_TRUE(std::string(table.begin(), table.begin() + block.size()) == block);
        }
        theApp.WithdrawUnansweredModel();
        EXPECT_FALSE(theApp.m_bModelUnknown);
        EXPECT_TRUE(theApp.m_bModelFromBareEcho);
        theApp.m_bModelFromBareEcho = false;
    }
}

}  // namespace
