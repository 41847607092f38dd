// The empty model of a plain instrument is named only from a bare echo of
// the model query with nothing after it. An SK7710 whose name comes after
// the query's time-out, or after a NUL in its reply, is no plain
// instrument: by the Distance Calibration editor (opened from the menu
// after the connect, or before it with its defaults) and by the Setup
// sheet's OK on the test and the system tab, it receives no plain distance
// table, test record or system record, and the user is told to connect
// again. A plain instrument that answers with the bare echo alone is still
// written by each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "calibration/distance.h"
#include "settings/otdripset.h"
#include "settings/setupfixture.h"
#include "simstorage.h"

using namespace setup;

namespace {

constexpr const char* kConnectAgain =
    "The instrument's model could not be read. Connect to the instrument again.";
constexpr size_t kModelEcho = 15;  // "0290RMODelname."

enum class ModelReply {
    NameAfterTimeOut,
    NulBeforeName,
    BareEcho,
    // The bare echo, then its ending (a CR LF, a NUL) only after the query's
    // time-out: no name came, and the instrument is still a plain one.
    BareEchoEndedLateByCrLf,
    BareEchoEndedLateByNul
};

bool IsPlain(ModelReply reply) {
    return reply == ModelReply::BareEcho || reply == ModelReply::BareEchoEndedLateByCrLf ||
           reply == ModelReply::BareEchoEndedLateByNul;
}
enum class Route {
    EditorFromMenu,
    EditorOpenedBeforeConnect,
    SetupOkOnTestTab,
    SetupOkOnSystemTab
};

const char* NameOf(ModelReply reply) {
    switch (reply) {
        case ModelReply::NameAfterTimeOut:
            return "SK7710 named after the time-out";
        case ModelReply::NulBeforeName:
            return "SK7710 with a NUL at byte 15";
        case ModelReply::BareEcho:
            return "plain instrument, bare echo";
        case ModelReply::BareEchoEndedLateByCrLf:
            return "plain instrument, bare echo, CR LF after the time-out";
        case ModelReply::BareEchoEndedLateByNul:
            return "plain instrument, bare echo, NUL after the time-out";
    }
    return "";
}

const char* NameOf(Route route) {
    switch (route) {
        case Route::EditorFromMenu:
            return "distance editor from the menu, Tran";
        case Route::EditorOpenedBeforeConnect:
            return "distance editor opened before the connect, Tran";
        case Route::SetupOkOnTestTab:
            return "Setup OK on the test tab";
        case Route::SetupOkOnSystemTab:
            return "Setup OK on the system tab";
    }
    return "";
}

class BareEchoModelTest : public SetupTest {
protected:
    // Tool > Connect to the simulator, now an instrument that answers the
    // model query as reply says, holding a 22-row distance table (the
    // layout of the editor's defaults, so that only the model stops a
    // write).
    void ConnectBy(ModelReply reply) {
        theApp.m_Socket.StopComm();
        const bool plain = IsPlain(reply);
        sim.ClearFaults();
        sim.Update([plain](otdrsim::InstrumentState& s) {
            s = otdrsim::InstrumentState::ForModel(plain ? "" : "SK7710");
            s.storage.distanceBlock = otdrsim::DistanceLayoutBlock(22);
        });
        otdrsim::FaultPlan spoilt;
        spoilt.code = "0290";
        spoilt.times = -1;
        const bool endsLate = plain && reply != ModelReply::BareEcho;
        if (endsLate) {
            spoilt.reply = std::string("0290RMODelname.") +
                           (reply == ModelReply::BareEchoEndedLateByCrLf ? std::string("\r\n")
                                                                         : std::string(1, '\0'));
        }
        if (reply == ModelReply::NameAfterTimeOut || endsLate) {
            spoilt.splitAt = kModelEcho;
            // 1.6 s past the query's shortened 400 ms: a test held up on a
            // loaded machine still finds the name late.
            spoilt.splitDelayMs = 2000;
        } else {
            spoilt.nulAt = kModelEcho;
        }
        if (reply != ModelReply::BareEcho) sim.AddFault(spoilt);
        // The plain instrument's bare echo is a reply to be taken: its
        // connect keeps the real 2 s of the model query.
        std::optional<ShortTimeOuts> shortWaits;
        if (reply != ModelReply::BareEcho) shortWaits.emplace();
        ModalDriver driver;
        driver.Then([&](platform::CDialog& d) {
            d.SetItemText(COTDRIPSet::IDC_LINK_ADDRESS, "127.0.0.1");
            d.SetItemText(COTDRIPSet::IDC_PORT, Port());
            d.Click(COTDRIPSet::IDC_CONNECT);
        });
        theApp.m_pMainWnd->RouteCommand(ID_LINK);
        shortWaits.reset();
        ASSERT_TRUE(theApp.m_Socket.IsOpen());
        if (plain) {
            ASSERT_EQ(theApp.m_strModel, "");
            ASSERT_FALSE(theApp.m_bModelUnknown);
        }
        // The name, come after the query gave up, waits unasked before the
        // user does anything more.
        if (reply == ModelReply::NameAfterTimeOut || endsLate) {
            ASSERT_TRUE(LateBytesCame());
        }
        sim.ClearRequests();
        messages.Clear();
    }

    // The plain distance editor's Tran of the cells it shows.
    void Tran(CDistance* editor) {
        ASSERT_NE(editor, nullptr);
        editor->Click(CDistance::IDC_TRAN);
        editor->PressCloseBox();
    }

    void Walk(Route route, ModelReply reply) {
        switch (route) {
            case Route::EditorFromMenu: {
                ConnectBy(reply);
                CDistance* const earlier = view->m_pDistance;
                theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
                if (view->m_pDistance != earlier) Tran(view->m_pDistance);
                break;
            }
            case Route::EditorOpenedBeforeConnect: {
                theApp.m_Socket.StopComm();
                SetModel("RM6100");
                theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
                CDistance* editor = view->m_pDistance;
                ASSERT_NE(editor, nullptr);
                ASSERT_EQ(editor->m_listDistance.GetItemCount(), 22);
                // The user types a value: the defaults, read from no
                // instrument, go only once edited.
                editor->m_listDistance.SetItemText(1, CDistance::COL_INTERCEPT_1550, "201");
                ConnectBy(reply);
                Tran(editor);
                break;
            }
            case Route::SetupOkOnTestTab:
            case Route::SetupOkOnSystemTab:
                ConnectBy(reply);
                RunSetup([&](CPropertySheet& sheet) {
                    if (route == Route::SetupOkOnSystemTab) SystemPage(sheet);
                    sheet.Click(platform::IDOK);
                });
                break;
        }
    }

    // Every route after a connect to an instrument that answers so: what
    // it is sent, and what the user is told.
    void WalkEveryRoute(ModelReply reply) {
        for (const Route route : {Route::EditorFromMenu, Route::EditorOpenedBeforeConnect,
                                  Route::SetupOkOnTestTab, Route::SetupOkOnSystemTab}) {
            SCOPED_TRACE(std::string(NameOf(reply)) + ", " + NameOf(route));
            Walk(route, reply);
            if (HasFatalFailure()) return;
            const Texts sent = Sent();
            auto sentAny = [&sent](const std::string& code) {
                for (const std::string& r : sent)
                    if (r.rfind(code, 0) == 0) return true;
                return false;
            };
            const bool editor =
                route == Route::EditorFromMenu || route == Route::EditorOpenedBeforeConnect;
            if (IsPlain(reply)) {
                EXPECT_FALSE(theApp.m_bModelUnknown);
                if (editor) {
                    EXPECT_TRUE(sentAny("3051"));
                    EXPECT_EQ(messages.Last(), "Write the success of the distance parameters");
                } else {
                    EXPECT_TRUE(sentAny(kWrite));
                    if (route == Route::SetupOkOnSystemTab) EXPECT_TRUE(sentAny(kSystemWrite));
                }
                continue;
            }
            EXPECT_FALSE(sentAny("3051"));
            EXPECT_FALSE(sentAny(kWrite));
            EXPECT_FALSE(sentAny(kSystemWrite));
            EXPECT_TRUE(theApp.m_bModelUnknown);
            EXPECT_EQ(theApp.m_strModel, "");
            const Texts shown = messages.Texts();
            EXPECT_NE(std::find(shown.begin(), shown.end(), kConnectAgain), shown.end());
        }
    }
};

TEST_F(BareEchoModelTest, AnSK7710NamedAfterTheTimeOutGetsNoPlainRecord) {
    WalkEveryRoute(ModelReply::NameAfterTimeOut);
}

TEST_F(BareEchoModelTest, AnSK7710WithANulBeforeItsNameGetsNoPlainRecord) {
    WalkEveryRoute(ModelReply::NulBeforeName);
}

TEST_F(BareEchoModelTest, APlainInstrumentAnsweringTheBareEchoIsStillWritten) {
    WalkEveryRoute(ModelReply::BareEcho);
}

// The ending of a plain instrument's bare echo that comes after the query's
// time-out names no model: what goes by model still goes to it.
TEST_F(BareEchoModelTest, APlainInstrumentWhoseEchoEndsLateIsStillWritten) {
    WalkEveryRoute(ModelReply::BareEchoEndedLateByCrLf);
    WalkEveryRoute(ModelReply::BareEchoEndedLateByNul);
}

}  // namespace
