// The trace window's calibration editors talk to the connected instrument
// in its own model's layout, whatever trace is open: which editor opens,
// which is refused, and which layout a read of the sampling parameters takes.
#include <gtest/gtest.h>

#include "calibration/distance.h"
#include "calibration/distancesk7710.h"
#include "calibration/zerorespond.h"
#include "respondfixture.h"

namespace {

class EditorModelTest : public RespondEditorTest {
protected:
    // The program connects anew to the simulator, now an instrument of
    // model, with a trace of traceModel open.
    void ConnectTo(const std::string& model, const std::string& traceModel) {
        theApp.m_Socket.StopComm();
        sim.Update([&](otdrsim::InstrumentState& s) {
            s.model = model;
            // Its parameters in its own layout.
            s.sampling.pulseWidth = s.SpeaksSK7710Form() ? "03" : "3";
            s.sampling.distanceRange = s.SpeaksSK7710Form() ? "05" : "5";
        });
        ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
        theApp.CurrentSlot().strModel = traceModel;
        messages.Clear();
    }
};

TEST_F(EditorModelTest, TheResponseEditorReadsTheIndexInTheConnectedModelsLayout) {
    // Index 1.3 with package count 4 is the instrument's own; the default
    // of a refused one shows 639.05.
    for (const auto& [model, trace] : {std::pair{"SK7710", ""}, std::pair{"RM6100", "SK7710"}}) {
        SCOPED_TRACE(model);
        SetInstrumentIndex("1fbd0", 4);
        ConnectTo(model, trace);
        CRespond& editor = OpenStandard();
        EXPECT_EQ(editor.m_List.GetItemText(0, 41), "720.65");
        EXPECT_EQ(editor.m_List.GetItemText(22, 41), "720.65");
    }
}

TEST_F(EditorModelTest, TheConnectedModelChoosesTheDistanceEditor) {
    for (const auto& [model, trace, packets] :
         {std::tuple{"SK7710", "", true}, std::tuple{"RM5400", "RM6100", true},
          std::tuple{"RM6100", "SK7710", false}}) {
        SCOPED_TRACE(model);
        ConnectTo(model, trace);
        const CDistanceSK7710* packetEditor = view->m_pDistanceSK7710;
        const CDistance* plainEditor = view->m_pDistance;
        theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
        EXPECT_EQ(view->m_pDistanceSK7710 != packetEditor, packets);
        EXPECT_EQ(view->m_pDistance != plainEditor, !packets);
    }
}

TEST_F(EditorModelTest, TheConnectedModelDecidesWhetherTheZeroDriftEditorOpens) {
    ConnectTo("RM5100", "RM6100");
    theApp.m_pMainWnd->RouteCommand(ID_ZERO_RESPOND);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"This machine has not the functiomn."});
    EXPECT_EQ(view->m_pZeroRespond, nullptr);

    ConnectTo("RM6100", "RM5100");
    theApp.m_pMainWnd->RouteCommand(ID_ZERO_RESPOND);
    EXPECT_NE(view->m_pZeroRespond, nullptr);
}

}  // namespace
