// The terminal's downloads: the event table into the dialog's list, the
// trace into slot 0 and the trace window.
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <tuple>

#include "app/mainfrm.h"
#include "core/recorddata.h"
#include "platform/core/text.h"
#include "platform/core/timing.h"
#include "platform/window/wnd_p.h"
#include "support/keytyping.h"
#include "support/launchcablesor.h"
#include "support/pdfwords.h"
#include "support/plotmouse.h"
#include "support/sortestfile.h"
#include "support/tempfolder.h"
#include "terminalfixture.h"
#include "traceview/waveform.h"
#include "traceview/wavetexts.h"
#include "traceview/waveview.h"

namespace {

using T = CTerminal;
constexpr int kEventSumEntry = 9;
constexpr int kCurveSumEntry = 10;

// Records 1..count of a plain fibre: attenuation events 1 km apart.
std::vector<std::string> PlainEvents(int count) {
    std::vector<std::string> records;
    for (int i = 1; i <= count; ++i)
        records.push_back(otdrsim::TerminalEventBytes(i, 1, 1000.0f * i, 0.125f, -60.0f, 0.25f,
                                                      1000.0f, 0.5f * i));
    return records;
}

std::vector<std::string> Row(const CTerminal& dlg, int row) {
    platform::CListCtrl list = dlg.ListCtrl(T::IDC_EVENT_LIST);
    std::vector<std::string> cells;
    for (int col = 0; col < 8; ++col) cells.push_back(list.GetItemText(row, col));
    return cells;
}

class TerminalEventTest : public TerminalTest {
protected:
    void SetEvents(std::vector<std::string> records, std::vector<int> perPacket) {
        sim.Update([&](otdrsim::InstrumentState& s) {
            s.terminal.eventRecords = std::move(records);
            s.terminal.eventsPerPacket = std::move(perPacket);
        });
    }
    int Rows(const CTerminal& dlg) const { return dlg.ListCtrl(T::IDC_EVENT_LIST).GetItemCount(); }
};

TEST_F(TerminalEventTest, AnnouncedEventsFillTheList) {
    SetEvents(PlainEvents(26), {13, 13});
    Run([&](CTerminal& dlg) {
        SendEntry(dlg, kEventSumEntry);
        EXPECT_EQ(dlg.ItemText(T::IDC_ANNOUNCEMENT), "1270REVEntpackagesum.01A2");
        EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), "事件26事件包2");
        ASSERT_EQ(Rows(dlg), 26);
        EXPECT_EQ(Row(dlg, 0), (std::vector<std::string>{"1", "Attenuation", "1.000", "0.125", "",
                                                         "0.250", "1.000", "0.500"}));
        EXPECT_EQ(Row(dlg, 25), (std::vector<std::string>{"26", "Attenuation", "26.000", "", "",
                                                          "0.250", "1.000", "13.000"}));
        // The last packet's bytes, each in decimal after the echo and count.
        const std::string dump = dlg.ItemText(T::IDC_REPLY);
        EXPECT_EQ(dump.substr(0, 19), "1280REVEntdatas.20D");
        // Record 14: number 14, type 1, then 14000.0f as 0 192 90 70.
        EXPECT_EQ(dump.substr(19, 12), "141019290700");
    });
    EXPECT_EQ(Sent(), (std::vector<std::string>{"1270REVEntpackagesum?", "1280REVEntdatas?1",
                                                "1280REVEntdatas?2"}));
}

TEST_F(TerminalEventTest, CellsAreFormattedByType) {
    SetEvents({otdrsim::TerminalEventBytes(1, 2, 12.0f, 0.3f, -45.678f, 2.5f, 99.0f, 0.3f),
               otdrsim::TerminalEventBytes(2, 1, 2500.5f, 0.05f, -45.678f, -2.0f, 2488.0f, 0.35f),
               otdrsim::TerminalEventBytes(3, 3, 4000.0f, -0.2f, -30.0f, -2.001f, 1499.5f, 0.15f),
               otdrsim::TerminalEventBytes(4, 9, 6000.0f, 1.0f, -20.0f, 0.0f, 2000.0f, 1.15f)},
              {4});
    Run([&](CTerminal& dlg) {
        SendEntry(dlg, kEventSumEntry);
        ASSERT_EQ(Rows(dlg), 4);
        EXPECT_EQ(Row(dlg, 0), (std::vector<std::string>{"1", "Reflective", "0.012", "0.300",
                                                         "-45.68", "-.---", "0.012", "0.300"}));
        EXPECT_EQ(Row(dlg, 1), (std::vector<std::string>{"2", "Attenuation", "2.500", "0.050", "",
                                                         "-2.000", "2.488", "0.350"}));
        EXPECT_EQ(Row(dlg, 2), (std::vector<std::string>{"3", "Gain", "4.000", "-0.200", "",
                                                         "-.---", "1.500", "0.150"}));
        EXPECT_EQ(Row(dlg, 3),
                  (std::vector<std::string>{"4", "", "6.000", "", "", "0.000", "2.000", "1.150"}));
    });
}

TEST_F(TerminalEventTest, FewerRecordsThanAnnouncedShowTheTransferError) {
    struct Case {
        const char* language;
        int index;
        const char* text;
        const char* type;
    };
    for (const Case& c : {Case{"English", 0, "Transfers error", "Attenuation"},
                          Case{"Chinese", 1, "传送错误", "衰减"},
                          Case{"Russian", 2, "Переводы ошибке", "Attenuation"}}) {
        UseLanguage(c.language, c.index);
        SetEvents(PlainEvents(26), {13, 12});
        Run([&](CTerminal& dlg) {
            SendEntry(dlg, kEventSumEntry);
            EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), c.text);
            ASSERT_EQ(Rows(dlg), 26);
            EXPECT_EQ(Row(dlg, 24)[1], c.type);
            // The row of the record that never came is empty.
            EXPECT_EQ(Row(dlg, 25), std::vector<std::string>(8));
        });
    }
}

TEST_F(TerminalEventTest, AnnouncementsBeyondTheTablesAreRefused) {
    struct Case {
        const char* why;
        std::string announcement;  // empty: the simulator's own
        std::vector<int> perPacket;
        size_t packetsAsked;
    };
    const Case cases[] = {
        {"300 events", "12C2", {13, 13}, 0},
        {"ten packets", "01AA", {13, 13}, 0},
        {"46 records in a packet", "", {46}, 1},
        {"records past 200", "0C85", {45, 45, 45, 45, 45}, 5},
    };
    for (const Case& c : cases) {
        SetEvents(PlainEvents(c.why == std::string("46 records in a packet") ? 46 : 225),
                  c.perPacket);
        if (!c.announcement.empty()) Script("1270", "1270REVEntpackagesum." + c.announcement);
        sim.ClearRequests();
        Run([&](CTerminal& dlg) {
            platform::CListCtrl list = dlg.ListCtrl(T::IDC_EVENT_LIST);
            list.InsertItem(0, "kept");
            SendEntry(dlg, kEventSumEntry);
            EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), "Transfers error") << c.why;
            EXPECT_EQ(Rows(dlg), 1) << c.why;
            EXPECT_EQ(list.GetItemText(0, 0), "kept") << c.why;
        });
        EXPECT_EQ(Sent().size(), 1 + c.packetsAsked) << c.why;
    }
}

TEST_F(TerminalEventTest, PacketShortOfItsRecordsEndsTheDownloadSilently) {
    SetEvents(PlainEvents(26), {13, 13});
    std::string packet = "1280REVEntdatas.20D";
    for (const std::string& r : PlainEvents(12)) packet += r;
    Script("1280REVEntdatas?", packet);
    Run([&](CTerminal& dlg) {
        dlg.ListCtrl(T::IDC_EVENT_LIST).InsertItem(0, "kept");
        SendEntry(dlg, kEventSumEntry);
        EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), "事件26事件包2");
        EXPECT_EQ(Rows(dlg), 1);
    });
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(messages.Count(), 0u);
}

// A packet that is not the one asked for (another packet's reply, or a
// count that is no number) fails as a packet that never came: the list is
// not touched, and the box keeps the last good packet's answer.
TEST_F(TerminalEventTest, PacketThatIsNotTheOneAskedForEndsTheDownloadSilently) {
    struct Case {
        const char* why;
        std::function<void(otdrsim::FaultPlan&)> spoil;
    };
    const Case cases[] = {
        {"the first packet's reply", [](otdrsim::FaultPlan& f) { f.answerAs = "1"; }},
        {"a letter in the count", [](otdrsim::FaultPlan& f) { f.lettersAt = 18; }},
        {"a NUL in the count", [](otdrsim::FaultPlan& f) { f.nulAt = 17; }},
    };
    SetEvents(PlainEvents(26), {13, 13});
    for (const Case& c : cases) {
        otdrsim::FaultPlan second;
        second.code = "1280";
        second.argument = "2";
        c.spoil(second);
        sim.AddFault(second);
        sim.ClearRequests();
        Run([&](CTerminal& dlg) {
            dlg.ListCtrl(T::IDC_EVENT_LIST).InsertItem(0, "kept");
            SendEntry(dlg, kEventSumEntry);
            EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), "事件26事件包2") << c.why;
            EXPECT_EQ(Rows(dlg), 1) << c.why;
            EXPECT_EQ(dlg.ItemText(T::IDC_REPLY).substr(0, 19), "1280REVEntdatas.10D") << c.why;
        });
        sim.ClearFaults();
        EXPECT_EQ(Sent().size(), 3u) << c.why;
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// The same with the program running, so that the trace window shows the
// downloaded curve.
class TerminalCurveTest : public TerminalTest {
protected:
    void SetUp() override {
        ResetApp();
        folder = std::make_unique<LanguageFolder>("English");
        ASSERT_TRUE(StartProgram(gui));
        ConnectedTest::SetUp();
        sim.ClearRequests();
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        ConnectedTest::TearDown();
        gui.reset();
        ResetApp();
    }

    // A curve of 1024 values in dB, one packet apart in steps.
    static std::vector<float> Curve() {
        std::vector<float> curve;
        for (int i = 0; i < 1024; ++i) curve.push_back(30.0f - 0.0125f * i + (i % 7) * 0.001f);
        return curve;
    }
    void SetCurve(const std::vector<float>& curve) {
        sim.Update([&](otdrsim::InstrumentState& s) { s.terminal.curve = curve; });
    }
    // Pixels of the screen plot in the colour of slot 0's trace.
    int TracePixels() const {
        const QImage shot = platform::WidgetOf(*view->GetDlgItem(IDC_WAVE_PLOT))->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) == qRgb(0, 128, 255)) ++count;
        return count;
    }

    // Opens a 4 km file of 2,000 samples with events at 500 and 1,500, shown
    // in metres, into the next slot.
    void OpenFourKmFile() {
        TestTrace file = EventTestTrace();
        file.points = 2000;
        file.eventPoints = {500, 1500};
        const std::string path = folder->Path("open.sor");
        ASSERT_TRUE(WriteTestSor(path, file));
        view->OpenSorFile(path);
        ASSERT_EQ(view->m_bTraceShown, 1);
    }

    // Opens files f0.sor .. f<n-1>.sor, like OpenFourKmFile's, file i with its
    // second event 100 i samples nearer, so each tells which it is.
    void OpenFiles(int n) {
        for (int i = 0; i < n; ++i) {
            TestTrace file = EventTestTrace();
            file.points = 2000;
            file.eventPoints = {500, 1500 - 100 * i};
            const std::string path = folder->Path(platform::Format("f%d.sor", i));
            ASSERT_TRUE(WriteTestSor(path, file));
            view->OpenSorFile(path);
        }
    }

    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

TEST_F(TerminalCurveTest, AnnouncedCurveFillsSlotZeroAndIsDrawn) {
    const std::vector<float> curve = Curve();
    SetCurve(curve);
    Script("1250", "1250RCURvepackagesum.0004040000186A0");
    theApp.m_byCurSlot = 2;
    // Slot 0 held another maker's file: its curve is the instrument's now.
    theApp.m_TraceSlot[0].FileValues.bForeign = true;
    theApp.m_TraceSlot[0].FileValues.nFileEndPoint = 7;
    const int screen = view->m_gdiScreen.GetDrawCount();
    const int report = view->m_gdiReport.GetDrawCount();
    Run([&](CTerminal& dlg) {
        SendEntry(dlg, kCurveSumEntry);
        EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), "总包数4总个数1024   1.00000Km");
        EXPECT_EQ(dlg.ItemText(T::IDC_ANNOUNCEMENT), "1250RCURvepackagesum.0004040000186A0");
        EXPECT_EQ(dlg.ItemText(T::IDC_REPLY).substr(0, 20), "1260RCURvedatas.0004");
    });
    EXPECT_EQ(Sent(), (std::vector<std::string>{"1250RCURvepackagesum?", "1260RCURvedatas?0001",
                                                "1260RCURvedatas?0002", "1260RCURvedatas?0003",
                                                "1260RCURvedatas?0004"}));
    for (size_t i = 0; i < curve.size(); ++i)
        ASSERT_EQ(g_TraceSamples[0][i], static_cast<double>(curve[i])) << i;
    const TraceSlot& slot = theApp.m_TraceSlot[0];
    EXPECT_EQ(theApp.m_byCurSlot, 0);
    EXPECT_EQ(slot.nPointCount, 1024);
    EXPECT_EQ(slot.Params.dFullXStart, 0.0);
    EXPECT_EQ(slot.Params.dFullXEnd, 1.0);
    EXPECT_EQ(slot.Params.nSlotState, 1);
    EXPECT_FALSE(slot.FileValues.bForeign);
    EXPECT_EQ(slot.FileValues.nFileEndPoint, -1);
    EXPECT_EQ(view->m_gdiScreen.GetXUnit(), " km");
    EXPECT_EQ(view->m_gdiScreen.GetYUnit(), " dB");
    EXPECT_GT(view->m_gdiScreen.GetDrawCount(), screen);
    EXPECT_GT(view->m_gdiReport.GetDrawCount(), report);
    // The whole trace is in the window and drawn in slot 0's colour.
    const wavetext::VisibleSamples vis = wavetext::ComputeVisibleSamples(slot);
    EXPECT_EQ(vis.first, 0);
    EXPECT_EQ(vis.last, 1024);
    EXPECT_GT(TracePixels(), 100);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(TerminalCurveTest, PointCountDecidesWhatIsDrawn) {
    SetCurve(Curve());
    Script("1250", "1250RCURvepackagesum.000403E800186A0");
    Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
    const TraceSlot& slot = theApp.m_TraceSlot[0];
    EXPECT_EQ(slot.nPointCount, 1000);
    const wavetext::VisibleSamples vis = wavetext::ComputeVisibleSamples(slot);
    EXPECT_EQ(vis.last - vis.first, 1000);
    EXPECT_GT(TracePixels(), 100);
}

TEST_F(TerminalCurveTest, FailedOrRefusedDownloadLeavesSlotZeroAsItWas) {
    struct Case {
        const char* why;
        std::string announcement;
        std::optional<otdrsim::FaultPlan> fault;
        bool transferError;
        size_t packetsAsked;
        const char* lastShown;  // the start of edit 1122 afterwards
    };
    otdrsim::FaultPlan silentThird;
    silentThird.code = "1260";
    silentThird.argument = "0003";
    silentThird.silent = true;
    otdrsim::FaultPlan shortSecond;
    shortSecond.code = "1260";
    shortSecond.argument = "0002";
    shortSecond.reply = "1260RCURvedatas.0002" + std::string(1000, '\x01');
    otdrsim::FaultPlan thirdAsSecond;
    thirdAsSecond.code = "1260";
    thirdAsSecond.argument = "0003";
    thirdAsSecond.answerAs = "0002";
    otdrsim::FaultPlan nulInFourth;
    nulInFourth.code = "1260";
    nulInFourth.argument = "0004";
    nulInFourth.nulAt = 19;
    const Case cases[] = {
        {"silent third packet", "0004040000186A0", silentThird, false, 3, "1260RCURvedatas.0002"},
        // A packet of the right length with another's number fails too.
        {"second packet for the third", "0004040000186A0", thirdAsSecond, false, 3,
         "1260RCURvedatas.0002"},
        {"NUL in the fourth packet's number", "0004040000186A0", nulInFourth, false, 4,
         "1260RCURvedatas.0003"},
        // A packet still short when its wait ends fails: nothing of it is shown.
        {"short second packet", "0004040000186A0", shortSecond, false, 2, "1260RCURvedatas.0001"},
        {"256 packets", "0100FFFF0186A00", std::nullopt, true, 0, "1250RCURvepackagesum"},
        // Points past the packets announced would show the earlier samples.
        {"2048 points in 1 packet", "0001080000186A0", std::nullopt, true, 0,
         "1250RCURvepackagesum"},
        {"1025 points in 4 packets", "0004040100186A0", std::nullopt, true, 0,
         "1250RCURvepackagesum"},
        // No distance gives the samples no spacing to lie at.
        {"63 packets, 16,000 points and 0.00000 km", "003F3E800000000", std::nullopt, true, 0,
         "1250RCURvepackagesum"},
        // An instrument that holds no trace has no packets or no points to
        // send: there is no curve.
        {"0 packets and 0 points over 1 km", "0000000000186A0", std::nullopt, true, 0,
         "1250RCURvepackagesum"},
        {"4 packets and 0 points over 1 km", "0004000000186A0", std::nullopt, true, 0,
         "1250RCURvepackagesum"},
        // Nor does a spacing whose sampling rate no SOR file carries: its
        // save would not open again (below 1 MHz) or would open at another
        // length (the own block's rate in Hz past 32 bits).
        {"1,024 points over 160 km", "000404000F42400", std::nullopt, true, 0,
         "1250RCURvepackagesum"},
        {"1,024 points over 268 km", "00040400FFFFFFF", std::nullopt, true, 0,
         "1250RCURvepackagesum"},
        {"1,024 points over 0.01 m", "000404000000001", std::nullopt, true, 0,
         "1250RCURvepackagesum"},
        {"1,024 points over 3 cm", "000404000000003", std::nullopt, true, 0,
         "1250RCURvepackagesum"},
        // 4,294.96 MHz: its spacing reads back as 4,295.16 MHz, past 32 bits
        // of Hz.
        {"65,000 points over 1.74503 km", "00FEFDE8002A9A7", std::nullopt, true, 0,
         "1250RCURvepackagesum"},
    };
    // The instrument holds samples for every packet an announcement asks.
    std::vector<float> curve = Curve();
    curve.resize(63 * 256, 20.0f);
    SetCurve(curve);
    for (const Case& c : cases) {
        for (int i = 0; i < 2048; ++i) g_TraceSamples[0][i] = 7.0;
        TraceSlot& slot = theApp.m_TraceSlot[0];
        slot.nPointCount = 50;
        slot.dTraceLength = 0.2;
        slot.Params.dFullXEnd = 0.2;
        slot.Params.dFullXStart = 0.01;
        slot.Params.nSlotState = 2;
        // The group index the rates above are worked out at.
        slot.Params.dRefractiveIndex[slot.Params.byWavelength] = 1.3;
        theApp.m_byCurSlot = 3;
        const int screen = view->m_gdiScreen.GetDrawCount();
        Script("1250", "1250RCURvepackagesum." + c.announcement);
        if (c.fault) sim.AddFault(*c.fault);
        sim.ClearRequests();
        Run([&](CTerminal& dlg) {
            SendEntry(dlg, kCurveSumEntry);
            EXPECT_EQ(dlg.ItemText(T::IDC_RESULT) == "Transfers error", c.transferError) << c.why;
            EXPECT_EQ(dlg.ItemText(T::IDC_REPLY).substr(0, 20), c.lastShown) << c.why;
        });
        sim.ClearFaults();
        EXPECT_EQ(Sent().size(), 1 + c.packetsAsked) << c.why;
        for (int i = 0; i < 2048; ++i) ASSERT_EQ(g_TraceSamples[0][i], 7.0) << c.why << i;
        EXPECT_EQ(slot.nPointCount, 50) << c.why;
        EXPECT_EQ(slot.dTraceLength, 0.2) << c.why;
        EXPECT_EQ(slot.Params.dFullXEnd, 0.2) << c.why;
        EXPECT_EQ(slot.Params.dFullXStart, 0.01) << c.why;
        EXPECT_EQ(slot.Params.nSlotState, 2) << c.why;
        EXPECT_EQ(theApp.m_byCurSlot, 3) << c.why;
        EXPECT_EQ(view->m_gdiScreen.GetDrawCount(), screen) << c.why;
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// A curve downloaded while a file with markers is shown is a new trace: the
// file's markers are gone, its distances are km in every caption and text,
// and markers placed on it read what its own samples give at the spacing
// the download announced (65.4 km over 1,024 points), on the form and on
// paper, also after a Batch Print.
TEST_F(TerminalCurveTest, ADownloadedCurveIsANewTraceInKmWithReadoutsOfItsOwnSamples) {
    // A 4 km file, shown in metres, with both markers on it.
    ASSERT_NO_FATAL_FAILURE(OpenFourKmFile());
    ASSERT_EQ(theApp.CurrentSlot().bKmUnit, 0);
    ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, 400), 400, 60);
    ASSERT_NEAR(plotmouse::PlaceMarker(*view, 1, 1300), 1300, 60);
    ASSERT_FALSE(view->ItemText(IDC_WAVE_MK_LOSS).empty());

    // The instrument's trace falls 0.21 dB/km, with noise correlated from
    // sample to sample and stored in 0.001 dB steps.
    constexpr int kPoints = 1024;
    constexpr double kKm = 65.4;
    std::mt19937 random(93);
    std::normal_distribution<double> gauss(0.0, 0.01);
    std::vector<float> curve;
    double noise = 0.0;
    for (int i = 0; i < kPoints; ++i) {
        noise = 0.8 * noise + gauss(random);
        const double db = 30.0 - 0.21 * i * kKm / kPoints + noise;
        curve.push_back(static_cast<float>(std::round(db * 1000) / 1000));
    }
    SetCurve(curve);
    Script("1250", "1250RCURvepackagesum.00040400063CAE0");
    Run([&](CTerminal& dlg) {
        SendEntry(dlg, kCurveSumEntry);
        EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), "总包数4总个数1024   65.40000Km");
    });
    ASSERT_EQ(theApp.m_byCurSlot, 0);
    const TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_EQ(slot.nPointCount, kPoints);
    ASSERT_DOUBLE_EQ(slot.Params.dFullXEnd, kKm);

    // Nothing of the file stays marked.
    EXPECT_EQ(view->m_markers.bMk1On, 0);
    EXPECT_EQ(view->m_markers.bMk2On, 0);
    for (int m : {0, 1}) {
        EXPECT_FALSE(view->m_gdiScreen.IsMarkerShown(m)) << m;
        EXPECT_FALSE(view->m_gdiReport.IsMarkerShown(m)) << m;
    }
    for (int id : {IDC_WAVE_MK_LOSS, IDC_WAVE_MK_DISTANCE, IDC_WAVE_MK_SLOPE})
        EXPECT_EQ(view->ItemText(id), "") << id;
    EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_MK1));
    EXPECT_FALSE(view->IsItemEnabled(IDC_WAVE_MK2));

    // Km in every caption, scale and axis text.
    EXPECT_EQ(view->ItemText(IDC_WAVE_DIST_CAPTION), "Distance(km)");
    EXPECT_EQ(view->ItemText(IDC_WAVE_XSCALE), platform::Format("X:%.2f km/div", kKm / 16));
    EXPECT_EQ(wavetext::FixedXTexts(slot, 0)[2], "65.400km");
    EXPECT_EQ(view->m_gdiScreen.GetXUnit(), " km");
    EXPECT_EQ(view->m_gdiReport.GetXUnit(), " km");

    // Markers on the downloaded trace read its own samples.
    const int i0 = plotmouse::PlaceMarker(*view, 0, 300);
    const int i1 = plotmouse::PlaceMarker(*view, 1, 800);
    ASSERT_NEAR(i0, 300, 30);
    ASSERT_NEAR(i1, 800, 30);
    const double spacing = kKm / kPoints;
    double k = 0, sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int i = std::min(i0, i1); i <= std::max(i0, i1); ++i) {
        const double x = i * spacing, y = curve[static_cast<size_t>(i)];
        k += 1;
        sx += x;
        sy += y;
        sxy += x * y;
        sxx += x * x;
    }
    const double slope = -(sxy - sx * sy / k) / (sxx - sx * sx / k);
    const std::string loss = platform::Format(
        "%.2f", double(curve[static_cast<size_t>(i0)]) - double(curve[static_cast<size_t>(i1)]));
    const std::string distance = platform::Format("%.3f", std::abs(i1 - i0) * spacing);
    EXPECT_EQ(view->ItemText(IDC_WAVE_MK_LOSS), loss);
    EXPECT_EQ(view->ItemText(IDC_WAVE_MK_DISTANCE), distance);
    const std::string formSlope = view->ItemText(IDC_WAVE_MK_SLOPE);
    EXPECT_NEAR(std::stod(formSlope.empty() ? "0" : formSlope), slope, 0.005) << formSlope;
    for (const CDevGDI* gdi : {&view->m_gdiScreen, &view->m_gdiReport})
        EXPECT_EQ(
            gdi->GetActiveMarkerText().rfind(platform::Format("MK1: %.3fkm ,", i0 * spacing), 0),
            0u)
            << gdi->GetActiveMarkerText();

    // The report prints the same, under a heading in km; its page waits
    // take no time here.
    struct NoPageWait {
        NoPageWait() { platform::SetTimeScaleForTests(0.0); }
        ~NoPageWait() { platform::SetTimeScaleForTests(1.0); }
    } noPageWait;
    ModalDriver driver;
    PrinterDialog printer;
    const auto confirmHeader = [&driver] {
        driver.Then(
            [](platform::CDialog& d) {
                d.CheckRadioButton(CReportHead::IDC_RANGE_TRACE, CReportHead::IDC_RANGE_EVENT,
                                   CReportHead::IDC_RANGE_TRACE);
                d.Click(CReportHead::IDC_HEAD_OK);
            },
            platform::IDOK);
    };
    const std::string pdf = folder->Path("downloaded.pdf");
    confirmHeader();
    printer.AnswerPdf(pdf);
    view->OnCmdMsg(ID_FILE_PRINT);
    std::vector<std::string> printed;
    for (const pdfwords::Word& w : pdfwords::Words(pdf, 1))
        for (const char* label : {"Loss(dB):", "Distance(km):", "Distance(m):", "Slope(dB/km):"})
            if (w.text.rfind(label, 0) == 0) printed.push_back(w.text);
    EXPECT_EQ(printed, (std::vector<std::string>{"Loss(dB):" + loss, "Distance(km):" + distance,
                                                 "Slope(dB/km):" + formSlope}));

    // A Batch Print of the file leaves the downloaded trace's read-outs.
    const std::vector<std::string> readouts = {view->ItemText(IDC_WAVE_MK_LOSS),
                                               view->ItemText(IDC_WAVE_MK_DISTANCE),
                                               view->ItemText(IDC_WAVE_MK_SLOPE)};
    confirmHeader();
    printer.AnswerPdf(folder->Path("batch.pdf"));
    view->BatchPrint({folder->Path("open.sor")}, 1);
    EXPECT_EQ(theApp.m_byCurSlot, 0);
    EXPECT_EQ((std::vector<std::string>{view->ItemText(IDC_WAVE_MK_LOSS),
                                        view->ItemText(IDC_WAVE_MK_DISTANCE),
                                        view->ItemText(IDC_WAVE_MK_SLOPE)}),
              readouts);
    EXPECT_EQ(view->m_markers.nMarkIndex[0], i0);
    EXPECT_EQ(view->m_markers.nMarkIndex[1], i1);
    EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace

namespace {

// A curve falling 0.21 dB/km with noise correlated from sample to sample,
// stored in 0.001 dB steps.
std::vector<float> FallingCurve(int points, double km, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, 0.01);
    std::vector<float> curve;
    double noise = 0.0;
    for (int i = 0; i < points; ++i) {
        noise = 0.8 * noise + gauss(random);
        const double db = 30.0 - 0.21 * i * km / points + noise;
        curve.push_back(static_cast<float>(std::round(db * 1000) / 1000));
    }
    return curve;
}

}  // namespace

// What a downloaded curve shows is its own whatever the window showed before
// it: downloaded first, after a file was opened, or after another download
// whose slot the threshold pass gave distance and loss offsets, the same
// markers read the same, the form shows none of the file's condition texts
// (wavelength, pulse width, index, total length), and a Shift+click zooms to
// where it was clicked on this trace (the window starts at the clicked
// sample's whole km).
TEST_F(TerminalCurveTest, ADownloadedCurveReadsTheSameWhateverWasShownBefore) {
    constexpr int kPoints = 1024;
    constexpr double kKm = 65.4;
    const std::vector<float> curve = FallingCurve(kPoints, kKm, 93);
    const auto download = [&](const std::vector<float>& samples, const std::string& announced) {
        SetCurve(samples);
        Script("1250", "1250RCURvepackagesum." + announced);
        Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
        ASSERT_EQ(theApp.m_byCurSlot, 0);
        ASSERT_EQ(theApp.CurrentSlot().nPointCount, static_cast<int>(samples.size()));
    };
    // Markers at samples 300 and 800, the texts they give; then a Shift+click
    // over sample 300.
    int i0 = 0, i1 = 0;
    const auto seen = [&] {
        std::vector<std::string> v;
        i0 = plotmouse::PlaceMarker(*view, 0, 300);
        i1 = plotmouse::PlaceMarker(*view, 1, 800);
        EXPECT_NEAR(i0, 300, 15);
        EXPECT_NEAR(i1, 800, 15);
        v.push_back(platform::Format("markers at %d %d", i0, i1));
        for (int id :
             {IDC_WAVE_MK_LOSS, IDC_WAVE_MK_DISTANCE, IDC_WAVE_MK_SLOPE, IDC_WAVE_DIST_CAPTION,
              IDC_WAVE_XSCALE, IDC_WAVE_WAVELENGTH, IDC_WAVE_PULSEWIDTH, IDC_WAVE_RANGE,
              IDC_WAVE_REFRACTIVE, IDC_WAVE_TOTAL_LENGTH})
            v.push_back(view->ItemText(id));
        const platform::CListCtrl events = view->EventList();
        v.push_back(platform::Format("%d event rows", events.GetItemCount()));
        v.push_back(view->m_gdiScreen.GetActiveMarkerText());
        v.push_back(view->m_gdiReport.GetActiveMarkerText());
        for (const std::string& x : wavetext::FixedXTexts(theApp.CurrentSlot(), 0)) v.push_back(x);
        view->Click(IDC_WAVE_CLEAR_MARKERS);
        plotmouse::Click(*view, plotmouse::PixelOf(*view, 300), Qt::ShiftModifier);
        const TraceParams& tp = theApp.CurrentSlot().Params;
        EXPECT_EQ(tp.nZoomLevelX, 1);
        EXPECT_NEAR(view->m_nZoomStartIndex, 300, 15);
        EXPECT_EQ(tp.dViewXStart, std::floor(view->m_nZoomStartIndex * kKm / kPoints));
        v.push_back(platform::Format("window from %.3f", tp.dViewXStart));
        view->Click(IDC_WAVE_RESTORE);
        return v;
    };

    download(curve, "00040400063CAE0");
    const std::vector<std::string> first = seen();
    const auto at = [&](int i) { return double(curve[static_cast<size_t>(i)]); };
    EXPECT_EQ(first[1], platform::Format("%.2f", at(i0) - at(i1)));
    EXPECT_EQ(first[2], platform::Format("%.3f", (i1 - i0) * kKm / kPoints));
    EXPECT_EQ(first[12].rfind(platform::Format("MK1: %.3fkm ,", i0 * kKm / kPoints), 0), 0u)
        << first[12];

    // After a 4 km file shown in metres.
    ASSERT_NO_FATAL_FAILURE(OpenFourKmFile());
    ASSERT_NE(theApp.m_byCurSlot, 0);
    download(curve, "00040400063CAE0");
    EXPECT_EQ(seen(), first) << "after a file";

    // After a 20 km download of 512 points whose slot got offsets.
    download(FallingCurve(512, 20.0, 7), "0002020001E8480");
    TraceSlot& slot = theApp.m_TraceSlot[0];
    slot.bDistanceOffsetOn = 1;
    slot.fDistanceOffset = 1500.0f;
    slot.bLossOffsetOn = 1;
    slot.fLossOffset = 0.5f;
    download(curve, "00040400063CAE0");
    EXPECT_EQ(seen(), first) << "after an offset download";
    EXPECT_EQ(messages.Count(), 0u);
}

namespace {

// The index typed into the form's index box as the user does: the box
// clicked, its text erased with Backspace and typed anew, Enter, then the
// focus taken away by a click on another control.
void TypeIndex(CWaveView& view, const std::string& text) {
    ASSERT_TRUE(ActivateForTyping(platform::WidgetOf(*theApp.m_pMainWnd)));
    QWidget* edit = platform::ItemWidget(view, IDC_WAVE_REFRACTIVE);
    edit->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_End);
    for (int i = 0; i < 12; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
    ASSERT_EQ(view.ItemText(IDC_WAVE_REFRACTIVE), "");
    QTest::keyClicks(edit, QString::fromStdString(text));
    QTest::keyClick(edit, Qt::Key_Return);
    platform::ItemWidget(view, IDC_WAVE_MK1)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// The read-outs' words of a printed report's first page.
std::vector<std::string> PrintedReadouts(const std::string& pdf) {
    std::vector<std::string> printed;
    for (const pdfwords::Word& w : pdfwords::Words(pdf, 1))
        for (const char* label : {"Loss(dB):", "Distance(km):", "Distance(m):", "Slope(dB/km):"})
            if (w.text.rfind(label, 0) == 0) printed.push_back(w.text);
    return printed;
}

// The lines of a printed page, each its words left to right joined by
// blanks.
std::vector<std::string> PrintedLines(const std::string& pdf) {
    std::vector<pdfwords::Word> words = pdfwords::Words(pdf, 1);
    std::sort(words.begin(), words.end(), [](const pdfwords::Word& a, const pdfwords::Word& b) {
        const double ya = std::round(a.y1 * 50), yb = std::round(b.y1 * 50);
        return ya != yb ? ya < yb : a.x0 < b.x0;
    });
    std::vector<std::string> lines;
    double y = -1e9;
    for (const pdfwords::Word& w : words) {
        if (std::round(w.y1 * 50) != y) {
            lines.emplace_back();
            y = std::round(w.y1 * 50);
        } else {
            lines.back() += ' ';
        }
        lines.back() += w.text;
    }
    return lines;
}

// The rows of the event window, each its non-empty cells joined by blanks.
std::vector<std::string> ListedEvents(const CWaveView& view) {
    const platform::CListCtrl list = view.EventList();
    std::vector<std::string> rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::string row;
        for (int c = 0; c < 8; ++c) {
            const std::string cell = list.GetItemText(r, c);
            if (cell.empty()) continue;
            if (!row.empty()) row += ' ';
            row += cell;
        }
        rows.push_back(row);
    }
    return rows;
}

// file without its block named name: the Map and the checksum made anew.
std::vector<uint8_t> WithoutBlock(const std::vector<uint8_t>& file, const std::string& name) {
    const auto u16 = [&](size_t at) { return size_t(file[at]) | size_t(file[at + 1]) << 8; };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    const size_t mapSize = u32(4 + 2);
    const size_t entries = u16(4 + 2 + 4) - 1;  // the Map counts itself
    size_t at = 4 + 2 + 4 + 2;
    size_t block = mapSize;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> blocks;
    for (size_t e = 0; e < entries; ++e) {
        const std::string id(reinterpret_cast<const char*>(&file[at]));
        at += id.size() + 1;
        const size_t size = u32(at + 2);
        at += 6;
        if (id != name && id != "Cksum")
            blocks.push_back(
                {id, std::vector<uint8_t>(file.begin() + static_cast<long>(block),
                                          file.begin() + static_cast<long>(block + size))});
        block += size;
    }
    return LaunchCableSor::File(blocks);
}

}  // namespace

// An index typed on a downloaded curve rescales it as it does any trace: its
// length is metres, so a 65.4 km curve stays a km trace, spans the plot, and
// its read-outs follow the new index on the form and on paper. Clicks over
// the whole plot, with either marker active, land on its samples.
TEST_F(TerminalCurveTest, AnIndexTypedOnADownloadedCurveKeepsItsKmAndEveryClickLandsOnItsSamples) {
    constexpr int kPoints = 1024;
    constexpr double kKm = 65.4;
    const std::vector<float> curve = FallingCurve(kPoints, kKm, 41);
    SetCurve(curve);
    Script("1250", "1250RCURvepackagesum.00040400063CAE0");
    Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
    ASSERT_EQ(theApp.m_byCurSlot, 0);
    const TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_EQ(slot.nPointCount, kPoints);
    int i0 = plotmouse::PlaceMarker(*view, 0, 300);
    int i1 = plotmouse::PlaceMarker(*view, 1, 800);
    ASSERT_NEAR(i0, 300, 15);
    ASSERT_NEAR(i1, 800, 15);

    // The index the curve was downloaded with, and the one typed.
    const double before = slot.Params.dRefractiveIndex[slot.Params.byWavelength];
    ASSERT_GT(before, 1.0);
    TypeIndex(*view, "1.5");
    ASSERT_EQ(slot.Params.dRefractiveIndex[slot.Params.byWavelength], 1.5);
    const double km = kKm * before / 1.5;
    const double spacing = km / kPoints;

    // Km in every caption and scale, the whole curve in the window.
    EXPECT_EQ(slot.bKmUnit, 1);
    EXPECT_NEAR(slot.dTraceLength, km * 1000, 1e-6);
    EXPECT_EQ(view->ItemText(IDC_WAVE_DIST_CAPTION), "Distance(km)");
    EXPECT_EQ(view->ItemText(IDC_WAVE_XSCALE), platform::Format("X:%.2f km/div", km / 16));
    EXPECT_EQ(wavetext::FixedXTexts(slot, 0)[2], platform::Format("%.3fkm", km));
    EXPECT_EQ(view->m_gdiScreen.GetXUnit(), " km");
    const wavetext::VisibleSamples vis = wavetext::ComputeVisibleSamples(slot);
    EXPECT_EQ(vis.first, 0);
    EXPECT_EQ(vis.last, kPoints);
    // The trace reaches the plot's right-hand tenth.
    {
        const QImage shot = platform::WidgetOf(*view->GetDlgItem(IDC_WAVE_PLOT))->grab().toImage();
        const platform::CRect m = view->m_gdiScreen.GetMargins();
        const int right = shot.width() - m.right;
        int rightmost = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) == qRgb(0, 128, 255)) rightmost = std::max(rightmost, x);
        EXPECT_GT(rightmost, right - (right - m.left) / 10);
    }

    // The read-outs of the markers placed before are those of the samples at
    // the new spacing.
    const auto expectReadouts = [&](const char* when, bool slopeToo) {
        const auto at = [&](int i) { return double(curve[static_cast<size_t>(i)]); };
        EXPECT_EQ(view->ItemText(IDC_WAVE_MK_DISTANCE),
                  platform::Format("%.3f", std::abs(i1 - i0) * spacing))
            << when;
        EXPECT_EQ(view->ItemText(IDC_WAVE_MK_LOSS), platform::Format("%.2f", at(i0) - at(i1)))
            << when;
        double k = 0, sx = 0, sy = 0, sxy = 0, sxx = 0;
        for (int i = std::min(i0, i1); i <= std::max(i0, i1); ++i) {
            const double x = i * spacing, y = at(i);
            k += 1;
            sx += x;
            sy += y;
            sxy += x * y;
            sxx += x * x;
        }
        // The slope of a few samples is their noise's: it is checked where
        // the markers stand hundreds of samples apart.
        if (slopeToo) {
            const double slope = -(sxy - sx * sy / k) / (sxx - sx * sx / k);
            const std::string shown = view->ItemText(IDC_WAVE_MK_SLOPE);
            EXPECT_NEAR(std::stod(shown.empty() ? "0" : shown), slope, 0.01) << when << shown;
        }
    };
    expectReadouts("after the index", true);
    for (const CDevGDI* gdi : {&view->m_gdiScreen, &view->m_gdiReport})
        EXPECT_EQ(
            gdi->GetActiveMarkerText().rfind(platform::Format("MK1: %.3fkm ,", i0 * spacing), 0),
            0u)
            << gdi->GetActiveMarkerText();

    // The report prints the same in km.
    struct NoPageWait {
        NoPageWait() { platform::SetTimeScaleForTests(0.0); }
        ~NoPageWait() { platform::SetTimeScaleForTests(1.0); }
    } noPageWait;
    ModalDriver driver;
    PrinterDialog printer;
    driver.Then(
        [](platform::CDialog& d) {
            d.CheckRadioButton(CReportHead::IDC_RANGE_TRACE, CReportHead::IDC_RANGE_EVENT,
                               CReportHead::IDC_RANGE_TRACE);
            d.Click(CReportHead::IDC_HEAD_OK);
        },
        platform::IDOK);
    const std::string pdf = folder->Path("indexed.pdf");
    printer.AnswerPdf(pdf);
    view->OnCmdMsg(ID_FILE_PRINT);
    EXPECT_EQ(PrintedReadouts(pdf),
              (std::vector<std::string>{"Loss(dB):" + view->ItemText(IDC_WAVE_MK_LOSS),
                                        "Distance(km):" + view->ItemText(IDC_WAVE_MK_DISTANCE),
                                        "Slope(dB/km):" + view->ItemText(IDC_WAVE_MK_SLOPE)}));

    // Clicks from the plot's left edge to its right edge, with Mk1 and with
    // Mk2 active, each land on a sample of the curve and read it.
    QWidget* plot = plotmouse::Plot(*view);
    const platform::CRect m = view->m_gdiScreen.GetMargins();
    std::vector<int> xs;
    for (int x = 0; x < plot->width(); x += 7) xs.push_back(x);
    for (int x : {m.left, plot->width() - m.right - 1, plot->width() - m.right, plot->width() - 1})
        xs.push_back(x);
    for (int marker : {0, 1}) {
        view->Click(marker == 0 ? IDC_WAVE_MK1 : IDC_WAVE_MK2);
        for (int x : xs) {
            plotmouse::Click(*view, QPoint(x, plot->height() / 2));
            i0 = view->m_markers.nMarkIndex[0];
            i1 = view->m_markers.nMarkIndex[1];
            ASSERT_GE(view->m_markers.nMarkIndex[marker], 0) << x;
            ASSERT_LT(view->m_markers.nMarkIndex[marker], kPoints) << x;
            expectReadouts(platform::Format("marker %d clicked at x %d", marker + 1, x).c_str(),
                           false);
        }
        // The plot's right edge is the curve's last sample.
        plotmouse::Click(*view, QPoint(plot->width() - m.right, plot->height() / 2));
        EXPECT_EQ(view->m_markers.nMarkIndex[marker], kPoints - 1);
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// The older family's slot 0 takes an index of 1.8, and the curve saved at
// it reopens as the newer family's file (1.30 to 1.70) at 1.80000. An index
// typed on that trace rescales it from the 1.8 its distances are shown at:
// the rows, the summary, the axis and the markers on the form and the page
// read as the save of that state reopens with.
TEST_F(TerminalCurveTest, AnIndexTypedOnACurveReopenedAtAnIndexOutOfItsRangeRescalesFromThatIndex) {
    // Every slope listed, whatever its threshold.
    platform::WritePrivateProfileString("LIMIT", "SLOPELIMIT", "ALL", CRecordData().GetIniPath());
    SetCurve(FallingCurve(256, 10.0, 7));
    Script("1250", "1250RCURvepackagesum.0001010000F4240");
    Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
    ASSERT_EQ(theApp.m_byCurSlot, 0);
    ASSERT_EQ(theApp.m_TraceSlot[0].Params.bNewFormat, 0);
    for (const int k : {100, 200}) {
        ASSERT_EQ(plotmouse::PlaceMarker(*view, 0, k), k);
        view->Click(IDC_WAVE_ADD_EVENT);
    }
    ASSERT_EQ(theApp.m_TraceSlot[0].nEventCount, 2);
    ASSERT_NO_FATAL_FAILURE(TypeIndex(*view, "1.8"));
    const TraceParams& curve = theApp.m_TraceSlot[0].Params;
    ASSERT_EQ(curve.dRefractiveIndex[curve.byWavelength], 1.8);

    const auto saveAndOpen = [&](const std::string& name) {
        FileChooser chooser;
        chooser.Answer(folder->Path(name));
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR));
        view->OpenSorFile(folder->Path(name));
        ASSERT_EQ(view->m_strFileName, name);
    };
    // The rows, the summary, the axis and the read-outs of the markers on
    // the two events, on the form and on the page.
    const auto shown = [&] {
        std::vector<std::string> v = ListedEvents(*view);
        v.push_back(theApp.CurrentSlot().strTotalLength);
        v.push_back(view->ItemText(IDC_WAVE_XSCALE));
        for (const std::string& x : wavetext::FixedXTexts(theApp.CurrentSlot(), 0)) v.push_back(x);
        EXPECT_EQ(plotmouse::PlaceMarker(*view, 0, 100), 100);
        EXPECT_EQ(plotmouse::PlaceMarker(*view, 1, 200), 200);
        v.push_back(view->ItemText(IDC_WAVE_MK_DISTANCE));
        v.push_back(view->m_gdiScreen.GetActiveMarkerText());
        v.push_back(view->m_gdiReport.GetActiveMarkerText());
        view->Click(IDC_WAVE_CLEAR_MARKERS);
        return v;
    };
    ASSERT_NO_FATAL_FAILURE(saveAndOpen("at18.sor"));
    const TraceSlot& file = theApp.CurrentSlot();
    ASSERT_NE(theApp.m_byCurSlot, 0);
    ASSERT_EQ(file.Params.bNewFormat, 1);
    ASSERT_EQ(view->ItemText(IDC_WAVE_REFRACTIVE), "1.80000");
    // The curve falls 1.641 dB from its start to the added end (sample 200).
    ASSERT_EQ(ListedEvents(*view).back(), "2 Fiber End 6.36285 3.18144 1.625 0.255 -40.00");

    ASSERT_NO_FATAL_FAILURE(TypeIndex(*view, "1.5"));
    ASSERT_EQ(file.Params.dRefractiveIndex[file.Params.byWavelength], 1.5);
    const std::vector<std::string> at15 = shown();
    // 1.8 / 1.5 of every distance at 1.8.
    EXPECT_EQ(at15, (std::vector<std::string>{
                        "1 Reflective 3.81770 3.81770 0.856 0.328 -40.00",
                        "2 Fiber End 7.63541 3.81771 1.625 0.212 -40.00",
                        "Total Length: 7.63541km",
                        "X:610.83 m/div",
                        "0.000km",
                        "4.887km",
                        "9.773km",
                        "3817.708",
                        "MK1: 3817.708m ,29.180dB   MK2: 7635.417m ,28.353dB",
                        "MK1: 3817.708m ,29.180dB   MK2: 7635.417m ,28.353dB",
                    }));

    ASSERT_NO_FATAL_FAILURE(saveAndOpen("at15.sor"));
    EXPECT_EQ(view->ItemText(IDC_WAVE_REFRACTIVE), "1.50000");
    EXPECT_EQ(shown(), at15);
    EXPECT_EQ(messages.Count(), 0u) << messages.Last();
}

// An instrument that holds no trace announces its curve with no packets and
// no points (over the distance it is set to). The Terminal shows its
// transfer-error text and takes no curve: the curve shown stays on screen,
// with the event the user added to it.
TEST_F(TerminalCurveTest, AnInstrumentHoldingNoTraceGivesNoCurveAndTheShownCurveKeepsItsEdits) {
    const std::vector<float> curve = Curve();
    SetCurve(curve);
    Script("1250", "1250RCURvepackagesum.0004040000186A0");
    Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
    ASSERT_EQ(theApp.m_byCurSlot, 0);
    const TraceSlot& slot = theApp.m_TraceSlot[0];
    ASSERT_EQ(slot.nPointCount, 1024);
    ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, 600), 600, 15);
    view->Click(IDC_WAVE_ADD_EVENT);
    ASSERT_EQ(slot.nEventCount, 1);
    const std::vector<std::string> rows = ListedEvents(*view);
    ASSERT_EQ(rows.size(), 1u);

    sim.Update([](otdrsim::InstrumentState& s) {
        s.terminal.curve.clear();
        s.samples.clear();
        s.terminal.distance = 100000;  // 1 km
    });
    sim.ClearRequests();
    Run([&](CTerminal& dlg) {
        SendEntry(dlg, kCurveSumEntry);
        EXPECT_EQ(dlg.ItemText(T::IDC_ANNOUNCEMENT), "1250RCURvepackagesum.0000000000186A0");
        EXPECT_EQ(dlg.ItemText(T::IDC_RESULT), "Transfers error");
    });
    EXPECT_EQ(Sent(), std::vector<std::string>{"1250RCURvepackagesum?"});
    EXPECT_EQ(theApp.m_byCurSlot, 0);
    EXPECT_EQ(slot.nPointCount, 1024);
    for (size_t i = 0; i < curve.size(); ++i)
        ASSERT_EQ(g_TraceSamples[0][i], static_cast<double>(curve[i])) << i;
    EXPECT_EQ(slot.Params.dFullXEnd, 1.0);
    EXPECT_EQ(slot.nEventCount, 1);
    EXPECT_EQ(ListedEvents(*view), rows);
    EXPECT_GT(TracePixels(), 100);
    EXPECT_EQ(messages.Count(), 0u);
}

// An event added to a trace that came without an event table (a file
// without a KeyEvents block, a curve downloaded in the Terminal) is listed
// in the event window, gives the legend its summary and is printed; a second
// add adds a second such row.
TEST_F(TerminalCurveTest, EventsAddedToATraceWithoutAnEventTableAreListedAndPrinted) {
    const std::string path = folder->Path("no-events.sor");
    // Another maker's fibre, 20 dB falling 0.001 dB a sample, with
    // reflections at 99 and 1559 and the noise floor behind the end.
    LaunchCableSor maker;
    for (int i = 0; i < static_cast<int>(maker.points); ++i) {
        double db = 20.0 - 0.001 * i;
        if (i > 1565) db = 2.0 + 0.05 * (i % 3);
        for (int at : {99, 1559})
            if (i >= at && i < at + 6) db = 25.0;
        maker.storedLevels.push_back(static_cast<uint16_t>(std::lround(65535 - 1000 * db)));
    }
    const std::vector<uint8_t> bytes = WithoutBlock(maker.Bytes(), "KeyEvents");
    ASSERT_TRUE(TempProgramFolder::WriteFile(path, std::string(bytes.begin(), bytes.end())));
    const std::vector<float> curve = FallingCurve(1024, 65.4, 5);

    struct Case {
        const char* what;
        std::function<void()> show;
        std::array<int, 2> at;  // samples of the two adds
    };
    const Case cases[] = {
        {"downloaded curve",
         [&] {
             SetCurve(curve);
             Script("1250", "1250RCURvepackagesum.00040400063CAE0");
             Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
             ASSERT_EQ(theApp.m_byCurSlot, 0);
         },
         {400, 700}},
        {"file without a KeyEvents block",
         [&] {
             view->OpenSorFile(path);
             ASSERT_EQ(view->m_bTraceShown, 1);
         },
         {1000, 1300}},
    };
    int printed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.show());
        const TraceSlot& slot = theApp.CurrentSlot();
        ASSERT_EQ(slot.nEventCount, 0);
        ASSERT_EQ(view->EventList().GetItemCount(), 0);
        for (size_t n = 1; n <= 2; ++n) {
            const int k = plotmouse::PlaceMarker(*view, 0, c.at[n - 1]);
            ASSERT_NEAR(k, c.at[n - 1], 40);
            view->Click(IDC_WAVE_ADD_EVENT);
            ASSERT_EQ(slot.nEventCount, static_cast<int>(n));
            const std::vector<std::string> rows = ListedEvents(*view);
            ASSERT_EQ(rows.size(), n);
            EXPECT_EQ(rows.back().rfind(platform::Format("%zu ", n), 0), 0u) << rows.back();
            EXPECT_FALSE(slot.strTotalLength.empty()) << "the legend's summary";
        }

        // Printed with its event table: each listed row is a printed line.
        // The page waits take no time here (the instrument's waits do).
        struct NoPageWait {
            NoPageWait() { platform::SetTimeScaleForTests(0.0); }
            ~NoPageWait() { platform::SetTimeScaleForTests(1.0); }
        } noPageWait;
        ModalDriver driver;
        PrinterDialog printer;
        driver.Then(
            [](platform::CDialog& d) {
                d.CheckRadioButton(CReportHead::IDC_RANGE_TRACE, CReportHead::IDC_RANGE_EVENT,
                                   CReportHead::IDC_RANGE_ALL);
                d.Click(CReportHead::IDC_HEAD_OK);
            },
            platform::IDOK);
        const std::string pdf = folder->Path(platform::Format("events%d.pdf", printed++));
        printer.AnswerPdf(pdf);
        view->OnCmdMsg(ID_FILE_PRINT);
        const std::vector<std::string> lines = PrintedLines(pdf);
        for (const std::string& row : ListedEvents(*view))
            EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end())
                << "printed row " << row;
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// A download is a new trace also after events were added to the one it
// replaces: none of them is listed, marked, summed up or saved with it, and an
// event added to it is its only one.
TEST_F(TerminalCurveTest, ANewDownloadKeepsNoEventAddedToTheCurveBefore) {
    const auto download = [&](const std::vector<float>& curve, const std::string& sum) {
        SetCurve(curve);
        Script("1250", "1250RCURvepackagesum." + sum);
        Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
        ASSERT_EQ(theApp.m_byCurSlot, 0);
    };
    const auto addAt = [&](int k) {
        ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, k), k, 40);
        view->Click(IDC_WAVE_ADD_EVENT);
    };
    const TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_NO_FATAL_FAILURE(download(FallingCurve(1024, 65.4, 5), "00040400063CAE0"));
    for (int k : {400, 700}) ASSERT_NO_FATAL_FAILURE(addAt(k));
    ASSERT_EQ(ListedEvents(*view).size(), 2u);

    // The same curve again, and another one, shorter, of fewer points.
    for (const auto& [points, km, sum] :
         {std::tuple{1024, 65.4, "00040400063CAE0"}, std::tuple{512, 20.0, "0002020001E8480"}}) {
        SCOPED_TRACE(sum);
        ASSERT_NO_FATAL_FAILURE(download(FallingCurve(points, km, 7), sum));
        EXPECT_EQ(slot.nEventCount, 0);
        EXPECT_EQ(ListedEvents(*view), std::vector<std::string>{});
        EXPECT_EQ(slot.strTotalLength, "");
        EXPECT_EQ(view->ItemText(IDC_WAVE_TOTAL_LENGTH), "");

        // Saved and opened again, it has no event either.
        FileChooser chooser;
        const std::string path = folder->Path(platform::Format("again%d.sor", points));
        chooser.Answer(path);
        theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR);
        view->OpenSorFile(path);
        ASSERT_EQ(theApp.CurrentSlot().nPointCount, points);
        EXPECT_EQ(theApp.CurrentSlot().nEventCount, 0);
        EXPECT_EQ(ListedEvents(*view), std::vector<std::string>{});
    }

    // One event added to the last download is its one listed event.
    ASSERT_NO_FATAL_FAILURE(download(FallingCurve(512, 20.0, 7), "0002020001E8480"));
    ASSERT_NO_FATAL_FAILURE(addAt(300));
    EXPECT_EQ(slot.nEventCount, 1);
    EXPECT_EQ(ListedEvents(*view).size(), 1u);
    EXPECT_EQ(messages.Count(), 0u);
}

// A download shows its curve in place of the file trace the user was
// editing: chosen again in the trace list, that trace comes back as left (the
// event added, the index typed), not read again from its file; Delete Event
// at the added event's marker then takes that event, not one of the file.
TEST_F(TerminalCurveTest, AFileTraceLeftForADownloadComesBackWithItsUnsavedEdits) {
    ASSERT_NO_FATAL_FAILURE(OpenFourKmFile());
    const TraceSlot& fileSlot = theApp.m_TraceSlot[1];
    ASSERT_EQ(theApp.m_byCurSlot, 1);
    ASSERT_EQ(fileSlot.nEventCount, 2);
    const int mk1 = plotmouse::PlaceMarker(*view, 0, 1000);
    ASSERT_NEAR(mk1, 1000, 40);
    view->Click(IDC_WAVE_ADD_EVENT);
    ASSERT_EQ(fileSlot.nEventCount, 3);
    const std::vector<std::string> edited = ListedEvents(*view);
    ASSERT_EQ(edited.size(), 3u);

    SetCurve(FallingCurve(1024, 65.4, 5));
    Script("1250", "1250RCURvepackagesum.00040400063CAE0");
    Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
    ASSERT_EQ(theApp.m_byCurSlot, 0);

    view->ChooseItem(IDC_WAVE_TRACE_LIST, 0);
    ASSERT_EQ(theApp.m_byCurSlot, 1);
    EXPECT_EQ(fileSlot.nEventCount, 3);
    EXPECT_EQ(ListedEvents(*view), edited);
    EXPECT_EQ(view->m_markers.nMarkIndex[0], mk1);

    view->Click(IDC_WAVE_DELETE_EVENT);
    ASSERT_EQ(fileSlot.nEventCount, 2);
    EXPECT_EQ(fileSlot.Events[0].wPoint, 500);
    EXPECT_EQ(fileSlot.Events[1].wPoint, 1500);
    EXPECT_EQ(messages.Count(), 0u);
}

// Delete Current Trace with a downloaded curve shown removes the curve, which
// the trace list does not name, and closes no file: the file the list names
// is shown again as the user left it, the other keeps its unsaved event, and
// only a delete with a file shown closes that file.
TEST_F(TerminalCurveTest, DeleteTraceUnderADownloadedCurveRemovesTheCurveAndClosesNoFile) {
    const std::vector<std::string> names = {"first.sor", "second.sor"};
    // The entry the list names when the curve comes: the edited second file,
    // as it is after the add, or the first, chosen after it.
    for (const int named : {1, 0}) {
        SCOPED_TRACE(
            platform::Format("the list names %s", names[static_cast<size_t>(named)].c_str()));
        for (const std::string& name : names) {
            TestTrace file = EventTestTrace();
            file.points = 2000;
            file.eventPoints = {500, 1500};
            ASSERT_TRUE(WriteTestSor(folder->Path(name), file));
            view->OpenSorFile(folder->Path(name));
        }
        ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), 2);
        ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, 1000), 1000, 40);
        view->Click(IDC_WAVE_ADD_EVENT);
        ASSERT_EQ(theApp.m_TraceSlot[2].nEventCount, 3);
        FileChooser chooser;
        chooser.Answer(folder->Path("edited.sor"));
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR));
        const std::string edited = TempProgramFolder::ReadFile(folder->Path("edited.sor"));
        if (named == 0) view->ChooseItem(IDC_WAVE_TRACE_LIST, 0);
        const std::vector<std::string> rows = ListedEvents(*view);
        const std::string shown = view->m_strFileName;
        ASSERT_EQ(shown, names[static_cast<size_t>(named)]);

        SetCurve(FallingCurve(1024, 65.4, 5));
        Script("1250", "1250RCURvepackagesum.00040400063CAE0");
        Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
        ASSERT_EQ(theApp.m_byCurSlot, 0);
        ASSERT_GT(TracePixels(), 0);
        ASSERT_TRUE(view->IsItemEnabled(IDC_WAVE_DELETE_TRACE));

        view->Click(IDC_WAVE_DELETE_TRACE);
        EXPECT_EQ(TracePixels(), 0) << "the curve is still drawn";
        EXPECT_EQ(theApp.m_TraceSlot[0].nPointCount, 0);
        ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), 2);
        EXPECT_EQ(view->GetLBText(IDC_WAVE_TRACE_LIST, 0), names[0]);
        EXPECT_EQ(view->GetLBText(IDC_WAVE_TRACE_LIST, 1), names[1]);
        EXPECT_EQ(view->GetCurSel(IDC_WAVE_TRACE_LIST), named);
        EXPECT_EQ(theApp.m_byCurSlot, named + 1);
        EXPECT_EQ(view->m_strFileName, shown);
        EXPECT_EQ(ListedEvents(*view), rows);

        // The edited file still holds its added event.
        if (named == 0) view->ChooseItem(IDC_WAVE_TRACE_LIST, 1);
        ASSERT_EQ(theApp.m_byCurSlot, 2);
        EXPECT_EQ(theApp.CurrentSlot().nEventCount, 3);
        chooser.Answer(folder->Path("kept.sor"));
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR));
        EXPECT_TRUE(TempProgramFolder::ReadFile(folder->Path("kept.sor")) == edited);

        // With a file shown, a delete closes that file alone, then the other.
        view->Click(IDC_WAVE_DELETE_TRACE);
        ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), 1);
        EXPECT_EQ(view->GetLBText(IDC_WAVE_TRACE_LIST, 0), names[0]);
        EXPECT_EQ(view->m_strFileName, names[0]);
        view->Click(IDC_WAVE_DELETE_TRACE);
        ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), 0);
    }
    EXPECT_EQ(messages.Count(), 0u);
}

// With no file open (the last one deleted), a downloaded curve is the trace
// shown: Delete Current Trace removes it and the window shows no trace.
TEST_F(TerminalCurveTest, DeleteTraceWithOnlyADownloadedCurveRemovesIt) {
    ASSERT_NO_FATAL_FAILURE(OpenFourKmFile());
    view->Click(IDC_WAVE_DELETE_TRACE);
    ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), 0);

    SetCurve(FallingCurve(1024, 65.4, 5));
    Script("1250", "1250RCURvepackagesum.00040400063CAE0");
    Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
    ASSERT_EQ(theApp.m_byCurSlot, 0);
    ASSERT_GT(TracePixels(), 0);
    ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, 400), 400, 40);
    view->Click(IDC_WAVE_ADD_EVENT);
    ASSERT_EQ(ListedEvents(*view).size(), 1u);

    view->Click(IDC_WAVE_DELETE_TRACE);
    EXPECT_EQ(TracePixels(), 0) << "the curve is still drawn";
    EXPECT_EQ(theApp.m_TraceSlot[0].nPointCount, 0);
    EXPECT_EQ(theApp.m_TraceSlot[0].nEventCount, 0);
    EXPECT_EQ(ListedEvents(*view), std::vector<std::string>{});
    EXPECT_EQ(view->m_bTraceShown, 0);
    EXPECT_FALSE(view->IsItemEnabled(IDC_WAVE_DELETE_TRACE));
    EXPECT_EQ(messages.Count(), 0u);
}

// Delete Current Trace under the curve with no file, one file or five open,
// whichever the list names: the curve goes, every file stays, and what is
// shown next saves as it did before the curve came (its added event
// included). With no file left, nothing is shown and Save SOR writes
// nothing; the next download is shown and deleted alike.
TEST_F(TerminalCurveTest, WhatDeleteTraceShowsAfterTheCurveSavesAsBeforeTheCurveCame) {
    struct Case {
        int files;
        int named;  // the entry the list names when the curve comes
    };
    for (const Case c : {Case{0, -1}, Case{1, 0}, Case{5, 0}, Case{5, 2}, Case{5, 4}}) {
        SCOPED_TRACE(platform::Format("%d file(s), entry %d named", c.files, c.named));
        OpenFiles(c.files);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), c.files);
        FileChooser chooser;
        std::string before;
        if (c.files > 0) {
            view->ChooseItem(IDC_WAVE_TRACE_LIST, c.named);
            ASSERT_EQ(theApp.m_byCurSlot, c.named + 1);
            ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, 1000), 1000, 40);
            view->Click(IDC_WAVE_ADD_EVENT);
            ASSERT_EQ(theApp.CurrentSlot().nEventCount, 3);
            chooser.Answer(folder->Path("before.sor"));
            ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR));
            before = TempProgramFolder::ReadFile(folder->Path("before.sor"));
            ASSERT_FALSE(before.empty());
        }
        const std::vector<std::string> rows = ListedEvents(*view);

        // Downloaded twice, an event added to each; then deleted.
        for (int twice = 0; twice < 2; ++twice) {
            SetCurve(FallingCurve(1024, 65.4, 5));
            Script("1250", "1250RCURvepackagesum.00040400063CAE0");
            Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
            ASSERT_EQ(theApp.m_byCurSlot, 0);
            ASSERT_NEAR(plotmouse::PlaceMarker(*view, 0, 400), 400, 40);
            view->Click(IDC_WAVE_ADD_EVENT);
            ASSERT_EQ(theApp.m_TraceSlot[0].nEventCount, 1);
        }
        view->Click(IDC_WAVE_DELETE_TRACE);
        EXPECT_EQ(theApp.m_TraceSlot[0].nPointCount, 0);
        EXPECT_EQ(TracePixels(), 0) << "the curve is still drawn";
        ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), c.files);
        EXPECT_EQ(ListedEvents(*view), rows);
        const std::string again = folder->Path("again.sor");
        if (c.files == 0) {
            EXPECT_EQ(view->m_bTraceShown, 0);
            EXPECT_FALSE(view->IsItemEnabled(IDC_WAVE_DELETE_TRACE));
            const size_t said = messages.Count();
            theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR);
            EXPECT_EQ(messages.Count(), said + 1) << "no word that there is no trace";
            EXPECT_EQ(TempProgramFolder::ReadFile(again), "");
            messages.Clear();
        } else {
            EXPECT_EQ(view->GetCurSel(IDC_WAVE_TRACE_LIST), c.named);
            EXPECT_EQ(theApp.m_byCurSlot, c.named + 1);
            EXPECT_EQ(view->m_strFileName, platform::Format("f%d.sor", c.named));
            chooser.Answer(again);
            ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR));
            EXPECT_TRUE(TempProgramFolder::ReadFile(again) == before)
                << "the file shown after the curve saves otherwise";
        }
        // Every file closed, one by one, for the next case.
        for (int left = c.files; left > 0; --left) {
            view->Click(IDC_WAVE_DELETE_TRACE);
            ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), left - 1);
        }
        EXPECT_EQ(view->m_bTraceShown, 0);
    }
    EXPECT_EQ(messages.Count(), 0u) << messages.Last();
}

// A File > Open that fails while the curve is shown leaves the curve shown:
// Delete Current Trace then removes the curve and closes no file, with one
// file open or five.
TEST_F(TerminalCurveTest, AFailedOpenUnderTheCurveLeavesDeleteTraceToTheCurve) {
    const std::string bad = folder->Path("bad.sor");
    ASSERT_TRUE(TempProgramFolder::WriteFile(bad, std::string(40, 'x')));
    for (const int files : {1, 5}) {
        SCOPED_TRACE(platform::Format("%d file(s)", files));
        OpenFiles(files);
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<std::string> rows = ListedEvents(*view);
        SetCurve(FallingCurve(1024, 65.4, 5));
        Script("1250", "1250RCURvepackagesum.00040400063CAE0");
        Run([&](CTerminal& dlg) { SendEntry(dlg, kCurveSumEntry); });
        ASSERT_EQ(theApp.m_byCurSlot, 0);

        view->OpenSorFile(bad);
        EXPECT_GT(messages.Count(), 0u) << "no word of the failed read";
        messages.Clear();
        EXPECT_EQ(theApp.m_byCurSlot, 0);
        EXPECT_EQ(theApp.m_TraceSlot[0].nPointCount, 1024);
        EXPECT_GT(TracePixels(), 0) << "the curve is no longer drawn";
        ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), files);
        EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_DELETE_TRACE));

        view->Click(IDC_WAVE_DELETE_TRACE);
        EXPECT_EQ(theApp.m_TraceSlot[0].nPointCount, 0);
        EXPECT_EQ(TracePixels(), 0) << "the curve is still drawn";
        ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), files);
        EXPECT_EQ(view->m_strFileName, platform::Format("f%d.sor", files - 1));
        EXPECT_EQ(ListedEvents(*view), rows);
        for (int left = files; left > 0; --left) view->Click(IDC_WAVE_DELETE_TRACE);
        ASSERT_EQ(view->GetCount(IDC_WAVE_TRACE_LIST), 0);
    }
    EXPECT_EQ(messages.Count(), 0u) << messages.Last();
}
