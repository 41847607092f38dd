// Connects as the user makes them, one after another: an instrument whose
// model reply came with a spoilt echo, then a good one (its model comes
// back); connects alternating models; an instrument that ends every reply
// as the program ends its requests; and a model reply whose ending comes a
// moment late, just as the user opens the distance editor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calibration/distance.h"
#include "calibration/distancesk7710.h"
#include "core/models.h"
#include "settings/freshinstrument.h"
#include "settings/otdripset.h"
#include "settings/setupfixture.h"

using namespace setup;

namespace {

class ReconnectTest : public FreshInstrumentTest {};

void NoShape(otdrsim::InstrumentSim&) {}

std::function<void(otdrsim::InstrumentSim&)> SpoiltEcho(
    const std::function<void(otdrsim::FaultPlan&)>& spoil) {
    return [spoil](otdrsim::InstrumentSim& s) {
        otdrsim::FaultPlan plan;
        plan.code = "0290";
        plan.times = -1;
        spoil(plan);
        s.AddFault(plan);
    };
}

// Connect after connect, as a user working down a rack: an instrument with
// a spoilt model echo leaves its model unknown, and the good instrument
// connected next (or the same one, mended) is named again and served by
// its distance editor; models alternate between the families, the bare
// echo among them.
TEST_F(ReconnectTest, AfterASpoiltEchoAGoodInstrumentIsNamedAgainConnectAfterConnect) {
    struct Step {
        const char* model;
        bool spoilt;
        std::function<void(otdrsim::InstrumentSim&)> shape;
    };
    const std::vector<Step> steps = {
        {"SK7710", true, SpoiltEcho([](auto& p) { p.wrongEcho = true; })},
        {"SK7710", false, NoShape},
        {"RM5100", true, SpoiltEcho([](auto& p) { p.lettersAt = 5; })},
        {"RM6100", false, NoShape},
        {"RM5400", true, SpoiltEcho([](auto& p) { p.wrongEcho = true; })},
        {"RM5100", false, NoShape},
        {"RM6100", true, SpoiltEcho([](auto& p) { p.lettersAt = 14; })},
        {"", false, NoShape},
        {"SK7710", false, NoShape},
        {"RM5400", false, NoShape},
        {"SK7710", true, SpoiltEcho([](auto& p) { p.lettersAt = 5; })},
        {"RM6100", false, NoShape},
        {"SK7710", false, NoShape},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("connect " + std::to_string(++n) + ": " +
                     (*step.model ? std::string(step.model) : std::string("bare echo")) +
                     (step.spoilt ? ", spoilt echo" : ""));
        ConnectToFresh(step.model, step.shape);
        if (step.spoilt) {
            EXPECT_EQ(messages.Texts(), (Texts{kConnected, kModelUnread}));
            EXPECT_TRUE(theApp.m_bModelUnknown);
            EXPECT_EQ(theApp.m_strModel, "");
            continue;
        }
        EXPECT_EQ(messages.Texts(), Texts{kConnected});
        EXPECT_FALSE(theApp.m_bModelUnknown);
        EXPECT_EQ(theApp.m_strModel, step.model);
        EXPECT_EQ(OpenDistanceEditor(false), Texts{kReadSuccess});
    }
}

// An instrument that ends every reply, not only its model reply, with
// NUL CR LF: named at the connect, its distance editor reads
// it as it opens (its package count, a reply of fixed length, among the
// reads) and its Tran writes the table back, said so.
TEST_F(ReconnectTest, AnInstrumentEndingEveryReplyAsRequestsDoIsServedByItsEditor) {
    struct Case {
        const char* model;
        std::string ending;
        bool tran;
    };
    // A plain table is taken only at its layout's length or padded to the
    // whole block with NULs, so only the packet family reads here.
    const Case cases[] = {
        {"SK7710", std::string("\0\r\n", 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((*c.model ? std::string(c.model) : std::string("bare echo")) + ", ending " +
                     ::testing::PrintToString(c.ending));
        ConnectToFresh(c.model, [&c](otdrsim::InstrumentSim& s) { s.SetReplyEnding(c.ending); });
        EXPECT_EQ(messages.Texts(), Texts{kConnected});
        EXPECT_EQ(theApp.m_strModel, c.model);
        EXPECT_FALSE(theApp.m_bModelUnknown);
        Texts told{kReadSuccess};
        if (c.tran) told.push_back(IsSkModel(c.model) ? kPacketWriteSuccess : kPlainWriteSuccess);
        EXPECT_EQ(OpenDistanceEditor(c.tran), told);
    }
}

// The model reply names the model at once and its ending (NUL CR LF, or
// the CR LF after its NUL) comes a second later; the user opens the
// distance editor right after the connect: the editor reads the
// instrument, and says so.
TEST_F(ReconnectTest, AModelEndingThatComesLateSpoilsNoEditorOpenedAtOnce) {
    for (const char* model : {"SK7710", "RM6100"}) {
        for (const size_t held : {size_t{3}, size_t{2}}) {
            SCOPED_TRACE(std::string(model) + ", " + std::to_string(held) + " bytes late");
            ConnectToFresh(model, [held](otdrsim::InstrumentSim& s) {
                s.SetReplyEnding(std::string("\0\r\n", 3), "0290");
                otdrsim::FaultPlan plan;
                plan.code = "0290";
                plan.splitAtOf = [held](const std::string& reply) {
                    return reply.size() + 3 - held;
                };
                // Far past the 200 ms pause that ends a model reply that
                // names a model, far inside the editor's read's 5 s.
                plan.splitDelayMs = 1500;
                s.AddFault(plan);
            });
            EXPECT_EQ(messages.Texts(), Texts{kConnected});
            EXPECT_EQ(theApp.m_strModel, model);
            EXPECT_EQ(OpenDistanceEditor(false), Texts{kReadSuccess});
            EXPECT_FALSE(theApp.m_bModelUnknown);
        }
    }
}

}  // namespace
