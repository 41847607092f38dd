// Losses of a file measured behind a launch cable, as the user sees them: the
// file opened, the distance offset set in the threshold dialog, an event added
// at a marker, and the legend and event list read back. Every distance of
// such a file counts from its zero at the launch cable's end, and so does
// every loss the program measures itself; the average loss spreads the
// file's end-to-end loss over the span of the file's own end-to-end markers.
#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <cstdlib>
#include <string>

#include "events/limitfixture.h"
#include "events/pagelimit.h"
#include "platform/window/wnd_p.h"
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

    LaunchCableSor File() const {
        LaunchCableSor f;
        f.events = {
            {"1F9999", 0, 500, -45000}, {"0F9999", 100000, 300, 0}, {"1E9999", 365000, 0, -20000}};
        const double sample = 250 * kMetresPer100ps;  // metres
        f.storedLevels.resize(2000);
        for (int i = 0; i < 2000; ++i) {
            double db = 30.0 - kAttenuation * i * sample / 1000.0;
            if (i >= 99) db -= kConnectorLoss;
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
            (kAttenuation * SpanMetres(f) / 1000.0 + kConnectorLoss + kSpliceLoss) * 1000.0));
        return f;
    }
    static double SpanMetres(const LaunchCableSor& f) {
        return (f.endToEndMarkers[1] - f.endToEndMarkers[0]) * kMetresPer100ps;
    }

    void OpenFile(const LaunchCableSor& f) {
        const std::string path = folder.Path("launch.sor");
        const std::vector<uint8_t> bytes = f.Bytes();
        ASSERT_TRUE(TempProgramFolder::WriteFile(path, std::string(bytes.begin(), bytes.end())));
        chooser.Answer(path);
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
        ASSERT_EQ(view->m_bTraceShown, 1);
        EXPECT_EQ(messages.Count(), 0u);
    }

    // Marker 1 placed by a click on the plot over sample k; the sample it
    // landed on.
    int PlaceMarker1(int k) {
        view->Click(IDC_WAVE_MK1);
        QWidget* plot = platform::ItemWidget(*view, IDC_WAVE_PLOT);
        const platform::CRect m = view->m_gdiScreen.GetMargins();
        const int W = plot->width() - m.left - m.right;
        const TraceSlot& s = theApp.CurrentSlot();
        const int a = static_cast<int>(s.nPointCount * s.Params.dViewXStart / s.Params.dFullXEnd);
        const int b = static_cast<int>(s.nPointCount * s.Params.dViewXEnd / s.Params.dFullXEnd);
        const QPointF p(m.left + (k - a) * static_cast<double>(W) / (b - a), plot->height() / 2);
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent ev(type, p, plot->mapToGlobal(p), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                           Qt::NoModifier);
            QApplication::sendEvent(plot, &ev);
        }
        return view->m_gdiScreen.GetMarkerIndex(0);
    }

    FileChooser chooser;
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

}  // namespace
