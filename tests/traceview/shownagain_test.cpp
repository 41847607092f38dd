// A trace the user comes back to is shown as it was left: an event added and
// an index typed, not yet saved, the markers and their read-outs, the event
// rows and what Save writes, whether the trace is chosen again in the trace
// list or made current again when Delete Trace removes the one shown, and
// also after its slot moved (a delete before it, a sixth file). Delete Event
// at the marker of the added event then deletes that event, not one of the
// file; File > Open of the same file reads it from disk.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/verdanex.h"
#include "platform/core/text.h"
#include "platform/window/wnd_p.h"
#include "startedwindow.h"
#include "support/keytyping.h"
#include "support/plotmouse.h"
#include "support/sortestfile.h"

namespace {

// How the user leaves the edited trace and comes back to it.
struct Walk {
    const char* name;
    int openedBefore;  // files opened before the edited one
    // After the edited file and one more are open (the last current).
    std::function<void(CWaveView&, const std::function<void(const std::string&)>&,
                       const std::function<std::string(int)>&)>
        leaveAndComeBack;
};

std::string WalkName(const ::testing::TestParamInfo<Walk>& info) {
    return info.param.name;
}

class ShownAgainBase : public StartedTraceWindow {
protected:
    std::string Other(int i) {
        TestTrace t;
        t.level = 10.0 + i;
        t.eventPoints = {400, 1200, 1900};
        const std::string path = folder.Path("other" + std::to_string(i) + ".sor");
        EXPECT_TRUE(WriteTestSor(path, t));
        return path;
    }
    void Open(const std::string& path) {
        chooser.Answer(path);
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
    }
    int Entry(const std::string& name) const {
        for (int i = 0; i < view->GetCount(IDC_WAVE_TRACE_LIST); ++i)
            if (view->GetLBText(IDC_WAVE_TRACE_LIST, i) == name) return i;
        return -1;
    }
    double Index() const {
        const TraceSlot& s = theApp.CurrentSlot();
        return s.Params.dRefractiveIndex[s.Params.byWavelength];
    }
    std::vector<int> EventPoints() const {
        const TraceSlot& s = theApp.CurrentSlot();
        std::vector<int> points;
        for (int i = 0; i < s.nEventCount; ++i) points.push_back(s.Events[i].wPoint);
        return points;
    }
    // What the user sees of the current trace.
    std::vector<std::string> Seen() const {
        std::vector<std::string> v;
        for (platform::CListCtrl list : {view->EventList(), view->m_listEvent})
            for (int r = 0; r < list.GetItemCount(); ++r)
                for (int c = 0; c < 8; ++c) v.push_back(list.GetItemText(r, c));
        for (int id : {IDC_WAVE_WAVELENGTH, IDC_WAVE_PULSEWIDTH, IDC_WAVE_RANGE,
                       IDC_WAVE_REFRACTIVE, IDC_WAVE_TOTAL_LENGTH, IDC_WAVE_MK_LOSS,
                       IDC_WAVE_MK_DISTANCE, IDC_WAVE_MK_SLOPE, IDC_WAVE_XSCALE, IDC_WAVE_YSCALE})
            v.push_back(std::to_string(id) + "=" + view->ItemText(id));
        const markerlogic::MarkerRecord& mk = view->m_markers;
        v.push_back(platform::Format("markers %d %d at %d %d, active %d, pressed %d %d, Mk2 %d",
                                     mk.bMk1On, mk.bMk2On, mk.nMarkIndex[0], mk.nMarkIndex[1],
                                     view->m_gdiScreen.GetActiveMarker(),
                                     view->GetCheck(IDC_WAVE_MK1), view->GetCheck(IDC_WAVE_MK2),
                                     view->IsItemEnabled(IDC_WAVE_MK2)));
        for (int m = 0; m < 2; ++m)
            v.push_back(platform::Format("shown %d", view->m_gdiScreen.IsMarkerShown(m)));
        for (const zoomlogic::ScrollBarState& b : {view->m_barX, view->m_barY})
            v.push_back(
                platform::Format("bar %d..%d at %d, %d", b.nMin, b.nMax, b.nPos, b.bEnabled));
        v.push_back("file " + view->m_strFileName + " " + view->m_gdiScreen.GetXUnit());
        return v;
    }
    std::string Saved(const std::string& name) {
        EXPECT_EQ(view->WriteSorFile(folder.Path(name)), 1);
        return TempProgramFolder::ReadFile(folder.Path(name));
    }
    // The edited trace opened: an event added at Mk1, the index typed, the
    // window zoomed once, Mk2 placed for the read-outs (and left the active
    // marker). Its file's path.
    std::string OpenAndEdit() {
        TestTrace t = EventTestTrace();
        t.shape = [](int i) {
            double v = 30.0 - 0.0003 * i;
            if (i >= 1500) v -= 1.0;
            if (i >= 3500) v -= 1.0;
            return i >= 4500 ? 1.0 : v;
        };
        t.eventPoints = {1500, 3500, 4500};
        const std::string path = folder.Path("edited.sor");
        EXPECT_TRUE(WriteTestSor(path, t));
        Open(path);
        loaded = EventPoints();
        EXPECT_EQ(loaded.size(), 3u);
        fileIndex = Index();

        EXPECT_NEAR(plotmouse::PlaceMarker(*view, 0, 2700), 2700, 60);
        mk1 = view->m_markers.nMarkIndex[0];
        view->Click(IDC_WAVE_ADD_EVENT);
        EXPECT_EQ(theApp.CurrentSlot().nEventCount, 4);
        EXPECT_TRUE(ActivateForTyping(platform::WidgetOf(*theApp.m_pMainWnd)));
        QWidget* edit = platform::ItemWidget(*view, IDC_WAVE_REFRACTIVE);
        edit->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        view->SetItemText(IDC_WAVE_REFRACTIVE, "1.5");
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(Index(), 1.5);
        view->Click(IDC_WAVE_XZOOM_IN);
        EXPECT_EQ(theApp.CurrentSlot().Params.nZoomLevelX, 1);
        EXPECT_NEAR(plotmouse::PlaceMarker(*view, 1, 3200), 3200, 60);
        EXPECT_FALSE(view->ItemText(IDC_WAVE_MK_LOSS).empty());
        return path;
    }
    // Another file into the next slot, with a marker of its own.
    void OpenOther() {
        Open(Other(1));
        ASSERT_EQ(view->m_strFileName, "other1.sor");
        ASSERT_GE(plotmouse::PlaceMarker(*view, 0, 900), 0);
        messages.Clear();
    }
    void Choose(const std::string& name) { view->ChooseItem(IDC_WAVE_TRACE_LIST, Entry(name)); }

    std::vector<int> loaded;  // the edited file's events as read
    double fileIndex = 0.0;   // and its index
    int mk1 = -1;             // where the event was added
};

class ShownAgain : public ShownAgainBase, public ::testing::WithParamInterface<Walk> {};

TEST_P(ShownAgain, KeepsTheUnsavedEditsMarkersAndReadoutsAndDeleteEventTakesTheAddedOne) {
    for (int i = 0; i < GetParam().openedBefore; ++i) Open(Other(10 + i));
    const std::string path = OpenAndEdit();
    const std::vector<std::string> before = Seen();
    ASSERT_EQ(view->EventList().GetItemCount(), 4);
    const std::string saved = Saved("before.sor");
    OpenOther();

    GetParam().leaveAndComeBack(
        *view, [this](const std::string& p) { Open(p); }, [this](int i) { return Other(i); });
    if (view->m_strFileName != "edited.sor") Choose("edited.sor");

    ASSERT_EQ(theApp.CurrentSlot().strFileName, "edited.sor");
    EXPECT_EQ(view->GetLBText(IDC_WAVE_TRACE_LIST, view->GetCurSel(IDC_WAVE_TRACE_LIST)),
              "edited.sor");
    EXPECT_EQ(Seen(), before);
    EXPECT_EQ(theApp.CurrentSlot().nEventCount, 4);
    EXPECT_EQ(Index(), 1.5);
    EXPECT_TRUE(Saved("after.sor") == saved);
    EXPECT_TRUE(messages.Texts().empty());

    // Delete Event at Mk1, where the event was added: the file's own events
    // stay.
    view->Click(IDC_WAVE_MK1);
    EXPECT_EQ(view->m_markers.nMarkIndex[0], mk1);
    view->Click(IDC_WAVE_DELETE_EVENT);
    EXPECT_EQ(EventPoints(), loaded);
    EXPECT_EQ(view->EventList().GetItemCount(), 3);
    EXPECT_EQ(Index(), 1.5);

    // File > Open of the same file reads it from disk.
    Open(path);
    const std::vector<std::string> said = messages.Texts();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), "This file has open already.");
    EXPECT_EQ(view->m_strFileName, "edited.sor");
    EXPECT_EQ(Index(), fileIndex);
    EXPECT_EQ(EventPoints(), loaded);
    EXPECT_EQ(view->m_markers.bMk1On, 0);
}

// The other file is current when each walk starts.
const Walk kWalks[] = {
    {"ChosenInTheList", 0,
     [](CWaveView& v, auto&, auto&) { v.ChooseItem(IDC_WAVE_TRACE_LIST, 0); }},
    {"OtherDeleted", 0, [](CWaveView& v, auto&, auto&) { v.Click(IDC_WAVE_DELETE_TRACE); }},
    // A file before the edited one deleted: the edited trace moves up a slot,
    // the last file is current, and the edited one is chosen in the list.
    {"MovedUpByADeleteBeforeIt", 1,
     [](CWaveView& v, auto&, auto&) {
         v.ChooseItem(IDC_WAVE_TRACE_LIST, 0);
         v.Click(IDC_WAVE_DELETE_TRACE);
         ASSERT_EQ(v.m_strFileName, "other1.sor");
     }},
    // Three more files: the sixth drops the first, the edited one moves up.
    {"MovedUpByASixthFile", 1,
     [](CWaveView& v, auto& open, auto& other) {
         for (int i = 2; i <= 4; ++i) open(other(i));
         ASSERT_EQ(v.GetLBText(IDC_WAVE_TRACE_LIST, 0), "edited.sor");
     }},
};

INSTANTIATE_TEST_SUITE_P(Walks, ShownAgain, ::testing::ValuesIn(kWalks), WalkName);

// The distance unit changed while another trace was shown: the read-outs of
// the trace come back in the unit now chosen, as if it had been chosen there.
TEST_F(ShownAgainBase, ReadoutsComeBackInTheUnitChosenWhileAway) {
    OpenAndEdit();
    view->SetDistanceUnit(1);
    const std::string inFeet = view->ItemText(IDC_WAVE_MK_DISTANCE);
    const std::string printed = view->m_markers.strMarkDistance;
    view->SetDistanceUnit(0);
    ASSERT_NE(view->ItemText(IDC_WAVE_MK_DISTANCE), inFeet);
    OpenOther();
    view->SetDistanceUnit(1);
    Choose("edited.sor");
    EXPECT_EQ(view->ItemText(IDC_WAVE_MK_DISTANCE), inFeet);
    EXPECT_EQ(view->m_markers.strMarkDistance, printed);
}

}  // namespace
