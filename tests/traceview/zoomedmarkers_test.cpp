// Add Event, Delete Event, and a new refractive index and distance unit,
// with the active marker zoomed and scrolled out of the plot's window, as a
// user does it: both markers clicked on the whole trace, the trace zoomed in
// (with the X zoom button around a marker, or by Shift+clicks) and moved
// with the scroll bar until the marker is left or right of the window, then
// the form's button pressed or an index typed. Everything the program shows,
// prints and saves is what the same steps give on the whole trace: the
// markers' places, the event table and the report's table, the marker
// form's loss, distance and slope and the texts the report prints for them,
// and the events of the file the program saves, read back by the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "core/recorddata.h"
#include "events/eventview.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "platform/window/wnd_p.h"
#include "startedwindow.h"
#include "support/keytyping.h"
#include "support/sortestfile.h"
#include "traceview/wavetexts.h"
#include "traceview/zoomlogic.h"

namespace {

constexpr int kPoints = 9790;  // 20 km at 2.04 m a sample: a km axis
// Where the two markers are clicked on the whole trace, and the events: one
// near each marker (the one a delete there takes), others around.
constexpr int kMarkerAt[2] = {3700, 6100};
const std::vector<int> kEvents = {1500, 3000, 3640, 4500, 5900, 8000, 9500};

// Fibre falling 0.2 dB/km with a real trace's noise (about 0.02 dB), a
// loss of 0.3 dB at each event and the fibre's end in a noise floor.
TestTrace Trace(const std::vector<int>& events) {
    TestTrace t = EventTestTrace();
    t.points = kPoints;
    t.eventPoints = events;
    t.shape = [events](int i) {
        uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
        h ^= h >> 15;
        const double noise = 0.04 * ((h % 1000) / 1000.0 - 0.5);
        if (i >= events.back()) return 2.0 + noise;
        double v = 30.0 - 0.0004 * i + noise;
        for (int e : events)
            if (i >= e) v -= 0.3;
        return v;
    };
    return t;
}

// Add Event, Delete Event, or a new refractive index typed and then another
// distance unit.
enum class Action { Add, Delete, Index };

// How the window is zoomed: with the X zoom button around the marker the
// action works at, or around the other marker, or by Shift+clicks at the
// start of the plot (each one level in, the window from the click on).
enum class Zoom { AroundIt, AroundTheOther, ByBoxAtTheStart };

struct Param {
    Action action;
    int active;  // the marker the action works at: 0 Mk1, 1 Mk2
    Zoom zoom;
    bool pressedAfter;  // its button pressed after the scroll, not before the zoom
};

void PrintTo(const Param& p, std::ostream* os) {
    *os << static_cast<int>(p.action) << "/Mk" << p.active + 1 << "/" << static_cast<int>(p.zoom)
        << (p.pressedAfter ? "/later" : "");
}

std::string ParamName(const ::testing::TestParamInfo<Param>& info) {
    const Param& p = info.param;
    const char* action = p.action == Action::Add      ? "Add"
                         : p.action == Action::Delete ? "Delete"
                                                      : "Index";
    const char* zoom = p.zoom == Zoom::AroundIt         ? "ZoomedAroundIt"
                       : p.zoom == Zoom::AroundTheOther ? "ZoomedAroundTheOther"
                                                        : "ZoomedByBoxes";
    return std::string(action) + "AtMk" + std::to_string(p.active + 1) + zoom +
           (p.pressedAfter ? "PressedAfterScroll" : "");
}

// A zoomed window: the X level and the scroll bar's position.
struct Window {
    int level;
    int thumb;
};

class ZoomedMarkers : public StartedTraceWindow, public ::testing::WithParamInterface<Param> {
protected:
    TraceSlot& Slot() const { return theApp.CurrentSlot(); }
    QWidget* Item(int id) const { return platform::ItemWidget(*view, id); }
    QWidget* Plot() const { return Item(IDC_WAVE_PLOT); }

    void SetUp() override {
        StartedTraceWindow::SetUp();
        if (HasFatalFailure()) return;
        // Every event listed, whatever its values.
        const std::string ini = CRecordData().GetIniPath();
        platform::WritePrivateProfileString("LIMIT", "SPLICELIMIT", "ALL", ini);
        platform::WritePrivateProfileString("LIMIT", "SLOPELIMIT", "ALL", ini);
        // Wide enough for the markers to land near where they are clicked.
        platform::WidgetOf(*theApp.m_pMainWnd)->resize(1400, 900);
        QCoreApplication::processEvents();
        // The index is typed into the form.
        if (GetParam().action == Action::Index)
            ASSERT_TRUE(ActivateForTyping(platform::WidgetOf(*theApp.m_pMainWnd)));
    }
    // The file opened under a name of its own (a path open already would be
    // read again with a message).
    void Open(const std::string& path) {
        const std::string copy = folder.Path("run" + std::to_string(opens++) + ".sor");
        ASSERT_TRUE(TempProgramFolder::WriteFile(copy, TempProgramFolder::ReadFile(path)));
        chooser.Answer(copy);
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
        ASSERT_EQ(view->m_bTraceShown, 1);
    }
    QPoint PixelOf(int k) const {
        const platform::CRect m = view->m_gdiScreen.GetMargins();
        const int w = Plot()->width() - m.left - m.right;
        const wavetext::VisibleSamples vis = wavetext::ComputeVisibleSamples(Slot());
        return QPoint(m.left + static_cast<int>((k - vis.first) * static_cast<double>(w) /
                                                (vis.last - vis.first)),
                      Plot()->height() / 2);
    }
    void ClickPlot(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent ev(type, QPointF(p), Plot()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, mods);
            QApplication::sendEvent(Plot(), &ev);
        }
    }
    void PressMarker(int k) { view->Click(k == 0 ? IDC_WAVE_MK1 : IDC_WAVE_MK2); }
    QScrollBar* Bar() const { return qobject_cast<QScrollBar*>(Item(IDC_WAVE_HSCROLL)); }

    // The file opened, both markers clicked on the whole trace (Mk2 last),
    // and zoomed in to the window's level as the case says, the marker zoomed
    // around pressed first.
    void PlaceAndZoom(const std::string& path, int level) {
        view->SetDistanceUnit(0);
        Open(path);
        for (int k = 0; k < 2; ++k) {
            PressMarker(k);
            ClickPlot(PixelOf(kMarkerAt[k]));
        }
        // A pixel of the whole trace's plot is some 25 samples.
        ASSERT_NEAR(view->m_markers.nMarkIndex[0], kMarkerAt[0], 30);
        ASSERT_NEAR(view->m_markers.nMarkIndex[1], kMarkerAt[1], 30);
        ASSERT_FALSE(view->ItemText(IDC_WAVE_MK_SLOPE).empty());
        const Param& c = GetParam();
        switch (c.zoom) {
            case Zoom::AroundIt:
                PressMarker(c.active);
                break;
            case Zoom::AroundTheOther:
                PressMarker(1 - c.active);
                break;
            case Zoom::ByBoxAtTheStart:
                if (!c.pressedAfter) PressMarker(c.active);
                break;
        }
        const QPoint start(view->m_gdiScreen.GetMargins().left + 1, Plot()->height() / 2);
        for (int l = 0; l < level; ++l) {
            if (c.zoom == Zoom::ByBoxAtTheStart)
                ClickPlot(start, Qt::ShiftModifier);
            else
                view->Click(IDC_WAVE_XZOOM_IN);
        }
        ASSERT_EQ(Slot().Params.nZoomLevelX, level);
    }

    // The scroll positions at the window's level that leave the active
    // marker outside the window: the nearest and the farthest on its left
    // and on its right, with the window each leaves. Found on the view's own
    // window and bar as a scroll would leave them.
    std::vector<std::pair<int, wavetext::VisibleSamples>> WindowsWithoutTheMarker(int level) {
        const std::string path = folder.Path("plain.sor");
        PlaceAndZoom(path, level);
        if (HasFatalFailure()) return {};
        const int at = view->m_markers.nMarkIndex[GetParam().active];
        using Place = std::pair<int, wavetext::VisibleSamples>;
        std::vector<Place> left, right;  // the window left of the marker, right of it
        for (int p = 0; p <= view->m_barX.nMax; ++p) {
            TraceSlot copy = Slot();
            zoomlogic::ScrollBarState bar = view->m_barX;
            zoomlogic::HScrollTrace(copy.Params, bar, zoomlogic::SB_THUMBTRACK, p);
            const wavetext::VisibleSamples vis = wavetext::ComputeVisibleSamples(copy);
            if (at > vis.last) left.push_back({p, vis});
            if (at < vis.first) right.push_back({p, vis});
        }
        std::vector<Place> places;
        for (const std::vector<Place>* side : {&left, &right})
            if (!side->empty()) {
                places.push_back(side->front());
                if (side->back().first != side->front().first) places.push_back(side->back());
            }
        return places;
    }

    // Zoomed to the window (or not), the active marker's button pressed
    // after the scroll where the case says so, the action, and everything
    // shown, printed and saved; with a window, false when the active marker
    // was inside it after all.
    bool Run(const std::string& path, std::optional<Window> window,
             std::vector<std::string>& seen) {
        const Param& c = GetParam();
        PlaceAndZoom(path, window ? window->level : 0);
        if (HasFatalFailure()) return false;
        if (window && window->thumb != 0) Bar()->setSliderPosition(window->thumb);
        const int at = view->m_markers.nMarkIndex[c.active];
        const wavetext::VisibleSamples vis = wavetext::ComputeVisibleSamples(Slot());
        if (window && at >= vis.first && at <= vis.last) return false;
        if (c.pressedAfter) PressMarker(c.active);
        EXPECT_EQ(view->m_gdiScreen.GetActiveMarker(), c.active);
        seen.push_back("window " + std::to_string(vis.first) + ".." + std::to_string(vis.last));
        switch (c.action) {
            case Action::Add:
                view->Click(IDC_WAVE_ADD_EVENT);
                break;
            case Action::Delete:
                view->Click(IDC_WAVE_DELETE_EVENT);
                break;
            case Action::Index: {
                QWidget* edit = Item(IDC_WAVE_REFRACTIVE);
                edit->setFocus(Qt::MouseFocusReason);
                QCoreApplication::processEvents();
                view->SetItemText(IDC_WAVE_REFRACTIVE, "1.48");
                QTest::keyClick(edit, Qt::Key_Return);
                EXPECT_EQ(Slot().Params.dRefractiveIndex[Slot().Params.byWavelength], 1.48);
                // Then the unit, as the Setup sheet changes it.
                view->SetDistanceUnit(1);
                break;
            }
        }
        Note(seen);
        return true;
    }

    static void NoteRows(std::vector<std::string>& seen, const std::string& what,
                         platform::CListCtrl list) {
        for (int r = 0; r < list.GetItemCount(); ++r) {
            std::string row = what + ":";
            for (int col = 0; col < 8; ++col) row += " " + list.GetItemText(r, col);
            seen.push_back(row);
        }
    }

    // The events of the current trace: sample and distance.
    static void NoteEvents(std::vector<std::string>& seen, const std::string& what) {
        const TraceSlot& s = theApp.CurrentSlot();
        for (int j = 0; j < s.nEventCount; ++j)
            seen.push_back(what + " event at " + std::to_string(s.Events[j].wPoint) + ", " +
                           platform::Format("%.3f m", s.Events[j].dDistance));
    }

    // The markers, the form's and the report's read-outs, both tables, and
    // the saved file's events as the program reads them back.
    void Note(std::vector<std::string>& seen) {
        NoteEvents(seen, "edited");
        for (int k = 0; k < 2; ++k)
            seen.push_back("Mk" + std::to_string(k + 1) + " at " +
                           std::to_string(view->m_markers.nMarkIndex[k]));
        seen.push_back("form: " + view->ItemText(IDC_WAVE_MK_LOSS) + " dB, " +
                       view->ItemText(IDC_WAVE_MK_DISTANCE) + ", " +
                       view->ItemText(IDC_WAVE_MK_SLOPE) + " dB/km");
        seen.push_back("report: " + view->m_markers.strMarkLoss + " dB, " +
                       view->m_markers.strMarkDistance + ", " + view->m_markers.strMarkSlope +
                       " dB/km");
        NoteRows(seen, "table", theApp.m_pEventView->GetListCtrl());
        NoteRows(seen, "printed", view->ListCtrl(IDC_WAVE_EVENT_LIST));
        const std::string saved = folder.Path("saved" + std::to_string(saves++) + ".sor");
        ASSERT_EQ(view->WriteSorFile(saved), 1);
        Open(saved);
        NoteEvents(seen, "saved");
        NoteRows(seen, "saved", theApp.m_pEventView->GetListCtrl());
    }

    static std::string FirstDifference(const std::vector<std::string>& want,
                                       const std::vector<std::string>& got) {
        // The window line comes first and differs by design.
        for (size_t i = 1; i < want.size() && i < got.size(); ++i)
            if (want[i] != got[i]) return "want \"" + want[i] + "\"\n got \"" + got[i] + "\"";
        return want.size() == got.size() ? std::string()
                                         : "lengths " + std::to_string(want.size()) + " and " +
                                               std::to_string(got.size());
    }

    int saves = 0;
    int opens = 0;
};

}  // namespace

TEST_P(ZoomedMarkers, TheActionAtAMarkerOutsideTheWindowEqualsItOnTheWholeTrace) {
    const Param& c = GetParam();
    ASSERT_TRUE(WriteTestSor(folder.Path("plain.sor"), Trace(kEvents)));
    std::vector<std::string> whole;
    if (c.action != Action::Delete) {
        ASSERT_TRUE(Run(folder.Path("plain.sor"), std::nullopt, whole));
        ASSERT_GT(whole.size(), 10u);
    }
    int cases = 0;
    for (int level = 1; level <= 4; ++level) {
        const auto places = WindowsWithoutTheMarker(level);
        if (HasFatalFailure()) return;
        for (const auto& [thumb, vis] : places) {
            SCOPED_TRACE("level " + std::to_string(level) + ", scroll bar at " +
                         std::to_string(thumb));
            std::string path = folder.Path("plain.sor");
            if (c.action == Action::Delete) {
                // The plot puts a marker outside the window on the window's
                // edge: an event on each edge sample, so that a delete taking
                // that place takes that event.
                std::vector<int> events = kEvents;
                for (int edge : {vis.first, vis.last - 1})
                    if (edge > 20 && edge < kEvents.back() - 20) events.push_back(edge);
                std::sort(events.begin(), events.end());
                path = folder.Path("edges" + std::to_string(level) + "-" + std::to_string(thumb) +
                                   ".sor");
                ASSERT_TRUE(WriteTestSor(path, Trace(events)));
                whole.clear();
                ASSERT_TRUE(Run(path, std::nullopt, whole));
            }
            std::vector<std::string> zoomed;
            if (!Run(path, Window{level, thumb}, zoomed)) continue;
            if (HasFatalFailure()) return;
            ++cases;
            EXPECT_EQ(FirstDifference(whole, zoomed), "");
        }
    }
    // Every level but the first leaves the marker out on one side at least.
    EXPECT_GE(cases, 6);
    EXPECT_EQ(messages.Count(), 0u);
}

// Each action at each marker, zoomed each way; the marker zoomed around
// pressed before the zoom, and the action's own marker pressed after the
// scroll where it is not that one (its button then takes the marker where
// the plot holds it).
std::vector<Param> Cases() {
    std::vector<Param> cases;
    for (Action action : {Action::Add, Action::Delete, Action::Index})
        for (int active : {0, 1}) {
            cases.push_back({action, active, Zoom::AroundIt, false});
            cases.push_back({action, active, Zoom::AroundIt, true});
            cases.push_back({action, active, Zoom::AroundTheOther, true});
            cases.push_back({action, active, Zoom::ByBoxAtTheStart, false});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomedMarkers, ::testing::ValuesIn(Cases()), ParamName);
