// The zero-drift editor with a noise graph in a 1600 x 900 window: one
// marker drag step (mouse move with the left button, graph rendered again)
// with ten curves of 256 points, and one resize step (engine set up again and
// the graph drawn).
#include "calibration/zerobmprespond.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <string>

#include "benchprogram.h"
#include "platform/window/filedialog.h"
#include "platform/window/wnd_p.h"

namespace {

BenchProgram* g_program = nullptr;

// A comparison of two 256-entry files: ten curves of 256 points.
void ShowComparison(CZeroBMPRespond& editor) {
    const std::string path = g_program->dir + "/table.ini";
    {
        std::ofstream out(path, std::ios::binary);
        for (int e = 0; e < 256; ++e) {
            char text[256];
            std::snprintf(text, sizeof text,
                          "[ZeroRespond%03x]\r\nListNum=%03d\r\nZeroAPDMin=%04x\r\n"
                          "ZeroAPDMax=%04x\r\nNoiseLine=%04d\r\nNoiseLineUP=2500\r\n"
                          "NoiseLineDOWN=100\r\n",
                          e, e, 4 * e, 8 * e, 1000 + e);
            out << text;
        }
    }
    // Every chooser gets the same path, so the file is compared with itself. That is enough here,
    // since the curves are wanted and not the differences.
    platform::SetFileDialogHandler([path](const platform::FileDialogCall&) {
        platform::FileDialogResult r;
        r.result = platform::IDOK;
        r.paths.push_back(path);
        return r;
    });
    editor.Click(CZeroBMPRespond::IDC_COMPARE);
    platform::SetFileDialogHandler(nullptr);
}

void BM_DragStep(benchmark::State& state) {
    CZeroBMPRespond editor;
    editor.Create();
    QWidget* window = platform::WidgetOf(editor);
    window->resize(1600, 900);
    window->show();
    // Lets Qt deliver the resize and show events first, so the graph has its final size before its
    // width is used below.
    QCoreApplication::processEvents();
    ShowComparison(editor);
    editor.Click(CZeroBMPRespond::IDC_MK1);
    QWidget* graph = platform::ItemWidget(editor, CZeroBMPRespond::IDC_GRAPH);
    int x = 100;
    for (auto _ : state) {
        // Moves 7 pixels per step and returns to 100 once within 100 pixels of the right edge, so
        // every event brings a new position. The first one is at 107.
        x = x >= graph->width() - 100 ? 100 : x + 7;
        const QPointF p(x, graph->height() / 2);
        // A move event names no button as its cause, and the held left button goes in the
        // following argument. That is how Qt describes a drag.
        QMouseEvent ev(QEvent::MouseMove, p, graph->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
        QApplication::sendEvent(graph, &ev);
    }
    if (editor.m_listZero.GetItemCount() != 256) state.SkipWithError("no comparison shown");
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResizeStep(benchmark::State& state) {
    CZeroBMPRespond editor;
    editor.Create();
    QWidget* window = platform::WidgetOf(editor);
    window->resize(1600, 900);
    window->show();
    QCoreApplication::processEvents();
    ShowComparison(editor);
    int step = 0;
    for (auto _ : state) {
        // Goes 1, 0, 1, so the window alternates between 1590 x 894 and 1600 x 900 and every
        // iteration is a real change of size.
        step = (step + 1) % 2;
        window->resize(1600 - 10 * step, 900 - 6 * step);
        // Handles the events the resize has queued inside the timed step; otherwise their cost
        // would fall outside it.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ResizeStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunWithProgram(argc, argv, g_program);
}
