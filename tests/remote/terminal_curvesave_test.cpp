// A curve downloaded in the Terminal with events added, saved, opened again
// and saved again: the second file is the first, byte for byte, whichever
// model the program is connected to and however many events were added. The
// download's sampling rate is one no spacing gives exactly; the event times
// are written from the spacing the save writes, so the reopened file, whose
// rate is read back from that spacing, writes them again as they are.
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/mainfrm.h"
#include "core/models.h"
#include "platform/core/text.h"
#include "platform/window/wnd_p.h"
#include "support/keytyping.h"
#include "support/plotmouse.h"
#include "support/tempfolder.h"
#include "terminalfixture.h"
#include "traceview/waveview.h"

namespace {

constexpr int kCurveSumEntry = 10;

class CurveSavedAgain : public TerminalTest,
                        public ::testing::WithParamInterface<std::string_view> {
protected:
    CurveSavedAgain() : TerminalTest(std::string(GetParam())) {}

    void SetUp() override {
        ResetApp();
        folder = std::make_unique<LanguageFolder>("English");
        ASSERT_TRUE(StartProgram(gui));
        ConnectedTest::SetUp();
        ASSERT_EQ(theApp.m_strModel, GetParam());
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        ConnectedTest::TearDown();
        gui.reset();
        ResetApp();
    }

    // Save SOR of the current trace as name; the file's bytes.
    std::string SaveAs(const std::string& name) {
        FileChooser chooser;
        chooser.Answer(folder->Path(name));
        EXPECT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR));
        return TempProgramFolder::ReadFile(folder->Path(name));
    }
    void Open(const std::string& name) {
        FileChooser chooser;
        chooser.Answer(folder->Path(name));
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
    }
    static std::vector<int> EventPoints(const TraceSlot& slot) {
        std::vector<int> points;
        for (int i = 0; i < slot.nEventCount; ++i) points.push_back(slot.Events[i].wPoint);
        return points;
    }

    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

// The instrument's own measured trace (16,000 samples: a splice at 30 %, a
// connector at 55 %, the fibre's end at 78 %), announced with the distance
// its sampling gives; one event added behind the connector, two on either
// side of it, two in front of the splice and of the end.
TEST_P(CurveSavedAgain, TheReopenedSaveOfADownloadedCurveSavesTheSameBytes) {
    const std::vector<std::vector<int>> adds = {{10700}, {6400, 10700}, {3100, 11900}};
    for (size_t c = 0; c < adds.size(); ++c) {
        SCOPED_TRACE(platform::Format("%zu event(s) added, case %zu", adds[c].size(), c));
        Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
        ASSERT_EQ(theApp.m_byCurSlot, 0);
        const TraceSlot& curve = theApp.m_TraceSlot[0];
        ASSERT_EQ(curve.nPointCount, 16000);
        ASSERT_EQ(curve.nEventCount, 0);
        for (const int k : adds[c]) {
            const int count = curve.nEventCount;
            // A pixel of the plot spans many of its samples: near is enough.
            ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, k), k, 400);
            view->Click(IDC_WAVE_ADD_EVENT);
            ASSERT_EQ(curve.nEventCount, count + 1) << "added at " << k;
        }
        const std::vector<int> points = EventPoints(curve);

        const std::string first = platform::Format("curve%zu.sor", c);
        const std::string saved = SaveAs(first);
        ASSERT_FALSE(saved.empty());
        Open(first);
        ASSERT_NE(theApp.m_byCurSlot, 0);
        EXPECT_EQ(EventPoints(theApp.CurrentSlot()), points);
        EXPECT_TRUE(SaveAs(platform::Format("again%zu.sor", c)) == saved)
            << "the reopened file saved again differs";
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// Saves of a curve edited otherwise than by adds, at other spacings: each
// case downloads the curve (the instrument's own trace, or a falling curve
// announced over another distance), edits it as the user does, saves it,
// opens the save and saves it, then opens that save and saves it a third
// time. Every save is the first, byte for byte.
TEST_P(CurveSavedAgain, AnEditedCurveSavedReopenedAndSavedTwiceKeepsItsBytes) {
    // A falling curve of points samples (0.21 dB/km, a little noise).
    const auto falling = [](int points, double km) {
        std::vector<float> curve;
        for (int i = 0; i < points; ++i)
            curve.push_back(static_cast<float>(30.0 - 0.21 * i * km / points + (i % 5) * 0.002));
        return curve;
    };
    // The download: the instrument's own trace (empty sum) or the curve and
    // its announcement (packets, points, distance in 0.01 m, in hex).
    struct Download {
        std::vector<float> curve;
        std::string sum;
        int points;
    };
    const std::vector<Download> downloads = {
        {{}, {}, 16000},
        {falling(1024, 65.4), "00040400063CAE0", 1024},
        {falling(512, 20.0), "0002020001E8480", 512},
        {falling(1024, 1.3), "00040400001FBD0", 1024},
    };
    const auto download = [&](const Download& d) {
        if (!d.sum.empty()) {
            sim.Update([&](otdrsim::InstrumentState& s) { s.terminal.curve = d.curve; });
            Script("1250", "1250RCURvepackagesum." + d.sum);
        }
        Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
        ASSERT_EQ(theApp.m_byCurSlot, 0);
        ASSERT_EQ(theApp.m_TraceSlot[0].nPointCount, d.points);
    };
    // Adds an event at each fraction of the curve's samples.
    const auto add = [&](std::vector<double> at) {
        const TraceSlot& curve = theApp.m_TraceSlot[0];
        for (const double f : at) {
            const int k = static_cast<int>(f * curve.nPointCount);
            const int count = curve.nEventCount;
            ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, k), k, curve.nPointCount / 40 + 1);
            view->Click(IDC_WAVE_ADD_EVENT);
            ASSERT_EQ(curve.nEventCount, count + 1) << "added at " << k;
        }
    };
    const auto typeIndex = [&](const std::string& text) {
        ASSERT_TRUE(ActivateForTyping(platform::WidgetOf(*theApp.m_pMainWnd)));
        QWidget* edit = platform::ItemWidget(*view, IDC_WAVE_REFRACTIVE);
        edit->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromStdString(text));
        QTest::keyClick(edit, Qt::Key_Return);
        platform::ItemWidget(*view, IDC_WAVE_MK1)->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    };
    const auto deleteAt = [&](double f) {
        const TraceSlot& curve = theApp.m_TraceSlot[0];
        const int count = curve.nEventCount;
        const int k = static_cast<int>(f * curve.nPointCount);
        ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, k), k, curve.nPointCount / 40 + 1);
        view->Click(IDC_WAVE_DELETE_EVENT);
        ASSERT_EQ(curve.nEventCount, count - 1);
    };

    struct Edit {
        const char* what;
        std::function<void(const Download&)> run;
    };
    const std::vector<Edit> edits = {
        {"three added, the middle one deleted",
         [&](const Download& d) {
             download(d);
             add({0.2, 0.45, 0.7});
             deleteAt(0.45);
         }},
        {"one added, then an index typed",
         [&](const Download& d) {
             download(d);
             add({0.4});
             typeIndex("1.48000");
         }},
        {"an index typed, then two added",
         [&](const Download& d) {
             download(d);
             typeIndex("1.45000");
             add({0.3, 0.6});
         }},
        {"downloaded twice, one added after the second",
         [&](const Download& d) {
             download(d);
             add({0.25});
             download(d);
             add({0.55});
         }},
    };
    int n = 0;
    for (const Download& d : downloads) {
        for (const Edit& e : edits) {
            SCOPED_TRACE(
                platform::Format("%s, %d points, sum '%s'", e.what, d.points, d.sum.c_str()));
            e.run(d);
            if (HasFatalFailure()) return;
            const std::string name = platform::Format("c%d", n++);
            const std::string first = SaveAs(name + "a.sor");
            ASSERT_FALSE(first.empty());
            Open(name + "a.sor");
            ASSERT_EQ(view->m_strFileName, name + "a.sor");
            EXPECT_TRUE(SaveAs(name + "b.sor") == first) << "the reopened save saved again differs";
            Open(name + "b.sor");
            ASSERT_EQ(view->m_strFileName, name + "b.sor");
            EXPECT_TRUE(SaveAs(name + "c.sor") == first) << "the third save differs";
            // Both files closed: the list holds five.
            for (int k = 0; k < 2; ++k) view->Click(IDC_WAVE_DELETE_TRACE);
            ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), 0);
        }
    }
    EXPECT_EQ(messages.Count(), 0u) << messages.Last();
}

// Where a block of a saved file starts: its ID in the blocks, after the
// Map's entry of the same name.
size_t BlockAt(const std::string& file, const std::string& id) {
    const std::string name = id + '\0';
    return file.find(name, file.find(name) + 1);
}
uint16_t U16At(const std::string& f, size_t p) {
    return static_cast<uint16_t>(static_cast<uint8_t>(f[p]) | static_cast<uint8_t>(f[p + 1]) << 8);
}
int32_t I32At(const std::string& f, size_t p) {
    return static_cast<int32_t>(U16At(f, p) | static_cast<uint32_t>(U16At(f, p + 2)) << 16);
}
// The range the own block of a saved file gives: after its ID, the model
// text, the sampling rate, the sample step and the fibre start.
int32_t SavedRange(const std::string& f) {
    size_t at = BlockAt(f, "OTDRUsrParams") + sizeof "OTDRUsrParams";
    at = f.find('\0', at) + 1;
    return I32At(f, at + 4 + 2 + 4);
}

// The curve gives no range: it shows and prints "0m", saves 0 and its save
// reopens with "0m", also where Setup's SK7710 page had written 10 km (its
// button leaves range index 6 in slot 0, which the plain table reads as
// 80 km), the slot held range index 0 (300 m) or a measurement's start had
// read the instrument's range into slot 0.
TEST_P(CurveSavedAgain, TheCurveSavesTheRangeItShows) {
    const struct Case {
        const char* what;
        int index;
        const char* pageText;
        bool samplingRead;
    } cases[] = {
        {"range index 0", 0, nullptr, false},
        {"after the SK7710 page's 10 km", 6, "10 km", false},
        {"after the instrument's sampling parameters were read", 0, nullptr, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraceSlot& slot0 = theApp.m_TraceSlot[0];
        slot0.Params.byRange = static_cast<uint8_t>(c.index);
        if (c.pageText) slot0.strRange = c.pageText;
        if (c.samplingRead) {
            // As a measurement's start reads them: into slot 0, made current.
            theApp.m_byCurSlot = 0;
            ASSERT_EQ(view->ReadSamplingParameters(), 1);
            ASSERT_GT(slot0.Params.nRange, 0);
            ASSERT_NE(view->ItemText(IDC_WAVE_RANGE), "0m");
        }
        Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
        ASSERT_EQ(theApp.m_byCurSlot, 0);
        ASSERT_EQ(slot0.nPointCount, 16000);
        EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), "0m");
        EXPECT_EQ(slot0.strRange, "0m");  // the printed header's
        const std::string name = platform::Format("range%d.sor", n++);
        const std::string saved = SaveAs(name);
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(SavedRange(saved), 0);
        Open(name);
        ASSERT_EQ(view->m_strFileName, name);
        EXPECT_EQ(theApp.CurrentSlot().Params.nRange, 0);
        EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), "0m");
    }
    EXPECT_EQ(messages.Count(), 0u) << messages.Last();
}

// The instrument's curve of 65,000 points runs below 0 dB behind about 34 km
// (its noise around the fibre's line): each such sample is saved at 0 dB, the
// nearest level the file carries, not as its low 16 bits (-0.002 dB would
// reopen as 65.534 dB). The save says so once, naming the file and how many
// samples it held; the trace shown keeps its samples.
TEST_P(CurveSavedAgain, TheCurveBelowZeroIsSavedAtZeroWithOneMessage) {
    std::vector<int32_t> sent;  // thousandths of a dB
    sim.Update([&](otdrsim::InstrumentState& s) {
        s.MakeTrace(65000);
        sent = s.samples;
    });
    int below = 0;
    for (const int32_t v : sent) below += v < 0 ? 1 : 0;
    const auto minus2 = std::find(sent.begin(), sent.end(), -2);
    ASSERT_NE(minus2, sent.end());
    const size_t at = static_cast<size_t>(minus2 - sent.begin());

    Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
    ASSERT_EQ(theApp.m_byCurSlot, 0);
    ASSERT_EQ(theApp.m_TraceSlot[0].nPointCount, 65000);
    const double* shown = g_TraceSamples[0];
    EXPECT_EQ(shown[at], static_cast<double>(-0.002f));
    const std::vector<double> before(shown, shown + 65000);

    const std::string saved = SaveAs("below.sor");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(below, 16894);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{folder->Path("below.sor") +
                                       platform::Format(": %d samples lay outside 0 to 65.535 dB "
                                                        "and were saved at the nearest level the "
                                                        "file holds.",
                                                        below)});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g_TraceSamples[0]))
        << "the trace shown changed";
    const size_t data = BlockAt(saved, "DataPts") + 20;
    EXPECT_EQ(U16At(saved, data + 2 * at), 65535);
    for (size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(U16At(saved, data + 2 * i), sent[i] < 0 ? 65535 : 65535 - sent[i]) << i;

    messages.Clear();
    Open("below.sor");
    ASSERT_NE(theApp.m_byCurSlot, 0);
    EXPECT_EQ(theApp.CurrentSamples()[at], 0.0);
    // Saved again, the file's samples all fit: nothing to say.
    EXPECT_TRUE(SaveAs("again.sor") == saved);
    EXPECT_EQ(messages.Count(), 0u) << messages.Last();
}

INSTANTIATE_TEST_SUITE_P(EveryModel, CurveSavedAgain, ::testing::ValuesIn(kKnownModels),
                         [](const ::testing::TestParamInfo<std::string_view>& info) {
                             return std::string(info.param);
                         });

}  // namespace
