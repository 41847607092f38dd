#pragma once
// Connects as the user makes them, to a simulated instrument made fresh for
// each: the connection dialog's Connect, and the distance editor the
// connected model opens.
#include <functional>
#include <string>

#include "calibration/distance.h"
#include "calibration/distancesk7710.h"
#include "core/models.h"
#include "settings/otdripset.h"
#include "settings/setupfixture.h"

namespace setup {

constexpr const char* kConnected = "Succeed to connect OTDR!";
constexpr const char* kModelUnread =
    "The instrument's model could not be read. Connect again before reading or writing its "
    "settings.";
constexpr const char* kReadSuccess = "Read the success of the distance parameters";
constexpr const char* kPlainWriteSuccess = "Write the success of the distance parameters";
constexpr const char* kPacketWriteSuccess = "Write the success of the distance data";

class FreshInstrumentTest : public SetupTest {
protected:
    // The simulator becomes a fresh instrument of model, shaped by shape,
    // and the user connects to it from the connection dialog.
    void ConnectToFresh(const std::string& model,
                        const std::function<void(otdrsim::InstrumentSim&)>& shape) {
        theApp.m_Socket.StopComm();
        sim.ClearFaults();
        sim.SetReplyEnding("");
        sim.Update(
            [&](otdrsim::InstrumentState& s) { s = otdrsim::InstrumentState::ForModel(model); });
        shape(sim);
        sim.ClearRequests();
        messages.Clear();
        ModalDriver driver;
        driver.Then([&](platform::CDialog& d) {
            d.SetItemText(COTDRIPSet::IDC_LINK_ADDRESS, "127.0.0.1");
            d.SetItemText(COTDRIPSet::IDC_PORT, Port());
            d.Click(COTDRIPSet::IDC_CONNECT);
        });
        view->ConnectInstrument();
        ASSERT_TRUE(theApp.m_Socket.IsOpen());
    }

    size_t RequestsOf(const std::string& code) const {
        size_t n = 0;
        for (const std::string& r : sim.Requests()) n += r.rfind(code, 0) == 0;
        return n;
    }

    // The Distance Calibration editor the connected model opens, read as it
    // opens, then (with tran) its Tran: the messages the user sees.
    Texts OpenDistanceEditor(bool tran) {
        messages.Clear();
        theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
        platform::CDialog* editor = nullptr;
        if (IsSkModel(theApp.m_strModel)) {
            editor = view->m_pDistanceSK7710;
            if (editor && tran) editor->Click(CDistanceSK7710::IDC_TRAN);
        } else {
            editor = view->m_pDistance;
            if (editor && tran) editor->Click(CDistance::IDC_TRAN);
        }
        const Texts shown = messages.Texts();
        if (editor) editor->PressCloseBox();
        view->m_pDistance = nullptr;
        view->m_pDistanceSK7710 = nullptr;
        return shown;
    }
};

}  // namespace setup
