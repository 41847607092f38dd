// The connect as the user runs it, against instruments whose model replies
// end as the program's requests do, whose model reply comes with a spoilt
// echo, and whose padded tables pause at their ends: the model named (or
// not) as the reply says, the distance editor of the model's family served,
// nothing of another family written, and no write the instrument took told
// as failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "appstate/modelunknown.h"
#include "calibration/distance.h"
#include "calibration/distancesk7710.h"
#include "calibration/distancetable.h"
#include "core/models.h"
#include "settings/freshinstrument.h"
#include "settings/otdripset.h"
#include "settings/setupfixture.h"
#include "simstorage.h"

using namespace setup;

namespace {

constexpr const char* kConnectAgain =
    "The instrument's model could not be read. Connect to the instrument again.";
const std::string kBlockReadEcho = "3050MODIfy:RPARameter:DISTance.";

struct Ending {
    const char* name;
    std::string bytes;
};

// The endings an instrument may give its model reply.
const std::vector<Ending>& Endings() {
    static const std::vector<Ending> endings = {{"none", ""},
                                                {"NUL", std::string(1, '\0')},
                                                {"NUL CR LF", std::string("\0\r\n", 3)},
                                                {"CR LF", "\r\n"},
                                                {"blanks", "   "}};
    return endings;
}

// Everything of the instrument's that a write would change.
struct Settings {
    std::string system, network, sampling, distanceBlock, distancePackets;
    bool operator==(const Settings&) const = default;
};

Settings SettingsOf(const otdrsim::InstrumentState& s) {
    const otdrsim::SamplingParameters& p = s.sampling;
    return {s.systemSettings, s.network,
            p.mode + p.wavelength + p.pulseWidth + p.distanceRange + p.smoothing + p.acqTime +
                p.refractiveIndex + p.smoothingTimes + p.samplingFields + p.dataTypeSelect +
                p.zeroExchMode + p.noiseOffset + p.resolution,
            s.storage.distanceBlock, s.storage.distancePackets};
}

// Whether a request writes something into the instrument.
bool IsWrite(const std::string& request) {
    for (const char* code : {"1030", "0240", "0260", "3051", "3091", "3093", "3031", "3033"})
        if (request.rfind(code, 0) == 0) return true;
    return false;
}

class ReplyEndingTest : public FreshInstrumentTest {};

// Every model the program knows and the plain instrument's bare echo, with
// each ending of its model reply: the connect names that model and says
// nothing more, and the distance editor of its family reads the instrument
// as it opens. Its Tran writes the table back after the reply that ends as
// the program's requests do (the SK7710 family's Tran pauses seconds between
// its packets: once per model).
TEST_F(ReplyEndingTest, EveryModelWithEachEndingIsNamedAndServedByItsDistanceEditor) {
    std::vector<std::string> names(kKnownModels.begin(), kKnownModels.end());
    names.emplace_back();
    for (const std::string& name : names) {
        for (const Ending& ending : Endings()) {
            SCOPED_TRACE((name.empty() ? std::string("bare echo") : name) + ", " + ending.name);
            ConnectToFresh(name, [&ending](otdrsim::InstrumentSim& s) {
                s.SetReplyEnding(ending.bytes, "0290");
            });
            EXPECT_EQ(messages.Texts(), Texts{kConnected});
            EXPECT_EQ(theApp.m_strModel, name);
            EXPECT_FALSE(theApp.m_bModelUnknown);
            const bool sk = IsSkModel(name);
            const bool tran = ending.bytes == std::string("\0\r\n", 3);
            Texts told{kReadSuccess};
            if (tran) told.push_back(sk ? kPacketWriteSuccess : kPlainWriteSuccess);
            EXPECT_EQ(OpenDistanceEditor(tran), told);
            if (tran) {
                EXPECT_EQ(RequestsOf(sk ? "3093" : "3051"), sk ? 4u : 1u);
            }
        }
    }
}

// A whole, timely model reply with its echo one byte off but the
// instrument's name in it is an answer: the model is unknown and said so,
// the package count (which an SK7710 answers as an RM6100 does) names
// nothing, and neither the Setup sheet's OK on either tab nor the distance
// editor's opening and Tran writes anything: the instrument's settings stay
// as they were. An instrument that leaves the model query unanswered is
// still named by the count.
TEST_F(ReplyEndingTest, ASpoiltEchoLeavesTheModelUnknownAndTheInstrumentUnwritten) {
    struct Case {
        const char* name;
        const char* model;
        std::function<void(otdrsim::FaultPlan&)> spoil;
    };
    const Case cases[] = {
        {"SK7710, echo in the other case", "SK7710", [](auto& p) { p.wrongEcho = true; }},
        {"SK7710, z at byte 5", "SK7710", [](auto& p) { p.lettersAt = 5; }},
        {"RM5100, echo in the other case", "RM5100", [](auto& p) { p.wrongEcho = true; }},
        {"RM5100, z at byte 5", "RM5100", [](auto& p) { p.lettersAt = 5; }},
    };
    const std::function<void(CPropertySheet&)> routes[] = {
        [](CPropertySheet& sheet) { sheet.Click(platform::IDOK); },
        [](CPropertySheet& sheet) {
            SystemPage(sheet);
            sheet.Click(platform::IDOK);
        },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectToFresh(c.model, [&c](otdrsim::InstrumentSim& s) {
            otdrsim::FaultPlan plan;
            plan.code = "0290";
            plan.times = -1;
            c.spoil(plan);
            s.AddFault(plan);
        });
        EXPECT_EQ(messages.Texts(), (Texts{kConnected, kModelUnread}));
        EXPECT_TRUE(theApp.m_bModelUnknown);
        EXPECT_EQ(theApp.m_strModel, "");
        EXPECT_EQ(RequestsOf("3030"), 0u);

        const Settings before = SettingsOf(sim.State());
        for (const auto& route : routes) RunSetup(route);
        const Texts editor = OpenDistanceEditor(true);
        EXPECT_NE(std::find(editor.begin(), editor.end(), kConnectAgain), editor.end());
        for (const std::string& r : sim.Requests())
            EXPECT_FALSE(IsWrite(r)) << r.substr(0, r.find('\0'));
        const Settings after = SettingsOf(sim.State());
        EXPECT_EQ(after.system, before.system);
        EXPECT_EQ(after.network, before.network);
        EXPECT_EQ(after.sampling, before.sampling);
        EXPECT_TRUE(after == before) << "a distance table was written";
        EXPECT_TRUE(theApp.m_bModelUnknown);
    }
    for (const char* model : {"RM6100", "RM5100"}) {
        SCOPED_TRACE(std::string(model) + ", model query unanswered");
        ConnectToFresh(model, [](otdrsim::InstrumentSim& s) {
            otdrsim::FaultPlan plan;
            plan.code = "0290";
            plan.silent = true;
            s.AddFault(plan);
        });
        EXPECT_EQ(messages.Texts(), Texts{kConnected});
        EXPECT_EQ(theApp.m_strModel, model);
        EXPECT_FALSE(theApp.m_bModelUnknown);
    }
}

// The next distance table read is answered with the table padded to the
// read's whole 1500 bytes, pausing at the table's end: the padding comes a
// second later, in the wait of the exchange after it.
void PadTheNextTableRead(otdrsim::InstrumentSim& sim, const std::string& block) {
    sim.Update([&block](otdrsim::InstrumentState& s) { s.storage.distanceBlock = block; });
    otdrsim::FaultPlan padded;
    padded.code = "3050";
    padded.padTo = kBlockReadEcho.size() + COTDRCommand::DISTANCE_BLOCK_BYTES;
    padded.padPauseMs = 1000;
    sim.AddFault(padded);
}

// A plain instrument named by its bare echo whose first table read pauses
// so: the distance editor, which reads twice as it opens, shows the table
// and says its read succeeded, and the instrument keeps its model. Each of
// the three layouts.
TEST_F(ReplyEndingTest, LatePaddingSpoilsNeitherReadOfTheEditorsOpening) {
    ConnectToFresh("", [](otdrsim::InstrumentSim&) {});
    ASSERT_EQ(messages.Texts(), Texts{kConnected});
    ASSERT_EQ(theApp.m_strModel, "");
    for (const distancetable::Layout layout : distancetable::kLayouts) {
        const int rows = distancetable::RowCount(layout);
        SCOPED_TRACE(std::to_string(rows) + " rows");
        PadTheNextTableRead(sim, otdrsim::DistanceLayoutBlock(rows));
        sim.ClearRequests();
        messages.Clear();
        theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
        CDistance* editor = view->m_pDistance;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(messages.Texts(), Texts{kReadSuccess});
        EXPECT_EQ(editor->m_listDistance.GetItemCount(), rows);
        EXPECT_EQ(RequestsOf("3050"), 2u);
        editor->PressCloseBox();
        view->m_pDistance = nullptr;
        EXPECT_FALSE(ModelUnknownNow());
        EXPECT_EQ(theApp.m_strModel, "");
    }
}

// The editor's Read pauses so, and the user presses Tran at once: the
// padding comes in the write's wait, and the write the instrument took is
// told as written. Each of the three layouts.
TEST_F(ReplyEndingTest, LatePaddingSpoilsNoTranRightAfterARead) {
    ConnectToFresh("RM6100", [](otdrsim::InstrumentSim&) {});
    ASSERT_EQ(theApp.m_strModel, "RM6100");
    for (const distancetable::Layout layout : distancetable::kLayouts) {
        const int rows = distancetable::RowCount(layout);
        SCOPED_TRACE(std::to_string(rows) + " rows");
        const std::string block = otdrsim::DistanceLayoutBlock(rows);
        sim.Update([&block](otdrsim::InstrumentState& s) { s.storage.distanceBlock = block; });
        theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
        CDistance* editor = view->m_pDistance;
        ASSERT_NE(editor, nullptr);
        PadTheNextTableRead(sim, block);
        sim.ClearRequests();
        messages.Clear();
        editor->Click(CDistance::IDC_READ);
        editor->Click(CDistance::IDC_TRAN);
        EXPECT_EQ(messages.Texts(), (Texts{kReadSuccess, kPlainWriteSuccess}));
        EXPECT_EQ(RequestsOf("3051"), 1u);
        EXPECT_TRUE(sim.State().storage.distanceBlock == block);
        editor->PressCloseBox();
        view->m_pDistance = nullptr;
    }
}

}  // namespace
