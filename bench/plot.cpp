// The chart engine's frame time: Draw of 7 traces of 65,535 samples with the
// graticule, two markers, axis texts and the legend into a 1600 x 900 picture
// (the screen plot) and a 3200 x 1800 one (a report picture at printer
// resolution), set up as the trace window sets up its screen plot. The anchor
// beside it is the plain way of drawing the same traces: a QPainter filling
// the picture and drawing one line per sample. The wave layer is also timed
// alone, drawn by pixel column (as Draw does) and with one line per sample,
// to show what the column drawing saves.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/draw/drawcontext.h"
#include "plot/coordmap.h"
#include "plot/devgdi.h"
#include "plot/waveplot.h"

namespace {

using platform::RGB;

constexpr int kSamples = 65535;
constexpr int kTraces = 7;

// An OTDR-like trace: a slope with splices and reflections, ending in the
// noise floor at about three quarters of the samples.
std::vector<double> MakeTrace(unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> t(kSamples);
    const int end = kSamples * 3 / 4 + static_cast<int>(seed % 5) * 1000;
    double level = 45.0 - seed * 0.5;
    for (int i = 0; i < kSamples; ++i) {
        if (i < end) {
            level -= 0.0004;
            if (i % 9000 == 4500) level -= 0.8;  // splice
            const double reflection = (i % 12000 < 40) ? 6.0 * (1 - (i % 12000) / 40.0) : 0.0;
            t[i] = level + reflection + noise(rng) * 0.02 * (1 + i / 20000.0);
        } else {
            t[i] = 8.0 + std::fabs(noise(rng)) * 3.0;  // noise floor
        }
    }
    return t;
}

struct Scene {
    std::array<std::vector<double>, kTraces> traces;
    WaveSet waves;
    Scene() {
        for (int k = 0; k < kTraces; ++k) {
            traces[k] = MakeTrace(k + 1);
            waves[k] = {traces[k].data(), kSamples};
        }
    }
};

const Scene& TheScene() {
    static const Scene scene;
    return scene;
}

// The screen plot's look: white ground, dotted 16 x 10 graticule, other
// traces grey, the current one coloured, two markers with values, fixed X
// texts and the summary legend.
void SetUp(CDevGDI& g, int width, int height) {
    g.SetActiveMarkerColor(RGB(123, 255, 255));
    g.Init(platform::CRect{0, 0, width, height}, nullptr, RGB(50, 50, 50), RGB(0, 255, 0), 2, 1,
           RGB(255, 255, 0), 1, RGB(255, 255, 0), RGB(0, 255, 0), 0);
    g.SetBackColor(RGB(255, 255, 255));
    g.SetGridStyle(RGB(200, 200, 123), 1, 1, false);
    g.SetTextColor(RGB(0, 0, 0));
    g.SetGridDivisions(16, 10);
    g.SetValueDecimals(1);
    g.SetXRange(0.0, 65.535, 0);
    g.SetAxisXRange(0.0, 65.535);
    g.SetYRange(0.0, 50.0);
    WaveStyles styles;
    for (int k = 0; k < I_WAVE_NUM; ++k) styles[k] = {RGB(255, 255, 255), 1};
    for (int k = 0; k < 6; ++k) styles[k] = {RGB(128, 128, 128), 1};
    styles[6] = {RGB(0, 0, 255), 1};
    g.SetWaveStyles(styles);
    for (int m = 0; m < 2; ++m) {
        g.ShowMarker(m, true);
        g.SetMarkerIndex(m, m == 0 ? 12000 : 40000);
        for (int w = 0; w < 6; ++w) g.ShowMarkerOnWave(m, w, false);
        g.SetMarkerColor(m == 0 ? RGB(255, 0, 0) : RGB(128, 128, 128), 2, m, 6);
    }
    g.SetMarkerValueMode(1);
    g.SetMarkerValue(40.1, 0);
    g.SetMarkerValue(29.7, 1);
    g.SetFixedXTexts(true);
    g.SetXTexts("0.00000km", "32.76750km", "65.53500km");
    const std::string readout[2] = {"MK1: 12.000km ,40.100dB", "MK1: 12.000km ,40.100dB"};
    g.SetActiveMarkerText(readout);
    const char* legend[6] = {" ", "Total Length: 49.15125km", " ", "Total Loss: 31.200dB",
                             " ", "Average Loss: 0.635dB/km"};
    for (int i = 0; i < 6; ++i) g.SetWaveLegend(i, legend[i], RGB(255, 0, 0), true, 3);
}

struct Target {
    platform::CDC dc;
    platform::CBitmap bitmap;
    Target(int width, int height) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, width, height);
        dc.SelectObject(bitmap);
    }
};

// Arguments: picture width and height.
void BM_Draw(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const Scene& scene = TheScene();
    CDevGDI g;
    SetUp(g, width, height);
    Target target(width, height);
    g.m_hDC = &target.dc;
    for (auto _ : state) {
        g.Draw(scene.waves);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Draw)->Args({1600, 900})->Args({3200, 1800})->Unit(benchmark::kMillisecond);

// The anchor: the same traces over the same plot area, drawn the plain way
// with a QPainter (one cosmetic, unantialiased line per sample) after
// filling the picture.
void BM_PlainQPainterOneLinePerSample(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const Scene& scene = TheScene();
    const platform::CRect rc{0, 0, width, height};
    const plot::PlotArea a = plot::PlotAreaOf(rc, 60, 15, 25, 30);
    QImage image(width, height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(image.rect(), Qt::white);
        for (int k = 0; k < kTraces; ++k) {
            p.setPen(QPen(k == kTraces - 1 ? QColor(0, 0, 255) : QColor(128, 128, 128), 0));
            const double* d = scene.waves[k].pData;
            auto at = [&](int i) {
                return QPoint(plot::IndexToX(a.L, a.W, kSamples, i),
                              plot::ValueToY(a, rc, d[i], 0.0, 50.0));
            };
            QPoint from = at(0);
            for (int i = 1; i < kSamples; ++i) {
                const QPoint to = at(i);
                p.drawLine(from, to);
                from = to;
            }
        }
        p.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainQPainterOneLinePerSample)
    ->Args({1600, 900})
    ->Args({3200, 1800})
    ->Unit(benchmark::kMillisecond);

// The wave layer alone: 7 traces over the 1515-pixel plot of the frame.
template <bool kByColumn>
void WaveLayer(benchmark::State& state) {
    const Scene& scene = TheScene();
    Target target(1600, 900);
    const platform::CRect rc{0, 0, 1600, 900};
    const plot::PlotArea a = plot::PlotAreaOf(rc, 60, 15, 25, 30);
    for (auto _ : state) {
        target.dc.FillSolidRect(rc, RGB(255, 255, 255));
        for (int k = 0; k < kTraces; ++k) {
            const double* d = scene.waves[k].pData;
            target.dc.SelectObject(platform::CPen{platform::PS_SOLID, 1, RGB(0, 0, 255)});
            auto rowOf = [&](double v) { return plot::ValueToY(a, rc, v, 0.0, 50.0); };
            if (kByColumn)
                plot::PlotWaveByColumn(target.dc, d, kSamples, a.L, a.W, rowOf);
            else
                plot::PlotWavePerSample(target.dc, d, kSamples, a.L, a.W, rowOf);
        }
        benchmark::ClobberMemory();
    }
}
void BM_WaveLayerByColumn(benchmark::State& state) {
    WaveLayer<true>(state);
}
void BM_WaveLayerOneLinePerSample(benchmark::State& state) {
    WaveLayer<false>(state);
}
BENCHMARK(BM_WaveLayerByColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveLayerOneLinePerSample)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    QGuiApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
