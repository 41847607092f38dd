// Losses of a file measured behind a launch cable, as the user sees them: the
// file opened, the distance offset set in the threshold dialog, an event added
// at a marker, and the legend and event list read back. Every distance of
// such a file counts from its zero at the launch cable's end, and so does
// every loss the program measures itself; the average loss spreads the
// file's end-to-end loss over the span of the file's own end-to-end markers.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "events/limitfixture.h"
#include "events/madetrace.h"
#include "events/makerfile.h"
#include "events/pagelimit.h"
#include "support/launchcablesor.h"

using namespace pagelimit;

namespace {

// 100 ps of one-way time in metres at the file's group index.
constexpr double kGroupIndex = 1.468;
constexpr double kMetresPer100ps = 1e-10 * 299792458.0 / kGroupIndex;

// The number that ends a legend or list text ("Total Loss:    4.23dB").
double NumberIn(const std::string& text, const std::string& unit) {
    const size_t end = text.rfind(unit);
    const size_t start = text.find_last_of(' ', end);
    if (end == std::string::npos || start == std::string::npos) return NAN;
    return std::strtod(text.substr(start + 1, end - start - 1).c_str(), nullptr);
}

class LaunchCableLoss : public LimitDialogTest {
protected:
    // 0.5 dB/km of fibre: the launch cable (0.503 km) to a connector of
    // 0.5 dB at the file's zero, a splice of 0.3 dB 2.042 km beyond, and the
    // fibre's end 7.454 km beyond the zero; a launch pulse at the start,
    // reflections at the connector and the end, then the noise floor.
    static constexpr double kAttenuation = 0.5;  // dB/km
    static constexpr double kConnectorLoss = 0.5, kSpliceLoss = 0.3;

    // connectorLoss below 0: a gainer at the zero, the trace rising there.
    LaunchCableSor File(double connectorLoss = kConnectorLoss) const {
        LaunchCableSor f;
        const auto connector = static_cast<int16_t>(std::lround(connectorLoss * 1000));
        f.events = {{"1F9999", 0, connector, -45000},
                    {"0F9999", 100000, 300, 0},
                    {"1E9999", 365000, 0, -20000}};
        const double sample = 250 * kMetresPer100ps;  // metres
        f.storedLevels.resize(2000);
        for (int i = 0; i < 2000; ++i) {
            double db = 30.0 - kAttenuation * i * sample / 1000.0;
            if (i >= 99) db -= connectorLoss;
            if (i >= 499) db -= kSpliceLoss;
            if (i < 10 || (i >= 99 && i < 104) || (i >= 1559 && i < 1564)) db = 35.0;
            if (i >= 1564) db = 2.0;
            f.storedLevels[i] = static_cast<uint16_t>(65535 - std::lround(db * 1000));
        }
        // Its end-to-end loss counts from the front panel (the first data
        // point, 24,641 x 100 ps before the zero) to the end.
        f.endToEndMarkers[0] = -f.userOffset;
        f.endToEndMarkers[1] = 365000;
        f.endToEndLoss = static_cast<int32_t>(std::lround(
            (kAttenuation * SpanMetres(f) / 1000.0 + connectorLoss + kSpliceLoss) * 1000.0));
        return f;
    }
    static double SpanMetres(const LaunchCableSor& f) {
        return (f.endToEndMarkers[1] - f.endToEndMarkers[0]) * kMetresPer100ps;
    }

    void OpenFile(const LaunchCableSor& f, const std::string& name = "launch.sor") {
        OpenFileBytes(f.Bytes(), name);
    }

    // A distance offset of so many metres, its loss counted as negative,
    // through the threshold dialog.
    void SetNegativeOffset(double metres) {
        Run([&](platform::CDialog& d) {
            if (d.GetCheck(IDC_OFFSET_CHECK) == 0) d.Click(IDC_OFFSET_CHECK);
            d.SetItemText(IDC_OFFSET_EDIT, std::to_string(static_cast<int>(metres)));
            d.SetCheck(IDC_NEGATIVE_CHECK, platform::BST_CHECKED);
            d.Click(IDC_LIMIT_OK);
        });
    }
};

TEST_F(LaunchCableLoss, LossesCountFromTheFilesZeroAndTheAverageOverItsMarkers) {
    // Every event listed, whatever its values.
    SetLimit("SPLICELIMIT", "ALL");
    SetLimit("SLOPELIMIT", "ALL");
    const LaunchCableSor file = File();
    OpenFile(file);
    const TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_EQ(slot.nEventCount, 3);
    const double zero = file.userOffset * kMetresPer100ps;  // 503.2 m into the trace
    const double e2e = file.endToEndLoss / 1000.0;
    const double span = SpanMetres(file);

    // The whole link's loss over the markers' 7.957 km, not the 7.454 km
    // from the zero.
    EXPECT_EQ(slot.strTotalLength, "Total Length: 7.45397km");
    EXPECT_NEAR(NumberIn(slot.strTotalLoss, "dB"), e2e, 0.005) << slot.strTotalLoss;
    EXPECT_NEAR(NumberIn(slot.strAverageLoss, "dB/km"), e2e / (span / 1000.0), 0.0011)
        << slot.strAverageLoss;

    // A distance offset of 100 m: its loss counts from the zero, the
    // connector there included.
    Run([&](platform::CDialog& d) {
        d.Click(IDC_OFFSET_CHECK);
        d.SetItemText(IDC_OFFSET_EDIT, "100");
        d.SetCheck(IDC_NEGATIVE_CHECK, platform::BST_CHECKED);
        d.Click(IDC_LIMIT_OK);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(messages.Count(), 0u);
    ASSERT_EQ(slot.bDistanceOffsetOn, 1);
    const double offsetLoss = kConnectorLoss + kAttenuation * 0.1;
    EXPECT_NEAR(slot.fLossOffset, offsetLoss, 0.03);
    EXPECT_NEAR(NumberIn(slot.strTotalLoss, "dB"), e2e - offsetLoss, 0.03) << slot.strTotalLoss;
    EXPECT_NEAR(NumberIn(slot.strAverageLoss, "dB/km"),
                (e2e - offsetLoss) / ((span - 100.0) / 1000.0), 0.004)
        << slot.strAverageLoss;

    // An event added 4.6 km beyond the zero: its total loss counts from the
    // zero too, and the list shows it less the offset's loss.
    const int at = PlaceMarker1(1000);
    ASSERT_GT(at, 600);
    ASSERT_LT(at, 1400);
    view->Click(IDC_WAVE_ADD_EVENT);
    ASSERT_EQ(slot.nEventCount, 4);
    const TraceEvent& added = slot.Events[2];
    ASSERT_EQ(added.wPoint, at);
    const double fromZero = at * 250 * kMetresPer100ps - zero;
    const double total = kConnectorLoss + kSpliceLoss + kAttenuation * fromZero / 1000.0;
    EXPECT_NEAR(added.fTotalLoss, total, 0.03);
    EXPECT_LT(added.fTotalLoss, e2e);
    platform::CListCtrl list = EventList();
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_NEAR(std::strtod(list.GetItemText(2, 5).c_str(), nullptr), total - offsetLoss, 0.04)
        << list.GetItemText(2, 5);
    EXPECT_NEAR(std::strtod(list.GetItemText(2, 2).c_str(), nullptr), (fromZero - 100.0) / 1000.0,
                0.0006);
    // The legend keeps the file's own figures.
    EXPECT_NEAR(NumberIn(slot.strTotalLoss, "dB"), e2e - offsetLoss, 0.03) << slot.strTotalLoss;
}

TEST_F(LaunchCableLoss, AGainerLowersTheOffsetLossAndTheAddedEventsLoss) {
    // The launch cable's end at the zero reads a gain of 0.215 dB (a fibre
    // of higher backscatter spliced on): the losses the program measures
    // count it as a gain, so they stay near the trace's own levels, and the
    // same file without the gainer reads 0.215 dB more at every point.
    SetLimit("SPLICELIMIT", "ALL");
    SetLimit("SLOPELIMIT", "ALL");
    constexpr double kGain = -0.215;
    const double offsets[] = {500.0, 1000.0, 3000.0};
    const int samples[] = {250, 1000};  // 0.77 km and 4.6 km beyond the zero
    struct Losses {
        double offset[3], added[2];
    };
    auto measure = [&](double gain) {
        Losses got{};
        const LaunchCableSor file = File(gain);
        OpenFile(file, gain == 0.0 ? "plain.sor" : "gainer.sor");
        const TraceSlot& slot = theApp.CurrentSlot();
        EXPECT_EQ(slot.nEventCount, 3);
        EXPECT_NEAR(slot.Events[0].fSpliceLoss, gain, 0.001);
        const double e2e = file.endToEndLoss / 1000.0;
        for (int i = 0; i < 3; ++i) {
            SetNegativeOffset(offsets[i]);
            EXPECT_EQ(slot.bDistanceOffsetOn, 1);
            got.offset[i] = slot.fLossOffset;
            const double expected = gain + kAttenuation * offsets[i] / 1000.0 +
                                    (offsets[i] > 2042.0 ? kSpliceLoss : 0.0);
            EXPECT_NEAR(slot.fLossOffset, expected, 0.03) << gain << " at " << offsets[i];
            // The legend's Total Loss is the file's less the offset's.
            EXPECT_NEAR(NumberIn(slot.strTotalLoss, "dB"), e2e - expected, 0.03)
                << gain << " at " << offsets[i] << ": " << slot.strTotalLoss;
        }
        for (int i = 0; i < 2; ++i) {
            const int at = PlaceMarker1(samples[i]);
            EXPECT_NEAR(at, samples[i], 100);
            view->Click(IDC_WAVE_ADD_EVENT);
            got.added[i] = NAN;
            for (int k = 0; k < slot.nEventCount; ++k)
                if (slot.Events[k].wPoint == at) got.added[i] = slot.Events[k].fTotalLoss;
            EXPECT_LT(got.added[i], e2e) << gain << " at " << at;
        }
        return got;
    };
    const Losses plain = measure(0.0);
    const Losses gainer = measure(kGain);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(gainer.offset[i] - plain.offset[i], kGain, 0.01) << offsets[i];
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(gainer.added[i] - plain.added[i], kGain, 0.01) << samples[i];
}

}  // namespace

// A file measured without a launch cable, whose launch reflection takes its
// first 60 samples: the offset loss and an added event's Total Loss are
// measured from the fibre behind the reflection, within 0.1 dB of the
// trace's own levels, never from the reflection's top.
TEST_F(LaunchCableLoss, WithoutALaunchCableLossesCountFromBehindTheLaunchReflection) {
    SetLimit("SPLICELIMIT", "ALL");
    SetLimit("SLOPELIMIT", "ALL");
    constexpr double kFibre = 0.2;  // dB/km
    const double sample = 250 * kMetresPer100ps;
    LaunchCableSor f;
    f.userOffset = 0;
    f.events = {{"0F9999", 600 * 250, 300, 0}, {"1E9999", 1600 * 250, 0, -20000}};
    f.storedLevels.resize(2000);
    for (int i = 0; i < 2000; ++i) {
        double db = 30.0 - kFibre * i * sample / 1000.0 + 14.0 * std::exp(-i / 9.0);
        if (i < 4) db = 45.0;
        if (i >= 600) db -= kSpliceLoss;
        if (i >= 1600 && i < 1605) db = 35.0;
        if (i >= 1605) db = 2.0;
        f.storedLevels[i] = static_cast<uint16_t>(65535 - std::lround(db * 1000));
    }
    OpenFile(f, "no-cable.sor");
    const TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_EQ(slot.nEventCount, 2);
    for (double offset : {500.0, 1000.0, 2500.0}) {
        SetNegativeOffset(offset);
        ASSERT_EQ(slot.bDistanceOffsetOn, 1);
        EXPECT_NEAR(slot.fLossOffset, kFibre * offset / 1000.0, 0.1) << offset;
    }
    const int at = PlaceMarker1(1000);
    ASSERT_NEAR(at, 1000, 100);
    view->Click(IDC_WAVE_ADD_EVENT);
    ASSERT_EQ(slot.nEventCount, 3);
    const TraceEvent& added = slot.Events[1];
    ASSERT_EQ(added.wPoint, at);
    EXPECT_NEAR(added.fTotalLoss, kFibre * at * sample / 1000.0 + kSpliceLoss, 0.1);
}

namespace {

// A file with a second reflection close behind the launch reflection: a
// launch cable of `connector` samples (5.1 m each) whose far connector
// (0.5 dB) reflects `peak` dB, then 0.2 dB/km of fibre with a splice of
// 0.3 dB at 600 and the fibre's end at 1600; the file's zero at the start or
// at that connector. The launch reflection dies away over the first samples.
struct StartReflection {
    const char* what;
    int connector;
    double peak;
    bool zeroThere;
};

const StartReflection kStartReflections[] = {
    {"a 150 m launch cable, its connector 9 dB up", 30, 9.0, false},
    {"a 150 m launch cable, its connector 9 dB up, the zero there", 30, 9.0, true},
    {"a 250 m launch cable, its connector 4 dB up", 50, 4.0, false},
    {"a 500 m launch cable, the zero at its connector", 99, 4.0, true},
};

constexpr double kSample = 250 * kMetresPer100ps;  // metres
constexpr double kStartFibre = 0.2;                // dB/km

double StartReflectionDb(const StartReflection& c, int i) {
    if (i >= 1605) return 2.0 + 0.05 * (i % 3);
    double db = 30.0 - kStartFibre * i * kSample / 1000.0 + 0.004 * ((i * 7) % 5 - 2);
    db += 14.0 * std::exp(-i / 2.0);
    const int k = i - c.connector;
    if (k >= 0) db -= 0.5;
    if (k >= 0 && k < 4) db += c.peak;
    if (k >= 4 && k < 12) db += c.peak * std::exp(-(k - 3) / 1.5);
    if (i >= 600) db -= 0.3;
    if (i >= 1600) db += 5.0;
    return db;
}

// The least-squares line of the stored levels a..b at sample x.
double LineAt(const std::vector<double>& db, int a, int b, double x) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = a; i <= b; ++i) {
        n += 1;
        sx += i;
        sy += db[i];
        sxx += double(i) * i;
        sxy += i * db[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return (sy - slope * sx) / n + slope * x;
}

}  // namespace

// The offset loss and an added event's Total Loss take their base level on
// the fibre behind every reflection at the fibre's start, never on a
// reflection's peak: within 0.1 dB of the trace's own fall from the file's
// zero (the launch cable's level there, so the far connector's loss counts)
// to the point, for each file of the list.
TEST_F(LaunchCableLoss, LossesTakeTheirBaseBehindEveryReflectionAtTheStart) {
    SetLimit("SPLICELIMIT", "ALL");
    SetLimit("SLOPELIMIT", "ALL");
    for (const StartReflection& c : kStartReflections) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SetLimit("SPLICELIMIT", "ALL");
        SetLimit("SLOPELIMIT", "ALL");
        LaunchCableSor f;
        f.userOffset = c.zeroThere ? c.connector * 250 : 0;
        const auto time = [&](int sample) {
            return static_cast<uint32_t>(sample * 250 - f.userOffset);
        };
        f.events = {{"1F9999", time(c.connector), 500, -40000},
                    {"0F9999", time(600), 300, 0},
                    {"1E9999", time(1600), 0, -20000}};
        std::vector<double> db(2000);
        for (int i = 0; i < 2000; ++i) db[i] = StartReflectionDb(c, i);
        f.storedLevels = makerfile::Stored(2000, [&](int i) { return db[i]; });
        OpenFileBytes(f.Bytes(), "start.sor");
        const TraceSlot& slot = theApp.CurrentSlot();
        ASSERT_EQ(slot.nEventCount, 3);

        // The trace's own levels: the launch cable's line (behind the launch
        // reflection, before the connector) at the zero, and the level
        // around a point.
        const int zero = c.zeroThere ? c.connector : 0;
        const double atZero = LineAt(db, 15, c.connector - 1, zero);
        const auto levelAt = [&](int i) {
            double sum = 0;
            for (int j = i - 5; j <= i + 5; ++j) sum += db[j];
            return sum / 11;
        };
        for (double offset : {50.0, 500.0, 2000.0}) {
            SetNegativeOffset(offset);
            ASSERT_EQ(slot.bDistanceOffsetOn, 1);
            // A point on the connector's reflection has no level of the
            // fibre to measure.
            const int at = zero + static_cast<int>(std::lround(offset / kSample));
            if (at + 5 >= c.connector && at - 5 < c.connector + 12) continue;
            EXPECT_NEAR(slot.fLossOffset, std::max(0.0, atZero - levelAt(at)), 0.1) << offset;
        }
        const int at = PlaceMarker1(1000);
        ASSERT_NEAR(at, 1000, 100);
        view->Click(IDC_WAVE_ADD_EVENT);
        ASSERT_EQ(slot.nEventCount, 4);
        const TraceEvent& added = slot.Events[2];
        ASSERT_EQ(added.wPoint, at);
        // The Total Loss up to the event: the level just in front of it.
        double before = 0;
        for (int j = at - 10; j < at; ++j) before += db[j];
        EXPECT_NEAR(added.fTotalLoss, atZero - before / 10, 0.1);
    }
}

// A file measured behind a 150 m launch cable whose noise is correlated from
// sample to sample and whose backscatter bends, opened as the user opens it,
// a distance offset set in the threshold dialog and an event added at a
// marker: the offset loss is the trace's loss from the file's zero within
// 0.1 dB, so the legend's Total Loss and Ave. Loss are the file's
// end-to-end figures less it, and the list gives the added event's Total
// Loss less it.
TEST_F(LaunchCableLoss, OnCorrelatedNoiseTheLegendGivesTheFilesFiguresLessTheOffset) {
    SetLimit("SPLICELIMIT", "ALL");
    SetLimit("SLOPELIMIT", "ALL");
    using madetrace::MadeTrace;
    const MadeTrace c{"1550 nm, a 150 m launch cable, 0.02-0.03 dB of noise over 16 samples, bent",
                      500000,
                      6000,
                      15500,
                      0.20,
                      0.02,
                      0.03,
                      51,
                      1.5,
                      20.0,
                      147,
                      {{147, 0.5, 4.0, 3, 1.0, 18.0},
                       {1200, 0.3},
                       {2500, 0.3, 3.0, 4, 0.7, 16.0},
                       {4500, 0.0, 5.0, 5}},
                      16,
                      0.03,
                      2500.0};
    const madetrace::MadeFile made{c};
    LaunchCableSor f = made.Sor();
    // The end-to-end loss from the front panel to the fibre's end.
    const int end = made.End().at;
    f.endToEndMarkers[0] = -f.userOffset;
    f.endToEndMarkers[1] = static_cast<int32_t>(made.Time(end));
    const double e2e = made.LossTo(end) + c.fibre * c.zero * made.Metres() / 1000.0;
    f.endToEndLoss = static_cast<int32_t>(std::lround(e2e * 1000.0));
    OpenFileBytes(made.Bytes(f), "correlated.sor");
    const TraceSlot& slot = theApp.CurrentSlot();
    ASSERT_EQ(slot.nEventCount, 4);
    const double span = SpanMetres(f);

    for (const double metres : {200.0, 500.0, 1000.0, 2000.0, 3000.0}) {
        SCOPED_TRACE("an offset of " + std::to_string(metres) + " m");
        SetNegativeOffset(metres);
        ASSERT_EQ(slot.bDistanceOffsetOn, 1);
        const double loss = made.LossTo(c.zero + static_cast<int>(metres / made.Metres()));
        EXPECT_NEAR(slot.fLossOffset, loss, 0.1);
        const double km = (span - metres) / 1000.0;
        EXPECT_NEAR(NumberIn(slot.strTotalLoss, "dB"), e2e - loss, 0.1) << slot.strTotalLoss;
        EXPECT_NEAR(NumberIn(slot.strAverageLoss, "dB/km"), (e2e - loss) / km, 0.1 / km + 0.001)
            << slot.strAverageLoss;
    }

    // With the last offset (3 km) set, an event added 750 m beyond the zero.
    const int at = PlaceMarker1(c.zero + 735);
    ASSERT_NEAR(at, c.zero + 735, 20);
    view->Click(IDC_WAVE_ADD_EVENT);
    ASSERT_EQ(slot.nEventCount, 5);
    ASSERT_EQ(slot.Events[1].wPoint, at);
    EXPECT_NEAR(slot.Events[1].fTotalLoss, made.LossTo(at), 0.1);
}
